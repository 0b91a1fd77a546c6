// Count-card uses: the boxes' checks, the uses bounded by what is left, every
// column written, points and the level rule, the receipt on both paths, a
// port failure rolling everything back, and a form kept open past midnight.
#include "billfixture.h"
#include "core/util/gbk.h"
#include "core/util/numbers.h"

#include <gtest/gtest.h>

namespace countcarduse_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

// The figures of card C1 are the starting point of the sums below: 5 uses left, 8 points, 4
// visits. GoogleTest builds a new fixture for each test, so SetUp gives each one these figures
// again.
class CountCardUseTest : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        BillTest::SetUp();
        addMember({.hykh = QStringLiteral("C1"),
                   .hyxm = QStringLiteral("次卡甲"),
                   .hyklx = QStringLiteral("计次卡"),
                   .balance = QStringLiteral("5"),
                   .points = QStringLiteral("8"),
                   .level = QStringLiteral("普通"),
                   .spent = QStringLiteral("300"),
                   .toCash = QStringLiteral("2"),
                   .visits = 4});
    }
    // Builds the exact bytes expected at the printer port. Each line ends in CR LF, the last one
    // too, so a missing final line break fails the comparison.
    QByteArray gbkLines(const QStringList &lines) const
    {
        QByteArray out;
        for (const QString &l : lines)
            out += toGbk(l) + "\r\n";
        return out;
    }
};

} // namespace

// The cases share one card and run in order, each starting from what the one before left.
// Reordering them or changing a quantity means recalculating the later rows.
TEST_F(CountCardUseTest, UsesBoundedByWhatIsLeftAndEveryColumn)
{
    struct Case {
        const char *n;
        const char *p;
        bool saved;
        const char *usesAfter;
        const char *pointsAfter;
        qint64 visitsAfter;
    };
    // Uses go 5 - 3 = 2, then 2 - 2 = 0, and the third case asks for 1 of 0. Points go 8 + 3 × 2 =
    // 14 and stay there at 0 per use. Visits rise by the uses taken, not by one per bill: 4 + 3 =
    // 7, then 7 + 2 = 9. The after-values of the refused case are not compared, because its branch
    // ends with the table snapshot.
    const Case cases[] = {
        {"3", "2", true, "2", "14", 7},  // below the uses left
        {"2", "0", true, "0", "14", 9},  // equal to them, no points
        {"1", "2", false, "0", "14", 9}, // above: none left
    };
    int i = 0;
    for (const Case &c : cases) {
        ++i;
        SCOPED_TRACE(i);
        // Padded to two digits, so case 1 gets XF202403150001 and each case has its own number.
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        CountCardUse u = countUse(QStringLiteral("C1"), c.n, c.p, number);
        // The outer spaces must be gone from the stored remark, while the quote, percent sign and
        // underscore must arrive unchanged.
        u.remark = QStringLiteral(" it's 50%_off ");
        const QStringList before = saleTables();
        const QStringList changed{QStringLiteral("knye_cs"), QStringLiteral("hyjf"), QStringLiteral("xfcs")};
        // Covers the member's columns other than the three a use may change; it is taken before
        // the save and compared after it.
        const QString rest = memberRest(QStringLiteral("C1"), changed);
        if (!c.saved) {
            // Written as try and catch because the message is checked as well as the exception
            // type.
            try {
                saveUse(u);
                ADD_FAILURE() << "saved";
            } catch (const UserError &e) {
                EXPECT_EQ(e.text(), QStringLiteral("消费次数不能大于剩余次数！"));
            }
            EXPECT_EQ(saleTables(), before);
            continue;
        }
        const qint64 n = QByteArray(c.n).toLongLong(), p = QByteArray(c.p).toLongLong();
        const CountCardBill b = saveUse(u);
        EXPECT_EQ(b.xfid, number);
        EXPECT_EQ(b.uses, n);
        EXPECT_EQ(b.points, Currency::fromInt(n * p));
        // Amounts are stored multiplied by 10000. In case 1 the 3 uses give xfje 30000 and the 3 ×
        // 2 points give sdjf 60000. The columns expected as null must really be NULL, not zero.
        EXPECT_EQ(
            rowsOf(db(), QStringLiteral("select xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk from xfxx "
                                        "where xfid='%1'")
                             .arg(number)),
            QStringList{QStringLiteral("%1|C1|%2|<null>|%3|2024-03-15 10:00:00|%4|it's 50%_off|<null>|<null>|"
                                       "<null>")
                            .arg(number, QString::number(n * 10000), QString::number(n * p * 10000), operatorName())});
        // ljxf and ljxftoxj keep their starting 300 and 2: a use of a count card does not add to
        // the money spent.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select knye_cs,hyjf,ljxf,xfcs,ljxftoxj,hykjb from hyxx where "
                                              "hykh='C1'")),
                  QStringList{QStringLiteral("%1|%2|%3|%4|%5|普通")
                                  .arg(raw(c.usesAfter), raw(c.pointsAfter), raw("300"), QString::number(c.visitsAfter),
                                       raw("2"))});
        EXPECT_EQ(memberRest(QStringLiteral("C1"), changed), rest);
        EXPECT_EQ(b.member.knye_cs, cur(c.usesAfter));
        EXPECT_EQ(b.member.hyjf, cur(c.pointsAfter));
        EXPECT_EQ(b.member.xfcs, c.visitsAfter);
        EXPECT_FALSE(b.receiptPrinted);
        EXPECT_FALSE(b.showPreview);
    }
    // A points row only for the use that earned points.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select jfid,jflx,jf,hykh,czy,remark from hyjfinfo")),
        QStringList{
            QStringLiteral("2024-03-15 10:00:00|增加积分|60000|C1|%1|消费：3次，增加【6】个积分").arg(operatorName())});
    // No goods are involved, so there are no goods lines on the bill and the stock stays at the
    // fixture's 1000.
    EXPECT_EQ(count(QStringLiteral("xfsp")), 0);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    EXPECT_EQ(stockOf(QStringLiteral("T10")), QStringLiteral("1000|1000|0"));
}

