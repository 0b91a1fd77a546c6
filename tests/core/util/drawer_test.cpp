/*
 * Tests opening a cash drawer, from the command notation to the bytes that arrive at a port. Port
 * overrides send COM names to a pseudo-terminal and LPT names to plain files, so the tests can
 * read back what was written without hardware. KickCashDrawer picks a port by index, sends the
 * command's bytes and lets the port go; com_init, com_send and com_rest work on one held port.
 * That port and the overrides outlast a single call, so the fixture resets both after each test.
 */
#include "core/util/comport.h"
#include "core/util/drawer.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"
#include "dbfixture.h"
#include "fakeport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace drawer_test
{

using namespace zv;

namespace
{

// Builds the array byte by byte because a command may contain 0, at which a QByteArray made from a
// string literal would end. The cast lets codes above 127 through.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(static_cast<char>(c));
    return b;
}

// Each preset and the bytes a drawer needs to receive for it.
const std::pair<const char *, QByteArray> &presetBytes(int i)
{
    // Static, so the returned reference stays valid after the call. The index isn't checked and
    // must be 0 to 6.
    static const std::pair<const char *, QByteArray> table[] = {
        {"Chr(27)+'p'+Chr(7)", bytes({27, 'p', 7})},
        {"Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)", bytes({27, 'p', 0, 17, 8})},
        {"Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)", bytes({27, 'p', 0, 5, 255})},
        {"Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)", bytes({27, 'p', 0, 50, 200})},
        {"Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)", bytes({27, 'p', 0, 60, 255})},
        {"Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)", bytes({27, 'p', 0, 60, 240})},
        {"Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)", bytes({27, 'p', 0, 100, 150})},
    };
    return table[i];
}

// Releases the port and clears the overrides even after a failed assertion, so that a test can't
// pass on its ports to the next one.
class DrawerPort : public zv::test::DbTest
{
protected:
    void TearDown() override
    {
        com_rest();
        clearPortOverrides();
        DbTest::TearDown();
    }
};

} // namespace

TEST(DrawerCommand, PresetsAreOfferedAsTheirTextsAndDenoteTheirBytes)
{
    // The loop indexes both lists up to 7, so a different count has to stop the test. The order
    // must match too.
    ASSERT_EQ(DrawerCommandPresets().size(), 7);
    for (int i = 0; i < 7; ++i) {
        const auto &[text, expected] = presetBytes(i);
        SCOPED_TRACE(text);
        EXPECT_EQ(DrawerCommandPresets()[i], QString::fromLatin1(text));
        EXPECT_EQ(DrawerCommandBytes(QString::fromLatin1(text)), expected);
    }
}

TEST(DrawerCommand, NotationIsParsedWholeOrTheTextIsSentAsItIs)
{
    struct Case {
        const char *text;
        QByteArray sent;
    };
    // Spaces and letter case around Chr don't matter, a doubled quote stands for one, and quoted
    // Chinese goes out in GBK. One bad piece spoils the whole text: "Chr(27)+" is sent as its
    // eight characters, not as byte 27.
    const Case cases[] = {
        // notation, however it is spelt
        {"chr(27) + 'p' +CHR( 0 )", bytes({27, 'p', 0})},
        {"'ab'+Chr(13)+Chr(10)", bytes({'a', 'b', 13, 10})},
        {"'It''s'", QByteArray("It's")},
        {"''''", QByteArray("'")},
        {"Chr(255)", bytes({255})},
        {"Chr(007)", bytes({7})},
        {"'钱箱'", toGbk(QStringLiteral("钱箱"))},
        // anything else goes out unchanged
        {"", QByteArray()},
        {"abc", QByteArray("abc")},
        {"Chr(256)", QByteArray("Chr(256)")},
        {"Chr(27)+", QByteArray("Chr(27)+")},
        {"Chr(27)'p'", QByteArray("Chr(27)'p'")},
        {"Chr(-1)", QByteArray("Chr(-1)")},
        {"Chr()", QByteArray("Chr()")},
        {"'open", QByteArray("'open")},
        {"#27#112#0", QByteArray("#27#112#0")},
        {"Chr(27)+p", QByteArray("Chr(27)+p")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DrawerCommandBytes(QString::fromUtf8(c.text)), c.sent);
    }
}

TEST_F(DrawerPort, EveryPresetReachesTheSerialPortAsItsBytes)
{
    zv::test::PtyPort pty;
    ASSERT_TRUE(pty.ok());
    setPortOverride(QStringLiteral("COM2"), pty.slavePath());
    for (int i = 0; i < 7; ++i) {
        const auto &[text, expected] = presetBytes(i);
        SCOPED_TRACE(text);
        // Index 5 selects COM2; in these tests 4 and 6 give COM1 and COM3, while 1 and 2 give LPT2
        // and LPT3.
        const DrawerKick kick = KickCashDrawer(5, 9600, QString::fromLatin1(text));
        EXPECT_TRUE(kick.sent);
        EXPECT_TRUE(kick.serial);
        EXPECT_EQ(kick.port, QStringLiteral("COM2"));
        EXPECT_EQ(pty.read(), expected);
        EXPECT_EQ(pty.openElsewhere(), 0) << "the kick left its port open";
    }
}

