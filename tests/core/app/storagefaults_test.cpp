// What the disk and other programs can do to a save: the file may stop
// growing at any write of the commit, the disk may fill up, the file may be
// read-only, another program may hold the write lock. Every save either
// commits whole or leaves every table as it was and tells the cashier why in
// Chinese, naming the file.
#include "../goods/purchasefixture.h"
#include "childprocess.h"
#include "core/app/schema.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/scratchpick.h"
#include "core/points/recharge.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace storagefaults_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::cutPoints;
using zv::test::giveUpRoot;
using zv::test::holdWriteLock;
using zv::test::inChild;
using zv::test::limitFileSize;
using zv::test::money;
using zv::test::outcome;
using zv::test::Pc;
using zv::test::rowsOf;

namespace
{

// ---- the shop ---------------------------------------------------------------

const QString Receipt = QStringLiteral("RK202403010001");

class StorageFaults : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) "
                                      "values ('存一百送十', '存款优惠', 0, '存一百送十', 11000, 0, 0)"));
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, "
                                      "knye_cs, hyjf, ljczje, czcs, dqrq) values ('1001', '张三', 'ZS', '男', '可用', "
                                      "'储值卡', '无卡客户', '存一百送十', 505000, 70000, 2000000, 2, '')"));
        addSupplier(QStringLiteral("甲供货商"));
        for (int i = 0; i < 6; ++i) {
            const QString bh = QStringLiteral("G%1").arg(i);
            addStockedGoods(bh, 10 + i, money("2.5"));
            receiptLine(Receipt, bh, money("3"), 2 + i, money("3") * (2 + i));
            AddPickedLine(db(), {bh, QStringLiteral("商品") + bh, QString(), QString(), QStringLiteral("个")},
                          LineValues::preset(money("4")));
        }
    }

    // Every table of the file, row by row.
    QStringList everyTable() const
    {
        QStringList all;
        for (const QString &t : schema::mainTableNames() + schema::pendingTableNames())
            all << QStringLiteral("--") + t << rowsOf(db(), QStringLiteral("select * from %1 order by rowid").arg(t));
        all << QStringLiteral("--sequence") << rowsOf(db(), QStringLiteral("select * from sqlite_sequence"));
        return all;
    }

    // The saves under test, each on the connection it is given.
    struct Operation {
        const char *name;
        std::function<void(const QSqlDatabase &)> save;
    };
    std::vector<Operation> operations() const
    {
        const QString czy = operatorName();
        return {
            {"recharge",
             [czy](const QSqlDatabase &db) {
                 const points::RechargeResult r =
                     points::SaveRecharge(db,
                                          {QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"),
                                           QStringLiteral("备注"), false},
                                          czy);
                 if (!r.saved())
                     throw UserError(r.refusal->text);
             }},
            {"purchase receipt",
             [czy](const QSqlDatabase &db) {
                 PurchaseReceipt r;
                 r.rkid = Receipt;
                 r.fkid = QStringLiteral("FK202403010001");
                 r.rkrq = QDate(2024, 3, 1);
                 r.ghs = QStringLiteral("甲供货商");
                 r.fkfs = purchasetexts::AtOnce;
                 r.bz = QStringLiteral("备注");
                 r.computerName = Pc;
                 SavePurchaseReceipt(db, r, czy);
             }},
            {"copy of picked lines",
             [](const QSqlDatabase &db) { CopyPickedLines(db, PickedLineTarget::Return, QStringLiteral("TH1"), Pc); }},
        };
    }

    // The file closed and folded, as the next program start finds it.
    QByteArray closedFile()
    {
        m_dm.reset();
        QFile f(QDir(folder()).filePath(QLatin1String(TDM::MainFileName)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void putFile(const QByteArray &bytes)
    {
        m_dm.reset();
        const QString main = QDir(folder()).filePath(QLatin1String(TDM::MainFileName));
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(main + QLatin1String(suffix));
        QFile f(main);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString walPath() const
    {
        return QDir(folder()).filePath(QLatin1String(TDM::MainFileName)) + QStringLiteral("-wal");
    }
};

} // namespace

// A file that stops growing at any write of the commit: the save fails with
// the Chinese message, no warning is logged, and the file opens afterwards
// with every table as before; with room for the whole commit it is saved.
TEST_F(StorageFaults, AFileSizeLimitAtEachWriteOfTheCommitLeavesEveryTableAsItWas)
{
    const int pageSize = value(QStringLiteral("PRAGMA page_size")).toInt();
    for (const Operation &op : operations()) {
        SCOPED_TRACE(op.name);
        reopen();
        const QStringList before = everyTable();
        const QByteArray pristine = closedFile();

        // The whole commit, measured in a child: the size of the -wal file it wrote.
        const QString folderPath = folder();
        const QString measured = inChild([&] {
            TDM dm(folderPath);
            op.save(dm.ADOC1());
            return QString::number(QFileInfo(walPath()).size());
        });
        bool isNumber = false;
        const qint64 walSize = measured.toLongLong(&isNumber);
        ASSERT_TRUE(isNumber) << measured.toStdString();
        ASSERT_GT(walSize, 32);
        putFile(pristine);
        reopen();
        op.save(db());
        const QStringList after = everyTable();
        ASSERT_NE(after, before);

        int cuts = 0;
        for (const qint64 limit : cutPoints(walSize, pageSize)) {
            SCOPED_TRACE(limit);
            putFile(pristine);
            const QString report = inChild([&] {
                TDM dm(folderPath);
                if (!limitFileSize(limit))
                    return QStringLiteral("setrlimit failed");
                return outcome([&] { op.save(dm.ADOC1()); });
            });
            EXPECT_TRUE(report.startsWith(QStringLiteral("failed: 读写数据库文件“")) ||
                        report.startsWith(QStringLiteral("failed: 磁盘空间已满")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QLatin1String(TDM::MainFileName))) << report.toStdString();
            EXPECT_FALSE(report.contains(QStringLiteral("warning"))) << report.toStdString();
            reopen();
            EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(everyTable(), before);
            ++cuts;
        }
        EXPECT_GE(cuts, 3);

        // Room for the whole commit: saved whole.
        putFile(pristine);
        const QString report = inChild([&] {
            TDM dm(folderPath);
            limitFileSize(walSize);
            return outcome([&] { op.save(dm.ADOC1()); });
        });
        EXPECT_EQ(report, QStringLiteral("saved"));
        reopen();
        EXPECT_EQ(everyTable(), after);
        putFile(pristine);
    }
}

// A real full disk: a small file system of its own (a tmpfs in a mount
// namespace of the child). The save is refused with the message, the tables
// stay as they were, and once room is made the same save goes through.
TEST_F(StorageFaults, AFullDiskRefusesTheSaveAndTheSameSaveGoesThroughOnceThereIsRoom)
{
    const QByteArray pristine = closedFile();
    const std::vector<Operation> ops = operations();
    const QString mountPoint = QDir(folder()).filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QString report = inChild([&]() -> QString {
        // Mounting needs the rights of the file system's owner: root, or a
        // user namespace of one's own where unprivileged ones are allowed.
        if (geteuid() != 0) {
            const uid_t uid = geteuid();
            const gid_t gid = getegid();
            if (unshare(CLONE_NEWUSER) != 0)
                return QStringLiteral("skip: no user namespace");
            // Inside it the user is its root, so the new file system is its own.
            auto put = [](const char *path, const QByteArray &text) {
                QFile f(QString::fromLatin1(path));
                return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
                return QStringLiteral("skip: no user mapping");
        }
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=4m") != 0)
            return QStringLiteral("skip: no mount");
        const QString main = QDir(mountPoint).filePath(QLatin1String(TDM::MainFileName));
        {
            QFile f(main);
            if (!f.open(QIODevice::WriteOnly))
                return QStringLiteral("skip: no file can be made in the small file system");
            if (f.write(pristine) != pristine.size())
                return QStringLiteral("file system too small for the shop");
        }
        QStringList lines;
        TDM dm(mountPoint);
        for (const Operation &op : ops) {
            // The -wal file folded back, then every free block taken.
            execSql(dm.ADOC1(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            auto snapshot = [&] {
                QStringList all;
                for (const QString &t : schema::mainTableNames() + schema::pendingTableNames())
                    all << rowsOf(dm.ADOC1(), QStringLiteral("select * from %1 order by rowid").arg(t));
                return all;
            };
            const QStringList before = snapshot();
            const QString filler = QDir(mountPoint).filePath(QStringLiteral("filler"));
            {
                QFile f(filler);
                if (!f.open(QIODevice::WriteOnly))
                    return QStringLiteral("no filler");
                const QByteArray block(4096, 'x');
                while (f.write(block) == block.size() && f.flush()) {
                }
            }
            lines << QString::fromLatin1(op.name) + QStringLiteral(": ") + outcome([&] { op.save(dm.ADOC1()); });
            if (snapshot() != before)
                lines << QStringLiteral("tables changed by the refused save");
            if (scalar(dm.ADOC1(), QStringLiteral("PRAGMA integrity_check")).toString() != QStringLiteral("ok"))
                lines << QStringLiteral("integrity check failed");
            QFile::remove(filler);
            lines << QString::fromLatin1(op.name) + QStringLiteral(" with room: ") +
                         outcome([&] { op.save(dm.ADOC1()); });
        }
        return lines.join(QLatin1Char('\n'));
    });
    if (report.startsWith(QStringLiteral("skip:")))
        GTEST_SKIP() << report.toStdString() << " (the file size limit above stands in for it)";
    const QString full =
        QStringLiteral(": failed: 磁盘空间已满，数据库文件“%1”无法写入。本次操作没有保存，请清理磁盘空间后再试。")
            .arg(QDir(mountPoint).filePath(QLatin1String(TDM::MainFileName)));
    QStringList expected;
    for (const Operation &op : ops)
        expected << QString::fromLatin1(op.name) + full
                 << QString::fromLatin1(op.name) + QStringLiteral(" with room: saved");
    EXPECT_EQ(report, expected.join(QLatin1Char('\n')));
    putFile(pristine);
    reopen();
}

// A database file that cannot be written: read-only before the program
// starts, or made read-only while it runs (the open file stays writable until
// the connection is opened again, as after a compaction). Root may write any
// file, so the child gives up root first.
TEST_F(StorageFaults, AReadOnlyFileRefusesEverySaveWithTheMessageAndKeepsItsRows)
{
    const QStringList before = everyTable();
    const QByteArray pristine = closedFile();
    const std::vector<Operation> ops = operations();
    const QString folderPath = folder();
    const QString main = QDir(folderPath).filePath(QLatin1String(TDM::MainFileName));
    const QString readOnly =
        QStringLiteral(
            "failed: 数据库文件“%1”是只读的，无法写入。本次操作没有保存，请检查该文件及其所在文件夹的写入权限。")
            .arg(main);

    auto asOtherUser = [&](const std::function<QString()> &body) {
        return inChild([&]() -> QString {
            if (const QString failed = giveUpRoot(folderPath); !failed.isEmpty())
                return failed;
            return body();
        });
    };

    // Read-only before the start.
    putFile(pristine);
    m_dm.reset();
    {
        const QString report = asOtherUser([&] {
            chmod(QFile::encodeName(main).constData(), 0400);
            QStringList lines;
            try {
                TDM dm(folderPath);
                for (const Operation &op : ops)
                    lines << outcome([&] { op.save(dm.ADOC1()); });
            } catch (const DbError &e) {
                lines << QStringLiteral("not opened: ") + e.text();
            }
            return lines.join(QLatin1Char('\n'));
        });
        EXPECT_EQ(report, QStringList(int(ops.size()), readOnly).join(QLatin1Char('\n')));
        chmod(QFile::encodeName(main).constData(), 0600);
        reopen();
        EXPECT_EQ(everyTable(), before);
    }

    // Made read-only while the program runs.
    putFile(pristine);
    m_dm.reset();
    {
        const QString report = asOtherUser([&] {
            QStringList lines;
            TDM dm(folderPath);
            chmod(QFile::encodeName(main).constData(), 0400);
            dm.disconnect();
            dm.connect();
            for (const Operation &op : ops)
                lines << outcome([&] { op.save(dm.ADOC1()); });
            return lines.join(QLatin1Char('\n'));
        });
        EXPECT_EQ(report, QStringList(int(ops.size()), readOnly).join(QLatin1Char('\n')));
        chmod(QFile::encodeName(main).constData(), 0600);
        reopen();
        EXPECT_EQ(everyTable(), before);
    }
}

// Another program holds the write lock: for a second the save waits and then
// commits; for longer than the wait the cashier is told and nothing is written.
TEST_F(StorageFaults, AWriteLockHeldElsewhereIsWaitedForAndBeyondTheWaitTold)
{
    const QByteArray pristine = closedFile();
    const QString main = QDir(folder()).filePath(QLatin1String(TDM::MainFileName));

    for (const Operation &op : operations()) {
        SCOPED_TRACE(op.name);
        putFile(pristine);
        reopen();
        const QStringList before = everyTable();

        // Held for a second: the save waits for it and commits.
        {
            std::thread holder = holdWriteLock(main, std::chrono::milliseconds(1000));
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(outcome([&] { op.save(db()); }), QStringLiteral("saved"));
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
            holder.join();
            EXPECT_NE(everyTable(), before);
        }

        // Held beyond the wait (shortened here from the program's five seconds).
        putFile(pristine);
        reopen();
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
    }
}

} // namespace storagefaults_test
