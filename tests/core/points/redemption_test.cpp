/*
 * Checks gift redemption from choosing a gift to the saved batch, its points row and its log
 * entry. Picked gifts wait in templssp, CopyChosenGifts moves them to jifen as pending lines under
 * a batch mark, and SaveRedemption stamps those lines and lowers points and stock. A pending line
 * has its mark in jfid_bak and an empty jfid; saving fills jfid and keeps the mark. Many tests
 * compare redemptionTables() before and after a refused or failed call to show that nothing was
 * written. Points are stored scaled by 10000, so 100 points appear as 1000000 in the raw rows.
 */
#include "core/points/redemption.h"

#include "core/members/memberrecord.h"
#include "core/points/recharge.h"
#include "core/util/texts.h"
#include "redemptionfixture.h"

namespace redemption_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

namespace rt = redemptiontexts;

class Redemption : public zv::test::RedemptionTest
{
protected:
    // The figures are chosen for the limits tested below: GA has 10 in stock at 100 points, GB 2
    // at 300, and GZ none. Members 1003 and 1004 hold 900 points each, so when a save refuses them
    // the cause is their expiry date or their state, not a lack of points.
    void SetUp() override
    {
        RedemptionTest::SetUp();
        addMember({.hykh = QStringLiteral("1001"),
                   .hyxm = QStringLiteral("张三"),
                   .points = QStringLiteral("1000"),
                   .pyjm = QStringLiteral("ZS")});
        addMember({.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("李四"), .points = QStringLiteral("600")});
        addMember({.hykh = QStringLiteral("1003"),
                   .hyxm = QStringLiteral("过期"),
                   .points = QStringLiteral("900"),
                   .dqrq = QStringLiteral("2024-01-15")});
        addMember({.hykh = QStringLiteral("1004"),
                   .hyxm = QStringLiteral("停用"),
                   .hyzt = QStringLiteral("停用"),
                   .points = QStringLiteral("900")});
        addGift(QStringLiteral("GA"), QStringLiteral("小熊玩偶"), 10, 100, QStringLiteral("690001"));
        addGift(QStringLiteral("GB"), QStringLiteral("保温杯"), 2, 300);
        addGift(QStringLiteral("GZ"), QStringLiteral("雨伞"), 0, 50);
    }

    // Initialised with the fixture object, before SetUp adds members and gifts. Each test gets a
    // new object, and the mark stays the same throughout a test even if the clock is moved.
    const QString batch = batchAt(moment());

    qint64 stock(const char *spid) const
    {
        return value(QStringLiteral("select kcsl from dhsp where spid=?"), {QString::fromLatin1(spid)}).toLongLong();
    }
    // Reads the stored balance rather than a figure a call returned, so the tests see what was
    // really written.
    Currency points(const char *hykh) const
    {
        return Currency::fromDb(
            value(QStringLiteral("select hyjf from hyxx where hykh=?"), {QString::fromLatin1(hykh)}));
    }
    // Takes whole points; the scaling by 10000 is left to Currency.
    static Currency pts(qint64 n) { return Currency::fromInt(n); }
};

// ---------------------------------------------------------------- batch marks

TEST_F(Redemption, ABatchMarkIsTheMomentAndTheComputerAndIsNeverReused)
{
    EXPECT_EQ(NewRedemptionBatch(db(), moment(), QStringLiteral("PC1")), QStringLiteral("2024-01-15 10:30:00PC1"));
    // Lines carry the mark, pending or saved: a batch begun in the same second moves on.
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    EXPECT_EQ(NewRedemptionBatch(db(), moment(), QStringLiteral("PC1")), QStringLiteral("2024-01-15 10:30:01PC1"));
    // Filling jfid and czy turns the line into a saved one while jfid_bak keeps the mark. With
    // 10:30:00 taken by a saved line and 10:30:01 by a pending one, the next free mark is
    // 10:30:02.
    runQuery(db(), QStringLiteral("update jifen set jfid='2024-01-15 10:30:00', czy='管理员'"));
    pend(batchAt(moment().addSecs(1)), QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    EXPECT_EQ(NewRedemptionBatch(db(), moment(), QStringLiteral("PC1")), QStringLiteral("2024-01-15 10:30:02PC1"));
    // Another workstation in the same second has a mark of its own.
    EXPECT_EQ(NewRedemptionBatch(db(), moment(), QStringLiteral("PC2")), QStringLiteral("2024-01-15 10:30:00PC2"));
}

TEST_F(Redemption, TwoBatchesKeepTheirLinesApart)
{
    const QString other = batchAt(moment(), QStringLiteral("PC2"));
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 2, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    pend(other, QStringLiteral("1002"), QStringLiteral("GA"), 3, 100);

    EXPECT_EQ(PendingLineCount(db(), batch), 2);
    EXPECT_EQ(PendingLineCount(db(), other), 1);
    // Two GA at 100 and one GB at 300 make 500. The three GA of the other workstation are left
    // out, although they are in the same table.
    EXPECT_EQ(BatchPoints(db(), batch), pts(500));
    EXPECT_EQ(BatchQuantity(db(), QStringLiteral("GA"), batch), 2);
    EXPECT_EQ(BatchQuantity(db(), QStringLiteral("GA"), other), 3);

    // Saving one batch leaves the other pending; deleting one leaves the other.
    ASSERT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()).saved());
    EXPECT_EQ(PendingLineCount(db(), batch), 0);
    EXPECT_EQ(PendingLineCount(db(), other), 1);
    // The lines of this mark are saved by now, so deleting the pending batch finds none. The table
    // still holds three rows: two saved and one pending for PC2.
    EXPECT_EQ(DeletePendingBatch(db(), batch), 0);
    EXPECT_EQ(count(QStringLiteral("jifen")), 3);
    EXPECT_EQ(DeletePendingBatch(db(), other), 1);
    EXPECT_EQ(count(QStringLiteral("jifen")), 2);
}

