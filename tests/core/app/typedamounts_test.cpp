// Amounts, points and prices that reach the operations as text, whatever the
// boxes let through: each is refused with the box's message or stored
// exactly (rounded once to four decimals), and nothing ever wraps around.
#include "core/goods/goodsrecord.h"
#include "core/members/cardtransfer.h"
#include "core/members/membersave.h"
#include "core/points/recharge.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <functional>
#include <vector>

namespace typedamounts_test
{

using namespace zv;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

const QString Operator = QStringLiteral("收银员");
const QString NotValid = texts::NotValid;
const QString NotMoney = texts::NotMoney;
const QString NotAboveZero = QStringLiteral("转入的金额必须大于0！");
// Taken from the error class itself, so the expected text follows its wording.
const QString OutOfRange = AmountOutOfRange().text();

// As a plain whole number this fits into 64 bits, but amounts are kept times 10000, and
// 9999999999999990000 is past the limit of 9223372036854775807.
const char *const FifteenNines = "999999999999999";
// Too large for a signed 64-bit number even before the scaling by 10000.
const char *const NineteenNines = "9999999999999999999";
// The digits after the fourth decimal are 5678..., so a single rounding gives 0.1235, kept as
// 1235.
const char *const TwentyDecimals = "0.12345678901234567890";
// The largest signed 64-bit value divided by 10000. PastLargest is one ten-thousandth more and no
// longer fits.
const char *const Largest = "922337203685477.5807";
const char *const PastLargest = "922337203685477.5808";

// P1 starts with the largest balance there is, so that even the largest amount is covered in a
// transfer, and R1 starts at zero, so that its balance afterwards is the amount received.
class TypedAmounts : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The same day as the bkrq that memberForm fills in, so the outcome does not depend on the
        // day the test runs.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('普通会员', 10000)"));
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, czjcyhms, knye_cs) values "
                                "('P1', '转出', '可用', '储值卡', '普通会员', '不优惠', ?), "
                                "('R1', '转入', '可用', '储值卡', '普通会员', '不优惠', 0)"),
                 {Currency::MaxRaw});
    }

    // A new member as the editor fills it, with one number as typed.
    members::MemberForm memberForm(const QString &kind) const
    {
        members::MemberForm f;
        // Each call takes the next number, M1, M2 and so on, because members stored by earlier
        // cases stay in the table.
        f.hykh = QStringLiteral("M%1").arg(++m_cards);
        f.hyxm = QStringLiteral("张三");
        f.hyzt = QStringLiteral("可用");
        f.hyklx = kind;
        f.hykjb = QStringLiteral("普通会员");
        f.czjcyhms = QStringLiteral("不优惠");
        // All three numbers start as a plain zero and the caller overwrites one of them, so a
        // refusal points at that one.
        f.hyjf = QStringLiteral("0");
        f.knye_cs = QStringLiteral("0");
        f.fee = QStringLiteral("0");
        f.bkrq = QDate(2024, 5, 6);
        return f;
    }

    // "stored <raw>" with the rows that must agree, or "refused: <text>".
    QString addMember(const members::MemberForm &f, const std::function<QString(const QString &card)> &stored)
    {
        // A refusal is expected as a returned value. Nothing here catches an exception, so one
        // would fail the test.
        const members::MemberSaveResult r =
            members::SaveMember(db(), members::MemberEditMode::Add, QString(), f, Operator, folder(), {});
        if (!r.saved())
            return QStringLiteral("refused: ") + r.refusal->text;
        return QStringLiteral("stored ") + stored(r.key);
    }

    // Mutable because memberForm is const and still has to count.
    mutable int m_cards = 0;
};

// run carries out one operation with the typed text and tells the outcome as one string, "stored
// ..." or "refused: ...", so that operations with different result types can share one table of
// expectations.
struct Operation {
    const char *name;
    std::function<QString(const QString &typed)> run;
};

