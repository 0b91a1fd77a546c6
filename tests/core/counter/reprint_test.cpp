// Printing a saved bill again: the edit window's receipt and the counter's
// four layouts (goods or count-card bill, template or text), as they reach
// the printer or the template; printing writes nothing and the counter's
// reprint never sends the drawer command.
#include "billfixture.h"
#include "core/members/memberrecord.h"
#include "core/util/gbk.h"

#include <gtest/gtest.h>

namespace reprint_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;

namespace
{

// Sets up one stored value member and the shop settings, and offers helpers that build the
// expected bytes and texts in the form the tests compare.
class ReprintTest : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the calls after it already write to the database through the helpers
        // of the base class.
        BillTest::SetUp();
        addLevel(QStringLiteral("金卡"), "0.9", "0", "1000");
        // The starting figures behind the later expectations. After the sale of 26.5 they become:
        // balance 73.5, points 3 + 2.65 = 5.65, spent 36.50 and visits 3.
        addMember({.hykh = QStringLiteral("S1"),
                   .hyxm = QStringLiteral("张三"),
                   .balance = QStringLiteral("100"),
                   .points = QStringLiteral("3"),
                   .level = QStringLiteral("金卡"),
                   .spent = QStringLiteral("10"),
                   .visits = 2});
        // The drawer would write to the same device: any drawer byte shows in printed().
        WriteBaseSet(db(), {{"kzf", QStringLiteral("DRAWER")}, {"gs_name", QStringLiteral("某某商店")}});
    }
    // A sale of 2 × 牛奶 and 1 × 面包 paid 26.5 from the card.
    QString sellTwoLines()
    {
        // 2 × 12.5 + 1 × 1.5 = 26.5, so the amount paid equals the due and the card pays all of
        // it.
        return sell(QStringLiteral("S1"), {{QStringLiteral("00123"), 2}, {QStringLiteral("6901234567890"), 1}}, "26.5");
    }
    // Loads the member anew at each call, so a panel built after the sale carries the figures the
    // sale left. The member must exist, as the result is used unchecked.
    CurrentMember panel(const QString &hykh) { return CurrentMemberFrom(*members::LoadMember(db(), hykh)); }
    // Builds the bytes a printer receives: every line in GBK and ended by CR LF, the last one
    // included.
    static QByteArray gbkLines(const QStringList &lines)
    {
        QByteArray out;
        for (const QString &l : lines)
            out += toGbk(l) + "\r\n";
        return out;
    }
    // Joins each name with its text, so that one comparison covers names, texts and order, and a
    // failure shows them all.
    QStringList texts(const QList<QPair<QString, QString>> &pairs) const
    {
        QStringList out;
        for (const auto &[name, text] : pairs)
            out << name + QLatin1Char('=') + text;
        return out;
    }
    // Empties the file that stands for the printer port, so printed() afterwards holds only what
    // the step under test sent. It returns void because ASSERT_TRUE can only be used in such a
    // function.
    void clearPrinter()
    {
        QFile f(portPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    // The part that the counter's and the edit window's receipts share. Each goods takes two rows,
    // first code, price, quantity, net price and total, then the name.
    const QStringList goodsBlock{ReceiptSeparator,
                                 ReceiptGoodsHeader,
                                 QStringLiteral("00123    12.5  2   12.5  25.0"),
                                 QStringLiteral("牛奶"),
                                 QStringLiteral("6901234567890 1.5 1 1.5 1.5"),
                                 QStringLiteral("面包"),
                                 ReceiptSeparator};
};

} // namespace

