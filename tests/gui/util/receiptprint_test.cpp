/*
 * Checks the bytes that receipts and cash drawer kicks send to a serial port, and the messages
 * shown when a port cannot be opened. A pseudo terminal stands in for COM2 through a port
 * override, so whatever the printing code writes can be read back from pty. Port, speed and kick
 * sequence come from the base settings that SetUp writes, and individual tests change single
 * settings on top of them.
 */
#include "../../core/util/fakeport.h"
#include "core/util/comport.h"
#include "core/util/settings.h"
#include "dbfixture.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"

#include <QDir>
#include <QFile>

namespace receiptprint_test
{

using namespace zv;

namespace
{

class ReceiptPrinting : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A failed assertion here keeps the test body from running, but TearDown is still called.
        ASSERT_TRUE(pty.ok());
        setPortOverride(QStringLiteral("COM2"), pty.slavePath());
        // With dk at 5 the output goes to COM2. The kzf expression is evaluated when the drawer is
        // opened and must give the three bytes held in kick.
        WriteBaseSet(db(), {{"dk", 5}, {"btl", 9600}, {"kzf", QStringLiteral("Chr(27)+'p'+Chr(7)")}});
    }
    void TearDown() override
    {
        com_rest();
        clearPortOverrides();
        DbTest::TearDown();
    }

    static ReceiptContent content()
    {
        ReceiptContent c;
        c.head = {QStringLiteral("卡号：1001")};
        return c;
    }

    zv::test::PtyPort pty;
    // The length is given because these are raw bytes: Chr(27), the letter p and Chr(7).
    const QByteArray kick{"\x1bp\x07", 3};
};

} // namespace

TEST_F(ReceiptPrinting, DrawerFollowsTheReceiptOnlyWhenAskedAndWanted)
{
    struct Case {
        bool drawerAfter;
        bool ismoneybox;
        bool kicked;
    };
    // The kick needs both the caller's request and the ismoneybox setting; either one alone leaves
    // just the receipt.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case &c : cases) {
        // Names the failing case by its flags: 11, 10 or 1.
        SCOPED_TRACE(c.drawerAfter * 10 + c.ismoneybox);
        WriteBaseSet(db(), {{"ismoneybox", c.ismoneybox}});
        const QByteArray text = BuildReceiptText(ReadBaseSet(db()), content());
        Msg::Recorder rec;
        PrintReceipt(content(), c.drawerAfter);
        EXPECT_EQ(pty.read(), c.kicked ? text + kick : text);
        EXPECT_TRUE(rec.shown().isEmpty());
    }
}

// A cashier's run on one serial port: each job must leave the port free for the
// next, or (for anyone but root) the next receipt is refused as busy.
TEST_F(ReceiptPrinting, ReceiptDrawerKickAndReceiptInARowShareOnePort)
{
    WriteBaseSet(db(), {{"ismoneybox", true}});
    const QByteArray text = BuildReceiptText(ReadBaseSet(db()), content());
    Msg::Recorder rec;

    PrintReceipt(content(), false);
    EXPECT_EQ(pty.read(), text);
    // Checked after each of the first three jobs, so a handle left open is pinned to the job that
    // left it.
    EXPECT_EQ(pty.openElsewhere(), 0);

    OpenCashDrawer();
    EXPECT_EQ(pty.read(), kick);
    EXPECT_EQ(pty.openElsewhere(), 0);

    PrintReceipt(content(), true);
    EXPECT_EQ(pty.read(), text + kick);
    EXPECT_EQ(pty.openElsewhere(), 0);

    PrintReceipt(content(), false);
    EXPECT_EQ(pty.read(), text);
    EXPECT_TRUE(rec.shown().isEmpty());
}

TEST_F(ReceiptPrinting, ReceiptPortFailureReachesTheCallerWithoutADrawerKick)
{
    WriteBaseSet(db(), {{"ismoneybox", true}});
    setPortOverride(QStringLiteral("COM2"), QDir(folder()).filePath(QStringLiteral("absent")));
    Msg::Recorder rec;
    EXPECT_THROW(PrintReceipt(content(), true), PortError);
    // OpenCashDrawer shows a warning when its port is missing, so an empty recorder also tells
    // that it was not run after the failed receipt. Telling the user is left to whoever catches
    // the PortError.
    EXPECT_TRUE(rec.shown().isEmpty());
}

TEST_F(ReceiptPrinting, DrawerKickReportsFailuresAndOnlyTheAskedForSuccess)
{
    Msg::Recorder rec;
    OpenCashDrawer();
    EXPECT_EQ(pty.read(), kick);
    EXPECT_TRUE(rec.shown().isEmpty());

    // The argument asks for a message on success. Without it a successful kick is silent, while
    // failures are reported either way.
    OpenCashDrawer(true);
    EXPECT_EQ(pty.read(), kick);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("开钱箱指令发送成功！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);

    rec.clear();
    com_rest();
    const QString missing = QDir(folder()).filePath(QStringLiteral("absent"));
    setPortOverride(QStringLiteral("COM2"), missing);
    setPortOverride(QStringLiteral("LPT3"), missing);
    OpenCashDrawer(true);
    // With dk at 2 the kick goes to LPT3, which was also pointed at a missing path above, and the
    // warning names that port.
    WriteBaseSet(db(), {{"dk", 2}});
    OpenCashDrawer();
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("未能打开串口，钱箱打开失败！"));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("未能打开LPT3端口，钱箱打开失败！"));
    for (const Msg::Shown &s : rec.shown()) {
        EXPECT_EQ(s.caption, QStringLiteral("提醒"));
        EXPECT_EQ(s.icon, Msg::Icon::Warning);
    }
}

} // namespace receiptprint_test