TEST_F(Redemption, AWindowReopenedInTheSameSecondShowsNoLinesOfEarlierBatches)
{
    // The first window saves a batch; the clock has not moved.
    QString first = NewRedemptionBatch(db(), Clock::now(), QStringLiteral("PC1"));
    pend(first, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    ASSERT_TRUE(SaveRedemption(db(), first, QStringLiteral("1001"), operatorName()).saved());
    // Its next batch, and the next window's, show none of the saved lines.
    const QString next = NewRedemptionBatch(db(), Clock::now(), QStringLiteral("PC1"));
    // The clock stands still, so the mark can differ only because the lookup found the saved line
    // and moved on by a second.
    EXPECT_NE(next, first);
    EXPECT_EQ(PendingLineCount(db(), next), 0);
    // Lines a window left behind (the program stopped) do not reappear either.
    pend(next, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    const QString reopened = NewRedemptionBatch(db(), Clock::now(), QStringLiteral("PC1"));
    EXPECT_NE(reopened, next);
    EXPECT_EQ(PendingLineCount(db(), reopened), 0);
    EXPECT_EQ(PendingLines(db(), reopened).size(), 0);
    // Deleting the new batch cannot touch the saved lines of a mark before it.
    EXPECT_EQ(DeletePendingBatch(db(), first), 0);
    // Rows with a filled jfid are the saved ones. The single GA line must survive the delete
    // above, which was given its own mark.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jifen where jfid<>''")).toInt(), 1);
}

// ---------------------------------------------------------------- picker and line dialogs

TEST_F(Redemption, ChoosingAGiftShowsWhatIsLeftOfStockAndPoints)
{
    // Stock 0 is refused; a gift gone from the catalogue counts as none left.
    for (const char *spid : {"GZ", "NONE"}) {
        // A refusal comes before any draft is made, so the draft must not be used when refusal is
        // set.
        const GiftChoice c = ChooseGift(db(), QString::fromLatin1(spid), batch, pts(1000));
        ASSERT_TRUE(c.refusal) << spid;
        EXPECT_EQ(c.refusal->text, QStringLiteral("该商品的库存数量为0，暂时不能兑换！"));
    }
    // pick writes to templssp and takes no batch mark, while pend writes to jifen under one. Both
    // kinds reduce what can still be chosen.
    pick(QStringLiteral("GA"), 3, 100);
    pick(QStringLiteral("GB"), 1, 300);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 4, 100);
    pend(batchAt(moment(), QStringLiteral("PC2")), QStringLiteral("1002"), QStringLiteral("GA"), 2, 100);
    const GiftChoice c = ChooseGift(db(), QStringLiteral("GA"), batch, pts(1000));
    ASSERT_FALSE(c.refusal);
    EXPECT_EQ(c.draft.spmc, QStringLiteral("小熊玩偶"));
    EXPECT_EQ(c.draft.sptm, QStringLiteral("690001"));
    EXPECT_EQ(c.draft.dhjf, 100);
    EXPECT_EQ(c.draft.available, 10 - 3 - 4); // the other workstation's batch does not count
    // The stock figure counts lines of the same gift only, but the points figure counts everything
    // chosen: 300 for picked GA, 300 for picked GB and 400 for pending GA. That leaves 0, and the
    // gift can still be chosen; points are tested when the line is added.
    EXPECT_EQ(c.draft.remaining, pts(1000 - 300 - 300 - 400));
    EXPECT_EQ(c.draft.quantity, 1);
    // Its whole stock picked or pending: the dialog opens on 0 and refuses every quantity.
    pick(QStringLiteral("GB"), 1, 300);
    // With 5000 points on hand, stock is the only limit that can stop this choice. Both units of
    // GB are picked, so 2 - 2 leaves 0.
    const GiftChoice none = ChooseGift(db(), QStringLiteral("GB"), batch, pts(5000));
    ASSERT_FALSE(none.refusal);
    EXPECT_EQ(none.draft.available, 0);
    EXPECT_EQ(AddChosenGift(db(), none.draft, QStringLiteral("1")).refusal->text,
              QStringLiteral("商品兑换数量不能大于库存数量！"));
}

// The checks run in order: empty, zero, malformed, stock, then points. A number too large to hold
// is answered like one with letters in it. Only the points refusal names no field, as all the
// others point to the quantity.
TEST_F(Redemption, AddLineChecks)
{
    struct Case {
        const char *quantity;
        qint64 available;
        qint64 remaining;
        const char *message; // nullptr: accepted
        RefusalIcon icon = RefusalIcon::Information;
        const char *caption = "提示";
        GiftLineField field = GiftLineField::Quantity;
    };
    const Case cases[] = {
        {"", 5, 1000, "商品兑换数量不能为空！"},
        {"0", 5, 1000, "商品兑换数量不能为0！"},
        {"00", 5, 1000, "商品兑换数量不能为0！"},
        {"2a", 5, 1000, "输入的数据不合法！请检查。", RefusalIcon::Error},
        {"99999999999", 5, 1000, "输入的数据不合法！请检查。", RefusalIcon::Error},
        {"6", 5, 1000, "商品兑换数量不能大于库存数量！"},
        {"1", 0, 1000, "商品兑换数量不能大于库存数量！"},
        {"1", -2, 1000, "商品兑换数量不能大于库存数量！"},
        // Points equal to what is left are enough; one unit more is not.
        {"3", 5, 300, nullptr},
        {"4", 5, 300, "会员积分不足，不能兑换该数量的商品！", RefusalIcon::Warning, "提醒", GiftLineField::None},
        {"1", 5, 99, "会员积分不足，不能兑换该数量的商品！", RefusalIcon::Warning, "提醒", GiftLineField::None},
        {" 2 ", 5, 1000, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        // The draft is a real one for GA, but its two limits are replaced by those of the case. A
        // line left by the previous case may still lower the figures read here, which does not
        // matter because both are overwritten.
        GiftLineDraft d = ChooseGift(db(), QStringLiteral("GA"), batch, pts(1000)).draft;
        d.available = c.available;
        d.remaining = pts(c.remaining);
        runQuery(db(), QStringLiteral("delete from templssp"));
        const GiftLineResult r = AddChosenGift(db(), d, QString::fromLatin1(c.quantity));
        if (!c.message) {
            ASSERT_TRUE(r.saved());
            // Blanks around the number are accepted, so the expected quantity is trimmed the same
            // way: " 2 " is stored as 2 with a total of 2000000.
            const qint64 q = QString::fromLatin1(c.quantity).trimmed().toLongLong();
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select ID, spid, spmc, sptm, jhj, sl, zje, spgg, dw from templssp")),
                      QStringList{QStringLiteral("%1|GA|小熊玩偶|690001|1000000|%2|%3|<null>|<null>")
                                      .arg(r.id)
                                      .arg(q)
                                      .arg(q * 1000000)});
            continue;
        }
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.message));
        EXPECT_EQ(r.refusal->icon, c.icon);
        EXPECT_EQ(r.refusal->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    }
}

