// The counter's windows when the disk is full, the file is read-only, another
// program holds the lock, the file is taken away or the printer is missing:
// each save through its window shows the Chinese message, leaves every table
// and the current-member panel as they were and keeps the form open, and the
// same form saves once the fault is gone.
#include "core/app/schema.h"
#include "core/counter/billedit.h"
#include "core/util/zvdata.h"
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>

namespace faults_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// A fault put in place and taken away again, and how its message begins.
struct Fault {
    const char *name;
    std::function<void()> inject;
    std::function<void()> remove;
    QStringList messages; // the message shown starts with one of these
};

class CounterFaultWindows : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 500});
        addMember({QStringLiteral("5001"), QStringLiteral("次卡"), QStringLiteral("计次卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 20});
        // A discount card returns without the password window a stored-value card asks for.
        addMember({QStringLiteral("2001"), QStringLiteral("李四"), QStringLiteral("折扣卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0});
        runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy, xj) values "
                                      "('XF202403010099', '2001', 10000, 10000, 10000, '2024-03-01 09:00:00', 'a', "
                                      "10000)"));
        runQuery(db(), QStringLiteral("update hyxx set hypass=''"));
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 50);
        // Bills to delete, one per fault and one more.
        for (int i = 1; i <= 9; ++i)
            runQuery(
                db(),
                QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy, czk) values (?, '1001', "
                               "10000, 10000, 10000, '2024-03-01 09:00:00', 'a', 10000)"),
                {QStringLiteral("XF2024030100%1").arg(i, 2, 10, QLatin1Char('0'))});
        // Receipts print inside the sale and the count-card use.
        m_port = receiptPort();
        WriteBaseSet(db(), {{"printtype", 0}, {"dk", 0}, {"isprintxiaopiao", 1}});
        m_main = std::make_unique<TfrmMain>();
        m_view = qobject_cast<CounterView *>(m_main->viewContent(MainView::Counter));
        ASSERT_TRUE(m_view);
    }
    void TearDown() override
    {
        m_main.reset();
        CounterTest::TearDown();
    }

    void show(const char *card)
    {
        child<QLineEdit>(*m_view, "Edthykh")->setText(QString::fromLatin1(card));
        m_view->EdthykhKeyPress();
    }

    QString mainPath() const { return QDir(folder()).filePath(QLatin1String(TDM::MainFileName)); }

    // Every table of the file, row by row.
    QStringList everyTable() const
    {
        QStringList all;
        for (const QString &t : schema::mainTableNames() + schema::pendingTableNames())
            all << QStringLiteral("--") + t << rows(QStringLiteral("select * from %1 order by rowid").arg(t));
        return all;
    }
    // What the current-member panel shows.
    QStringList panel() const
    {
        QStringList out;
        for (const char *name :
             {"Lblhykh", "Lblhyname", "Lblhyklx", "Lblhykjb", "Lblye_or_cs", "Lblxfcs", "Lblljje", "Lblhykjf"})
            out << m_view->labelText(QString::fromLatin1(name));
        out << QString::number(m_view->billsGrid()->rowCount()) << m_view->selectedBill();
        return out;
    }

    std::vector<Fault> faults()
    {
        const QString main = mainPath();
        const QString fileName = QStringLiteral("数据库文件“%1”").arg(main);
        auto *other = &m_other;
        return {
            {"disk full",
             [this] {
                 // The -wal file folded back, then no file may grow: the commit's
                 // first write fails as on a full disk. The receipt goes where no
                 // limit applies.
                 execSql(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                 setPortOverride(QStringLiteral("LPT1"), QStringLiteral("/dev/null"));
                 m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
                 getrlimit(RLIMIT_FSIZE, &m_oldLimit);
                 const rlimit none{0, m_oldLimit.rlim_max};
                 ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
             },
             [this] {
                 setrlimit(RLIMIT_FSIZE, &m_oldLimit);
                 std::signal(SIGXFSZ, m_oldSignal);
                 setPortOverride(QStringLiteral("LPT1"), m_port);
             },
             {QStringLiteral("读写") + fileName + QStringLiteral("时出错"),
              QStringLiteral("磁盘空间已满，") + fileName}},
            {"read-only file",
             [this] { execSql(db(), QStringLiteral("PRAGMA query_only=ON")); },
             [this] { execSql(db(), QStringLiteral("PRAGMA query_only=OFF")); },
             {fileName + QStringLiteral("是只读的，无法写入。本次操作没有保存")}},
            {"lock held by another program",
             [this, main, other] {
                 execSql(db(), QStringLiteral("PRAGMA busy_timeout=200"));
                 ASSERT_EQ(sqlite3_open(QFile::encodeName(main).constData(), other), SQLITE_OK);
                 ASSERT_EQ(sqlite3_exec(*other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
             },
             [this, other] {
                 sqlite3_exec(*other, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(*other);
                 *other = nullptr;
                 execSql(db(), QStringLiteral("PRAGMA busy_timeout=5000"));
             },
             {fileName + QStringLiteral("正被其他程序或窗口使用，等待后仍未空闲。本次操作没有保存")}},
            {"file taken away",
             [main] { ASSERT_TRUE(QFile::rename(main, main + QStringLiteral(".aside"))); },
             [main] { ASSERT_TRUE(QFile::rename(main + QStringLiteral(".aside"), main)); },
             {fileName + QStringLiteral("已被移走、改名或删除，本次操作没有保存。")}},
            {"printer missing",
             [this] { setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("absent"))); },
             [this] { setPortOverride(QStringLiteral("LPT1"), m_port); },
             {QStringLiteral("无法打开LPT1端口（设备 ")}},
        };
    }

    // One save through its window under the fault and once more after it:
    // open runs the window, whose script calls fill and then press twice.
    struct Attempts {
        QList<Msg::Shown> failure;
        QStringList failureTexts;
        QStringList tablesBefore, tablesAfterFailure;
        QStringList panelBefore, panelAfterFailure;
        bool openAfterFailure = false;
        QStringList retryTexts;
    };
    Attempts underFault(const Fault &fault, const std::function<void()> &open,
                        const std::function<void(QDialog &)> &fill, const std::function<void(QDialog &)> &press)
    {
        Attempts a;
        ModalScript script;
        script.next([&](QDialog &d) {
            fill(d);
            a.panelBefore = panel();
            a.tablesBefore = everyTable();
            fault.inject();
            {
                Msg::Recorder rec;
                press(d);
                a.failure = rec.shown();
                a.failureTexts = rec.texts();
            }
            a.openAfterFailure = d.isVisible();
            fault.remove();
            a.tablesAfterFailure = everyTable();
            a.panelAfterFailure = panel();
            Msg::Recorder rec;
            press(d);
            a.retryTexts = rec.texts();
        });
        open();
        return a;
    }

    static void expectTold(const Fault &fault, const QList<Msg::Shown> &shown)
    {
        ASSERT_FALSE(shown.isEmpty());
        const Msg::Shown &last = shown.last();
        EXPECT_EQ(last.icon, Msg::Icon::Error) << last.text.toStdString();
        bool known = false;
        for (const QString &m : fault.messages)
            known = known || last.text.startsWith(m);
        EXPECT_TRUE(known) << last.text.toStdString();
    }

    QString m_port;
    std::unique_ptr<TfrmMain> m_main;
    CounterView *m_view = nullptr;
    sqlite3 *m_other = nullptr;
    rlimit m_oldLimit{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace

// A sale, a member return and a count-card use, each through its form opened
// from the counter, under each fault.
TEST_F(CounterFaultWindows, EachSaveThroughItsFormKeepsTablesAndPanelAndSavesOnceTheFaultIsGone)
{
    auto scan = [](QDialog &form) {
        auto *box = child<QLineEdit>(form, "Edtspid");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("G001"));
        QTest::keyClick(box, Qt::Key_Return);
    };
    struct Form {
        const char *name;
        const char *card;
        std::function<void()> open;
        std::function<void(QDialog &)> fill;
        std::function<void(QDialog &)> press;
        bool prints;
    };
    const Form forms[] = {
        {"sale", "1001", [this] { m_view->BtnaddxfClick(); }, scan,
         [](QDialog &d) { static_cast<Tfrmhyxf &>(d).BtnSaveClick(); }, true},
        {"member return", "2001", [this] { m_view->pop_hythClick(); }, scan,
         [](QDialog &d) { QTest::keyClick(child<QLineEdit>(d, "Edtspid"), Qt::Key_F5); }, false},
        {"count-card use", "5001", [this] { m_view->BtnaddxfClick(); },
         [](QDialog &d) { child<QLineEdit>(d, "Edtxfcs")->setText(QStringLiteral("1")); },
         [](QDialog &d) { child<QPushButton>(d, "Btnok")->click(); }, true},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        show(form.card);
        for (const Fault &fault : faults()) {
            if (QLatin1String(fault.name) == QLatin1String("printer missing") && !form.prints)
                continue;
            SCOPED_TRACE(fault.name);
            const int bills = count(QStringLiteral("xfxx"));
            const Attempts a = underFault(fault, form.open, form.fill, form.press);
            expectTold(fault, a.failure);
            EXPECT_EQ(a.tablesAfterFailure, a.tablesBefore);
            EXPECT_EQ(a.panelAfterFailure, a.panelBefore);
            EXPECT_TRUE(a.openAfterFailure);
            // The same form, once more: saved after its confirmation, the panel follows.
            EXPECT_EQ(a.retryTexts.size(), 1) << a.retryTexts.join(u'|').toStdString();
            EXPECT_EQ(count(QStringLiteral("xfxx")), bills + 1);
            EXPECT_NE(panel(), a.panelBefore);
            EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
        }
    }
}

// Deleting a bill from the counter's list under each fault.
TEST_F(CounterFaultWindows, ADeletionUnderEachFaultKeepsTablesAndPanelAndGoesThroughOnceTheFaultIsGone)
{
    show("1001");
    for (const Fault &fault : faults()) {
        if (QLatin1String(fault.name) == QLatin1String("printer missing"))
            continue;
        SCOPED_TRACE(fault.name);
        m_view->billsGrid()->setCurrentRow(0);
        const QString xfid = m_view->selectedBill();
        ASSERT_FALSE(xfid.isEmpty());
        const QStringList tables = everyTable();
        const QStringList shown = panel();
        fault.inject();
        QList<Msg::Shown> failure;
        {
            Msg::Recorder rec;
            rec.answer(Msg::Button::Yes);
            m_view->pop_deletexfClick();
            failure = rec.shown();
        }
        fault.remove();
        ASSERT_EQ(failure.size(), 2);
        EXPECT_EQ(failure[0].text, DeleteBillQuestion);
        expectTold(fault, failure);
        EXPECT_EQ(everyTable(), tables);
        EXPECT_EQ(panel(), shown);

        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        m_view->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), QStringList{DeleteBillQuestion});
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where xfid=?"), {xfid}).toInt(), 0);
        EXPECT_NE(panel(), shown);
    }
}

} // namespace faults_test