TEST_F(CountCardUseTest, BoxesAndRefusals)
{
    struct Case {
        const char *n;
        const char *p;
        QString text;
    };
    // With both boxes blank the message is the one about points per use, so that box is tested
    // before the uses. "00" gets the zero message because the text is judged by its numeric value.
    const Case cases[] = {
        {"1", "", QStringLiteral("请选择消费次数标准！")},
        {"", "1", QStringLiteral("请填写本次消费次数！")},
        {" ", "", QStringLiteral("请选择消费次数标准！")},
        {"0", "1", QStringLiteral("消费次数不能为零！")},
        {"00", "1", QStringLiteral("消费次数不能为零！")},
        {"1.5", "1", QStringLiteral("输入的数据不合法！请检查。")},
        {"1", "x", QStringLiteral("输入的数据不合法！请检查。")},
        // More than the 5 the card holds: refused before the question is asked.
        {"6", "1", QStringLiteral("消费次数不能大于剩余次数！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CountCardUse u = countUse(QStringLiteral("C1"), c.n, c.p);
        // The check receives no database handle, so the uses left that it compares with come from
        // the form data in u.
        const std::optional<Refusal<>> refusal = CheckCountCardUse(u).refusal;
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, c.text);
        const QStringList before = saleTables();
        // The save refuses the same input by itself and does not depend on the form having called
        // the check first.
        EXPECT_THROW(saveUse(u), UserError);
        EXPECT_EQ(saleTables(), before);
    }
    // The blanks around 2 are dropped in the question. The name shown is the one carried in the
    // form data, not the 次卡甲 stored for C1.
    EXPECT_EQ(CheckCountCardUse(countUse(QStringLiteral("C1"), " 2 ", "3")).confirmation,
              QStringLiteral("会员“某人”消费单号：XF202403150001，本次消费次数2次，是否确认？"));
    // Every use the card holds may be taken at once.
    EXPECT_FALSE(CheckCountCardUse(countUse(QStringLiteral("C1"), "5", "1")).refusal.has_value());
    EXPECT_EQ(LeaveUsesBox(QString())->text, QStringLiteral("请填写本次消费次数！"));
    EXPECT_EQ(LeaveUsesBox(QStringLiteral("0"))->caption, QStringLiteral("提醒"));
    // Leaving the box judges only the text, so 12 passes although the card holds 5; the bound is
    // applied by the check and by the save.
    EXPECT_FALSE(LeaveUsesBox(QStringLiteral("12")).has_value());
    EXPECT_EQ(LeavePointsPerUseBox(QStringLiteral(" "))->text, QStringLiteral("请选择消费次数标准！"));

    // Not a count card, a stopped card: refused inside the save.
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("储值"), .balance = QStringLiteral("9")});
    addMember({.hykh = QStringLiteral("C2"),
               .hyxm = QStringLiteral("挂失"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("9"),
               .hyzt = QStringLiteral("挂失")});
    // S1 and C2 both hold 9, so asking for 1 is not what gets them refused. The last card has no
    // member row at all.
    for (const char *hykh : {"S1", "C2", "nobody"}) {
        SCOPED_TRACE(hykh);
        const QStringList before = saleTables();
        EXPECT_THROW(saveUse(countUse(QString::fromLatin1(hykh), "1", "1")), UserError);
        EXPECT_EQ(saleTables(), before);
    }
}