TEST_F(ReprintTest, CounterGoodsBillAsText)
{
    const QString xfid = sellTwoLines();
    clearPrinter();
    // Switched on to make the check meaningful: with the drawer enabled, a reprint that sent its
    // command would add DRAWER to the printed bytes.
    WriteBaseSet(db(), {{"ismoneybox", true}});
    // Taken after the sale and the change of settings, so the comparison covers the reprint alone.
    const QStringList before = saleTables();
    const CounterReprint r = CounterReprintBill(db(), xfid, panel(QStringLiteral("S1")));
    EXPECT_EQ(r.layout, ReprintLayout::GoodsText);
    EXPECT_TRUE(r.printed);
    EXPECT_EQ(saleTables(), before);
    QStringList lines{QStringLiteral("          欢迎光临"), ReceiptSeparator,
                      QStringLiteral("消费单号：XF202403150001"), QStringLiteral("会员卡号：S1"),
                      QStringLiteral("会员姓名：张三")};
    lines << goodsBlock
          << QStringList{QStringLiteral("数量共：3    金额共：26.50"),
                         QStringLiteral("应收款：26.50"),
                         QStringLiteral("实收款：26.50"),
                         QStringLiteral("现金支付：0.00"),
                         QStringLiteral("充值卡支付：26.50"),
                         QStringLiteral("本次积分：2.65"),
                         QStringLiteral("累计积分：5.65"),
                         QStringLiteral("卡内余额：73.5"),
                         ReceiptSeparator,
                         QStringLiteral("收 银 员：%1").arg(operatorName()),
                         QStringLiteral("消费时间：2024-03-15 10:00:00"),
                         ReceiptSeparator,
                         QStringLiteral("谢谢惠顾"),
                         QStringLiteral("欢迎再来")};
    // Both sides are turned back from GBK so that a failure shows readable text. The whole output
    // is compared, so extra bytes before or after the receipt fail as well.
    EXPECT_EQ(fromGbk(printed()), fromGbk(gbkLines(lines)));

    // The balance as the panel shows it: in its shortest form after a lookup
    // or a sale, with two decimals after a return or a deletion.
    const SavedBill bill = *LoadSavedBill(db(), xfid);
    // The same member with only the flag changed, so the two receipts differ by how the balance is
    // written: 73.5 above, 73.50 here.
    CurrentMember shown = panel(QStringLiteral("S1"));
    shown.balanceTwoDecimals = true;
    const QByteArray fixed = BuildReceiptText(ReadBaseSet(db()), CounterGoodsReprintContent(bill, {}, shown));
    EXPECT_TRUE(fromGbk(fixed).contains(QStringLiteral("\r\n卡内余额：73.50\r\n")));

    // A bill with no lines listed prints its header and totals with a quantity of 0.
    const QByteArray empty = BuildReceiptText(ReadBaseSet(db()), CounterGoodsReprintContent(bill, {}, panel("S1")));
    // The quantity is added up from the lines passed in, while the amounts come from the saved
    // bill. That is why 0 goods stand beside 26.50.
    EXPECT_TRUE(fromGbk(empty).contains(QStringLiteral("\r\n数量共：0    金额共：26.50\r\n应收款：26.50\r\n")));
}

// A discount card shows points where a stored value card shows its balance, and Meo_jforye carries
// the label that goes with Meo_ye_cs.
TEST_F(ReprintTest, CounterDiscountCardBillAsTemplate)
{
    addMember({.hykh = QStringLiteral("D1"),
               .hyxm = QStringLiteral("李四"),
               .hyklx = QStringLiteral("折扣卡"),
               .points = QStringLiteral("7"),
               .level = QStringLiteral("金卡"),
               .spent = QStringLiteral("5")});
    // Pays 13 for goods of 12.5, so that due and paid differ in the texts. Points follow the due,
    // 7 + 12.5 ÷ 10 = 8.25, while the total spent follows the amount paid, 5 + 13 = 18.
    const QString xfid = sell(QStringLiteral("D1"), {{QStringLiteral("00123"), 1}}, "13", "10");
    // Writes the remark straight into the saved bill, so the text can only have come from the
    // stored row.
    runQuery(db(), QStringLiteral("update xfxx set bz='备注'"));
    // 1 selects the template instead of the text receipt. It is set after the sale, so it acts on
    // the reprint only.
    WriteBaseSet(db(), {{"printtype", 1}});
    clearPrinter();
    const CounterReprint r = CounterReprintBill(db(), xfid, panel(QStringLiteral("D1")));
    EXPECT_EQ(r.layout, ReprintLayout::GoodsTemplate);
    // False is no failure here: with a template the reprint hands back its lines and texts and
    // sends nothing to the port itself.
    EXPECT_FALSE(r.printed);
    EXPECT_EQ(printed(), QByteArray());
    EXPECT_EQ(r.lines.size(), 1);
    // The member's current points under "会员积分：".
    EXPECT_EQ(texts(r.templateTexts),
              (QStringList{
                  QStringLiteral("Meo_Name=某某商店"), QStringLiteral("Meo_xfdh=XF202403150001"),
                  QStringLiteral("Meo_hykh=D1"), QStringLiteral("Meo_hyname=李四"), QStringLiteral("Meo_hyklx=折扣卡"),
                  QStringLiteral("Meo_hykjb=金卡"), QStringLiteral("Meo_ljxf=18.00"), QStringLiteral("Meo_xfcs=1"),
                  QStringLiteral("Meo_jforye=会员积分："), QStringLiteral("Meo_ye_cs=8.25"),
                  QStringLiteral("Meo_hyzk=0.9"), QStringLiteral("Meo_yingshou=12.50"),
                  QStringLiteral("Meo_shishou=13.00"), QStringLiteral("Meo_xj=13.00"), QStringLiteral("Meo_czk=0.00"),
                  QStringLiteral("Meo_czy=%1").arg(operatorName()), QStringLiteral("Meo_xfrq=2024-03-15 10:00:00"),
                  QStringLiteral("Meo_Bz=备注"), QStringLiteral("Meo_Hj=实收金额(大写)：壹拾叁元整")}));
}

