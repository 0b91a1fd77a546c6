// What the disk, the printer and other programs can do to the counter's work:
// a file that stops growing at any write of the commit, a read-only file,
// another writer holding the lock, a receipt printer missing or failing in
// the middle of a ticket, the database file (which holds the pending lines)
// taken away while the program runs. Each sale, return, count-card use,
// deletion and shift ticket then fails with its Chinese message and leaves
// every table as it was, and the same work goes through once the fault is gone.
#include "billfixture.h"
#include "childprocess.h"
#include "core/app/schema.h"
#include "core/reports/statistics.h"
#include "core/util/errors.h"
#include "core/util/receipt.h"
#include "core/util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace faults_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cutPoints;
using zv::test::giveUpRoot;
using zv::test::holdWriteLock;
using zv::test::inChild;
using zv::test::limitFileSize;
using zv::test::outcome;
using zv::test::rowsOf;

namespace
{

// ---- the shop ---------------------------------------------------------------

const QString SavedBill = QStringLiteral("XF202403150001");
const QString SaleNo = QStringLiteral("XF202403150002");
const QString ReturnNo = QStringLiteral("XF202403150003");
const QString UseNo = QStringLiteral("XF202403150004");

class CounterFaults : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        BillTest::SetUp();
        addMember({.hykh = QStringLiteral("A"), .hyxm = QStringLiteral("储值甲"), .balance = QStringLiteral("500")});
        addMember({.hykh = QStringLiteral("C"),
                   .hyxm = QStringLiteral("次卡乙"),
                   .hyklx = QStringLiteral("计次卡"),
                   .balance = QStringLiteral("5")});
        // A bill to delete, the lines of a sale and of a return waiting.
        ASSERT_EQ(sell(QStringLiteral("A"), {{QStringLiteral("T10"), 2}}, "20", "10", SavedBill), SavedBill);
        enter({{QStringLiteral("00123"), 1}, {QStringLiteral("T10"), 3}}, "1", "10", SaleNo);
        enterReturn({QStringLiteral("T10")}, "1", "10", ReturnNo);
        // The sale and the count-card use print their receipt inside the save.
        m_sale = sale(QStringLiteral("A"), Payment::Direct, "42.5", "10", SaleNo);
        m_sale.printReceipt = true;
        m_use = countUse(QStringLiteral("C"), "1", "2", UseNo);
        m_use.printReceipt = true;
    }

    QString mainPath() const { return QDir(folder()).filePath(QLatin1String(TDM::MainFileName)); }

    // Every table of the file, row by row.
    static QStringList tablesOf(const QSqlDatabase &db)
    {
        QStringList all;
        for (const QString &t : schema::mainTableNames() + schema::pendingTableNames())
            all << QStringLiteral("--") + t << rowsOf(db, QStringLiteral("select * from %1 order by rowid").arg(t));
        all << QStringLiteral("--sequence") << rowsOf(db, QStringLiteral("select * from sqlite_sequence"));
        return all;
    }
    QStringList everyTable() const { return tablesOf(db()); }

    struct Operation {
        const char *name;
        std::function<void(const QSqlDatabase &)> save;
        bool prints = false; // a receipt goes to the port inside the save
    };
    std::vector<Operation> operations() const
    {
        const QString czy = operatorName();
        const ConsumptionSale s = m_sale;
        const CountCardUse u = m_use;
        MemberReturn r;
        r.xfid = ReturnNo;
        r.hykh = QStringLiteral("A");
        r.hyxm = QStringLiteral("储值甲");
        r.way = RefundWay::Card;
        r.refund = QStringLiteral("10");
        r.standard = QStringLiteral("10");
        return {
            {"sale", [=](const QSqlDatabase &db) { SaveConsumption(db, s, czy, Station); }, true},
            {"member return", [=](const QSqlDatabase &db) { SaveMemberReturn(db, r, czy, Station, Clock::now()); }},
            {"count-card use", [=](const QSqlDatabase &db) { SaveCountCardUse(db, u, czy, Clock::now()); }, true},
            {"bill deletion", [=](const QSqlDatabase &db) { DeleteBill(db, SavedBill, czy); }},
        };
    }

    // The file closed and folded, as the next program start finds it.
    QByteArray closedFile()
    {
        m_dm.reset();
        QFile f(mainPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void putFile(const QByteArray &bytes)
    {
        m_dm.reset();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(mainPath() + QLatin1String(suffix));
        QFile f(mainPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The state after each operation saved alone on the pristine file.
    std::vector<QStringList> savedStates(const QByteArray &pristine)
    {
        std::vector<QStringList> out;
        for (const Operation &op : operations()) {
            putFile(pristine);
            reopen();
            op.save(db());
            out.push_back(everyTable());
        }
        putFile(pristine);
        reopen();
        return out;
    }

    ConsumptionSale m_sale;
    CountCardUse m_use;
};

} // namespace

// The file stops growing at any write of the commit: each save fails with the
// Chinese message and leaves every table as it was; with room for the whole
// commit the same save goes through.
TEST_F(CounterFaults, AFileSizeLimitAtEachWriteOfTheCommitLeavesEveryTableAsItWas)
{
    const int pageSize = value(QStringLiteral("PRAGMA page_size")).toInt();
    const QStringList before = everyTable();
    const QByteArray pristine = closedFile();
    const std::vector<QStringList> saved = savedStates(pristine);
    const QString folderPath = folder();
    const QString wal = mainPath() + QStringLiteral("-wal");
    const std::vector<Operation> ops = operations();
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operation &op = ops[i];
        SCOPED_TRACE(op.name);
        ASSERT_NE(saved[i], before);

        // The whole commit, measured in a child: the size of the -wal file it wrote.
        putFile(pristine);
        const QString measured = inChild([&] {
            setPortOverride(QStringLiteral("LPT1"), QStringLiteral("/dev/null"));
            TDM dm(folderPath);
            op.save(dm.ADOC1());
            return QString::number(QFileInfo(wal).size());
        });
        bool isNumber = false;
        const qint64 walSize = measured.toLongLong(&isNumber);
        ASSERT_TRUE(isNumber) << measured.toStdString();
        ASSERT_GT(walSize, 32);

        for (const qint64 limit : cutPoints(walSize, pageSize)) {
            SCOPED_TRACE(limit);
            putFile(pristine);
            const QString report = inChild([&] {
                // The receipt goes to a device no limit applies to.
                setPortOverride(QStringLiteral("LPT1"), QStringLiteral("/dev/null"));
                TDM dm(folderPath);
                if (!limitFileSize(limit))
                    return QStringLiteral("setrlimit failed");
                return outcome([&] { op.save(dm.ADOC1()); });
            });
            EXPECT_TRUE(report.startsWith(QStringLiteral("failed: 读写数据库文件“%1”时出错").arg(mainPath())) ||
                        report.startsWith(QStringLiteral("failed: 磁盘空间已满，数据库文件“%1”").arg(mainPath())))
                << report.toStdString();
            EXPECT_FALSE(report.contains(QStringLiteral("warning"))) << report.toStdString();
            reopen();
            EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(everyTable(), before);
            // The next attempt, with the disk no longer full, goes through.
            EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
            EXPECT_EQ(everyTable(), saved[i]);
        }
    }
    putFile(pristine);
    reopen();
}

// A file that cannot be written (made read-only while the program runs, and
// opened again as after a compaction): every save is refused with the message
// and keeps the rows; write access given back, every save goes through. Root
// may write any file, so the child gives up root first.
TEST_F(CounterFaults, AReadOnlyFileRefusesEverySaveAndTheNextAttemptGoesThroughOnceWritable)
{
    const QStringList before = everyTable();
    const QByteArray pristine = closedFile();
    const QString folderPath = folder();
    const QString main = mainPath();
    const std::vector<Operation> ops = operations();
    putFile(pristine);
    const QString report = inChild([&]() -> QString {
        if (const QString failed = giveUpRoot(folderPath); !failed.isEmpty())
            return failed;
        TDM dm(folderPath);
        chmod(QFile::encodeName(main).constData(), 0400);
        dm.disconnect();
        dm.connect();
        QStringList lines;
        auto snapshot = [&] {
            QStringList all;
            for (const QString &t : schema::mainTableNames() + schema::pendingTableNames())
                all << rowsOf(dm.ADOC1(), QStringLiteral("select * from %1 order by rowid").arg(t));
            return all;
        };
        const QStringList unchanged = snapshot();
        for (const Operation &op : ops)
            lines << outcome([&] { op.save(dm.ADOC1()); });
        if (snapshot() != unchanged)
            lines << QStringLiteral("tables changed by a refused save");
        chmod(QFile::encodeName(main).constData(), 0600);
        dm.disconnect();
        dm.connect();
        for (const Operation &op : ops)
            lines << QString::fromLatin1(op.name) + QStringLiteral(" once writable: ") +
                         outcome([&] { op.save(dm.ADOC1()); });
        return lines.join(QLatin1Char('\n'));
    });
    QStringList expected;
    for (size_t i = 0; i < ops.size(); ++i)
        expected << QStringLiteral("failed: 数据库文件“%1”是只读的，无法写入。本次操作没有保存，"
                                   "请检查该文件及其所在文件夹的写入权限。")
                        .arg(main);
    for (const Operation &op : ops)
        expected << QString::fromLatin1(op.name) + QStringLiteral(" once writable: saved");
    EXPECT_EQ(report.toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    putFile(pristine);
    reopen();
    EXPECT_EQ(everyTable(), before);
}

// The file already read-only when the program starts: each save is refused
// with the message and writes nothing; once write access is given back the
// next save goes through on the same connection, without a restart, and the
// next start finds it.
TEST_F(CounterFaults, AFileReadOnlyAtStartTakesTheNextSaveOnceWritableWithoutARestart)
{
    const QByteArray pristine = closedFile();
    const std::vector<QStringList> saved = savedStates(pristine);
    const QString folderPath = folder();
    const QString main = mainPath();
    const QString readOnly = QStringLiteral("failed: 数据库文件“%1”是只读的，无法写入。本次操作没有保存，"
                                            "请检查该文件及其所在文件夹的写入权限。")
                                 .arg(main);
    const std::vector<Operation> ops = operations();
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operation &op = ops[i];
        SCOPED_TRACE(op.name);
        putFile(pristine);
        const QString report = inChild([&]() -> QString {
            if (const QString failed = giveUpRoot(folderPath); !failed.isEmpty())
                return failed;
            chmod(QFile::encodeName(main).constData(), 0400);
            TDM dm(folderPath);
            const QStringList unchanged = tablesOf(dm.ADOC1());
            QStringList lines{outcome([&] { op.save(dm.ADOC1()); })};
            if (tablesOf(dm.ADOC1()) != unchanged)
                lines << QStringLiteral("tables changed by a refused save");
            chmod(QFile::encodeName(main).constData(), 0600);
            lines << outcome([&] { op.save(dm.ADOC1()); });
            return lines.join(QLatin1Char('\n'));
        });
        EXPECT_EQ(report.toStdString(), (readOnly + QStringLiteral("\nsaved")).toStdString());
        // The child stopped without closing the file, as a program killed.
        reopen();
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(everyTable(), saved[i]);
    }
}

// The -wal file, where commits wait for their checkpoint, taken away under
// the running program: removed, renamed, or replaced by a copy. A save would
// otherwise be reported done into a file the next start never reads, and the
// saves made before would be lost with it. The save is refused and writes
// nothing; what was saved before is kept in the main file, and the next
// attempt goes through. The child stops without closing the file, so the
// parent reads what a restart after a crash finds.
TEST_F(CounterFaults, AWalFileTakenAwayUnderTheProgramRefusesTheSaveAndKeepsEverySaveBefore)
{
    const QByteArray pristine = closedFile();
    const QString folderPath = folder();
    const QString main = mainPath();
    const QString wal = main + QStringLiteral("-wal");
    const QString aside = wal + QStringLiteral(".aside");
    struct Way {
        const char *name;
        std::function<bool()> takeAway;
    };
    const Way ways[] = {
        {"removed", [&] { return QFile::remove(wal); }},
        {"renamed", [&] { return QFile::rename(wal, aside); }},
        {"replaced by a copy",
         [&] { return QFile::copy(wal, aside) && ::rename(QFile::encodeName(aside), QFile::encodeName(wal)) == 0; }},
    };
    const std::vector<Operation> ops = operations();
    // The bill deletion is saved before the file goes, each other operation after.
    const Operation &before = ops.back();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        for (size_t i = 0; i + 1 < ops.size(); ++i) {
            const Operation &op = ops[i];
            SCOPED_TRACE(op.name);
            putFile(pristine);
            reopen();
            before.save(db());
            const QStringList afterFirst = everyTable();
            op.save(db());
            const QStringList afterBoth = everyTable();

            putFile(pristine);
            const QString report = inChild([&]() -> QString {
                setPortOverride(QStringLiteral("LPT1"), QStringLiteral("/dev/null"));
                TDM dm(folderPath);
                QStringList lines{outcome([&] { before.save(dm.ADOC1()); })};
                if (!way.takeAway())
                    return QStringLiteral("cannot take the -wal file away");
                lines << outcome([&] { op.save(dm.ADOC1()); });
                if (tablesOf(dm.ADOC1()) != afterFirst)
                    lines << QStringLiteral("tables changed by a refused save");
                lines << outcome([&] { op.save(dm.ADOC1()); });
                return lines.join(QLatin1Char('\n'));
            });
            EXPECT_EQ(report.toStdString(),
                      QStringLiteral("saved\nfailed: 数据库文件“%1”的日志文件（%1-wal）已被删除或移走，本次操作没有"
                                     "保存。此前保存的数据都已写入数据库文件，请再保存一次。\nsaved")
                          .arg(main)
                          .toStdString());
            QFile::remove(aside);
            reopen();
            EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(everyTable(), afterBoth);
        }
    }
}

