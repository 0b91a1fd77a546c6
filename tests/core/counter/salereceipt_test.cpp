// Sale receipts as they reach the printer, byte for byte, and the texts of
// the two printed forms.
#include "consumptionfixture.h"
#include "core/util/gbk.h"

#include <gtest/gtest.h>

namespace salereceipt_test
{

using namespace zv;
using namespace zv::counter;

namespace
{

// Saves one fixed basket of goods under different cards and payments, then compares the bytes sent
// to the printer and the name and text pairs of the printed forms with expected values. SetUp()
// enters the basket before each test, so a test only adds its member and saves the sale. The
// expected receipt is built in two steps: receipt() puts the common lines around the payment lines
// a test passes in, and member() fills in card number and name. The common lines repeat the
// basket's figures, so a change to the goods or the discount must be made there too.
class SaleReceipt : public zv::test::ConsumptionTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the override, so the fixture's own SetUp has to be called here,
        // ahead of the steps that use the database.
        ConsumptionTest::SetUp();
        WriteBaseSet(db(), {{"gs_name", QStringLiteral("示例商店")}});
        addLevel(QStringLiteral("银卡"), "0.9", "0", "0");
        // 2 × 牛奶 12.5 and 1 × 面包 1.5 at 0.9: due 23.85, points 2.385.
        enter({{QStringLiteral("00123"), 2}, {QStringLiteral("6901234567890"), 1}}, "0.9", "10");
    }
    // Sells the basket from SetUp(). The 0.9 repeats the discount the lines were entered with, so
    // keep the two equal. The remark turns up as Meo_Bz in the form texts but in no line of the
    // expected receipt.
    ConsumptionBill printedSale(const QString &hykh, Payment payment, const char *paid)
    {
        ConsumptionSale s = sale(hykh, payment, paid);
        s.printReceipt = true;
        s.discount = zv::test::cur("0.9");
        s.remark = QStringLiteral("多谢");
        return save(s);
    }
    // The result still holds the markers %1 and %2, so it goes through member() before it is
    // compared.
    static QByteArray receipt(const QStringList &middle)
    {
        // The rows follow the basket: 12.5 × 0.9 = 11.25, times 2 is 22.5; 1.5 × 0.9 = 1.35;
        // together 23.85 for 3 pieces. The 13-digit code runs past column 9, where the price
        // otherwise starts, so its row has single spaces between the figures and still takes only
        // 29 columns.
        QStringList lines{QStringLiteral("          欢迎光临"),
                          QStringLiteral("------------------------------"),
                          QStringLiteral("消费单号：XF202403150001"),
                          QStringLiteral("会员卡号：%1"),
                          QStringLiteral("会员姓名：%2"),
                          QStringLiteral("------------------------------"),
                          QStringLiteral("商品名称 单价 数量 折后价 合计"),
                          QStringLiteral("00123    12.5  2   11.25 22.5"),
                          QStringLiteral("牛奶"),
                          QStringLiteral("6901234567890 1.5 1 1.35 1.35"),
                          QStringLiteral("面包"),
                          QStringLiteral("------------------------------"),
                          QStringLiteral("数量共：3    应收款：23.85")};
        lines << middle
              << QStringList{QStringLiteral("------------------------------"),
                             QStringLiteral("收银员：系统管理员"),
                             QStringLiteral("时  间：2024-03-15 10:00:00"),
                             QStringLiteral("------------------------------"),
                             QStringLiteral("谢谢惠顾"),
                             QStringLiteral("欢迎再来")};
        // Each line is closed with CR LF, the last one included, so splitting the text at LF
        // leaves an empty piece at the end.
        QByteArray out;
        for (const QString &l : lines)
            out += toGbk(l) + "\r\n";
        return out;
    }
    // Changes its own copy, since text is passed by value. The card number is inserted as it
    // stands, so it should be plain ASCII; the name arrives as UTF-8 and is converted to GBK
    // first.
    static QByteArray member(QByteArray text, const char *hykh, const char *hyxm)
    {
        return text.replace(toGbk(QStringLiteral("%1")), hykh)
            .replace(toGbk(QStringLiteral("%2")), toGbk(QString::fromUtf8(hyxm)));
    }
};

} // namespace

