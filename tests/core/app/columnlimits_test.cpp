// Texts longer than their column's limit are kept the way their box keeps
// them, whether they came through the box or not.
#include "../goods/purchasefixture.h"
#include "core/app/cipher.h"
#include "core/app/operators.h"
#include "core/goods/categories.h"
#include "core/goods/goodsrecord.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/suppliers.h"
#include "core/members/cardchange.h"
#include "core/members/groups.h"
#include "core/members/levels.h"
#include "core/members/membersave.h"
#include "core/members/reminders.h"
#include "core/points/gifts.h"
#include "core/points/offers.h"
#include "core/util/clock.h"
#include "core/util/fieldlabels.h"
#include "core/util/listtable.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "dbfixture.h"

#include <functional>

namespace columnlimits_test
{

using namespace zv;
using zv::test::DbTest;

// The kept length is the smaller of the text's length and the column's limit: 51 units in hykh
// become 50, while 50 in hykh and 3 in spmc stay as they are. "BZ" and "bz" both give 255, so the
// column name is looked up without regard to case.
TEST(ColumnLimits, TextsAreCutToTheirColumnsLimit)
{
    struct Case {
        const char *column;
        int length;
        int kept;
    };
    const Case cases[] = {
        {"hyxm", 10000, 50}, {"hykh", 51, 50}, {"hykh", 50, 50}, {"bz", 10000, 255},
        {"lxdz", 256, 255},  {"spmc", 3, 3},   {"BZ", 300, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of " + std::to_string(c.length));
        // This character is a single UTF-16 unit, so left() counts characters and units alike, and
        // the surrogate rule does not come into play until the pairs below.
        const QString typed(c.length, QChar(0x4E2D)); // 中
        EXPECT_EQ(CutToColumn(typed, QString::fromLatin1(c.column)), typed.left(c.kept));
    }

    // A character of two UTF-16 units that would straddle the limit is left out whole.
    const QString smile = QStringLiteral("\U0001F600");
    // The limit of 50 counts UTF-16 units, and a smile takes two. After 49 single units the smile
    // would fill units 50 and 51, so the cut falls at 49. After 48 it ends exactly at 50 and
    // stays, with or without another smile behind it. Forty smiles are 80 units, of which 25
    // smiles fit.
    const struct {
        QString typed;
        QString kept;
    } pairs[] = {
        {QString(49, QChar(0x4E2D)) + smile + smile, QString(49, QChar(0x4E2D))},
        {QString(48, QChar(0x4E2D)) + smile + smile, QString(48, QChar(0x4E2D)) + smile},
        {QString(48, QChar(0x4E2D)) + smile, QString(48, QChar(0x4E2D)) + smile},
        {smile.repeated(40), smile.repeated(25)},
    };
    for (const auto &p : pairs) {
        const QString cut = CutToColumn(p.typed, QStringLiteral("hyxm"));
        EXPECT_EQ(cut, p.kept);
        // A text that ends in a high surrogate has lost the second half of its last character.
        EXPECT_FALSE(cut.back().isHighSurrogate());
    }
}

// Gives the save tests a fixed clock and one card level. The level carries the name that the
// member form and the card change row below use as hykjb.
class ColumnLimitsOfSaves : public DbTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the insert below needs its database.
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('普通会员', 10000)"));
    }
};