// Another program holds the write lock: for a second each save waits and then
// commits; for longer than the wait the cashier is told and nothing is written,
// and once the lock is free the same save goes through.
TEST_F(CounterFaults, AWriteLockHeldElsewhereIsWaitedForAndBeyondTheWaitTold)
{
    const QByteArray pristine = closedFile();
    const std::vector<QStringList> saved = savedStates(pristine);
    const QString main = mainPath();

    const std::vector<Operation> ops = operations();
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operation &op = ops[i];
        SCOPED_TRACE(op.name);

        // Held for a second: the save waits for it and commits.
        putFile(pristine);
        reopen();
        {
            std::thread holder = holdWriteLock(main, std::chrono::milliseconds(1000));
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
            holder.join();
            EXPECT_EQ(everyTable(), saved[i]);
        }

        // Held beyond the wait (shortened here from the program's five seconds).
        putFile(pristine);
        reopen();
        const QStringList before = everyTable();
        execSql(db(), QStringLiteral("PRAGMA busy_timeout=300"));
        {
            // Held until the save has given up, however slowly it comes to wait.
            std::promise<void> release;
            std::thread holder = holdWriteLock(main, release.get_future().share());
            EXPECT_EQ(outcome([&] { op.save(db()); }),
                      QStringLiteral("failed: 数据库文件“%1”正被其他程序或窗口使用，等待后仍未空闲。本次操作没有保存，"
                                     "请稍后再试。")
                          .arg(main));
            release.set_value();
            holder.join();
        }
        EXPECT_EQ(everyTable(), before);
        EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
        EXPECT_EQ(everyTable(), saved[i]);
    }
}

