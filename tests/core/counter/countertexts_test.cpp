// Texts that reach the counter's operations longer than their columns are
// stored cut as their boxes cut them, whichever operation writes them.
#include "billfixture.h"
#include "core/util/textlimits.h"

#include <functional>
#include <gtest/gtest.h>

namespace countertexts_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::rowsOf;

namespace
{

// Each case in the test saves through a different counter operation on a fresh bill, then reads
// the stored columns back with plain SQL, so the cut is checked in the table and not only in what
// the operation returns. The count-card case uses member C1, the others S1.
class CounterTexts : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        BillTest::SetUp();
        addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("储值甲"), .balance = QStringLiteral("500")});
        addMember({.hykh = QStringLiteral("C1"),
                   .hyxm = QStringLiteral("次卡乙"),
                   .hyklx = QStringLiteral("计次卡"),
                   .balance = QStringLiteral("5")});
    }
    // Only the memo, last of the values, changes between callers, so a case that edits a line
    // tests the text and leaves the numbers valid.
    static EditorValues lineOf(const QString &memo)
    {
        return {QStringLiteral("10"), QStringLiteral("1"),  QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("10"), memo};
    }
};

} // namespace

TEST_F(CounterTexts, EveryOperationStoresItsTextsCutToTheirColumns)
{
    // One UTF-16 unit per character, so left() counts whole characters and cannot split one. All
    // are alike, so a wrong cut shows up as a wrong length.
    const QString typed(10000, QChar(0x957F)); // 长
    const QString remark = typed.left(LongTextLength);
    const QString shortText = typed.left(ShortTextLength);
    // A standard of 10 with ten thousand digits: a number all the same.
    const QString standard = QStringLiteral("10.") + QString(9997, QLatin1Char('0'));
    // The cut falls among the zeros after "10.", so the shortened text still reads as 10. It is
    // compared as text, digit for digit.
    const QString standardKept = standard.left(ShortTextLength);

    // run writes one bill under the given number; stored then selects that bill's columns in the
    // same order as expected.
    struct Case {
        const char *what;
        std::function<void(const QString &number)> run;
        const char *stored; // bound to the bill's number
        QStringList expected;
    };
    const Case cases[] = {
        {"sale saved directly",
         [&](const QString &number) {
             // The sale takes its goods from the lines waiting under this number, so they are
             // entered before it is saved.
             enter({{QStringLiteral("T10"), 1}}, "1", "10", number);
             ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "10", "10", number);
             s.remark = typed;
             s.standard = standard;
             EXPECT_EQ(save(s).receipt.remark, remark);
         },
         "select bz, jf_bl from xfxx where xfid=?",
         {remark, standardKept}},
        {"sale through the checkout",
         [&](const QString &number) {
             enter({{QStringLiteral("T10"), 1}}, "1", "10", number);
             ConsumptionSale s = sale(QStringLiteral("S1"), Payment::CheckoutCard, "10", "10", number);
             s.remark = typed;
             save(s);
         },
         "select bz from xfxx where xfid=?",
         {remark}},
        {"a sale line's memo",
         [&](const QString &number) {
             enter({{QStringLiteral("T10"), 1}}, "1", "10", number);
             const qint64 id = PendingLines(db(), key(number)).first().id;
             // A failed ASSERT leaves only this lambda; the loop below still runs its query and
             // stops there if no bill was stored.
             ASSERT_TRUE(
                 SaveLineEdit(db(), key(number), id, lineOf(typed), QStringLiteral("10"), SaleLineEditor).saved());
             // The memo is already cut in the waiting line, before the sale carries it into xfsp.
             EXPECT_EQ(PendingLines(db(), key(number)).first().mxbz, remark);
             save(sale(QStringLiteral("S1"), Payment::Direct, "10", "10", number));
         },
         "select mxbz from xfsp where xfid=?",
         {remark}},
        {"member return and its line's memo",
         [&](const QString &number) {
             enterReturn({QStringLiteral("T10")}, "1", "10", number);
             const qint64 id = PendingLines(db(), key(number)).first().id;
             ASSERT_TRUE(
                 SaveLineEdit(db(), key(number), id, lineOf(typed), QStringLiteral("10"), ReturnLineEditor).saved());
             MemberReturn r = memberReturn(QStringLiteral("S1"), RefundWay::Card, "10", "10", number);
             r.remark = typed;
             r.standard = standard;
             // With a single line returned, the join below gives one row holding both the bill's
             // texts and the line's memo.
             saveReturn(r);
         },
         "select x.bz, x.jf_bl, s.mxbz from xfxx x join xfsp s on s.xfid=x.xfid where x.xfid=?",
         {remark, standardKept, remark}},
        {"count-card use",
         [&](const QString &number) {
             CountCardUse u = countUse(QStringLiteral("C1"), "1", "0", number);
             u.remark = typed;
             EXPECT_EQ(saveUse(u).receipt.remark, remark);
         },
         "select bz from xfxx where xfid=?",
         {remark}},
        {"bill edited",
         [&](const QString &number) {
             sell(QStringLiteral("S1"), {{QStringLiteral("T10"), 1}}, "10", "10", number);
             // The bill was first saved with ordinary texts, so the long ones can only come from
             // this edit. The czy expected is the typed text cut short, not the operator passed
             // last.
             RepointBill(db(), BillRepoint{number, standard, typed, typed}, operatorName());
         },
         "select czy, bz, jf_bl from xfxx where xfid=?",
         {shortText, remark, standardKept}},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each needs its own number: the first gets
        // XF202403150001, the second XF202403150002.
        const QString number = QStringLiteral("XF2024031500%1").arg(++i, 2, 10, QLatin1Char('0'));
        c.run(number);
        QSqlQuery q = runQuery(db(), QString::fromLatin1(c.stored), {number});
        ASSERT_TRUE(q.next());
        QStringList got;
        for (int k = 0; k < c.expected.size(); ++k)
            got << q.value(k).toString();
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace countertexts_test