// The expected order is the value already in the table followed by the new rows as inserted, 5
// before 2, so the list is not sorted by size.
TEST_F(CountCardUseTest, PointsPerUseBox)
{
    runQuery(db(), QStringLiteral("insert into jfcs (jfcs,isselect) values (5,0),(2,0)"));
    PointsPerUseBox box = LoadPointsPerUseBox(db(), operatorName());
    EXPECT_EQ(box.items, (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("2")}));
    EXPECT_EQ(box.preselected, QStringLiteral("1"));
    EXPECT_TRUE(box.editable);
    // With no row flagged any more, 1 must still come up preselected.
    runQuery(db(), QStringLiteral("update jfcs set isselect=0"));
    // Taking this right away locks the box against typing but leaves it with a preselected value.
    withoutRight("base_hyxfjf_edit");
    box = LoadPointsPerUseBox(db(), operatorName());
    EXPECT_EQ(box.preselected, QStringLiteral("1"));
    EXPECT_FALSE(box.editable);
}

// Neighbouring ranges share a bound, and a total exactly on it belongs to the higher level: 10
// points give 银卡, not 普通.
TEST_F(CountCardUseTest, LevelRuleTakesTheLevelWhoseRangeHoldsThePoints)
{
    addLevel(QStringLiteral("普通"), "1", "0", "10");
    addLevel(QStringLiteral("银卡"), "0.95", "10", "20");
    addLevel(QStringLiteral("金卡"), "0.9", "20", "100");
    // The automatic upgrade is switched on per member. C2 below has the same points and level but
    // not this flag, which makes it the control case.
    runQuery(db(), QStringLiteral("update hyxx set zdsj=1 where hykh='C1'"));
    addMember({.hykh = QStringLiteral("C2"),
               .hyxm = QStringLiteral("次卡乙"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("5"),
               .points = QStringLiteral("8"),
               .level = QStringLiteral("普通")});
    // 8 + 1 × 2 = 10: the second level row, not only the first one tested.
    CountCardBill b = saveUse(countUse(QStringLiteral("C1"), "1", "2"));
    EXPECT_TRUE(b.member.levelChanged);
    EXPECT_EQ(b.member.hykjb, QStringLiteral("银卡"));
    // The receipt carries the level reached by this use, not the one the card had before it.
    EXPECT_EQ(b.receipt.hykjb, QStringLiteral("银卡"));
    // 10 + 2 × 6 = 22 points, inside the range from 20 to 100.
    b = saveUse(countUse(QStringLiteral("C1"), "2", "6", QStringLiteral("XF202403150002")));
    EXPECT_EQ(value(QStringLiteral("select hykjb from hyxx where hykh='C1'")).toString(), QStringLiteral("金卡"));
    // Without automatic upgrade the level stays.
    b = saveUse(countUse(QStringLiteral("C2"), "1", "2", QStringLiteral("XF202403150003")));
    EXPECT_FALSE(b.member.levelChanged);
    EXPECT_EQ(value(QStringLiteral("select hykjb from hyxx where hykh='C2'")).toString(), QStringLiteral("普通"));
}

// The text receipt is sent before the save is final, so a port error must undo the bill, the uses
// and the points together.
TEST_F(CountCardUseTest, TextReceiptInsideTheSaveAndPortFailureRollsBack)
{
    CountCardUse u = countUse(QStringLiteral("C1"), "3", "2");
    u.remark = QStringLiteral("洗车");
    u.printReceipt = true;
    breakPrinter();
    const QStringList before = saleTables();
    EXPECT_THROW(saveUse(u), PortError);
    EXPECT_EQ(saleTables(), before);

    // The port works again and the same u is saved a second time. That the receipt then shows 5
    // uses left confirms that the failed attempt took none.
    setPortOverride(QStringLiteral("LPT1"), portPath());
    // The drawer is switched on so that its absence from the output proves something; with the
    // setting off, no command would be expected anyway.
    WriteBaseSet(db(), {{"ismoneybox", true}});
    const CountCardBill b = saveUse(u);
    EXPECT_TRUE(b.receiptPrinted);
    EXPECT_FALSE(b.showPreview);
    // The uses left and the visits from before this use; never a drawer command.
    EXPECT_EQ(printed(), gbkLines({QStringLiteral("          欢迎光临"), ReceiptSeparator,
                                   QStringLiteral("消费单号：XF202403150001"), QStringLiteral("会员卡号：C1"),
                                   QStringLiteral("会员姓名：次卡甲"), QStringLiteral("上次剩余：5次"),
                                   QStringLiteral("本次消费：3次"), QStringLiteral("本次积分：6分"), ReceiptSeparator,
                                   QStringLiteral("备    注：洗车"), QStringLiteral("操 作 员：%1").arg(operatorName()),
                                   QStringLiteral("消费时间：2024-03-15 10:00:00"), ReceiptSeparator,
                                   QStringLiteral("谢谢惠顾"), QStringLiteral("欢迎再来")}));
}

// With printtype 1 nothing goes to the port. The save only reports that a preview is due, and the
// caller fills the template from b.receipt.
TEST_F(CountCardUseTest, TemplatePathPreviewsAfterTheCommit)
{
    WriteBaseSet(db(), {{"printtype", 1}, {"gs_name", QStringLiteral("某某洗车店")}});
    CountCardUse u = countUse(QStringLiteral("C1"), "2", "1");
    u.remark = QStringLiteral("备注");
    u.printReceipt = true;
    const CountCardBill b = saveUse(u);
    EXPECT_TRUE(b.showPreview);
    EXPECT_FALSE(b.receiptPrinted);
    EXPECT_EQ(printed(), QByteArray());
    QStringList texts;
    for (const auto &[name, text] : CountCardTemplateTexts(b.receipt, QStringLiteral("某某洗车店")))
        texts << name + QLatin1Char('=') + text;
    // Names, order and texts are compared together. Uses left and visits are those from before
    // this use, 5 and 4, although the card now holds 3 uses.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Meo_Name=某某洗车店"), QStringLiteral("Meo_xfdh=XF202403150001"),
                                  QStringLiteral("Meo_hykh=C1"), QStringLiteral("Meo_hyname=次卡甲"),
                                  QStringLiteral("Meo_hyklx=计次卡"), QStringLiteral("Meo_hykjb=普通"),
                                  QStringLiteral("Meo_sycs=5次"), QStringLiteral("Meo_xfcs=4次"),
                                  QStringLiteral("Meo_bcxf=2次"), QStringLiteral("Meo_bcjf=2分"),
                                  QStringLiteral("Meo_bz=备注"), QStringLiteral("Meo_czy=%1").arg(operatorName())}));
}