// One count card bill goes through both layouts, with only printtype changed in between. The
// template has no amounts of money, just uses, points and visits.
TEST_F(ReprintTest, CounterCountCardBillBothWays)
{
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("次卡甲"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("5"),
               .level = QStringLiteral("金卡"),
               .visits = 4});
    // Takes 2 uses at 3 points each, which gives the 6 points on the receipt and leaves 5 - 2 = 3
    // uses. The visits rise by the uses taken, from 4 to 6.
    CountCardUse u = countUse(QStringLiteral("C1"), "2", "3");
    u.remark = QStringLiteral("洗车");
    const QString xfid = saveUse(u).xfid;
    WriteBaseSet(db(), {{"ismoneybox", true}});
    clearPrinter();
    // The uses left now, at the time of reprinting.
    const CounterReprint r = CounterReprintBill(db(), xfid, panel(QStringLiteral("C1")));
    EXPECT_EQ(r.layout, ReprintLayout::CountCardText);
    EXPECT_EQ(fromGbk(printed()),
              fromGbk(gbkLines({QStringLiteral("          欢迎光临"), ReceiptSeparator,
                                QStringLiteral("消费单号：XF202403150001"), QStringLiteral("会员卡号：C1"),
                                QStringLiteral("会员姓名：次卡甲"), QStringLiteral("上次剩余：3次"),
                                QStringLiteral("本次消费：2次"), QStringLiteral("本次积分：6分"), ReceiptSeparator,
                                QStringLiteral("备    注：洗车"), QStringLiteral("操 作 员：%1").arg(operatorName()),
                                QStringLiteral("消费时间：2024-03-15 10:00:00"), ReceiptSeparator,
                                QStringLiteral("谢谢惠顾"), QStringLiteral("欢迎再来")})));

    WriteBaseSet(db(), {{"printtype", 1}});
    clearPrinter();
    const CounterReprint t = CounterReprintBill(db(), xfid, panel(QStringLiteral("C1")));
    EXPECT_EQ(t.layout, ReprintLayout::CountCardTemplate);
    EXPECT_EQ(printed(), QByteArray());
    // The uses left appear under Meo_sycs, a name the goods template does not have, and come from
    // the panel's member like the 3 on the text receipt.
    EXPECT_EQ(texts(t.templateTexts),
              (QStringList{QStringLiteral("Meo_Name=某某商店"), QStringLiteral("Meo_xfdh=XF202403150001"),
                           QStringLiteral("Meo_hykh=C1"), QStringLiteral("Meo_hyname=次卡甲"),
                           QStringLiteral("Meo_hyklx=计次卡"), QStringLiteral("Meo_hykjb=金卡"),
                           QStringLiteral("Meo_Bz=洗车"), QStringLiteral("Meo_bcxf=2"), QStringLiteral("Meo_bcjf=6"),
                           QStringLiteral("Meo_sycs=3"), QStringLiteral("Meo_xfcs=6"),
                           QStringLiteral("Meo_czy=%1").arg(operatorName()),
                           QStringLiteral("Meo_xfrq=2024-03-15 10:00:00")}));
}

// An empty number, as when nothing is selected in the table, and a number that no bill has are
// refused with the same text, before any byte goes to the printer.
TEST_F(ReprintTest, CounterReprintRefusesAMissingBill)
{
    for (const QString &xfid : {QString(), QStringLiteral("XF209901010001")}) {
        try {
            CounterReprintBill(db(), xfid, panel(QStringLiteral("S1")));
            ADD_FAILURE() << "printed";
        } catch (const UserError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("表格内没有可打印的消费记录！"));
        }
    }
    EXPECT_EQ(printed(), QByteArray());
}

