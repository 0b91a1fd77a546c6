/*
 * Checks receipts from their single lines up to the bytes that arrive at a port. Helpers turn
 * readable literals into settings, amounts and GBK bytes, and the layout tests compare what the
 * builders return with literals or with files from the test data folder. The ReceiptPort tests go
 * one step further: they point a port name at a file or pseudo terminal, store the port's number
 * in the settings row, and let PrintReceiptText find the device from that row. Both steps must
 * come before printing. Port overrides belong to no test object, so whoever sets them has to clear
 * them.
 */
#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/receipt.h"
#include "core/util/settings.h"
#include "dbfixture.h"
#include "fakeport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace receipt_test
{

using namespace zv;

namespace
{

// An unreadable file is recorded with ADD_FAILURE, because the fatal ASSERT macros cannot be used
// in a function that returns a value. The caller then goes on with empty bytes, and its own
// comparison normally fails as well.
QByteArray expectedFile(const QString &name)
{
    QFile f(QStringLiteral(ZV_TEST_DATA_DIR "/receipts/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << name.toStdString();
        return {};
    }
    return f.readAll();
}

// Lets expected lines stand in the source as UTF-8 while the comparison is made on GBK bytes,
// where a Chinese character takes two.
QByteArray gbk(const char *utf8)
{
    return toGbk(QString::fromUtf8(utf8));
}

// The parse result is dereferenced unchecked, so the text must be a valid amount.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

BaseSet receiptSettings(const QString &title)
{
    BaseSet s;
    s.printtitle = title;
    s.printend1 = QStringLiteral("谢谢惠顾");
    s.printend2 = QStringLiteral("欢迎再次光临");
    return s;
}

// Only text and CR LF line ends: no printer-control byte of any kind.
void expectPlainLines(const QByteArray &bytes)
{
    // Empty output fails here too. The assertion leaves only this helper; the calling test carries
    // on.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Without the unsigned cast, the bytes of Chinese characters could be negative where char
        // is signed, and would then count as control bytes below 0x20.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            // Guards the look at the next byte when CR is the last one.
            ASSERT_LT(i + 1, bytes.size());
            EXPECT_EQ(bytes[i + 1], '\n') << "CR without LF at " << i;
        } else if (c == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at " << i;
        } else {
            EXPECT_FALSE(c < 0x20 || c == 0x7f) << "control byte " << int(c) << " at " << i;
        }
    }
}

// The sums must agree with the rows when a row is changed: 3 + 12 + 3 + 10000 = 10018 pieces, and
// 33.6 + 18 + 2999.97 + 5000 = 8051.57, which leaves 48.43 change from 8100. The rows mix short
// numbers with a 13-digit one, and small quantities with one wider than its four-byte column.
ReceiptContent saleContent()
{
    ReceiptContent c;
    c.head = {QStringLiteral("单号：XF202401150001"), QStringLiteral("卡号：1001"), QStringLiteral("姓名：张三")};
    c.withGoods = true;
    c.goods = {
        {QStringLiteral("00012"), QStringLiteral("可口可乐"), 3, money("12.5"), money("11.2"), money("33.6")},
        {QStringLiteral("6901234567890"), QStringLiteral("矿泉水550ml"), 12, money("1.5"), money("1.5"), money("18")},
        {QStringLiteral("88"), QStringLiteral("礼盒"), 3, money("1234.5"), money("999.99"), money("2999.97")},
        {QStringLiteral("12345678"), QStringLiteral("散装大米"), 10000, money("0.5"), money("0.5"), money("5000")},
    };
    c.totalQuantity = 10018;
    c.amountDue = money("8051.57");
    c.payment = {QStringLiteral("实收：8100.00"), QStringLiteral("找零：48.43")};
    c.closing = {ReceiptSeparator, QStringLiteral("收银员：系统管理员"), QStringLiteral("时间：2024-01-15 10:30:00"),
                 ReceiptSeparator};
    return c;
}

} // namespace