TEST_F(Redemption, ChoosingTheSameGiftTwiceGivesTwoLines)
{
    GiftLineDraft first = ChooseGift(db(), QStringLiteral("GA"), batch, pts(1000)).draft;
    ASSERT_TRUE(AddChosenGift(db(), first, QStringLiteral("4")).saved());
    const GiftLineDraft second = ChooseGift(db(), QStringLiteral("GA"), batch, pts(1000)).draft;
    // The first line of 4 is already in templssp, which leaves 10 - 4 = 6 units and 1000 - 400 =
    // 600 points. The second line then uses up both exactly.
    EXPECT_EQ(second.available, 6);
    EXPECT_EQ(second.remaining, pts(600));
    ASSERT_TRUE(AddChosenGift(db(), second, QStringLiteral("6")).saved());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, sl from templssp order by ID")),
              (QStringList{QStringLiteral("GA|4"), QStringLiteral("GA|6")}));
    // Lines of the same gift are not merged, neither when picked nor when copied, so the result
    // counts lines and not gifts.
    EXPECT_EQ(CopyChosenGifts(db(), batch, QStringLiteral("1001")), 2);
    // Empty jfid and czy mark the copied lines as pending. The batch is known only from jfid_bak,
    // the last column.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select jfid, hykh, spid, jf, sl, zjf, czy, jfid_bak from jifen order by ID")),
        (QStringList{QStringLiteral("|1001|GA|1000000|4|4000000||") + batch,
                     QStringLiteral("|1001|GA|1000000|6|6000000||") + batch}));
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
}