TEST_F(DrawerPort, DriverHoldsItsPortAtTheBaudRateUntilReleased)
{
    zv::test::PtyPort pty;
    ASSERT_TRUE(pty.ok());
    setPortOverride(QStringLiteral("COM2"), pty.slavePath());

    // Takes the COM number itself, unlike KickCashDrawer, where COM2 is index 5.
    ASSERT_TRUE(com_init(2, 19200));
    EXPECT_EQ(pty.outputSpeed(), static_cast<speed_t>(B19200));
    EXPECT_EQ(pty.openElsewhere(), 1);
    EXPECT_TRUE(com_send(QByteArray("ab")));
    EXPECT_TRUE(com_send(QByteArray("c")));
    // The two sends arrive as one run of bytes, with nothing added between them.
    EXPECT_EQ(pty.read(), QByteArray("abc"));

    com_rest();
    EXPECT_EQ(pty.openElsewhere(), 0);
    // Sending doesn't reopen a released port; com_init has to be called again first.
    EXPECT_FALSE(com_send(QByteArray("x")));
    com_rest(); // a second release is harmless
    EXPECT_FALSE(com_init(5, 9600));
}

TEST_F(DrawerPort, StoredSettingsChooseThePortAndCommand)
{
    zv::test::PtyPort com2, com3;
    ASSERT_TRUE(com2.ok() && com3.ok());
    setPortOverride(QStringLiteral("COM2"), com2.slavePath());
    setPortOverride(QStringLiteral("COM3"), com3.slavePath());
    // dk holds the same port index as the direct call takes, so 5 means COM2 here too.
    WriteBaseSet(db(), {{"dk", 5}, {"btl", 19200}, {"kzf", QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)")}});

    const DrawerKick kick = KickCashDrawer(db());
    EXPECT_TRUE(kick.sent);
    EXPECT_EQ(com2.read(), bytes({27, 'p', 0, 60, 255}));
    // COM3 is set up just to show that nothing goes to a port other than the chosen one.
    EXPECT_TRUE(com3.read(300).isEmpty());
    // Released again: the next receipt on this port must be able to open it.
    EXPECT_EQ(com2.openElsewhere(), 0);
    EXPECT_FALSE(com_send(QByteArray("x")));
}

TEST_F(DrawerPort, ParallelPortIsWrittenWithoutALineEnd)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("lp2"));
    for (const QString &command : {QStringLiteral("Chr(27)+'p'+Chr(7)"), QStringLiteral("OPEN")}) {
        // Creates the file, as a kick doesn't create a missing one, and empties it so the second
        // command isn't read together with the first.
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        touch.close();
        setPortOverride(QStringLiteral("LPT3"), path);
        const DrawerKick kick = KickCashDrawer(2, 9600, command);
        EXPECT_TRUE(kick.sent);
        EXPECT_FALSE(kick.serial);
        EXPECT_EQ(kick.port, QStringLiteral("LPT3"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Comparing the whole content catches an added line end. "OPEN" isn't notation, so it must
        // arrive as the same four characters.
        EXPECT_EQ(f.readAll(), DrawerCommandBytes(command));
    }
}

TEST_F(DrawerPort, PortsThatCannotBeOpenedReportFailure)
{
    const QString missing = QDir(folder()).filePath(QStringLiteral("absent"));
    setPortOverride(QStringLiteral("COM3"), missing);
    setPortOverride(QStringLiteral("LPT2"), missing);

    // The port name and kind are filled in even when opening fails, so a caller can say which port
    // was meant.
    DrawerKick serial = KickCashDrawer(6, 9600, QStringLiteral("Chr(27)+'p'+Chr(7)"));
    EXPECT_FALSE(serial.sent);
    EXPECT_TRUE(serial.serial);
    EXPECT_EQ(serial.port, QStringLiteral("COM3"));

    // A regular file is no serial port either.
    const QString plain = QDir(folder()).filePath(QStringLiteral("plain"));
    QFile touch(plain);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    setPortOverride(QStringLiteral("COM1"), plain);
    EXPECT_FALSE(KickCashDrawer(4, 9600, QStringLiteral("x")).sent);

    DrawerKick parallel = KickCashDrawer(1, 9600, QStringLiteral("Chr(27)+'p'+Chr(7)"));
    EXPECT_FALSE(parallel.sent);
    EXPECT_FALSE(parallel.serial);
    EXPECT_EQ(parallel.port, QStringLiteral("LPT2"));
    EXPECT_FALSE(parallel.detail.isEmpty());
    // A failed kick must not leave a new file behind under the port's path.
    EXPECT_FALSE(QFile::exists(missing));

    // Index 9 belongs to no port, which shows as an empty port name besides the failure.
    DrawerKick nowhere = KickCashDrawer(9, 9600, QStringLiteral("x"));
    EXPECT_FALSE(nowhere.sent);
    EXPECT_TRUE(nowhere.port.isEmpty());
}

} // namespace drawer_test
