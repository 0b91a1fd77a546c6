/*
 * Tests keeping the catalogue of gifts in dhsp: parsing the whole numbers typed for stock and
 * points, then adding and modifying gifts through the checks of the dialog. A save gives either
 * the gift's id or a refusal that names the box at fault, and a refused save must leave the table
 * unchanged. The last test shows that redemption lines in jifen do not depend on the catalogue
 * once they are written.
 */
#include "core/points/gifts.h"

#include "core/util/texts.h"
#include "redemptionfixture.h"

namespace gifts_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

class Gifts : public zv::test::RedemptionTest
{
protected:
    // The barcode and the remark carry outer spaces on purpose, so that the stored row shows
    // whether they were trimmed.
    static GiftInput input(const char *spid, const char *spmc, const char *kcsl = "5", const char *dhjf = "100")
    {
        return {QString::fromUtf8(spid),   QString::fromUtf8(spmc),   QStringLiteral("XX"),    QStringLiteral(" 123 "),
                QString::fromLatin1(kcsl), QString::fromLatin1(dhjf), QStringLiteral(" 备注 ")};
    }
};

// Only the digits 0 to 9 count, with spaces allowed around them. Signs, fractions, exponents and
// full-width digits are refused, and so is 2147483648, one more than the column holds.
TEST_F(Gifts, NumbersTakeDigitsUpToTheColumnsRange)
{
    EXPECT_EQ(ParseGiftNumber(QStringLiteral("0")), 0);
    EXPECT_EQ(ParseGiftNumber(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(ParseGiftNumber(QStringLiteral("2147483647")), 2147483647);
    for (const char *refused : {"", " ", "2147483648", "99999999999", "-1", "+1", "1.5", "1e3", "１２", "12a"})
        EXPECT_EQ(ParseGiftNumber(QString::fromUtf8(refused)), std::nullopt) << refused;
}

// Empty boxes are reported first, from number to points, then a duplicate number, then values that
// are no valid numbers. The case a100 proves the middle step: both of its values are x, yet the
// duplicate is what gets reported.
TEST_F(Gifts, AddChecksInTheDialogsOrder)
{
    addGift(QStringLiteral("A100"), QStringLiteral("旧礼品"), 1, 1);
    struct Case {
        GiftInput in;
        const char *message;
        GiftField field;
        RefusalIcon icon = RefusalIcon::Information;
    };
    const Case cases[] = {
        {input(" ", "", "", ""), "请填写商品编号！", GiftField::Number},
        {input("G1", " ", "", ""), "请填写商品名称！", GiftField::Name},
        {input("G1", "杯子", " ", ""), "请填写商品的库存数量！", GiftField::Stock},
        {input("G1", "杯子", "1", ""), "请填写兑换该商品所需积分！", GiftField::Points},
        // The number is tested before the values; letter case does not make a new number.
        {input("a100", "杯子", "x", "x"), "商品编号重复，请检查！", GiftField::Number, RefusalIcon::Error},
        {input("G1", "杯子", "2147483648", "1"), "输入的数据不合法！请检查。", GiftField::Stock, RefusalIcon::Error},
        {input("G1", "杯子", "1", "99999999999"), "输入的数据不合法！请检查。", GiftField::Points, RefusalIcon::Error},
    };
    // Takes whole rows, so that a refused save changing any column would be noticed.
    const QStringList before = rowsOf(db(), QStringLiteral("select * from dhsp"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const GiftSaveResult r = AddGift(db(), c.in);
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.message));
        EXPECT_EQ(r.refusal->caption, QStringLiteral("提示"));
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(r.refusal->icon, c.icon);
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from dhsp")), before);
    }
    // Both ends of the range, 0 and 2147483647, must be accepted, and number and name are stored
    // trimmed.
    const GiftSaveResult r = AddGift(db(), input(" G1 ", " 杯子 ", "0", "2147483647"));
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select spid, spmc, pyjm, sptm, kcsl, dhjf, bz from dhsp where ID=%1").arg(r.id)),
        QStringList{QStringLiteral("G1|杯子|XX|123|0|2147483647|备注")});
    EXPECT_EQ(GiftAddedText(QStringLiteral(" 杯子 ")), QStringLiteral("商品〖杯子〗信息录入成功！"));
}

// Saving a gift under its own number must not report it as a duplicate of itself, whereas the
// number of another gift is refused even in other letter case.
TEST_F(Gifts, ModifyTestsOnlyAChangedNumber)
{
    const qint64 a = addGift(QStringLiteral("A100"), QStringLiteral("旧礼品"), 1, 1);
    addGift(QStringLiteral("B200"), QStringLiteral("另一个"), 1, 1);
    // The own number, also in other letters, is no duplicate.
    EXPECT_TRUE(ModifyGift(db(), a, input("A100", "新名字", "7", "70")).saved());
    EXPECT_TRUE(ModifyGift(db(), a, input("a100", "新名字", "7", "70")).saved());
    const GiftSaveResult taken = ModifyGift(db(), a, input("b200", "新名字", "7", "70"));
    ASSERT_TRUE(taken.refusal);
    EXPECT_EQ(taken.refusal->text, QStringLiteral("商品编号重复，请检查！"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, spmc, kcsl, dhjf from dhsp where ID=%1").arg(a)),
              QStringList{QStringLiteral("a100|新名字|7|70")});
    EXPECT_TRUE(ModifyGift(db(), a, input("C300", "新名字", "7", "70")).saved());
    // A gift deleted meanwhile.
    runQuery(db(), QStringLiteral("delete from dhsp where ID=?"), {a});
    // Modifying a gift that no longer exists must be refused and must not insert it again; only
    // B200 is left.
    const GiftSaveResult gone = ModifyGift(db(), a, input("C300", "新名字", "7", "70"));
    ASSERT_TRUE(gone.refusal);
    EXPECT_EQ(count(QStringLiteral("dhsp")), 1);
}

// The line holds its own copy of number, name, barcode and points, so it still shows the old gift
// after that gift was changed and deleted. The 10 points are stored as 100000, the value times
// 10000.
TEST_F(Gifts, RedemptionLinesKeepTheGiftAsPicked)
{
    const qint64 a = addGift(QStringLiteral("A100"), QStringLiteral("旧礼品"), 5, 10, QStringLiteral("111"));
    pend(batchAt(moment()), QStringLiteral("1001"), QStringLiteral("A100"), 1, 10);
    ASSERT_TRUE(ModifyGift(db(), a, input("A200", "新礼品", "5", "20")).saved());
    runQuery(db(), QStringLiteral("delete from dhsp"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, spmc, sptm, jf from jifen")),
              QStringList{QStringLiteral("A100|旧礼品|111|100000")});
}

} // namespace

} // namespace gifts_test