TEST_F(Redemption, EditLineChecks)
{
    // The batch: GA 6 of stock 10, GB 1 of stock 2 (900 points); picked: GA 2, GB 1 (500 points).
    const qint64 pendingGA = pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 6, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    const qint64 pickedGA = pick(QStringLiteral("GA"), 2, 100);
    pick(QStringLiteral("GB"), 1, 300);

    struct Case {
        const char *name;
        EditPendingGiftLine which;
        const char *quantity;
        qint64 memberPoints;
        const char *message; // nullptr: accepted
        RefusalIcon icon = RefusalIcon::Information;
        const char *caption = "提示";
    };
    // The pending line may grow to 10 - 2 picked = 8 units, so 8 passes the stock test and fails
    // on points: 800 + 300 + 500 = 1600 against 1500. The picked line at 3 needs 300 + 300 picked
    // and 900 pending, which is 1500 against 1499. Each refusal is thus caused by one limit alone.
    const Case cases[] = {
        {"unchanged pending line", EditPendingGiftLine::Yes, "6", 1400, nullptr},
        {"empty", EditPendingGiftLine::Yes, " ", 9999, "商品兑换数量不能为空！"},
        {"zero", EditPendingGiftLine::Yes, "0", 9999, "商品兑换数量不能为0！"},
        {"above the stock", EditPendingGiftLine::Yes, "11", 9999, "商品兑换数量不能大于库存数量！"},
        // 700 + 300 pending + 500 picked = 1500: the line's old 600 is not counted twice.
        {"points just enough", EditPendingGiftLine::Yes, "7", 1500, nullptr},
        {"one unit too many points", EditPendingGiftLine::Yes, "8", 1500,
         "兑换的积分超过该会员的当前剩余积分！不能兑换。", RefusalIcon::Warning},
        // Picked: GA 2 of what the batch leaves (10 - 6 = 4).
        {"picked line within the stock left", EditPendingGiftLine::No, "4", 9999, nullptr},
        {"picked line above the stock left", EditPendingGiftLine::No, "5", 9999, "商品兑换数量不能大于库存数量！"},
        {"picked line points", EditPendingGiftLine::No, "3", 1499, "兑换的积分超过该会员的当前剩余积分！不能兑换。",
         RefusalIcon::Warning},
    };
    const QStringList start = redemptionTables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool pending = c.which == EditPendingGiftLine::Yes;
        // The draft and the save get the same member points. They must agree, because the draft's
        // remaining figure is worked out from them.
        const GiftLineDraft d = pending ? EditPendingLineDraft(db(), pendingGA, batch, pts(c.memberPoints))
                                        : EditPickedGiftDraft(db(), pickedGA, batch, pts(c.memberPoints));
        const GiftLineResult r =
            SaveGiftLineEdit(db(), c.which, d, QString::fromLatin1(c.quantity), batch, pts(c.memberPoints));
        if (!c.message) {
            ASSERT_TRUE(r.saved());
            const qint64 q = QString::fromLatin1(c.quantity).toLongLong();
            const QString table = pending ? QStringLiteral("jifen") : QStringLiteral("templssp");
            const QString total = pending ? QStringLiteral("zjf") : QStringLiteral("zje");
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl, %1 from %2 where ID=%3").arg(total, table).arg(r.id)),
                      QStringList{QStringLiteral("%1|%2").arg(q).arg(q * 1000000)});
        } else {
            ASSERT_TRUE(r.refusal);
            EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.message));
            EXPECT_EQ(r.refusal->icon, c.icon);
            EXPECT_EQ(r.refusal->caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(r.refusal->field, GiftLineField::Quantity);
        }
        // Back to the start for the next case.
        runQuery(db(), QStringLiteral("update jifen set sl=6, zjf=6000000 where ID=?"), {pendingGA});
        runQuery(db(), QStringLiteral("update templssp set sl=2, zje=2000000 where ID=?"), {pickedGA});
        ASSERT_EQ(redemptionTables(), start);
    }
}

TEST_F(Redemption, EditDraftsCountTheOtherKindOfLines)
{
    const qint64 pendingGA = pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 6, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    const qint64 pickedGA = pick(QStringLiteral("GA"), 2, 100);

    // A pending line: the stock less what is picked of it; the points less the batch's.
    const GiftLineDraft p = EditPendingLineDraft(db(), pendingGA, batch, pts(2000));
    EXPECT_EQ(p.available, 10 - 2);
    // The batch's 900 points include the 600 of the line being edited. oldPoints carries that
    // share separately, so that the edit can replace it instead of counting it twice.
    EXPECT_EQ(p.remaining, pts(2000 - 900));
    EXPECT_EQ(p.quantity, 6);
    EXPECT_EQ(p.oldPoints, pts(600));
    EXPECT_EQ(p.dhjf, 100);
    // A picked gift: the stock less the batch's; the points less everything.
    const GiftLineDraft k = EditPickedGiftDraft(db(), pickedGA, batch, pts(2000));
    // Stock is reduced by lines of the other kind only: the picked line's own 2 units are not
    // taken off, nor are the pending line's 6 in the draft before.
    EXPECT_EQ(k.available, 10 - 6);
    EXPECT_EQ(k.remaining, pts(2000 - 900 - 200));
    EXPECT_EQ(k.oldPoints, pts(200));
}

TEST_F(Redemption, SameGiftQuantityOverItsLinesIsCheckedAgainstTheStockLeft)
{
    // Two pending lines of GA (6 + 3 of 10); the member has points enough.
    const qint64 first = pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 6, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 3, 100);
    // Nothing is picked, so the draft offers all 10 units and a quantity of 8 passes the check on
    // the single line. It is the sum with the other line that stops it: 8 + 3 = 11, while 7 + 3 =
    // 10 still fits.
    const GiftLineDraft d = EditPendingLineDraft(db(), first, batch, pts(100000));
    EXPECT_TRUE(SaveGiftLineEdit(db(), EditPendingGiftLine::Yes, d, QStringLiteral("7"), batch, pts(100000)).saved());
    // The draft is the one read before the line was saved with 7. The refusal must leave that 7 in
    // place, which the value read below confirms.
    const GiftLineResult r =
        SaveGiftLineEdit(db(), EditPendingGiftLine::Yes, d, QStringLiteral("8"), batch, pts(100000));
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, QStringLiteral("本次兑换数量与已兑换数量之和不能大于当前库存数量！"));
    EXPECT_EQ(r.refusal->caption, QStringLiteral("提醒"));
    EXPECT_EQ(r.refusal->icon, RefusalIcon::Information);
    EXPECT_EQ(value(QStringLiteral("select sl from jifen where ID=?"), {first}).toInt(), 7);

    // The same among picked gifts.
    runQuery(db(), QStringLiteral("delete from jifen"));
    const qint64 a = pick(QStringLiteral("GA"), 5, 100);
    pick(QStringLiteral("GA"), 4, 100);
    const GiftLineDraft k = EditPickedGiftDraft(db(), a, batch, pts(100000));
    EXPECT_EQ(SaveGiftLineEdit(db(), EditPendingGiftLine::No, k, QStringLiteral("7"), batch, pts(100000)).refusal->text,
              QStringLiteral("本次兑换数量与已兑换数量之和不能大于当前库存数量！"));
    EXPECT_TRUE(SaveGiftLineEdit(db(), EditPendingGiftLine::No, k, QStringLiteral("6"), batch, pts(100000)).saved());
}