// The edit window prints the member's figures, the operator and the remark from its own fields,
// while the goods, the payment split, the points and the time come from the saved bill.
TEST_F(ReprintTest, EditWindowPrintsWhatItShows)
{
    const QString xfid = sellTwoLines();
    clearPrinter();
    WriteBaseSet(db(), {{"ismoneybox", true}});
    // The values are positional, so two texts in the wrong order would still compile. The operator
    // and the remark have blanks around them to show that both are trimmed for print.
    const EditWindowPrint w{xfid,
                            QStringLiteral("S1"),
                            QStringLiteral("张三"),
                            QStringLiteral("储值卡"),
                            QStringLiteral("金卡"),
                            QStringLiteral("0.9"),
                            QStringLiteral("36.50"),
                            QStringLiteral("3"),
                            QStringLiteral("73.50"),
                            QStringLiteral("5.65"),
                            QStringLiteral("26.50"),
                            QStringLiteral("26.50"),
                            QStringLiteral(" 收银乙 "), // typed, not saved
                            QStringLiteral(" 新备注 ")};
    const QStringList before = saleTables();
    const WindowPrintResult r = PrintFromEditWindow(db(), w);
    EXPECT_TRUE(r.printed);
    // The drawer is only requested through this flag. The comparison of the printed bytes below
    // shows that its command is not part of the receipt.
    EXPECT_TRUE(r.openDrawer); // the window opens it after the print
    EXPECT_FALSE(r.showPreview);
    // The operator and remark typed in the window differ from the saved ones, so this also proves
    // that printing does not save them.
    EXPECT_EQ(saleTables(), before);
    QStringList lines{QStringLiteral("          欢迎光临"), ReceiptSeparator,
                      QStringLiteral("消费单号：XF202403150001"), QStringLiteral("会员卡号：S1"),
                      QStringLiteral("会员姓名：张三")};
    // Unlike the counter's receipt, quantity and due share one row and there is no row for the
    // total. The balance is printed just as the window shows it.
    lines << goodsBlock
          << QStringList{QStringLiteral("数量共：3    应收款：26.50"),
                         QStringLiteral("实收款：26.50"),
                         QStringLiteral("现金支付：0.00"),
                         QStringLiteral("充值卡支付：26.50"),
                         QStringLiteral("本次积分：2.65"),
                         QStringLiteral("累计积分：5.65"),
                         QStringLiteral("卡内余额：73.50"),
                         ReceiptSeparator,
                         QStringLiteral("收 银 员：收银乙"),
                         QStringLiteral("消费时间：2024-03-15 10:00:00"),
                         ReceiptSeparator,
                         QStringLiteral("谢谢惠顾"),
                         QStringLiteral("欢迎再来")};
    EXPECT_EQ(fromGbk(printed()), fromGbk(gbkLines(lines)));

    // Takes the bill that the print call loaded, so Meo_xj, Meo_czk and the time come from
    // r.stored and the rest of the bill's figures from the window.
    EXPECT_EQ(
        texts(EditWindowTemplateTexts(w, r.stored, QStringLiteral("某某商店"))),
        (QStringList{
            QStringLiteral("Meo_Name=某某商店"), QStringLiteral("Meo_xfdh=XF202403150001"),
            QStringLiteral("Meo_hykh=S1"), QStringLiteral("Meo_hyname=张三"), QStringLiteral("Meo_hyklx=储值卡"),
            QStringLiteral("Meo_hykjb=金卡"), QStringLiteral("Meo_hyzk=0.9"), QStringLiteral("Meo_ljxf=36.50"),
            QStringLiteral("Meo_xfcs=3"), QStringLiteral("Meo_ye_cs=73.50"), QStringLiteral("Meo_jforye=卡内余额："),
            QStringLiteral("Meo_yingshou=26.50"), QStringLiteral("Meo_shishou=26.50"), QStringLiteral("Meo_xj=0.00"),
            QStringLiteral("Meo_czk=26.50"), QStringLiteral("Meo_czy=收银乙"), QStringLiteral("Meo_Bz=新备注"),
            QStringLiteral("Meo_xfrq=2024-03-15 10:00:00"), QStringLiteral("Meo_Hj=实收金额(大写)：贰拾陆元伍角整")}));

    // The template path prints nothing and leaves the preview to the window.
    WriteBaseSet(db(), {{"printtype", 1}});
    clearPrinter();
    const WindowPrintResult t = PrintFromEditWindow(db(), w);
    EXPECT_FALSE(t.printed);
    // The drawer setting is still on here; without a print by this call, no opening is requested.
    EXPECT_FALSE(t.openDrawer);
    EXPECT_TRUE(t.showPreview);
    EXPECT_EQ(printed(), QByteArray());

    // A printer that cannot be opened is reported; nothing is written.
    WriteBaseSet(db(), {{"printtype", 0}});
    // The text receipt has to be selected again first, because the template path never opens the
    // printer and would not meet the error.
    breakPrinter();
    EXPECT_THROW(PrintFromEditWindow(db(), w), PortError);
    // The snapshot from before the first print still holds after all three calls, the failed one
    // included.
    EXPECT_EQ(saleTables(), before);
}

} // namespace reprint_test
