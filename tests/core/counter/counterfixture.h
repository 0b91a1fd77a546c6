/*
 * Gives the counter tests a database in a known state and short ways to put rows into it. SetUp
 * builds on DbTest: it fixes the clock, points LPT1 at an empty file and writes the base settings,
 * and TearDown takes the port override back before DbTest cleans up. The add helpers insert
 * straight into the tables, so a test's starting point does not depend on the code it checks, and
 * money goes from text through Currency to its stored form. For a failure test, saleTables gives a
 * snapshot, failOn makes a write fail, and a second snapshot shows whether anything was left
 * behind.
 */
#pragma once
// Members, levels, offers and received goods for the tests of the counter.
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace zv::test
{

// The parse result is dereferenced unchecked, so the text must be an amount that parse accepts.
// Meant for literals.
inline Currency cur(const char *text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

class CounterTest : public DbTest
{
protected:
    static inline const QString Station = QStringLiteral("WS1");

    void SetUp() override
    {
        DbTest::SetUp();
        // Expiry checks and document numbers depend on the date, so a fixed time gives the same
        // results on each run. A test that needs time to pass sets the clock again itself.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        // Receipts go to a file standing in for the printer's device.
        QFile device(portPath());
        // Opening for writing creates the file, so printed() starts from an empty receipt file.
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        device.close();
        setPortOverride(QStringLiteral("LPT1"), portPath());
        WriteBaseSet(db(), {{"dk", 0},
                            {"printtype", 0},
                            {"ismoneybox", false},
                            {"printtitle", QStringLiteral("欢迎光临")},
                            {"printend1", QStringLiteral("谢谢惠顾")},
                            {"printend2", QStringLiteral("欢迎再来")}});
    }
    void TearDown() override
    {
        clearPortOverrides();
        DbTest::TearDown();
    }

    QString portPath() const { return QDir(folder()).filePath(QStringLiteral("lpt1")); }
    // An unreadable file and an empty one both give an empty array, so an empty result alone does
    // not show that printing was tried.
    QByteArray printed() const
    {
        QFile f(portPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A printer that cannot be opened.
    void breakPrinter() { setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("no/such"))); }

    // Tests fill this with designated initializers, which C++ accepts only in declaration order.
    // Moving a field can stop callers from compiling.
    struct Member {
        QString hykh;
        QString hyxm;
        QString hyklx = QStringLiteral("储值卡");
        QString balance = QStringLiteral("0"); // knye_cs
        QString points = QStringLiteral("0");  // hyjf
        QString level = QStringLiteral("无卡客户");
        QString offer = QStringLiteral("不优惠");
        QString spent = QStringLiteral("0");  // ljxf
        QString toCash = QStringLiteral("0"); // ljxftoxj
        qint64 visits = 0;                    // xfcs
        bool autoLevel = false;               // zdsj
        QString hyzt = QStringLiteral("可用");
        QString dqrq;
        QString pyjm;
        QString hypass;
        QString mobile;
    };
    // The sex column is the literal '男' in the SQL, so 17 columns take 16 bound values. Keep the
    // list in the order of the columns when adding one; the browser test counts on that literal.
    void addMember(const Member &m)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh,hyxm,pyjm,hyxb,hyzt,hyklx,hykjb,czjcyhms,knye_cs,hyjf,ljxf,"
                                "ljxftoxj,xfcs,zdsj,dqrq,hypass,mobile) values (?,?,?,'男',?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {m.hykh, m.hyxm, m.pyjm, m.hyzt, m.hyklx, m.level, m.offer, money(m.balance), money(m.points),
                  money(m.spent), money(m.toCash), m.visits, m.autoLevel ? 1 : 0, m.dqrq, m.hypass, m.mobile});
    }
    // The discount is a factor given as text, such as "0.85", and is stored in the same scaled
    // form as money.
    void addLevel(const QString &name, const char *zk, const char *from, const char *to)
    {
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb,zk,sjjf1,sjjf2) values (?,?,?,?)"),
                 {name, cur(zk).toDb(), cur(from).toDb(), cur(to).toDb()});
    }
    // Writes only offers that turn spending into card money; another sort of offer needs its own
    // insert. With "50" and "5", 50 spent earns 5. The name doubles as the description.
    void addOffer(const QString &name, int kind, const char *ljxf, const char *yhje_cs)
    {
        runQuery(
            db(),
            QStringLiteral("insert into czjcset (yhmc,yhzl,yhzl_type,yhsm,yhl,ljxf,yhje_cs) values (?,?,?,?,0,?,?)"),
            {name, QStringLiteral("消费金额转现金"), kind, name, cur(ljxf).toDb(), cur(yhje_cs).toDb()});
    }
    struct Goods {
        QString bh;
        QString spmc;
        QString sj = QStringLiteral("10");
        QString zdsj = QStringLiteral("0");
        qint64 stock = 10; // kcsl and rksl
        QString sptm;
        qint64 lbid = -1;
        QString pyjm;
        bool received = true; // has a sprkinfo row
    };
    // The article's bh becomes spid in the receipt row, and both tables start with the same stock,
    // which the stock comparisons rely on. With received false there is stock but no receipt row.
    void addGoods(const Goods &g)
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh,spmc,pyjm,sptm,lbid,sj,zdsj,kcsl) values (?,?,?,?,?,?,?,?)"),
                 {g.bh, g.spmc, g.pyjm, g.sptm, g.lbid, money(g.sj), money(g.zdsj), g.stock});
        if (g.received)
            runQuery(db(), QStringLiteral("insert into sprkinfo (spid,spmc,sptm,rksl,xfsl) values (?,?,?,?,0)"),
                     {g.bh, g.spmc, g.sptm, g.stock});
    }
    // A pending line written directly, as another workstation or a return form would.
    void addPending(const QString &key, const QString &spid, qint64 sl, const char *hjje = "10")
    {
        runQuery(db(),
                 QStringLiteral("insert into tempxfsp (spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz,xfid_bak) "
                                "values (?,'x',?,?,10000,?,?,0,'',?)"),
                 {spid, cur(hjje).toDb(), sl, cur(hjje).toDb(), cur(hjje).toDb(), key});
    }

    static QString key(const QString &number) { return PendingKey(number, Station); }
    static QVariant money(const QString &text) { return Currency::parse(text)->toDb(); }
    Currency moneyValue(const QString &sql, std::initializer_list<QVariant> values = {}) const
    {
        return Currency::fromDb(value(sql, values));
    }

    // Every table a sale touches, as text, to compare before and after.
    QStringList saleTables() const
    {
        QStringList all;
        // Ordering by id makes two snapshots comparable line by line, and the "--" before each
        // table keeps rows of neighbouring tables apart.
        for (const char *sql :
             {"select * from hyxx order by id", "select * from hyjfinfo order by id", "select * from xfxx order by id",
              "select * from xfsp order by id", "select * from kcxx order by ID", "select * from sprkinfo order by id",
              "select * from tempxfsp order by id", "select * from rzinfo order by id"})
            all << QStringLiteral("--") << rowsOf(db(), QString::fromLatin1(sql));
        return all;
    }

    // A trigger that makes one write fail, as a full disk or a broken file would.
    void failOn(const QString &when)
    {
        // The argument is the trigger's timing clause, such as "before insert on xfsp". The
        // trigger's name is fixed, so call stopFailing before setting another. In SQLite abort
        // undoes the failing statement but leaves the transaction open, so rolling back the
        // earlier writes is up to the code under test.
        execSql(db(), QStringLiteral("create temp trigger injected_failure %1 begin select raise(abort, "
                                     "'injected failure'); end")
                          .arg(when));
    }
    void stopFailing() { execSql(db(), QStringLiteral("drop trigger if exists temp.injected_failure")); }
};

} // namespace zv::test