// Text that is not a valid quantity gives an empty result instead of 0, so a half-typed entry
// shows no total. Zero is a number here and shows 0, even though a line with it cannot be added.
TEST_F(Redemption, LinePointsFollowTheTypedQuantity)
{
    EXPECT_EQ(LinePointsText(QStringLiteral("3"), 150), QStringLiteral("450"));
    EXPECT_EQ(LinePointsText(QStringLiteral("0"), 150), QStringLiteral("0"));
    EXPECT_EQ(LinePointsText(QStringLiteral(""), 150), QString());
    EXPECT_EQ(LinePointsText(QStringLiteral("x"), 150), QString());
    EXPECT_EQ(LinePointsText(QStringLiteral("-1"), 150), QString());
    // The product is about 4.6e18, which fits in 64 bits, but not once it is scaled by 10000 as
    // stored points are. The result is then nullopt and not a wrapped number.
    EXPECT_EQ(LinePoints(2147483647, 2147483647), std::nullopt);
    EXPECT_EQ(LinePoints(4, 25), std::optional<Currency>(pts(100)));
}

// ---------------------------------------------------------------- copy

TEST_F(Redemption, AFailedCopyCopiesNothingAndATryAgainCopiesEachGiftOnce)
{
    // GB sits between two GA lines so that one insert succeeds before the trigger stops the
    // second. Unchanged tables after the exception then show that the first insert was rolled back
    // too.
    pick(QStringLiteral("GA"), 1, 100);
    pick(QStringLiteral("GB"), 2, 300);
    pick(QStringLiteral("GA"), 3, 100);
    // The second gift cannot be written.
    failOn(QStringLiteral("before insert on jifen when new.spid='GB'"));
    const QStringList before = redemptionTables();
    EXPECT_THROW(CopyChosenGifts(db(), batch, QStringLiteral("1001")), DbError);
    EXPECT_EQ(redemptionTables(), before);
    stopFailing();
    EXPECT_EQ(CopyChosenGifts(db(), batch, QStringLiteral("1001")), 3);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, sl from jifen order by ID")),
              (QStringList{QStringLiteral("GA|1"), QStringLiteral("GB|2"), QStringLiteral("GA|3")}));
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    // Emptying the scratch table is part of the same step.
    pick(QStringLiteral("GA"), 1, 100);
    // Here all inserts work and only the final emptying fails. If the copied line stayed, jifen
    // would hold 4 rows, and a second try would copy the same gift again.
    failOn(QStringLiteral("before delete on templssp"));
    EXPECT_THROW(CopyChosenGifts(db(), batch, QStringLiteral("1001")), DbError);
    EXPECT_EQ(count(QStringLiteral("jifen")), 3);
    EXPECT_EQ(count(QStringLiteral("templssp")), 1);
}

// ---------------------------------------------------------------- save

TEST_F(Redemption, SavingThreeLinesOfOneGift)
{
    // The save happens 75 seconds after the batch began, so the saving time 10:31:15 can be told
    // apart from the 10:30:00 in the mark.
    Clock::setFixed(moment().addSecs(75));
    // Picked for another member; the member shown at saving takes them.
    pend(batch, QStringLiteral("1002"), QStringLiteral("GA"), 1, 100);
    pend(batch, QStringLiteral("1002"), QStringLiteral("GA"), 2, 100);
    pend(batch, QStringLiteral("1002"), QStringLiteral("GA"), 3, 100);
    const RedemptionResult r = SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName());
    // The text after << is evaluated only when the assertion fails, which is when a refusal exists
    // to read from.
    ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    // Three lines hold 1 + 2 + 3 = 6 units. The result counts the lines, while points and stock
    // follow the units.
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.total, pts(600));
    EXPECT_EQ(r.hyxm, QStringLiteral("张三"));
    const QString op = operatorName();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jfid, hykh, czy, jfid_bak, sl, zjf from jifen order by ID")),
              (QStringList{QStringLiteral("2024-01-15 10:31:15|1001|%1|%2|1|1000000").arg(op, batch),
                           QStringLiteral("2024-01-15 10:31:15|1001|%1|%2|2|2000000").arg(op, batch),
                           QStringLiteral("2024-01-15 10:31:15|1001|%1|%2|3|3000000").arg(op, batch)}));
    // The member given to the save pays: 1000 - 600 = 400. Member 1002, whose card the lines
    // carried until now, keeps all 600.
    EXPECT_EQ(points("1001"), pts(400));
    EXPECT_EQ(points("1002"), pts(600));
    EXPECT_EQ(stock("GA"), 4);
    EXPECT_EQ(stock("GB"), 2);
    // One points row of minus the total; the texts count lines, not units.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jfid, jflx, jf, hykh, czy, remark from hyjfinfo")),
              QStringList{QStringLiteral("2024-01-15 10:31:15|减少积分|-6000000|1001|%1|"
                                         "会员积分兑换，兑换商品：3件，扣减【600】个积分")
                              .arg(op)});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo")),
              QStringList{QStringLiteral("2024-01-15 10:31:15|%1|会员〖张三〗兑换商品3件，花费积分：600分").arg(op)});
}