// Every table, to see that a refusal wrote nothing.
QStringList everyRow(const QSqlDatabase &db)
{
    QStringList out;
    // The table name goes in before its rows, so a mismatch shows where it lies, and the order by
    // rowid keeps two snapshots comparable.
    for (const char *t : {"hyxx", "hyjfinfo", "szjl", "kcxx", "chongzhi", "rzinfo"})
        out << QString::fromLatin1(t) << rowsOf(db, QStringLiteral("select * from %1 order by rowid").arg(t));
    return out;
}

} // namespace

// Puts nine texts through six operations in one database. What a case stores stays there for the
// later ones, apart from the balances and fee rows that the loop resets.
TEST_F(TypedAmounts, EachValueIsRefusedWithTheBoxMessageOrStoredExactly)
{
    const std::vector<Operation> operations{
        {"opening points",
         [this](const QString &typed) {
             members::MemberForm f = memberForm(QStringLiteral("折扣卡"));
             f.hyjf = typed;
             return addMember(f, [&](const QString &card) {
                 // The points always equal their history.
                 const QString points = value(QStringLiteral("select hyjf from hyxx where hykh=?"), {card}).toString();
                 const QString history =
                     value(QStringLiteral("select coalesce(sum(jf), 0) from hyjfinfo where hykh=?"), {card}).toString();
                 // For 0.1235 both are 1235 and the result is "stored 1235". If they differ, both
                 // numbers go into the string, so the comparison fails and shows them.
                 return points == history ? points : points + QStringLiteral(" but history ") + history;
             });
         }},
        {"opening balance",
         [this](const QString &typed) {
             members::MemberForm f = memberForm(QStringLiteral("储值卡"));
             f.knye_cs = typed;
             return addMember(f, [&](const QString &card) {
                 return value(QStringLiteral("select knye_cs from hyxx where hykh=?"), {card}).toString();
             });
         }},
        {"card fee",
         [this](const QString &typed) {
             members::MemberForm f = memberForm(QStringLiteral("折扣卡"));
             f.fee = typed;
             // The card is not needed: szjl is emptied before each run, so the sum is this fee
             // alone, and coalesce gives 0 when there is no row.
             return addMember(f, [&](const QString &) {
                 return value(QStringLiteral("select coalesce(sum(srje), 0) from szjl")).toString();
             });
         }},
        {"goods price",
         [this](const QString &typed) {
             goods::GoodsForm f;
             // The code follows the row count: a save raises it, so the next code is new, while a
             // refusal leaves it and the code is used again.
             f.bh = QStringLiteral("G%1").arg(count(QStringLiteral("kcxx")) + 1);
             f.spmc = QStringLiteral("可乐");
             f.sj = typed;
             const goods::SavedGoods s = goods::SaveGoods(db(), goods::GoodsEditMode::Add, QString(), f, Operator);
             if (s.refusal)
                 return QStringLiteral("refused: ") + s.refusal->text;
             return QStringLiteral("stored ") +
                    value(QStringLiteral("select sj from kcxx where ID=?"), {s.id}).toString();
         }},
        {"transfer",
         [this](const QString &typed) {
             const members::TransferInput in{QStringLiteral("P1"), QStringLiteral("R1"), typed,
                                             Currency::fromRaw(Currency::MaxRaw)};
             // A transfer can be turned down in two ways, by a returned refusal or by a thrown
             // UserError. Both become the same "refused: " string.
             try {
                 const members::TransferResult r = members::SaveTransfer(db(), in, Operator);
                 if (r.refusal)
                     return QStringLiteral("refused: ") + r.refusal->text;
             } catch (const UserError &e) {
                 return QStringLiteral("refused: ") + e.text();
             }
             // R1 is set back to zero before each run, so its balance is exactly the amount
             // transferred.
             return QStringLiteral("stored ") +
                    value(QStringLiteral("select knye_cs from hyxx where hykh='R1'")).toString();
         }},
        {"recharge",
         [this](const QString &typed) {
             const points::RechargeResult r = points::SaveRecharge(
                 db(), {QStringLiteral("R1"), typed, QStringLiteral("不积分"), QString(), false}, Operator);
             if (!r.saved())
                 return QStringLiteral("refused: ") + r.refusal->text;
             // Recharges stored by earlier cases are still in the table, so the newest row is the
             // one to read.
             return QStringLiteral("stored ") +
                    value(QStringLiteral("select czje from chongzhi order by ID desc limit 1")).toString();
         }},
    };

    struct Case {
        const char *typed;
        // The loop reads this by the operation's index, so each case needs an entry for each
        // operation, and a new operation means a new entry in all of them.
        std::vector<QString> expected; // in the order of the operations above
    };
    auto refused = [](const QString &text) { return QStringLiteral("refused: ") + text; };
    const QString max = QString::number(Currency::MaxRaw);
    // "-1" is a readable number for the transfer, which then objects to its sign, while the others
    // reject the text itself. "1e20" and "NaN" are forms a floating-point parser would accept. The
    // recharge refuses Largest although R1 stands at zero, so that refusal concerns the typed
    // amount and not the sum.
    const std::vector<Case> cases{
        {FifteenNines,
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotMoney),
          refused(NotMoney)}},
        {NineteenNines,
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotMoney),
          refused(NotMoney)}},
        {"-1",
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotAboveZero),
          refused(NotMoney)}},
        {"1e20",
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotMoney),
          refused(NotMoney)}},
        {"NaN",
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotMoney),
          refused(NotMoney)}},
        {TwentyDecimals, {"stored 1235", "stored 1235", "stored 1235", "stored 1235", "stored 1235", "stored 1235"}},
        {"0", {"stored 0", "stored 0", "stored 0", "stored 0", refused(NotAboveZero), "stored 0"}},
        {Largest,
         {"stored " + max, "stored " + max, "stored " + max, "stored " + max, "stored " + max, refused(NotMoney)}},
        {PastLargest,
         {refused(NotValid), refused(NotValid), refused(NotValid), refused(NotMoney), refused(NotMoney),
          refused(NotMoney)}},
    };
    for (const Case &c : cases) {
        for (size_t i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(std::string(operations[i].name) + " of '" + c.typed + "'");
            // Each run starts from the same balances and no fee row.
            runQuery(db(), QStringLiteral("update hyxx set knye_cs=? where hykh='P1'"), {Currency::MaxRaw});
            runQuery(db(), QStringLiteral("update hyxx set knye_cs=0 where hykh='R1'"));
            runQuery(db(), QStringLiteral("delete from szjl"));
            // Taken after the three resets, so that they do not count as changes made by the
            // operation.
            const QStringList before = everyRow(db());
            const QString got = operations[i].run(QString::fromLatin1(c.typed));
            EXPECT_EQ(got, c.expected[i]);
            // Only a refusal must leave the rows alone; a stored value changes them by design.
            if (got.startsWith(QStringLiteral("refused"))) {
                EXPECT_EQ(everyRow(db()), before);
            }
        }
    }
}