// The receipt printer missing: the sale and the count-card use are refused
// with the port's message and nothing written; with the printer back the
// same save goes through and the receipt is printed.
TEST_F(CounterFaults, AMissingReceiptPrinterLeavesEveryTableAndTheNextAttemptPrints)
{
    const QByteArray pristine = closedFile();
    const std::vector<QStringList> saved = savedStates(pristine);
    const std::vector<Operation> ops = operations();
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operation &op = ops[i];
        if (!op.prints)
            continue;
        SCOPED_TRACE(op.name);
        putFile(pristine);
        reopen();
        const QStringList before = everyTable();
        breakPrinter();
        EXPECT_EQ(outcome([&] { op.save(db()); }),
                  QStringLiteral("refused: 无法打开LPT1端口（设备 %1）：设备不存在。请检查打印机是否已连接、已开机，"
                                 "以及系统设置中的端口是否正确。")
                      .arg(QDir(folder()).filePath(QStringLiteral("no/such"))));
        EXPECT_EQ(everyTable(), before);

        setPortOverride(QStringLiteral("LPT1"), portPath());
        QFile::resize(portPath(), 0);
        EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
        EXPECT_EQ(everyTable(), saved[i]);
        EXPECT_TRUE(printed().endsWith("\r\n")) << printed().toStdString();
    }
}