// The lines of a batch and its points row are one moment, also when the
// clock turns midnight while the batch is saved.
TEST_F(Redemption, LinesAndPointsRowCarryOneMoment)
{
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    QDateTime clock(QDate(2024, 1, 15), QTime(23, 59, 58));
    // Every reading moves the clock on by one second, so the first gives 23:59:59 and the second
    // is already midnight of the next day. Code that read the clock once for the lines and again
    // for the points row would store two different times.
    Clock::setSource([&clock] {
        clock = clock.addSecs(1);
        return clock;
    });
    const RedemptionResult r = SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName());
    // The source holds a reference to the local variable clock, so it must be replaced before this
    // function ends. It stands ahead of the ASSERT because a failed one returns at once.
    Clock::setFixed(moment());
    ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    // UNION drops duplicates, so a single row means that both lines and the points row carry the
    // same jfid.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jfid from jifen union select jfid from hyjfinfo")).size(), 1);
}

TEST_F(Redemption, PointsEqualToTheBatchAreEnoughOneMoreIsNot)
{
    // 李四 holds 600 points.
    pend(batch, QStringLiteral("1002"), QStringLiteral("GA"), 3, 100);
    pend(batch, QStringLiteral("1002"), QStringLiteral("GB"), 1, 300);
    const QString other = batchAt(moment(), QStringLiteral("PC2"));
    pend(other, QStringLiteral("1002"), QStringLiteral("GA"), 3, 100);
    pend(other, QStringLiteral("1002"), QStringLiteral("GB"), 1, 300);
    pend(other, QStringLiteral("1002"), QStringLiteral("GZ"), 1, 1);
    const QStringList before = redemptionTables();
    const RedemptionResult refused = SaveRedemption(db(), other, QStringLiteral("1002"), operatorName());
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->text, rt::NotEnoughPoints);
    EXPECT_EQ(refused.refusal->icon, RefusalIcon::Warning);
    EXPECT_EQ(redemptionTables(), before);
    EXPECT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1002"), operatorName()).saved());
    EXPECT_EQ(points("1002"), pts(0));
}

TEST_F(Redemption, TheSaveTestsThePointsStoredNotThoseShown)
{
    // Two GB cost 600 points. That fits the 1000 given in SetUp but not the 500 left after the
    // update below, so the save has to read the balance itself.
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 2, 300);
    // A sale elsewhere spent points after the window showed 1000.
    runQuery(db(), QStringLiteral("update hyxx set hyjf=5000000 where hykh='1001'"));
    const QStringList before = redemptionTables();
    const RedemptionResult r = SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName());
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, rt::NotEnoughPoints);
    EXPECT_EQ(redemptionTables(), before);
}

TEST_F(Redemption, TheSaveRefusesWhatTheWindowRefuses)
{
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    struct Case {
        const char *hykh;
        QString text;
        RefusalIcon icon;
        RedemptionField field;
    };
    // The batch has one valid line costing 100 points, so the member is the only reason for these
    // refusals. The first two send the user back to the card field; the other two name no field
    // because retyping would not help.
    const Case cases[] = {
        {"", rt::NoMemberToSave, RefusalIcon::Information, RedemptionField::Card},
        {"9999", rt::NoMember, RefusalIcon::Information, RedemptionField::Card},
        // The expiry day itself counts as expired.
        {"1003", rt::ExpiredAgain, RefusalIcon::Warning, RedemptionField::None},
        {"1004", rt::Unusable, RefusalIcon::Warning, RedemptionField::None},
    };
    const QStringList before = redemptionTables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hykh);
        const RedemptionResult r = SaveRedemption(db(), batch, QString::fromLatin1(c.hykh), operatorName());
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->icon, c.icon);
        EXPECT_EQ(r.refusal->field, c.field);
    }
    // The member is valid this time and the mark has no lines, so the refusal points to the list
    // of lines instead.
    const RedemptionResult none =
        SaveRedemption(db(), batchAt(moment(), QStringLiteral("PC9")), QStringLiteral("1001"), operatorName());
    ASSERT_TRUE(none.refusal);
    EXPECT_EQ(none.refusal->text, rt::NoLinesToSave);
    EXPECT_EQ(none.refusal->field, RedemptionField::Lines);
    // Compared once after all five refusals, since none of them may write anything.
    EXPECT_EQ(redemptionTables(), before);
}

TEST_F(Redemption, AGiftDeletedMeanwhileLowersNoStock)
{
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 2, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    runQuery(db(), QStringLiteral("delete from dhsp where spid='GA'"));
    // A gift missing from dhsp does not stop the save. Its points are still charged from the line:
    // 1000 - 200 - 300 = 500.
    ASSERT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()).saved());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, kcsl from dhsp order by ID")),
              (QStringList{QStringLiteral("GB|1"), QStringLiteral("GZ|0")}));
    EXPECT_EQ(points("1001"), pts(500));
    // The lines keep the gift as it was picked.
    EXPECT_EQ(value(QStringLiteral("select spmc from jifen where spid='GA'")).toString(), QStringLiteral("小熊玩偶"));
}

TEST_F(Redemption, AFailedCommitLeavesEveryTableAndThePendingLines)
{
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 2, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    const QStringList before = redemptionTables();
    // Each trigger stops the save at a different write. The first one lets the stock of GA change
    // before GB fails, so the comparison also shows that a half-finished stock update is undone.
    for (const char *step : {"before update on dhsp when new.spid='GB'", "before update on hyxx",
                             "before insert on hyjfinfo", "before insert on rzinfo"}) {
        SCOPED_TRACE(step);
        failOn(QString::fromLatin1(step));
        EXPECT_THROW(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()), DbError);
        stopFailing();
        EXPECT_EQ(redemptionTables(), before);
        // Still pending under the same mark: the window shows them again.
        EXPECT_EQ(PendingLines(db(), batch).size(), 2);
    }
    // The same batch can be saved once the cause is gone, without picking the gifts again.
    EXPECT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()).saved());
}