// A sum beyond the 64-bit value is refused as a whole, never stored wrapped:
// a transfer or a recharge onto a balance already at the largest amount.
TEST_F(TypedAmounts, ASumBeyondTheLargestAmountIsRefusedAndWritesNothing)
{
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=? where hykh='R1'"), {Currency::MaxRaw});
    const QStringList before = everyRow(db());
    // The typed 1 is valid by itself. Only the sum is too large: 9223372036854775807 plus 10000.
    const members::TransferInput in{QStringLiteral("P1"), QStringLiteral("R1"), QStringLiteral("1"),
                                    Currency::fromRaw(Currency::MaxRaw)};
    try {
        members::SaveTransfer(db(), in, Operator);
        ADD_FAILURE() << "the transfer was saved";
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), OutOfRange);
    }
    EXPECT_EQ(everyRow(db()), before);

    // A recharge onto that balance: the member row, the recharge row, the log
    // and the points history all stay as they were.
    try {
        const points::RechargeResult r = points::SaveRecharge(
            db(), {QStringLiteral("R1"), QStringLiteral("1"), QStringLiteral("不积分"), QString(), false}, Operator);
        // Reached when nothing was thrown; the printed flag tells a save from a returned refusal.
        ADD_FAILURE() << "the recharge was saved: " << r.saved();
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), OutOfRange);
    }
    // The snapshot from before the transfer still serves, since the failed transfer must have left
    // no trace either.
    EXPECT_EQ(everyRow(db()), before);
}

} // namespace typedamounts_test
