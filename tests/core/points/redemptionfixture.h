#pragma once
// Gifts, members with points and lines of a redemption batch, for the
// redemption tests of the core and of the windows.
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "pointsfixture.h"

#include <QDateTime>

namespace zv::test
{

class RedemptionTest : public PointsTest
{
protected:
    // The moment the tests' clock stands at, and the batch a window would begin then.
    static QDateTime moment() { return QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0)); }

    void SetUp() override
    {
        PointsTest::SetUp();
        Clock::setFixed(moment());
    }

    qint64 addGift(const QString &spid, const QString &spmc, qint64 kcsl, qint64 dhjf, const QString &sptm = QString(),
                   const QString &bz = QString())
    {
        return runQuery(db(),
                        QStringLiteral("insert into dhsp (spid, spmc, pyjm, sptm, kcsl, dhjf, bz) "
                                       "values (?, ?, '', coalesce(?, ''), ?, ?, coalesce(?, ''))"),
                        {spid, spmc, sptm, kcsl, dhjf, bz})
            .lastInsertId()
            .toLongLong();
    }

    // A gift picked in the picker (a scratch row).
    qint64 pick(const QString &spid, qint64 sl, qint64 dhjf)
    {
        return runQuery(db(),
                        QStringLiteral("insert into templssp (spid, spmc, sptm, jhj, sl, zje) "
                                       "select spid, spmc, sptm, ?, ?, ? from dhsp where spid=?"),
                        {dhjf * 10000, sl, sl * dhjf * 10000, spid})
            .lastInsertId()
            .toLongLong();
    }

    // A pending line of a batch, as the picker's copy writes it.
    qint64 pend(const QString &batch, const QString &hykh, const QString &spid, qint64 sl, qint64 dhjf)
    {
        return runQuery(db(),
                        QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, sptm, jf, sl, zjf, czy, jfid_bak) "
                                       "select '', ?, spid, spmc, sptm, ?, ?, ?, '', ? from dhsp where spid=?"),
                        {hykh, dhjf * 10000, sl, sl * dhjf * 10000, batch, spid})
            .lastInsertId()
            .toLongLong();
    }

    // Every table a redemption touches, as text, to compare before and after.
    QStringList redemptionTables() const
    {
        QStringList all;
        for (const char *sql : {"select * from hyxx order by id", "select * from hyjfinfo order by id",
                                "select * from jifen order by ID", "select * from dhsp order by ID",
                                "select * from rzinfo order by id", "select * from templssp order by ID"})
            all << QStringLiteral("--") << rowsOf(db(), QString::fromLatin1(sql));
        return all;
    }

    static QString batchAt(const QDateTime &t, const QString &computer = QStringLiteral("PC1"))
    {
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + computer;
    }
};

} // namespace zv::test