TEST_F(Redemption, DeletingPendingLinesNeverTakesSavedOnes)
{
    const qint64 saved = pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    ASSERT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()).saved());
    // ID and mark both fit this row, yet it has to stay because it is saved. The count of 1 below
    // covers this call and the batch delete together.
    DeletePendingLine(db(), saved, batch);
    EXPECT_EQ(DeletePendingBatch(db(), batch), 0);
    EXPECT_EQ(count(QStringLiteral("jifen")), 1);
    // This line shares its mark with the saved one, so the mark alone cannot decide what may be
    // deleted.
    const qint64 pending = pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    // The ID is right but the mark is not, so the line stays. A window can remove only lines of
    // its own batch.
    DeletePendingLine(db(), pending, QStringLiteral("another batch"));
    EXPECT_EQ(count(QStringLiteral("jifen")), 2);
    DeletePendingLine(db(), pending, batch);
    EXPECT_EQ(count(QStringLiteral("jifen")), 1);
}

TEST_F(Redemption, LookupAndMemberTests)
{
    // Blanks are cut off and the case of the initials is ignored, so " zs " finds ZS. A single Z
    // finds nobody, as initials must match in full.
    EXPECT_EQ(FindRedemptionMember(db(), QStringLiteral(" zs "))->hykh, QStringLiteral("1001"));
    EXPECT_EQ(FindRedemptionMember(db(), QStringLiteral("1002"))->hyxm, QStringLiteral("李四"));
    EXPECT_FALSE(FindRedemptionMember(db(), QStringLiteral("Z")));
    EXPECT_FALSE(FindRedemptionMember(db(), QString()));
    // Initials several members share: the first in table order.
    addMember({.hykh = QStringLiteral("1005"), .hyxm = QStringLiteral("赵四"), .pyjm = QStringLiteral("ZS")});
    EXPECT_EQ(FindRedemptionMember(db(), QStringLiteral("ZS"))->hykh, QStringLiteral("1001"));

    // LoadMember's result is dereferenced without a test, so this may be called only with cards
    // that exist.
    const auto member = [&](const char *card) { return *members::LoadMember(db(), QString::fromLatin1(card)); };
    // Expiry goes by the day: the member is expired from the first second of 2024-01-15 and still
    // valid in the last second of the 14th.
    EXPECT_TRUE(RedemptionMemberExpired(member("1003"), QDateTime(QDate(2024, 1, 15), QTime(0, 0, 1))));
    EXPECT_FALSE(RedemptionMemberExpired(member("1003"), QDateTime(QDate(2024, 1, 14), QTime(23, 59, 59))));
    EXPECT_FALSE(RedemptionMemberExpired(member("1001"), moment()));
    EXPECT_FALSE(RedemptionMemberUsable(member("1004")));
    // Expiry and usability are separate tests. The expired member still counts as usable, so a
    // caller has to ask both.
    EXPECT_TRUE(RedemptionMemberUsable(member("1003")));

    EXPECT_EQ(SavedRedemptionCount(db(), QStringLiteral("1001")), 0);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
    // The pending line is not counted; the figure goes up only with the save.
    EXPECT_EQ(SavedRedemptionCount(db(), QStringLiteral("1001")), 0);
    ASSERT_TRUE(SaveRedemption(db(), batch, QStringLiteral("1001"), operatorName()).saved());
    EXPECT_EQ(SavedRedemptionCount(db(), QStringLiteral("1001")), 1);
}