// Follows one oversized member through everything the save leaves behind: the returned key, the
// hyxx row, the log text and the szjl remark. If one of them used the typed text instead of the
// cut one, it would no longer name the stored member.
TEST_F(ColumnLimitsOfSaves, AMemberSavedWithTextsBeyondTheLimitsKeepsThemCut)
{
    const QString longName(10000, QChar(0x5F20)); // 张
    // One letter and 9999 digits make 10000 characters, so the stored card number is the C and its
    // first 49 sevens.
    const QString longCard = QStringLiteral("C") + QString(9999, QLatin1Char('7'));
    const QString longRemark(10000, QLatin1Char('r'));
    members::MemberForm f;
    f.hykh = longCard;
    f.hyxm = longName;
    f.hyzt = QStringLiteral("可用");
    f.hyklx = QStringLiteral("折扣卡");
    f.hykjb = QStringLiteral("普通会员");
    f.hyjf = QStringLiteral("0");
    f.knye_cs = QStringLiteral("0");
    f.fee = QStringLiteral("5");
    f.bz = longRemark;
    f.lxdz = longRemark;
    f.mobile = longCard;
    f.bkrq = QDate(2024, 5, 6);
    const members::MemberSaveResult r =
        members::SaveMember(db(), members::MemberEditMode::Add, QString(), f, QStringLiteral("收银员"), folder(), {});
    // The text after << is evaluated only when the assertion fails, so refusal is not dereferenced
    // after a successful save.
    ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    // The key is the card number as stored. A caller that looked the member up by the typed 10000
    // characters would find no row.
    EXPECT_EQ(r.key, longCard.left(50));
    const QStringList stored{longCard.left(50), longName.left(50), longRemark.left(255), longRemark.left(255),
                             longCard.left(50)};
    EXPECT_EQ(
        zv::test::rowsOf(db(), QStringLiteral("select hykh, hyxm, bz, lxdz, mobile from hyxx where hykh<>'0000'")),
        QStringList{stored.join(QLatin1Char('|'))});
    // The other rows of the save name the member by the same cut texts.
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx=?"),
                    {QStringLiteral("添加了会员〖") + longName.left(50) + QStringLiteral("〗信息")})
                  .toInt(),
              1);
    // The closing bracket stands right behind the 50th character in the pattern, so a remark that
    // carried a longer number would not match.
    EXPECT_EQ(value(QStringLiteral("select count(*) from szjl where bz like ?"),
                    {QStringLiteral("%《") + longCard.left(50) + QStringLiteral("》%")})
                  .toInt(),
              1);

    // Adding the same card number again, typed in full, is refused as a duplicate.
    f.hyxm = QStringLiteral("李四");
    // The form still holds all 10000 characters while the table holds 50. The duplicate is found
    // only if the number is cut before it is compared. The name was changed, so the card number is
    // what the two members have in common.
    const members::MemberSaveResult again =
        members::SaveMember(db(), members::MemberEditMode::Add, QString(), f, QStringLiteral("收银员"), folder(), {});
    ASSERT_FALSE(again.saved());
    EXPECT_EQ(again.refusal->text, QStringLiteral("会员卡号重复，请检查！"));
}

// The number comes back cut in the result, as a member's key does, and the seven texts of the row
// are compared in the order of the select. The query has no condition, so kcxx must hold this one
// row and nothing else.
TEST_F(ColumnLimitsOfSaves, AGoodsItemSavedWithTextsBeyondTheLimitsKeepsThemCut)
{
    goods::GoodsForm f;
    f.bh = QString(100, QLatin1Char('9'));
    f.spmc = QString(10000, QChar(0x53EF)); // 可
    f.sptm = QString(10000, QLatin1Char('6'));
    f.spgg = QString(60, QLatin1Char('g'));
    f.dw = QString(60, QLatin1Char('d'));
    f.pyjm = QString(60, QLatin1Char('K'));
    f.bz = QString(10000, QLatin1Char('b'));
    const goods::SavedGoods s =
        goods::SaveGoods(db(), goods::GoodsEditMode::Add, QString(), f, QStringLiteral("收银员"));
    EXPECT_EQ(s.bh, f.bh.left(50));
    const QStringList stored{f.bh.left(50), f.spmc.left(50), f.sptm.left(50), f.spgg.left(50),
                             f.dw.left(50), f.pyjm.left(50), f.bz.left(255)};
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select bh, spmc, sptm, spgg, dw, pyjm, bz from kcxx")),
              QStringList{stored.join(QLatin1Char('|'))});
}

// TEST_F takes both fixture and suite name from one class, so the test that needs the helpers of
// PurchaseTest gets a class of its own beside ColumnLimitsOfSaves.
class ColumnLimitsOfDocuments : public zv::test::PurchaseTest
{
};

TEST_F(ColumnLimitsOfDocuments, ASupplierAndAReceiptKeepTheirTextsCut)
{
    const QString longName(10000, QChar(0x7532)); // 甲
    goods::SupplierFields s;
    s.ghsmc = longName;
    s.lxr = longName;
    s.lxdz = QString(10000, QLatin1Char('a'));
    goods::AddSupplier(db(), s);
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select ghsmc, lxr, lxdz from ghsxx")),
              QStringList{longName.left(50) + QLatin1Char('|') + longName.left(50) + QLatin1Char('|') +
                          QString(255, QLatin1Char('a'))});

    // The fixed day matches rkrq and the dates inside the two document numbers.
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    addGoods(QStringLiteral("A"));
    const QString rkid = QStringLiteral("RK202403010001");
    // The receipt's line is put in place before the receipt is saved. Its figures agree with each
    // other: 2 pieces at 3 make 6.
    receiptLine(rkid, QStringLiteral("A"), zv::test::money("3"), 2, zv::test::money("6"));
    goods::PurchaseReceipt r;
    r.rkid = rkid;
    r.fkid = QStringLiteral("FK202403010001");
    r.rkrq = QDate(2024, 3, 1);
    // The receipt names the supplier by the 50 characters that AddSupplier stored, not by the
    // 10000 that were typed.
    r.ghs = longName.left(50);
    r.fkfs = goods::purchasetexts::OnAccount;
    r.bz = QString(10000, QLatin1Char('b'));
    r.computerName = zv::test::Pc;
    goods::SavePurchaseReceipt(db(), r, operatorName());
    EXPECT_EQ(value(QStringLiteral("select bz from rkd where rkid=?"), {rkid}).toString(),
              QString(255, QLatin1Char('b')));
}

