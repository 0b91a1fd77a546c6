/*
 * Reads and updates the single row of baseset. Both directions share the table kColumns:
 * ReadBaseSet selects the columns it lists, and WriteBaseSet accepts only names found in it,
 * checking each value by the column's type. All values are checked and converted before the update
 * is prepared, so a refused one leaves the row as it was. Neither function starts a transaction of
 * its own.
 */
#include "core/util/settings.h"

#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <limits>

namespace zv
{
namespace
{
enum class Type { Text, Integer };

// The name is the spelling that goes into the SQL, however the caller spelled it; the type decides
// whether a new value passes through integerValue or textValue.
struct Column {
    const char *name;
    Type type;
};

// Every column of the row; switches are integers 0/1.
constexpr Column kColumns[] = {
    {"softname", Type::Text},
    {"gs_name", Type::Text},
    {"gs_fr", Type::Text},
    {"gs_dh", Type::Text},
    {"gs_dz", Type::Text},
    {"dk", Type::Integer},
    {"btl", Type::Integer},
    {"kzf", Type::Text},
    {"printtype", Type::Integer},
    {"isprintxiaopiao", Type::Integer},
    {"ismoneybox", Type::Integer},
    {"printtitle", Type::Text},
    {"printend1", Type::Text},
    {"printend2", Type::Text},
    {"spid_length", Type::Integer},
    {"hyid_length", Type::Integer},
    {"hyxf_money_select", Type::Integer},
    {"DownZdsj", Type::Integer},
    {"mrsjtx_alert", Type::Integer},
    {"rz_alert", Type::Integer},
    {"rz_alert_num", Type::Integer},
    {"hyyetx_hyye", Type::Integer},
    {"BackPath", Type::Text},
    {"LastBackDate", Type::Text},
    {"zdbf", Type::Integer},
    {"zdbf_hours", Type::Integer},
    {"LastRestoreDate", Type::Text},
};

// The select list, built once from kColumns. A new setting needs its entry there, a member in
// BaseSet and a line in ReadBaseSet; the order is free, because values are fetched by name.
const QStringList &columns()
{
    static const QStringList c = [] {
        QStringList out;
        for (const Column &col : kColumns)
            out << QString::fromLatin1(col.name);
        return out;
    }();
    return c;
}

// The database does not tell BackPath from backpath, and the program spells it both ways.
const Column *findColumn(const QString &name)
{
    for (const Column &col : kColumns)
        if (name.compare(QLatin1String(col.name), Qt::CaseInsensitive) == 0)
            return &col;
    return nullptr;
}

// An integer column takes a whole number only; a typed text that is not one
// must fail before anything is written, never be stored as text.
QVariant integerValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // The range is that of int, because ReadBaseSet reads these columns back with toInt:
        // 3000000000 is refused here.
        if (ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return n;
        break;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 12.0 is taken as 12, while 12.5, an infinity or a NaN is refused. The range is tested
        // before the cast, which is undefined for a double that does not fit.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<qlonglong>(d);
        break;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Blanks around the number are allowed, so " 12 " gives 12; an empty text, "12.5" or a
        // number beyond int leaves ok false.
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    // Reached by a listed type whose check failed and by a type not listed, an invalid variant
    // included.
    throw UserError(QStringLiteral("'%1' 不是有效的整数值。").arg(v.toString()));
}

const QString kNoRow = QStringLiteral("系统参数表中没有记录。");

// A folder cut short would name another folder: it is refused instead.
bool isFolder(const Column &col)
{
    return QLatin1String(col.name) == QLatin1String("BackPath");
}

// A text is kept within its column the way the column's box keeps it. A text
// stored longer before the limit, written back unchanged (the window showed it
// whole and the user left it), stays as it is.
QVariant textValue(const QSqlDatabase &db, const Column &col, const QVariant &v)
{
    // A null QString would be bound as NULL; the row keeps "" for an empty text.
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return QStringLiteral("");
    const QString text = v.toString();
    const QString column = QString::fromLatin1(col.name);
    const int limit = TextColumnLength(column);
    // The row is read only for a text over the limit. With a limit of 10, a new text of 12
    // characters goes on to be cut or refused, but the same 12 characters already in the row are
    // returned whole.
    if (text.size() <= limit)
        return text;
    // Column names come from the table above only.
    if (scalar(db, QStringLiteral("select %1 from baseset limit 1").arg(column)).toString() == text)
        return text;
    if (isFolder(col))
        throw UserError(BackupFolderTooLong(limit));
    return CutToColumn(text, column);
}
} // namespace

QString BackupFolderTooLong(int limit)
{
    return QStringLiteral("备份路径太长，最多只能有%1个字符！").arg(limit);
}

QString BaseSet::caption() const
{
    return softname + QStringLiteral("    [") + gs_name + QStringLiteral("]");
}

BaseSet ReadBaseSet(const QSqlDatabase &db)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select %1 from baseset limit 1").arg(columns().join(QLatin1Char(','))));
    BaseSet s;
    if (!q.next())
        throw DbError(kNoRow);
    // A NULL column replaces the member's default: text gives an empty string, num gives 0 (so btl
    // would be 0, not 9600) and flag gives false.
    auto text = [&](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
    auto num = [&](const char *c) { return q.value(QString::fromLatin1(c)).toInt(); };
    // Any number other than 0 counts as on.
    auto flag = [&](const char *c) { return q.value(QString::fromLatin1(c)).toInt() != 0; };
    s.softname = text("softname");
    s.gs_name = text("gs_name");
    s.gs_fr = text("gs_fr");
    s.gs_dh = text("gs_dh");
    s.gs_dz = text("gs_dz");
    s.dk = num("dk");
    s.btl = num("btl");
    s.kzf = text("kzf");
    s.printtype = num("printtype");
    s.isprintxiaopiao = flag("isprintxiaopiao");
    s.ismoneybox = flag("ismoneybox");
    s.printtitle = text("printtitle");
    s.printend1 = text("printend1");
    s.printend2 = text("printend2");
    s.spid_length = num("spid_length");
    s.hyid_length = num("hyid_length");
    s.hyxf_money_select = flag("hyxf_money_select");
    s.DownZdsj = flag("DownZdsj");
    s.mrsjtx_alert = flag("mrsjtx_alert");
    s.rz_alert = flag("rz_alert");
    s.rz_alert_num = num("rz_alert_num");
    s.hyyetx_hyye = num("hyyetx_hyye");
    s.BackPath = text("BackPath");
    s.LastBackDate = text("LastBackDate");
    s.zdbf = flag("zdbf");
    s.zdbf_hours = num("zdbf_hours");
    s.LastRestoreDate = text("LastRestoreDate");
    return s;
}

void WriteBaseSet(const QSqlDatabase &db, std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    // The two lists grow in step: the n-th "column=?" takes the n-th value, since binding goes by
    // position.
    QStringList sets;
    QList<QVariant> values;
    for (const auto &f : fields) {
        const QString name = QString::fromLatin1(f.first);
        const Column *col = findColumn(name);
        if (!col)
            throw DbError(QStringLiteral("系统参数表中没有字段：%1").arg(name));
        // The table's spelling is used from here on, so that "backpath" and "BackPath" in one call
        // give the same "BackPath=?" and are caught as a repeat.
        const QString canonical = QString::fromLatin1(col->name);
        if (sets.contains(canonical + QStringLiteral("=?")))
            throw DbError(QStringLiteral("系统参数字段重复：%1").arg(name));
        sets << canonical + QStringLiteral("=?");
        values << (col->type == Type::Integer ? integerValue(f.second) : textValue(db, *col, f.second));
    }
    // A call without fields ends here, before it could notice that the row is missing.
    if (sets.isEmpty())
        return;
    // No where clause is needed, as the table holds one row. Only names from kColumns are put into
    // the statement; the values are bound.
    QSqlQuery q = prepareQuery(db, QStringLiteral("update baseset set %1").arg(sets.join(QLatin1Char(','))));
    for (const QVariant &v : values)
        q.addBindValue(v);
    execQuery(q);
    // SQLite counts a matched row even when its values stay the same, so 0 means that there is no
    // row.
    if (q.numRowsAffected() < 1)
        throw DbError(kNoRow);
}

} // namespace zv