TEST_F(Redemption, VoucherTextsAndLines)
{
    runQuery(db(), QStringLiteral("update hyxx set ljxf=1234567, xfcs=12, hyfz='VIP组', dqrq='2030-12-31' "
                                  "where hykh='1001'"));
    pend(batch, QStringLiteral("1001"), QStringLiteral("GA"), 2, 100);
    pend(batch, QStringLiteral("1001"), QStringLiteral("GB"), 1, 300);
    // The lines are still pending, so the voucher works out the balance after redemption itself:
    // 1000 - 2 x 100 - 300 = 500, while Meo_hyjf keeps the 1000 from before.
    const RedemptionVoucher v =
        RedemptionVoucherContent(*members::LoadMember(db(), QStringLiteral("1001")), PendingLines(db(), batch),
                                 QStringLiteral("某某商店"), QStringLiteral("小王"));
    QHash<QString, QString> t;
    for (const auto &[name, text] : v.texts)
        t.insert(name, text);
    EXPECT_EQ(t.value(QStringLiteral("Meo_Name")), QStringLiteral("某某商店"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_hykh")), QStringLiteral("1001"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_hyname")), QStringLiteral("张三"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_hyjf")), QStringLiteral("1000"));
    // The stored 1234567 stands for 123.4567 and is rounded to two places.
    EXPECT_EQ(t.value(QStringLiteral("Meo_ljxf")), QStringLiteral("123.46"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_xfcs")), QStringLiteral("12"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_hyfz")), QStringLiteral("VIP组"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_dqrq")), QStringLiteral("2030-12-31"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_jsr")), QStringLiteral("小王"));
    // Units are added up here, 2 + 1 = 3, although the voucher has only two lines.
    EXPECT_EQ(t.value(QStringLiteral("Meo_sumsl")), QStringLiteral("3"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_sumzjf")), QStringLiteral("500"));
    EXPECT_EQ(t.value(QStringLiteral("Meo_Hj")), QStringLiteral("兑换后，该会员的剩余积分：500"));
    ASSERT_EQ(v.lines.size(), 2);
    EXPECT_EQ(v.lines[1].spmc, QStringLiteral("保温杯"));
}

// ---------------------------------------------------------------- a sequence

TEST_F(Redemption, PointsAndGiftStockFollowTheirRowsThroughASequence)
{
    // Points = the points history; gift stock = start - saved redeemed
    // quantities. Checked after each step, refused and failed steps included.
    runQuery(db(), QStringLiteral("update hyxx set hyjf=0"));
    // These must equal the stock SetUp gives the gifts, because every later check subtracts the
    // saved quantities from them. The points start at 0 instead, since the balances from SetUp
    // have no rows in hyjfinfo to match.
    const QHash<QString, qint64> start = {
        {QStringLiteral("GA"), 10}, {QStringLiteral("GB"), 2}, {QStringLiteral("GZ"), 0}};
    // The points test compares raw stored integers, so no rounding can hide a difference. The
    // stock test adds up only lines with a filled jfid, so pending lines must leave the stock as
    // it was.
    const auto consistent = [&](const char *step) {
        SCOPED_TRACE(step);
        for (const char *card : {"1001", "1002"}) {
            const QString c = QString::fromLatin1(card);
            EXPECT_EQ(
                value(QStringLiteral("select hyjf from hyxx where hykh=?"), {c}).toLongLong(),
                value(QStringLiteral("select coalesce(sum(jf), 0) from hyjfinfo where hykh=?"), {c}).toLongLong());
        }
        for (auto it = start.begin(); it != start.end(); ++it)
            EXPECT_EQ(stock(it.key().toLatin1().constData()),
                      it.value() - value(QStringLiteral("select coalesce(sum(sl), 0) from jifen where spid=? and "
                                                        "jfid<>''"),
                                         {it.key()})
                                       .toLongLong());
    };
    const auto recharge = [&](const char *card, const char *amount) {
        const RechargeResult r = SaveRecharge(
            db(), {QString::fromLatin1(card), QString::fromLatin1(amount), QStringLiteral("1"), QString(), false},
            operatorName());
        // A failed ASSERT leaves only this lambda. The test goes on, and the consistency check
        // after it still runs.
        ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    };
    const auto redeem = [&](const QString &b, const char *card) {
        return SaveRedemption(db(), b, QString::fromLatin1(card), operatorName());
    };

    consistent("start");
    recharge("1001", "500");
    recharge("1002", "300");
    consistent("recharges earning points");

    // 张三 redeems 2 GA and 1 GB (500 points) through the picker.
    const QString b1 = NewRedemptionBatch(db(), Clock::now(), QStringLiteral("PC1"));
    // The second choice sees the first pick: 500 - 200 leaves 300 points, just enough for one GB.
    // The results are not tested here, but a missing line would show in the count of 2 copied
    // below.
    AddChosenGift(db(), ChooseGift(db(), QStringLiteral("GA"), b1, pts(500)).draft, QStringLiteral("2"));
    AddChosenGift(db(), ChooseGift(db(), QStringLiteral("GB"), b1, pts(500)).draft, QStringLiteral("1"));
    ASSERT_EQ(CopyChosenGifts(db(), b1, QStringLiteral("1001")), 2);
    consistent("lines pending");
    ASSERT_TRUE(redeem(b1, "1001").saved());
    consistent("first redemption");

    // 李四 cannot take 4 GA with 300 points; the lines stay pending.
    const QString b2 = NewRedemptionBatch(db(), Clock::now(), QStringLiteral("PC1"));
    // The clock has not moved, so the mark differs only because the saved lines occupy the first
    // one.
    ASSERT_NE(b2, b1);
    pend(b2, QStringLiteral("1002"), QStringLiteral("GA"), 4, 100);
    ASSERT_TRUE(redeem(b2, "1002").refusal);
    consistent("refused redemption");

    // Down to 3, but the points row cannot be written: nothing changes.
    const qint64 line = PendingLines(db(), b2).first().id;
    ASSERT_TRUE(SaveGiftLineEdit(db(), EditPendingGiftLine::Yes, EditPendingLineDraft(db(), line, b2, pts(300)),
                                 QStringLiteral("3"), b2, pts(300))
                    .saved());
    failOn(QStringLiteral("before insert on hyjfinfo"));
    EXPECT_THROW(redeem(b2, "1002"), DbError);
    stopFailing();
    consistent("failed redemption");

    ASSERT_TRUE(redeem(b2, "1002").saved());
    consistent("second redemption");
    recharge("1002", "100");
    consistent("recharge after redeeming");
    // Member 1001 earned 500 and spent 500. Member 1002 earned 300, spent 300 and earned another
    // 100. GA went down by 2 and 3 from 10, and GB by 1 from 2; the refused and the failed attempt
    // took nothing.
    EXPECT_EQ(points("1001"), pts(0));
    EXPECT_EQ(points("1002"), pts(100));
    EXPECT_EQ(stock("GA"), 5);
    EXPECT_EQ(stock("GB"), 1);
}

} // namespace

} // namespace redemption_test