TEST_F(SaleReceipt, DiscountCard)
{
    // The opening 100 points plus 2.385 for this sale give the 102.385 on the receipt.
    addMember({.hykh = QStringLiteral("D001"),
               .hyxm = QStringLiteral("李四"),
               .hyklx = QStringLiteral("折扣卡"),
               .points = QStringLiteral("100"),
               .level = QStringLiteral("银卡")});
    const ConsumptionBill b = printedSale(QStringLiteral("D001"), Payment::Direct, "23.85");
    EXPECT_TRUE(b.receiptPrinted);
    EXPECT_EQ(printed(), member(receipt({QStringLiteral("实收款：23.85"), QStringLiteral("现金支付：23.85"),
                                         QStringLiteral("本次积分：2.385"), QStringLiteral("累计积分：102.385"),
                                         QStringLiteral("卡内余额：0")}),
                                "D001", "李四"));

    // The order of the pairs counts in this comparison. Meo_ye_cs is 100, the points before the
    // sale, and Meo_ljxf and Meo_xfcs are still zero, whereas the receipt prints the points after
    // it.
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("Meo_Name"), QStringLiteral("示例商店")},
        {QStringLiteral("Meo_xfdh"), QStringLiteral("XF202403150001")},
        {QStringLiteral("Meo_hykh"), QStringLiteral("D001")},
        {QStringLiteral("Meo_hyname"), QStringLiteral("李四")},
        {QStringLiteral("Meo_hyklx"), QStringLiteral("折扣卡")},
        {QStringLiteral("Meo_hyzk"), QStringLiteral("0.9")},
        {QStringLiteral("Meo_hykjb"), QStringLiteral("银卡")},
        {QStringLiteral("Meo_jforye"), QStringLiteral("会员积分：")},
        {QStringLiteral("Meo_ye_cs"), QStringLiteral("100")},
        {QStringLiteral("Meo_ljxf"), QStringLiteral("0.00")},
        {QStringLiteral("Meo_xfcs"), QStringLiteral("0")},
        {QStringLiteral("Meo_yingshou"), QStringLiteral("23.85")},
        {QStringLiteral("Meo_shishou"), QStringLiteral("23.85")},
        {QStringLiteral("Meo_xj"), QStringLiteral("23.85")},
        {QStringLiteral("Meo_czk"), QStringLiteral("0.00")},
        {QStringLiteral("Meo_czy"), QStringLiteral("系统管理员")},
        {QStringLiteral("Meo_xfrq"), QStringLiteral("2024-03-15 10:00:00")},
        {QStringLiteral("Meo_Hj"), QStringLiteral("实收金额(大写)：贰拾叁元捌角伍分")},
        {QStringLiteral("Meo_Bz"), QStringLiteral("多谢")},
    };
    EXPECT_EQ(ConsumptionTemplateTexts(b.receipt, QStringLiteral("示例商店")), expected);
}

TEST_F(SaleReceipt, StoredValueWithinTheBalance)
{
    // The balance covers the whole amount, so no cash line is expected: 50 − 23.85 leaves 26.15.
    addMember({.hykh = QStringLiteral("S001"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    const ConsumptionBill b = printedSale(QStringLiteral("S001"), Payment::Direct, "23.85");
    EXPECT_EQ(printed(), member(receipt({QStringLiteral("实收款：23.85"), QStringLiteral("充值卡支付：23.85"),
                                         QStringLiteral("本次积分：2.385"), QStringLiteral("累计积分：2.385"),
                                         QStringLiteral("卡内余额：26.15")}),
                                "S001", "张三"));
    // The form keeps a cash text of 0.00 where the receipt drops the line, and it gives the
    // balance before the sale, 50, not the 26.15 that is left.
    const auto texts = ConsumptionTemplateTexts(b.receipt, QString());
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_xj"), QStringLiteral("0.00")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_czk"), QStringLiteral("23.85")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_jforye"), QStringLiteral("卡内余额：")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_ye_cs"), QStringLiteral("50")}));
}

TEST_F(SaleReceipt, StoredValueShort)
{
    // The card is used up first and cash makes up the rest: 23.85 − 20 = 3.85.
    addMember({.hykh = QStringLiteral("S002"), .hyxm = QStringLiteral("王五"), .balance = QStringLiteral("20")});
    const ConsumptionBill b = printedSale(QStringLiteral("S002"), Payment::Direct, "23.85");
    EXPECT_EQ(printed(), member(receipt({QStringLiteral("实收款：23.85"), QStringLiteral("充值卡支付：20.00"),
                                         QStringLiteral("现金支付：3.85"), QStringLiteral("本次积分：2.385"),
                                         QStringLiteral("累计积分：2.385"), QStringLiteral("卡内余额：0")}),
                                "S002", "王五"));
    const auto texts = ConsumptionTemplateTexts(b.receipt, QString());
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_xj"), QStringLiteral("3.85")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_czk"), QStringLiteral("20.00")}));
}

TEST_F(SaleReceipt, StoredValueShortNamesTheCardPartAsTheBalanceLabelReads)
{
    // The form opened from the counter panel shows the balance as "20": the
    // printed form's card part is that label text.
    addMember({.hykh = QStringLiteral("S002"), .hyxm = QStringLiteral("王五"), .balance = QStringLiteral("20")});
    // Built without printedSale(), which has no parameter for balanceText; the text must be set
    // before the sale is saved.
    ConsumptionSale s = sale(QStringLiteral("S002"), Payment::Direct, "23.85");
    s.balanceText = QStringLiteral("20");
    const ConsumptionBill b = save(s);
    const auto texts = ConsumptionTemplateTexts(b.receipt, QString());
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_czk"), QStringLiteral("20")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_xj"), QStringLiteral("3.85")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_ye_cs"), QStringLiteral("20")}));
}