// The new number is cut on two separate paths: SaveCardChange stores it, and CardChangeSavedText
// builds its message from the same uncut input. Both have to arrive at the same 50 characters, or
// the message would name a card that is not in hyxx.
TEST_F(ColumnLimitsOfSaves, ANewCardNumberBeyondTheLimitIsStoredAndToldCut)
{
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values "
                                  "('A100', '张三', '可用', '折扣卡', '普通会员')"));
    members::CardChangeInput in;
    in.oldCard = QStringLiteral("A100");
    // Repeats the status that the row above was inserted with.
    in.shownStatus = QStringLiteral("可用");
    in.newCard = QStringLiteral("B") + QString(9999, QLatin1Char('8'));
    in.fee = QStringLiteral("0");
    const members::CardChangeResult r = members::SaveCardChange(db(), folder(), in, QStringLiteral("收银员"));
    ASSERT_FALSE(r.refusal.has_value()) << r.refusal->text.toStdString();
    const QString stored = in.newCard.left(50);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hykh=?"), {stored}).toInt(), 1);
    EXPECT_TRUE(members::CardChangeSavedText(QStringLiteral("张三"), in)
                    .contains(QStringLiteral("〖") + stored + QStringLiteral("〗")));
}

// Names and texts of the maintenance windows: each save writes its row with the
// text kept within the column, a character never halved, and never fails.
TEST_F(ColumnLimitsOfSaves, EveryMaintenanceSaveKeepsItsTextsCut)
{
    const QString smile = QStringLiteral("\U0001F600");
    // The 50th and the 255th unit would be the first half of a smile.
    const auto typed = [&](int limit, QChar c) { return QString(limit - 1, c) + smile.repeated(20); };
    // With a limit of 50, typed() gives 49 single units and 40 units of smiles, 89 in all, and
    // kept() the 49 in front. With 255 it is 294 and 254. The kept text is therefore one short of
    // the limit, which a plain cut by length would not give.
    const auto kept = [&](int limit, QChar c) { return QString(limit - 1, c); };
    // Two characters tell the texts apart where a row is written twice: the rename and the gift
    // change replace one with the other, so the final row shows which write came last.
    const QChar a(0x7532), b(0x4E59); // 甲 乙
    const QString shortText = typed(ShortTextLength, a), longText = typed(LongTextLength, a);
    const QString shortKept = kept(ShortTextLength, a), longKept = kept(LongTextLength, a);
    // Decimals beyond the fourth are taken and rounded; the description repeats the text as typed.
    const QString largeAmount = QStringLiteral("1.") + QString(60, QLatin1Char('0'));

    struct Case {
        const char *what;
        // Runs the case's saves. An ASSERT inside it needs a function that returns void, and when
        // it fails it leaves this lambda alone, so the loop still goes on to compare the row.
        std::function<void()> save;
        // The cases share one database, so a query on a table that already has rows leaves those
        // out, by id, by name or by the first character of the new text.
        const char *stored; // the written row's texts
        QStringList expected;
    };
    const Case cases[] = {
        {"goods category",
         [&] { goods::AddCategory(db(), 1, shortText, shortText); },
         "select lb_name, pyjm from splb where id<>1",
         {shortKept, shortKept}},
        {"member group",
         [&] { ASSERT_TRUE(members::AddGroup(db(), shortText, shortText, 1).id > 0); },
         "select fz_name, pyjm from hyfz where id<>1",
         {shortKept, shortKept}},
        {"card level",
         [&] {
             const auto r = members::AddLevel(
                 db(), {shortText, QStringLiteral("0.9"), QStringLiteral("0"), QStringLiteral("100")});
             ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
         },
         "select hyjb from hyjb where hyjb like '甲%'",
         {shortKept}},
        // A description longer than a name is kept whole.
        {"offer",
         [&] {
             // Each amount is 62 characters long, so a description that repeats even one of them
             // is already beyond the 50 of a name. It has to come back whole, while the offer's
             // name in the same row is cut.
             const auto r =
                 points::AddOffer(db(), {shortText, points::OfferKind::SpendToCash, largeAmount, largeAmount});
             ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
         },
         "select yhmc, yhsm from czjcset where yhmc<>'不优惠'",
         {shortKept, points::OfferDescription(points::OfferKind::SpendToCash, largeAmount, largeAmount)}},
        {"reminder",
         [&] {
             members::ReminderInput in;
             in.hykh = QStringLiteral("0000");
             in.kind = static_cast<int>(members::ReminderKind::OneOff);
             in.content = longText;
             in.date = QDate(2024, 6, 1);
             const members::ReminderEncoding e = members::EncodeReminder(in);
             ASSERT_TRUE(e.ok());
             const qint64 id = members::AddReminder(db(), in.hykh, e);
             // This call supplies the text for lxjg, which has the short limit, whereas txnr has
             // the long one. The row is read after both calls, so it shows what the change left
             // behind.
             members::ModifyReminder(db(), id, e, 1, shortText);
         },
         "select txnr, lxjg from sjtx",
         {longKept, shortKept}},
        {"operator",
         [&] {
             ASSERT_EQ(AddOperator(db(), shortText, shortText), AddOperatorResult::Added);
             // Signing in with the same text as typed finds the operator and its password.
             EXPECT_TRUE(CheckOperatorPassword(db(), shortText, shortText));
             // The kept texts sign in just as the typed ones do, so name and password are both
             // reduced to the same 49 units before they are compared.
             EXPECT_TRUE(CheckOperatorPassword(db(), shortKept, shortKept));
             EXPECT_EQ(ChangeOperatorPassword(db(), shortText, shortText, longText, longText),
                       PasswordChangeResult::Changed);
             // The new password is 254 equal characters before its first smile, so its first 50
             // units contain no pair and are kept in full. That makes it one character longer than
             // the old password's 49, and the two cannot be confused.
             EXPECT_TRUE(CheckOperatorPassword(db(), shortKept, longText.left(ShortTextLength)));
         },
         "select czy from operator where czy like '甲%'",
         {shortKept}},
        {"field label",
         [&] {
             // False is the result of a rename that went through: the query of this case then
             // finds the new label in new_name.
             EXPECT_FALSE(RenameCustomField(
                 db(), value(QStringLiteral("select id from zdsz where zd='zdy1'")).toLongLong(), shortText));
         },
         "select new_name from zdsz where zd='zdy1'",
         {shortKept}},
        {"unit and size names",
         [&] {
             listtable::AddNamed(db(), QStringLiteral("jldw"), QStringLiteral("dwmc"), shortText);
             const QVariant key =
                 listtable::AddNamed(db(), QStringLiteral("ggdw"), QStringLiteral("ggmc"), typed(ShortTextLength, b));
             // The row starts with the other character and is found by the query only after the
             // rename. A second matching row would show up as a comma in group_concat.
             listtable::RenameRow(db(), QStringLiteral("ggdw"), QStringLiteral("id"), key, QStringLiteral("ggmc"),
                                  shortText);
             // The duplicate test of the next name typed in full sees the stored one.
             EXPECT_EQ(listtable::CountNamed(db(), QStringLiteral("jldw"), QStringLiteral("dwmc"), shortText), 1);
         },
         "select (select group_concat(dwmc) from jldw where dwmc like '甲%'), "
         "(select group_concat(ggmc) from ggdw where ggmc like '甲%')",
         {shortKept, shortKept}},
        {"gift",
         [&] {
             points::GiftInput g{shortText, shortText, shortText, shortText, QStringLiteral("5"), QStringLiteral("10"),
                                 longText};
             const auto added = points::AddGift(db(), g);
             ASSERT_TRUE(added.saved()) << added.refusal->text.toStdString();
             // The same number typed in full again is a duplicate; modified with it, the gift keeps its own.
             EXPECT_FALSE(points::AddGift(db(), g).saved());
             // Only the name changes, so the row read at the end must show the new spmc beside the
             // spid, pyjm, sptm and bz of the first save.
             g.spmc = typed(ShortTextLength, b);
             const auto modified = points::ModifyGift(db(), added.id, g);
             ASSERT_TRUE(modified.saved()) << modified.refusal->text.toStdString();
         },
         "select spid, spmc, pyjm, sptm, bz from dhsp where spid like '甲%'",
         {shortKept, kept(ShortTextLength, b), shortKept, shortKept, longKept}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.save();
        // The whole list is compared, so a missing row or a second one fails as well as a wrong
        // text.
        EXPECT_EQ(zv::test::rowsOf(db(), QString::fromUtf8(c.stored)), QStringList{c.expected.join(QLatin1Char('|'))});
    }
}

} // namespace columnlimits_test