// The printer fails in the middle of a ticket (its device stops taking bytes
// at any point): the sale, the count-card use and the shift ticket are told
// the port's reason in Chinese, the tables stay as they were, and the next
// ticket is printed whole.
TEST_F(CounterFaults, APrinterFailingMidTicketLeavesEveryTableAndTheNextTicketIsWhole)
{
    const QByteArray pristine = closedFile();
    const QString folderPath = folder();
    const QString device = portPath();

    std::vector<Operation> tickets;
    for (const Operation &op : operations())
        if (op.prints)
            tickets.push_back(op);
    reports::ShiftTicketInput shift;
    shift.from = QDateTime(QDate(2024, 3, 15), QTime(8, 0));
    shift.to = QDateTime(QDate(2024, 3, 15), QTime(18, 0));
    shift.czy = operatorName();
    shift.figures = {QStringLiteral("￥42.50"), QStringLiteral("￥0.00"), QStringLiteral("￥42.50"),
                     QStringLiteral("￥0.00"),  QStringLiteral("￥0.00"), QStringLiteral("￥0.00"),
                     QStringLiteral("￥42.50"), QStringLiteral("￥42.50")};
    shift.printedAt = QDateTime(QDate(2024, 3, 15), QTime(18, 1));
    tickets.push_back({"shift ticket",
                       [shift](const QSqlDatabase &db) { PrintReceiptText(db, reports::ShiftTicketContent(shift)); },
                       true});

    for (const Operation &op : tickets) {
        SCOPED_TRACE(op.name);
        // The whole ticket, as it prints with nothing wrong.
        putFile(pristine);
        reopen();
        const QStringList before = everyTable();
        QFile::resize(device, 0);
        op.save(db());
        const QByteArray whole = printed();
        const QStringList after = everyTable();
        ASSERT_GT(whole.size(), 100);

        for (const qint64 cut : {qint64(0), qint64(1), whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(cut);
            putFile(pristine);
            QFile::resize(device, 0);
            const QString report = inChild([&] {
                TDM dm(folderPath);
                // The limit reaches the device only: the ticket is written before the commit.
                if (!limitFileSize(cut))
                    return QStringLiteral("setrlimit failed");
                return outcome([&] { op.save(dm.ADOC1()); });
            });
            EXPECT_EQ(report, QStringLiteral("refused: 无法写入LPT1端口（设备 %1）：设备已满。请检查打印机是否已连接、"
                                             "已开机，以及系统设置中的端口是否正确。")
                                  .arg(device));
            EXPECT_EQ(printed(), whole.left(cut));
            reopen();
            EXPECT_EQ(everyTable(), before);
        }
        // The printer working again: the next ticket is whole, the save made once.
        QFile::resize(device, 0);
        EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
        EXPECT_EQ(printed(), whole);
        EXPECT_EQ(everyTable(), after);
    }
    putFile(pristine);
    reopen();
}

// The database file, which holds the waiting lines too, taken away while the
// program has it open: renamed, or removed. Writes would otherwise go on into
// a file the next start no longer finds, each save reported done. Every save
// is refused with the message and writes nothing; once the file is back in
// its place the same save goes through.
TEST_F(CounterFaults, ADatabaseFileTakenAwayUnderTheProgramRefusesEverySaveUntilItIsBack)
{
    const QByteArray pristine = closedFile();
    const std::vector<QStringList> saved = savedStates(pristine);
    const QString main = mainPath();
    const QString aside = main + QStringLiteral(".aside");
    struct Way {
        const char *name;
        std::function<bool()> takeAway;
        std::function<bool()> putBack;
    };
    const Way ways[] = {
        {"renamed", [&] { return QFile::rename(main, aside); }, [&] { return QFile::rename(aside, main); }},
        // Removed; a second name of the same file stands for the copy put back.
        {"removed",
         [&] {
             return ::link(QFile::encodeName(main).constData(), QFile::encodeName(aside).constData()) == 0 &&
                    QFile::remove(main);
         },
         [&] { return QFile::rename(aside, main); }},
    };
    const std::vector<Operation> ops = operations();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        for (size_t i = 0; i < ops.size(); ++i) {
            const Operation &op = ops[i];
            SCOPED_TRACE(op.name);
            putFile(pristine);
            reopen();
            const QStringList before = everyTable();
            ASSERT_TRUE(way.takeAway());
            EXPECT_EQ(outcome([&] { op.save(db()); }),
                      QStringLiteral("failed: 数据库文件“%1”已被移走、改名或删除，本次操作没有保存。请把该文件放回"
                                     "原处后再试；文件已丢失时，请从备份恢复后重新启动本程序。")
                          .arg(main));
            ASSERT_TRUE(way.putBack());
            EXPECT_EQ(everyTable(), before);
            EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
            EXPECT_EQ(everyTable(), saved[i]);
            // What the next start finds is what was saved.
            reopen();
            EXPECT_EQ(everyTable(), saved[i]);
        }
    }
}

// The waiting lines removed under the open form (by another window or
// workstation): the sale and the return are refused as having no lines, and
// nothing is written.
TEST_F(CounterFaults, PendingLinesRemovedUnderTheFormAreRefusedWithNothingWritten)
{
    const std::vector<Operation> ops = operations();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(mainPath()).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "delete from tempxfsp", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const QStringList before = everyTable();
    EXPECT_EQ(outcome([&] { ops[0].save(db()); }), QStringLiteral("refused: 还没有选择销售明细商品！"));
    EXPECT_EQ(outcome([&] { ops[1].save(db()); }), QStringLiteral("refused: 还没有选择退货商品！"));
    EXPECT_EQ(everyTable(), before);
}

} // namespace faults_test