TEST_F(SaleReceipt, TheBalanceBeforeTheSaleReadsAsTheFormShowedIt)
{
    // After the password dialog the form shows the balance with two decimals.
    addMember({.hykh = QStringLiteral("S001"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    ConsumptionSale s = sale(QStringLiteral("S001"), Payment::Direct, "23.85");
    s.balanceText = QStringLiteral("50.00");
    // The balance covers the sale here, so Meo_czk is the amount due and not the label text.
    const auto texts = ConsumptionTemplateTexts(save(s).receipt, QString());
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_ye_cs"), QStringLiteral("50.00")}));
    EXPECT_TRUE(texts.contains({QStringLiteral("Meo_czk"), QStringLiteral("23.85")}));
}

TEST_F(SaleReceipt, Checkout)
{
    addMember({.hykh = QStringLiteral("S002"), .hyxm = QStringLiteral("王五"), .balance = QStringLiteral("20")});
    // 30 is paid against 23.85, so 6.15 goes back. The cash line shows 3.85, the part of the due
    // that the card's 20 leaves open, not the money handed over.
    const ConsumptionBill b = printedSale(QStringLiteral("S002"), Payment::CheckoutCard, "30");
    EXPECT_EQ(printed(), member(receipt({QStringLiteral("实收款：30.00"), QStringLiteral("找零款：6.15"),
                                         QStringLiteral("充值卡支付：20.00"), QStringLiteral("现金支付：3.85"),
                                         QStringLiteral("本次积分：2.385"), QStringLiteral("累计积分：2.385"),
                                         QStringLiteral("卡内余额：0")}),
                                "S002", "王五"));
    // The checkout form has its own names: Meo_xjzf and Meo_czkzf stand in for Meo_xj and Meo_czk,
    // Meo_zhaoling is added and Meo_xfrq is absent. Meo_Hj spells out the 23.85 due although 30
    // was paid.
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("Meo_Name"), QStringLiteral("示例商店")},
        {QStringLiteral("Meo_xfdh"), QStringLiteral("XF202403150001")},
        {QStringLiteral("Meo_hykh"), QStringLiteral("S002")},
        {QStringLiteral("Meo_hyname"), QStringLiteral("王五")},
        {QStringLiteral("Meo_hyklx"), QStringLiteral("储值卡")},
        {QStringLiteral("Meo_hyzk"), QStringLiteral("0.9")},
        {QStringLiteral("Meo_hykjb"), QStringLiteral("无卡客户")},
        {QStringLiteral("Meo_jforye"), QStringLiteral("卡内余额：")},
        {QStringLiteral("Meo_ye_cs"), QStringLiteral("20")},
        {QStringLiteral("Meo_ljxf"), QStringLiteral("0.00")},
        {QStringLiteral("Meo_xfcs"), QStringLiteral("0")},
        {QStringLiteral("Meo_yingshou"), QStringLiteral("23.85")},
        {QStringLiteral("Meo_shishou"), QStringLiteral("30.00")},
        {QStringLiteral("Meo_zhaoling"), QStringLiteral("6.15")},
        {QStringLiteral("Meo_czy"), QStringLiteral("系统管理员")},
        {QStringLiteral("Meo_xjzf"), QStringLiteral("3.85")},
        {QStringLiteral("Meo_czkzf"), QStringLiteral("20.00")},
        {QStringLiteral("Meo_Hj"), QStringLiteral("本次消费(大写)：贰拾叁元捌角伍分")},
        {QStringLiteral("Meo_Bz"), QStringLiteral("多谢")},
    };
    EXPECT_EQ(ConsumptionTemplateTexts(b.receipt, QStringLiteral("示例商店")), expected);
}

TEST_F(SaleReceipt, EveryLineFitsThirtyColumns)
{
    addMember({.hykh = QStringLiteral("S001"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    printedSale(QStringLiteral("S001"), Payment::Direct, "23.85");
    // The 24 receipt lines split into 25 pieces. The lower bound keeps empty or cut-off output
    // from passing because the loop finds nothing too long.
    const QList<QByteArray> lines = printed().split('\n');
    ASSERT_GE(lines.size(), 24);
    // A Chinese character takes two bytes in GBK and two columns on paper, so the byte count is
    // also the width.
    for (const QByteArray &l : lines)
        EXPECT_LE(l.size(), 31) << l.toStdString(); // 30 columns and the CR
}

} // namespace salereceipt_test
