#include "members/mobileexport.h"

#include "util/currency.h"
#include "util/errors.h"
#include "util/sql.h"
#include "util/texts.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace zv::members
{

const QStringList &MobileFormatNames()
{
    static const QStringList names = {QStringLiteral("用；分隔每个手机号码"), QStringLiteral("每个手机号码单独一行")};
    return names;
}

QByteArray MobileFileBytes(const QStringList &mobiles, MobileFormat format)
{
    QByteArray out;
    for (const QString &m : mobiles) {
        const QString t = m.trimmed();
        if (t.isEmpty())
            continue;
        out += t.toUtf8();
        out += format == MobileFormat::Semicolons ? QByteArrayLiteral(";") : QByteArrayLiteral("\r\n");
    }
    if (format == MobileFormat::Semicolons)
        out += QByteArrayLiteral("\r\n");
    return out;
}

QString MobileFileName(const QString &chosen)
{
    if (chosen.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".txt");
}

void WriteMobileFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    auto failed = [&] {
        return UserError(QStringLiteral("文件“%1”无法写入：%2").arg(QFileInfo(path).fileName(), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    if (file.write(bytes) != bytes.size()) {
        const UserError e = failed();
        file.cancelWriting();
        throw e;
    }
    if (!file.commit())
        throw failed();
}

criteria::SqlText MobileStatement(MobileSelection selection, const QDate &today, const QString &comparison,
                                  const QString &value)
{
    switch (selection) {
    case MobileSelection::All:
        return {QStringLiteral("select mobile from hyxx order by id"), {}};
    case MobileSelection::BirthdayToday:
        return {QStringLiteral("select mobile from hyxx where substr(birthday,-5)=? order by id"),
                {today.toString(QStringLiteral("MM-dd"))}};
    case MobileSelection::NoPoints:
        return {QStringLiteral("select mobile from hyxx where hyjf<=0 order by id"), {}};
    case MobileSelection::Points: {
        const QStringList &ops = criteria::comparisons();
        const qsizetype op = ops.indexOf(comparison.trimmed());
        if (op < 0)
            throw UserError(QStringLiteral("请选择积分筛选条件！"));
        QString v = value.trimmed();
        v.remove(QLatin1Char(','));
        if (v.isEmpty())
            throw UserError(QStringLiteral("请输入积分数值！"));
        const std::optional<Currency> n = Currency::parse(v);
        if (!n)
            throw UserError(texts::NotValid);
        return {QStringLiteral("select mobile from hyxx where hyjf") + ops[op] + QStringLiteral("? order by id"),
                {n->toDb()}};
    }
    }
    return {};
}

QStringList ReadMobiles(const QSqlDatabase &db, const criteria::SqlText &statement,
                        const std::function<void(int)> &progress)
{
    qint64 total = 0;
    if (progress) {
        // The number of rows, for the percentage only.
        QSqlQuery c = prepareQuery(db, QStringLiteral("select count(*) from (") + statement.sql + QLatin1Char(')'));
        for (const QVariant &v : statement.binds)
            c.addBindValue(v);
        execQuery(c);
        if (c.next())
            total = c.value(0).toLongLong();
        progress(0);
    }
    QSqlQuery q = prepareQuery(db, statement.sql);
    q.setForwardOnly(true);
    for (const QVariant &v : statement.binds)
        q.addBindValue(v);
    execQuery(q);
    QStringList out;
    if (total > 0)
        out.reserve(static_cast<qsizetype>(total));
    qint64 done = 0;
    int shown = 0;
    while (q.next()) {
        out << q.value(0).toString();
        ++done;
        if (progress && total > 0 && (done & 1023) == 0) {
            const int percent = static_cast<int>(done * 100 / total);
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    }
    if (progress)
        progress(100);
    return out;
}

} // namespace zv::members