// Two counters opened their forms on the same number: the second save goes
// under the next free one, and the receipt shows the number saved under.
TEST_F(CountCardUseTest, ANumberTakenMeanwhileMovesOnToTheNextFree)
{
    const QString number = QStringLiteral("XF202403150001");
    // The number after the contested one is occupied too, so the second save has to step over two
    // taken numbers, not just add one. Its amount of 0 tells this row apart from the saved uses.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid,hykh,xfje,sdjf,xfrq,czy) values (?,?,0,0,?,?)"),
             {QStringLiteral("XF202403150002"), QStringLiteral("C1"), QStringLiteral("2024-03-15 09:00:00"),
              operatorName()});
    const CountCardBill first = saveUse(countUse(QStringLiteral("C1"), "1", "1", number));
    const CountCardBill second = saveUse(countUse(QStringLiteral("C1"), "1", "1", number));
    EXPECT_EQ(first.xfid, number);
    EXPECT_EQ(second.xfid, QStringLiteral("XF202403150003"));
    EXPECT_EQ(second.receipt.xfid, QStringLiteral("XF202403150003"));
    // The row that was there first keeps its 0, which shows that neither save overwrote it.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid,xfje from xfxx order by xfid")),
              (QStringList{number + QStringLiteral("|10000"), QStringLiteral("XF202403150002|0"),
                           QStringLiteral("XF202403150003|10000")}));
    // 5 - 1 - 1 = 3: the second save subtracts from the uses then on the card, even though both
    // forms were filled in alike.
    EXPECT_EQ(second.member.knye_cs, cur("3"));
}

// The bill keeps the number handed out on the 15th, while its time is taken at the save on the
// 16th. The date inside a number can therefore differ from xfrq.
TEST_F(CountCardUseTest, FormOpenAcrossMidnight)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 58)));
    const QString number = NextDocumentNumber(db(), series::Bill);
    EXPECT_EQ(number, QStringLiteral("XF202403150001"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(0, 0, 5)));
    const CountCardBill b = saveUse(countUse(QStringLiteral("C1"), "1", "1", number));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid,xfrq from xfxx")),
              QStringList{QStringLiteral("XF202403150001|2024-03-16 00:00:05")});
    // The receipt shows the same moment as the stored row, not the time the form was opened.
    EXPECT_EQ(b.receipt.moment, QStringLiteral("2024-03-16 00:00:05"));
}

} // namespace countcarduse_test