TEST(ReceiptTitle, CentredByItsWidthInGbkBytes)
{
    struct Case {
        int bytes;
        const char *title;
        const char *file;
    };
    // The byte counts follow from two bytes per Chinese character and one per ASCII character: the
    // title of 11 is 2 x 2 + 7, the one of 29 is 12 x 2 + 5. Odd and even widths are both present,
    // as is an empty title.
    const Case cases[] = {
        {0, "", "title_00.txt"},
        {8, "欢迎光临", "title_08.txt"},
        {10, "Zelvan超市", "title_10.txt"},
        {11, "本店ABCDEFG", "title_11.txt"},
        {20, "欢迎光临本店祝您愉快", "title_20.txt"},
        {29, "欢迎光临本店祝您购物愉快ABCDE", "title_29.txt"},
        {32, "欢迎光临本店祝您购物愉快万事如意", "title_32.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString title = QString::fromUtf8(c.title);
        // Checks the table itself first, so that a mistyped title is not taken for a centring
        // error.
        ASSERT_EQ(gbkLength(title), c.bytes);
        // With empty content only the frame is built: the title and the closing texts from the
        // settings.
        const QByteArray built = BuildReceiptText(receiptSettings(title), ReceiptContent{});
        EXPECT_EQ(built, expectedFile(QString::fromLatin1(c.file)));
        expectPlainLines(built);
    }
}

TEST(ReceiptGoods, SaleReceiptMatchesTheHandMadeFile)
{
    const QByteArray built = BuildReceiptText(receiptSettings(QStringLiteral("欢迎光临")), saleContent());
    EXPECT_EQ(built, expectedFile(QStringLiteral("goods.txt")));
    expectPlainLines(built);
}

TEST(ReceiptGoods, NumberLineKeepsValuesApartAndPrintsMoneyWithOneDecimalOrItsCents)
{
    struct Case {
        const char *spid;
        qint64 sl;
        const char *dj, *zhdj, *hjje;
        const char *line;
    };
    // Amounts are rounded to cents first, and a last digit of zero is then dropped: 0.005 becomes
    // 0.01, while 0.004 becomes 0.00 and prints as 0.0. A value that fills its column pushes the
    // rest of the line to the right instead of being cut.
    const Case cases[] = {
        // padded columns 9, 6, 4, 6: number, four blanks, 12.5, two blanks, 3,
        // three blanks, 11.2, two blanks, 33.6
        {"00012", 3, "12.5", "11.2", "33.6", "00012    12.5  3   11.2  33.6"},
        {"1", 1, "0", "0", "0", "1        0.0   1   0.0   0.0"},
        {"1", 2, "12", "12", "24", "1        12.0  2   12.0  24.0"},
        // a price that fills its column is still followed by a blank
        {"7", 3, "1234.5", "1234.5", "3703.5", "7        1234.5 3   1234.5 3703.5"},
        {"7", 3, "999.99", "999.99", "2999.97", "7        999.99 3   999.99 2999.97"},
        // cents are never cut away to one decimal
        {"7", 1, "9.99", "9.99", "9.99", "7        9.99  1   9.99  9.99"},
        {"7", 3, "3.33", "3.05", "9.15", "7        3.33  3   3.05  9.15"},
        {"7", 1, "0.005", "0.004", "0.015", "7        0.01  1   0.0   0.02"},
        // a quantity as wide as its column
        {"7", 1000, "1", "1", "1000", "7        1.0   1000 1.0   1000.0"},
        // an 8-byte number still fits its column with one blank
        {"12345678", 2, "5", "5", "10", "12345678 5.0   2   5.0   10.0"},
        // more than 8 bytes: single blanks between all values
        {"123456789", 2, "5", "5", "10", "123456789 5.0 2 5.0 10.0"},
        {"6901234567890", 12, "1.5", "1.5", "18", "6901234567890 1.5 12 1.5 18.0"},
        {"6901234567890", 3, "12.5", "11.2", "33.6", "6901234567890 12.5 3 11.2 33.6"},
        // a Chinese goods number counts two columns per character
        {"货号一二", 1, "1", "1", "1", "货号一二 1.0   1   1.0   1.0"},
        {"货号一二三", 1, "1", "1", "1", "货号一二三 1.0 1 1.0 1.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The goods name is set to x but appears in no expected line, so this line must not print
        // it. The total is printed as given, not worked out from price and quantity.
        const ReceiptGoodsLine line{
            QString::fromUtf8(c.spid), QStringLiteral("x"), c.sl, money(c.dj), money(c.zhdj), money(c.hjje)};
        EXPECT_EQ(ReceiptNumberLine(line), gbk(c.line));
    }
}

TEST(ReceiptGoods, QuantityLineBlanksShrinkWithTheDigits)
{
    struct Case {
        qint64 qty;
        const char *amount;
        const char *line;
    };
    // The gap is five less the number of digits, but at least one blank: 42 gets three, 1000 gets
    // one and 123456 still gets one. Unlike the goods lines, the amount here keeps two decimals,
    // so 10 prints as 10.00.
    const Case cases[] = {
        {0, "0", "数量共：0    应收款：0.00"},          {7, "9.99", "数量共：7    应收款：9.99"},
        {42, "1234.5", "数量共：42   应收款：1234.50"}, {999, "10", "数量共：999  应收款：10.00"},
        {1000, "10", "数量共：1000 应收款：10.00"},     {123456, "10", "数量共：123456 应收款：10.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReceiptQuantityLine(c.qty, money(c.amount)), gbk(c.line));
    }
}

TEST(ReceiptFrame, CallerLinesInOrderAndNoGoodsBlockWhenNotAsked)
{
    BaseSet s = receiptSettings(QStringLiteral("本店"));
    // An empty closing text still takes up its line, which is the blank one before the trailer
    // below.
    s.printend2 = QString();
    ReceiptContent c;
    c.head = {QStringLiteral("卡号：0001")};
    c.payment = {QStringLiteral("充值：100.00")};
    c.closing = {QStringLiteral("收银员：甲")};
    c.trailer = {QStringLiteral("打印时间：2024-01-15 10:30:00")};
    // Fixes the order of the parts: title, separator, head, payment, closing, the two closing
    // texts from the settings, and the trailer last.
    const QByteArray expected = gbk("          本店\r\n"
                                    "------------------------------\r\n"
                                    "卡号：0001\r\n"
                                    "充值：100.00\r\n"
                                    "收银员：甲\r\n"
                                    "谢谢惠顾\r\n"
                                    "\r\n"
                                    "打印时间：2024-01-15 10:30:00\r\n");
    EXPECT_EQ(BuildReceiptText(s, c), expected);
}

TEST(ReceiptFrame, ControlCharactersInTextsBecomeBlanks)
{
    // The title holds an ESC byte, which a printer could take as the start of a command.
    BaseSet s = receiptSettings(QStringLiteral("A\x1b@B"));
    ReceiptContent c;
    c.head = {QStringLiteral("x\ty\nz\rw")};
    c.withGoods = true;
    c.goods = {{QStringLiteral("1\n2"), QStringLiteral("名\x0c称"), 1, money("1"), money("1"), money("1")}};
    c.totalQuantity = 1;
    c.amountDue = money("1");
    const QByteArray built = BuildReceiptText(s, c);
    expectPlainLines(built);
    EXPECT_TRUE(built.startsWith("          A @B\r\n"));
    EXPECT_TRUE(built.contains("x y z w\r\n"));
    // Each control character becomes exactly one blank, so the columns still line up: the number
    // "1 2" is three bytes wide and is padded with six blanks to nine.
    EXPECT_TRUE(built.contains("1 2      1.0   1   1.0   1.0\r\n"));
}

class ReceiptPort : public zv::test::DbTest
{
protected:
    void TearDown() override
    {
        // Overrides would otherwise outlive the test and send a later one to this test's device.
        clearPortOverrides();
        DbTest::TearDown();
    }
    ReceiptContent content() const { return saleContent(); }
    // Reads the settings row at the moment of the call, so call it after WriteBaseSet. It uses the
    // same builder as the code under test, which means these tests judge delivery and not layout.
    QByteArray expected() { return BuildReceiptText(ReadBaseSet(db()), content()); }
};

TEST_F(ReceiptPort, ParallelPortReceivesTheWholeReceipt)
{
    // The file has to exist beforehand, since printing does not create a missing device. Its old
    // contents show that the receipt replaces them and is not appended.
    const QString path = QDir(folder()).filePath(QStringLiteral("lp1"));
    QFile touch(path);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.write("old contents that must go");
    touch.close();
    setPortOverride(QStringLiteral("LPT2"), path);
    // Port number 1 is LPT2, the name overridden above; the numbers count from 0.
    WriteBaseSet(db(), {{"dk", 1}, {"printtitle", QStringLiteral("欢迎光临")}});

    const BaseSet used = PrintReceiptText(db(), content());
    EXPECT_EQ(used.dk, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected());
}

TEST_F(ReceiptPort, SerialPortGetsTheTextByteForByteWithoutTheDrawerDriver)
{
    zv::test::PtyPort pty;
    ASSERT_TRUE(pty.ok());
    setPortOverride(QStringLiteral("COM2"), pty.slavePath());
    // Number 5 is COM2, because the four LPT names take 0 to 3.
    WriteBaseSet(db(), {{"dk", 5}, {"btl", 19200}});

    PrintReceiptText(db(), content());
    // The line is in its default cooked mode: CR LF must not turn into CR CR LF.
    const QByteArray got = pty.read();
    EXPECT_EQ(got, expected());
    expectPlainLines(got);
    EXPECT_EQ(pty.openElsewhere(), 0) << "the receipt left its port open";
}

TEST_F(ReceiptPort, PortThatCannotBeOpenedThrowsAndLeavesNoFileBehind)
{
    const QString missing = QDir(folder()).filePath(QStringLiteral("no-such-printer"));
    setPortOverride(QStringLiteral("LPT1"), missing);
    WriteBaseSet(db(), {{"dk", 0}});
    EXPECT_THROW(PrintReceiptText(db(), content()), PortError);
    EXPECT_FALSE(QFile::exists(missing));

    setPortOverride(QStringLiteral("COM4"), missing);
    // Number 7 is COM4, the last valid one. The message must name that port so the user knows
    // which to check.
    WriteBaseSet(db(), {{"dk", 7}});
    try {
        PrintReceiptText(db(), content());
        FAIL() << "no error for a missing serial device";
    } catch (const PortError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("COM4")));
    }

    // Number 8 has no port name, and printing must report that as a PortError too.
    WriteBaseSet(db(), {{"dk", 8}});
    EXPECT_THROW(PrintReceiptText(db(), content()), PortError);
}

TEST(PortMapping, NamesAndOverrides)
{
    const QStringList names{QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
                            QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                            QStringLiteral("COM3"), QStringLiteral("COM4")};
    for (int dk = 0; dk < 8; ++dk)
        EXPECT_EQ(PortName(dk), names[dk]);
    // Numbers on either side of the range give an empty name, not a neighbouring port.
    EXPECT_TRUE(PortName(-1).isEmpty());
    EXPECT_TRUE(PortName(8).isEmpty());

    EXPECT_TRUE(portDevicePath(QStringLiteral("LPT5")).isEmpty());
    EXPECT_TRUE(portDevicePath(QStringLiteral("COM0")).isEmpty());
    EXPECT_TRUE(portDevicePath(QStringLiteral("PRN")).isEmpty());
    EXPECT_TRUE(portDevicePath(QStringLiteral("LPT1")).startsWith(QStringLiteral("/dev/")));
    EXPECT_TRUE(portDevicePath(QStringLiteral("com3")).startsWith(QStringLiteral("/dev/tty")));

    // Port names are matched without regard to case or surrounding blanks: the override set for
    // "com3" is found under " COM3 ".
    setPortOverride(QStringLiteral("com3"), QStringLiteral("/tmp/x"));
    EXPECT_EQ(portDevicePath(QStringLiteral(" COM3 ")), QStringLiteral("/tmp/x"));
    // This test has no fixture to clear the override for it; the next line checks that the default
    // device is back.
    clearPortOverrides();
    EXPECT_NE(portDevicePath(QStringLiteral("COM3")), QStringLiteral("/tmp/x"));
}

} // namespace receipt_test
