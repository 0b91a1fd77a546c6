/*
 * Reads, renames and resets the labels in table zdsz, each with a single statement on the caller's
 * connection.
 */
#include "core/util/fieldlabels.h"

#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"

namespace zv
{

QHash<QString, QString> CustomFieldLabels(const QSqlDatabase &db)
{
    QHash<QString, QString> labels;
    QSqlQuery q = runQuery(db, QStringLiteral("select zd, new_name from zdsz"));
    // Keys are stored in lower case, so look them up that way; of two rows with the same key the
    // later one wins.
    while (q.next())
        labels.insert(q.value(0).toString().toLower(), q.value(1).toString());
    return labels;
}

std::optional<Refusal<>> RenameCustomField(const QSqlDatabase &db, qint64 id, const QString &newName)
{
    const QString name = CutToColumn(newName.trimmed(), QStringLiteral("new_name"));
    // Tested after trimming, so a name of blanks alone is refused before anything is written.
    if (name.isEmpty())
        return Refusal<>{QStringLiteral("请输入现字段名称！")};
    runQuery(db, QStringLiteral("update zdsz set new_name=? where id=?"), {name, id});
    return std::nullopt;
}

void RestoreCustomFieldDefaults(const QSqlDatabase &db)
{
    execSql(db, QStringLiteral("update zdsz set new_name=old_name"));
}

} // namespace zv
