/*
 * Drives the redemption window and its gift picker through their widgets and checks the resulting
 * database rows. Picked gifts first go to templssp; confirming the picker copies them to jifen as
 * pending lines, with an empty jfid and the batch key in jfid_bak; completing in the main window
 * fills jfid with the time and lowers the member's points and the stock. Message boxes are
 * recorded and can be answered from a queue, while modal dialogs run callbacks that must be queued
 * before the call that opens them. Balances and line totals are stored as points times 10000.
 */
#include "gui/points/jf_to_lp.h"

#include "../../core/points/redemptionfixture.h"
#include "core/util/numbers.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/points/jf_to_lp_select.h"
#include "gui/points/jf_to_lp_select_add.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace jf_to_lp_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

namespace rt = redemptiontexts;

// The cards cover the member states: 1001 and 1002 can redeem, 1003 expires on the day the tests
// run at, 15 January 2024, and 1004 is stopped. The gifts include one without stock.
class RedemptionWindow : public zv::test::RedemptionTest
{
protected:
    void SetUp() override
    {
        RedemptionTest::SetUp();
        addMember({.hykh = QStringLiteral("1001"),
                   .hyxm = QStringLiteral("张三"),
                   .points = QStringLiteral("1000"),
                   .dqrq = QStringLiteral("2030-01-01"),
                   .pyjm = QStringLiteral("ZS")});
        // The stored 1234567 stands for 123.4567, which the window shows rounded as 123.46.
        runQuery(db(), QStringLiteral("update hyxx set ljxf=1234567, xfcs=12, hyfz='VIP组' where hykh='1001'"));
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
        // Inserted directly so that sptm and bz are NULL. The id holds _ and %, which would match
        // other gifts too if a search took them as wildcards.
        runQuery(db(), QStringLiteral("insert into dhsp (spid, spmc, pyjm, sptm, kcsl, dhjf, bz) "
                                      "values ('G_%', '折叠伞', 'ZDS', NULL, 5, 10, NULL)"));
    }

    // Shows a window and waits until it is the active one, so that focus is real.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
        // qWaitFor keeps processing events until the window is active, for at most 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 30000));
    }
    // Enters a card number or pinyin code as a user would, with Return starting the lookup. The
    // box is cleared first, or the new text would be appended to whatever an earlier lookup left
    // there.
    static void lookUp(Tfrmjf_to_lp &w, const QString &text)
    {
        auto *box = child<QLineEdit>(w, "Edthykh");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QString label(QWidget &w, const char *name) { return child<QLabel>(w, name)->text(); }
    // QWidget::focusWidget gives the child that has the focus within its window, even while that
    // window is not the active one; it is null when no child has been given the focus.
    static QString focused(QWidget &w) { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }
    static QStringList column(const DBGridEh *grid, const char *field)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, QString::fromLatin1(field)).toString();
        return out;
    }
    // Finds a gift by its id, because row numbers depend on which gifts are listed and in what
    // order; -1 means it is not in the grid.
    static int rowOf(const DBGridEh *grid, const QString &spid)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, QStringLiteral("spid")).toString() == spid)
                return r;
        return -1;
    }

    // The quantity is text because it is typed into the line dialog's edit box as it stands.
    struct Pick {
        const char *spid;
        const char *quantity;
    };
    // 添加明细: the picker chooses each gift through its line dialog, then closes with 确定.
    static void pickGifts(Tfrmjf_to_lp &w, const QList<Pick> &picks)
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            auto &picker = dynamic_cast<Tfrmjf_to_lp_select &>(d);
            for (const Pick &p : picks) {
                picker.goodsGrid()->setCurrentRow(rowOf(picker.goodsGrid(), QString::fromLatin1(p.spid)));
                // Queued from inside the picker's own callback, because SubMenu_SelectClick below
                // opens the line dialog and does not return until this callback has closed it.
                // That is also why capturing p by reference holds.
                script.next([&](QDialog &line) {
                    child<QLineEdit>(line, "Edtsl")->setText(QString::fromLatin1(p.quantity));
                    click(line, "Btnok");
                });
                picker.SubMenu_SelectClick();
            }
            click(d, "Btnok");
        });
        w.BtnAddSPClick();
    }
    static QString shownBatch(Tfrmjf_to_lp &w) { return label(w, "Lbllpdhid"); }
};

} // namespace

TEST_F(RedemptionWindow, OpensWithAFreshBatchAndLooksMembersUp)
{
    Tfrmjf_to_lp w;
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员积分兑换"));
    EXPECT_FALSE(child<QLabel>(w, "Lbllpdhid")->isVisible());
    // The key is made from the present time and the computer's name, so workstations with
    // different names get different batches even in the same second.
    EXPECT_EQ(w.batch(), PendingKey(QStringLiteral("2024-01-15 10:30:00"), LoadComputerName()));
    EXPECT_EQ(shownBatch(w), w.batch());
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));

    Msg::Recorder rec;
    // Both failed lookups, the empty one and the unknown card, leave the focus in the box, ready
    // for another try.
    lookUp(w, QString());
    lookUp(w, QStringLiteral("9999"));
    EXPECT_EQ(rec.texts(), (QStringList{"请输入会员卡号或拼音简码！", "没有该会员资料！请检查。"}));
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    rec.clear();

    // The lower-case zs finds the member stored with ZS, so the code is matched without regard to
    // case.
    lookUp(w, QStringLiteral("zs"));
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(label(w, "Lblhykh"), QStringLiteral("1001"));
    EXPECT_EQ(label(w, "Lblxm"), QStringLiteral("张三"));
    EXPECT_EQ(label(w, "Lblxb"), QStringLiteral("男"));
    EXPECT_EQ(label(w, "Lblhyzt"), QStringLiteral("可用"));
    EXPECT_EQ(label(w, "Lblhyjf"), QStringLiteral("1000"));
    EXPECT_EQ(label(w, "Lblljxf"), QStringLiteral("123.46"));
    EXPECT_EQ(label(w, "Lblxfcs"), QStringLiteral("12"));
    EXPECT_EQ(label(w, "Lbldqrq"), QStringLiteral("2030-01-01"));
    EXPECT_EQ(label(w, "Lblhyfz"), QStringLiteral("VIP组"));
    EXPECT_EQ(focused(w), QStringLiteral("BtnAddSP"));

    click(w, "Btnclearhyxx");
    EXPECT_EQ(label(w, "Lblhykh"), QString());
    EXPECT_EQ(child<QLineEdit>(w, "Edthykh")->text(), QString());
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
}

TEST_F(RedemptionWindow, RefusalsWithoutAMemberAndForExpiredOrStoppedCards)
{
    Tfrmjf_to_lp w;
    activate(w);
    Msg::Recorder rec;
    ModalScript script;
    // With neither a member nor lines, changing and deleting complain about the empty table, while
    // the other buttons ask for a member.
    for (const char *button : {"BtnAddSP", "BtnEdtSP", "BtnDeleteSP", "BtnPrintSP", "BtnSure", "Btnjifenhistory"})
        click(w, button);
    EXPECT_EQ(rec.texts(), (QStringList{"请输入要兑换商品的会员资料！", "表格内没有要修改的商品明细信息！",
                                        "表格内没有要删除的明细商品！", "请输入要兑换商品的会员资料！",
                                        "请选择要兑换积分的会员！", "没有会员资料，无法查询！"}));

    // The lookup only warns; adding, the voucher and completing refuse. The
    // expiry day itself counts as expired.
    struct Case {
        const char *card;
        QString lookup, add, print, complete;
    };
    const Case cases[] = {
        {"1003", rt::Expired, rt::Expired, rt::ExpiredAgain, rt::ExpiredAgain},
        {"1004", rt::Unusable, rt::Unusable, rt::Unusable, rt::Unusable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        rec.clear();
        lookUp(w, QString::fromLatin1(c.card));
        EXPECT_EQ(label(w, "Lblhykh"), QString::fromLatin1(c.card));
        for (const char *button : {"BtnAddSP", "BtnPrintSP", "BtnSure"})
            click(w, button);
        // Four messages, one from the lookup and one per button: completing stops at its refusal
        // and does not get as far as the confirmation question.
        EXPECT_EQ(rec.texts(), (QStringList{c.lookup, c.add, c.print, c.complete}));
        for (const Msg::Shown &s : rec.shown())
            EXPECT_EQ(s.icon, Msg::Icon::Warning);
    }
    // An empty list shows that the refusals came before a picker, history or preview was opened.
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

TEST_F(RedemptionWindow, PicksGiftsAndSavesThem)
{
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    // Remembered now, because a successful save gives the window a new batch.
    const QString firstBatch = w.batch();
    QSignalSpy redeemed(&w, &Tfrmjf_to_lp::redeemed);
    QSignalSpy panel(&w, &Tfrmjf_to_lp::panelPointsLowered);
    Msg::Recorder rec;

    ModalScript script;
    QStringList seen;
    script.next([&](QDialog &d) {
        auto &picker = dynamic_cast<Tfrmjf_to_lp_select &>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品选择"));
        EXPECT_EQ(child<QCheckBox>(d, "CheckBox1")->text(), QStringLiteral("只显示库存大于0的商品"));
        EXPECT_EQ(column(picker.goodsGrid(), "spid"), (QStringList{"GA", "GB", "GZ", "G_%"}));
        // A gift without stock is refused before its dialog.
        picker.goodsGrid()->setCurrentRow(rowOf(picker.goodsGrid(), QStringLiteral("GZ")));
        picker.SubMenu_SelectClick();
        EXPECT_EQ(rec.texts(), QStringList{"该商品的库存数量为0，暂时不能兑换！"});
        rec.clear();
        // The same gift is picked twice to show that earlier picks already count against stock and
        // points: after 3 of 10 pieces at 100 points, the second dialog offers 7 pieces and 700
        // points.
        for (const char *quantity : {"3", "2"}) {
            picker.goodsGrid()->setCurrentRow(rowOf(picker.goodsGrid(), QStringLiteral("GA")));
            script.next([&, quantity](QDialog &line) {
                EXPECT_EQ(line.windowTitle(), QStringLiteral("选择商品"));
                // The form of arg with several arguments replaces the placeholders in one pass, so
                // a percent sign inside a label's text is not taken for another placeholder.
                seen << QStringLiteral("%1 %2 %3 %4 %5 %6")
                            .arg(label(line, "Lblspid"), label(line, "Lblspmc"), label(line, "Lblbarcode"),
                                 label(line, "Lbldqkc"), label(line, "Lbldhjf"), label(line, "Lblhyjf"));
                EXPECT_EQ(child<QLineEdit>(line, "Edtsl")->text(), QStringLiteral("1"));
                EXPECT_EQ(label(line, "Lblzjf"), QStringLiteral("100"));
                child<QLineEdit>(line, "Edtsl")->setText(QString::fromLatin1(quantity));
                // The total follows the typed quantity before OK is pressed: 3 pieces give 300 and
                // 2 give 200.
                EXPECT_EQ(label(line, "Lblzjf"), QString::number(QByteArray(quantity).toInt() * 100));
                click(line, "Btnok");
            });
            picker.SubMenu_SelectClick();
        }
        // Two lines, never merged.
        EXPECT_EQ(column(picker.pickedGrid(), "sl"), (QStringList{"3", "2"}));
        EXPECT_EQ(picker.pickedGrid()->footerText(4), QStringLiteral("5"));
        EXPECT_EQ(picker.pickedGrid()->footerText(5), QStringLiteral("500"));
        click(d, "Btnok");
    });
    click(w, "BtnAddSP");
    EXPECT_EQ(seen, (QStringList{"GA 小熊玩偶 690001 10 100 1000", "GA 小熊玩偶 690001 7 100 700"}));
    // Confirming the picker empties templssp once its lines are copied, so the next picker does
    // not start with them.
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    EXPECT_EQ(column(w.grid(), "spmc"), (QStringList{"小熊玩偶", "小熊玩偶"}));
    EXPECT_EQ(w.grid()->footerText(4), QStringLiteral("5"));
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("500"));

    click(w, "BtnSure");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要给会员：张三，兑换表格中选中的商品吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("会员积分兑换商品成功！"));
    // The next member starts from nothing, in a batch of its own.
    EXPECT_EQ(label(w, "Lblhykh"), QString());
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // A new key is needed although the clock has not moved: under the old one, later pending lines
    // would share jfid_bak with the lines just saved.
    EXPECT_NE(w.batch(), firstBatch);
    EXPECT_EQ(shownBatch(w), w.batch());
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    // 1000 points less 5 pieces at 100 leave 500, stored as 5000000, and the stock falls from 10
    // to 5.
    EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh='1001'")).toLongLong(), 5000000);
    EXPECT_EQ(value(QStringLiteral("select kcsl from dhsp where spid='GA'")).toInt(), 5);
    // Saving fills jfid with the time but keeps the batch key in jfid_bak, so saved lines can
    // still be traced to their batch.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jfid, hykh, czy, jfid_bak, sl from jifen order by ID")),
              (QStringList{QStringLiteral("2024-01-15 10:30:00|1001|%1|%2|3").arg(operatorName(), firstBatch),
                           QStringLiteral("2024-01-15 10:30:00|1001|%1|%2|2").arg(operatorName(), firstBatch)}));
    ASSERT_EQ(redeemed.size(), 1);
    EXPECT_EQ(redeemed[0][0].toString(), QStringLiteral("1001"));
    EXPECT_EQ(redeemed[0][1].value<Currency>(), Currency::fromInt(500));
    // This window was not opened from the main panel, so the signal meant for the panel stays
    // silent.
    EXPECT_EQ(panel.size(), 0);
}

TEST_F(RedemptionWindow, EqualPointsAreAcceptedOneMoreIsRefused)
{
    // 李四 holds 600 points.
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1002"));
    // Two pieces at 300 points use up the balance exactly.
    pickGifts(w, {{"GB", "2"}});
    // The line goes straight into jifen, past the window. That it tips the total over the balance
    // shows that BtnSure works from the batch's stored lines, not from what the picker last handed
    // over. The refusal also comes before the question.
    const qint64 extra = pend(w.batch(), QStringLiteral("1002"), QStringLiteral("G_%"), 1, 1);
    Msg::Recorder rec;
    click(w, "BtnSure");
    EXPECT_EQ(rec.texts(), QStringList{rt::NotEnoughPoints});
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    runQuery(db(), QStringLiteral("delete from jifen where ID=?"), {extra});
    rec.clear();
    click(w, "BtnSure");
    EXPECT_EQ(rec.texts(), (QStringList{"确实要给会员：李四，兑换表格中选中的商品吗？", rt::Saved}));
    EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh='1002'")).toLongLong(), 0);
}

TEST_F(RedemptionWindow, AFailedSaveLeavesTheLinesShownUnderTheSameBatch)
{
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    pickGifts(w, {{"GA", "2"}, {"GB", "1"}});
    const QString batch = w.batch();
    // The snapshot is taken after picking, so it contains the pending lines. Comparing it after
    // the failed insert into hyjfinfo shows that points, stock and lines were left without a
    // partial booking.
    const QStringList before = redemptionTables();
    failOn(QStringLiteral("before insert on hyjfinfo"));
    Msg::Recorder rec;
    click(w, "BtnSure");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_EQ(redemptionTables(), before);
    // The key has to survive the failure, since it is the link to the pending lines; the retry
    // below completes the same two lines under it.
    EXPECT_EQ(w.batch(), batch);
    EXPECT_EQ(column(w.grid(), "spid"), (QStringList{"GA", "GB"}));
    EXPECT_EQ(label(w, "Lblhykh"), QStringLiteral("1001"));
    stopFailing();
    rec.clear();
    click(w, "BtnSure");
    EXPECT_EQ(rec.texts().last(), rt::Saved);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jifen where jfid_bak=? and jfid<>''"), {batch}).toInt(), 2);
}

TEST_F(RedemptionWindow, FromTheCounterOnlyThePanelsMemberLowersThePanel)
{
    Tfrmjf_to_lp w(RedemptionFromMainPanel::Yes, QStringLiteral("1001"));
    // Created before the window is shown, so that a message raised on opening would be recorded.
    Msg::Recorder rec;
    activate(w);
    // The counter has checked its member: shown without a word.
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(label(w, "Lblhykh"), QStringLiteral("1001"));
    EXPECT_EQ(focused(w), QStringLiteral("BtnAddSP"));
    QSignalSpy panel(&w, &Tfrmjf_to_lp::panelPointsLowered);
    QSignalSpy redeemed(&w, &Tfrmjf_to_lp::redeemed);
    pickGifts(w, {{"GB", "1"}});
    click(w, "BtnSure");
    ASSERT_EQ(panel.size(), 1);
    EXPECT_EQ(panel[0][0].value<Currency>(), Currency::fromInt(300));

    // Another member booked in the same window leaves the panel alone.
    lookUp(w, QStringLiteral("1002"));
    pickGifts(w, {{"GA", "1"}});
    click(w, "BtnSure");
    EXPECT_EQ(redeemed.size(), 2);
    EXPECT_EQ(panel.size(), 1);
    // The sum kept for the panel stays at 300, because the 100 points of the second booking belong
    // to card 1002.
    EXPECT_EQ(w.panelPointsSpent(), Currency::fromInt(300));
}

TEST_F(RedemptionWindow, ClosingWithPendingLinesAsks)
{
    const QString question = QStringLiteral("当前会员兑换商品数据还未保存，是否要保存？");
    // The line of PC9 has the same empty jfid as this window's own pending lines, so the batch key
    // is what must keep closing from saving or deleting it.
    const QString otherBatch = batchAt(moment(), QStringLiteral("PC9"));
    pend(otherBatch, QStringLiteral("1002"), QStringLiteral("GA"), 1, 100);
    // The answers are used in order, first for the closing question and then for the booking's
    // confirmation. With failSave set, texts is not compared; the number of messages and the
    // caption of the last one are checked instead.
    struct Case {
        const char *name;
        QList<Msg::Button> answers;
        bool clearMember = false;
        bool failSave = false;
        bool closes;
        QStringList texts;
        int pendingAfter; // this batch's pending lines
    };
    // Cancel, a missing member, a No to the confirmation and a failed save keep the window open
    // with its line still pending. A completed save and a No to the closing question let it close:
    // the saved line then has a jfid and the discarded one is gone, so neither counts as pending.
    const Case cases[] = {
        {"cancel", {Msg::Button::Cancel}, false, false, false, {question}, 1},
        {"no member", {Msg::Button::Yes}, true, false, false, {question, rt::NoMemberToSave}, 1},
        {"not confirmed",
         {Msg::Button::Yes, Msg::Button::No},
         false,
         false,
         false,
         {question, QStringLiteral("确实要给会员：张三，兑换表格中选中的商品吗？")},
         1},
        {"save fails", {Msg::Button::Yes, Msg::Button::Yes}, false, true, false, {}, 1},
        {"saved",
         {Msg::Button::Yes, Msg::Button::Yes},
         false,
         false,
         true,
         {question, QStringLiteral("确实要给会员：张三，兑换表格中选中的商品吗？"), rt::Saved},
         0},
        {"discarded", {Msg::Button::No}, false, false, true, {question}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfrmjf_to_lp w;
        activate(w);
        lookUp(w, QStringLiteral("1001"));
        pickGifts(w, {{"GA", "1"}});
        // Clearing the member leaves the picked lines in the batch, which is how a batch with
        // lines but no member comes about.
        if (c.clearMember)
            click(w, "Btnclearhyxx");
        // Set after the gift has been picked and lifted right after the click, so that the booking
        // alone runs into the failure.
        if (c.failSave)
            failOn(QStringLiteral("before update on dhsp"));
        Msg::Recorder rec;
        for (Msg::Button b : c.answers)
            rec.answer(b);
        click(w, "BtnClose");
        stopFailing();
        EXPECT_EQ(w.isVisible(), !c.closes);
        if (c.failSave) {
            // The three messages are the closing question, the confirmation and the error.
            ASSERT_EQ(rec.shown().size(), 3);
            EXPECT_EQ(rec.shown()[2].caption, QStringLiteral("错误"));
            EXPECT_EQ(column(w.grid(), "spid"), QStringList{"GA"});
        } else {
            EXPECT_EQ(rec.texts(), c.texts);
        }
        EXPECT_EQ(value(QStringLiteral("select count(*) from jifen where jfid_bak=? and jfid=''"), {w.batch()}).toInt(),
                  c.closes ? 0 : c.pendingAfter);
        // Another workstation's batch is never touched.
        EXPECT_EQ(PendingLineCount(db(), otherBatch), 1);
        // A window that stayed open is closed with No, which discards its line, so the next case
        // does not meet leftovers of this one.
        if (w.isVisible()) {
            Msg::Recorder quiet;
            quiet.answer(Msg::Button::No);
            click(w, "BtnClose");
            EXPECT_FALSE(w.isVisible());
        }
    }
    // Without pending lines the window closes at once.
    Tfrmjf_to_lp w;
    activate(w);
    Msg::Recorder rec;
    click(w, "BtnClose");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_F(RedemptionWindow, LinesAreChangedAndDeletedInTheWindow)
{
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    // 6 pieces at 100 and 1 at 300 take 900 of the 1000 points and leave 100.
    pickGifts(w, {{"GA", "6"}, {"GB", "1"}});
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &line) {
        // When a line is changed, its own 6 pieces are not taken off the stock, so the dialog
        // shows 10 and not 4. The points label does have the line's 600 taken off; those 600 and
        // the remaining 100 together allow this line up to 700.
        EXPECT_EQ(label(line, "Lbldqkc"), QStringLiteral("10"));
        EXPECT_EQ(label(line, "Lblhyjf"), QStringLiteral("100"));
        EXPECT_EQ(label(line, "Lblzjf"), QStringLiteral("600"));
        // Unchanged, the valid line is accepted.
        click(line, "Btnok");
        EXPECT_FALSE(line.isVisible());
    });
    w.grid()->setCurrentRow(0);
    w.BtnEdtSPClick();
    script.next([&](QDialog &line) {
        // The dialog stays open after a refusal. 11 pieces exceed the stock of 10; 8 are in stock
        // but cost 800, above the 700 available to this line. 4 cost 400, which with the other
        // gift's 300 gives the footer total of 700.
        child<QLineEdit>(line, "Edtsl")->setText(QStringLiteral("11"));
        click(line, "Btnok");
        EXPECT_EQ(rec.texts().last(), QStringLiteral("商品兑换数量不能大于库存数量！"));
        child<QLineEdit>(line, "Edtsl")->setText(QStringLiteral("8"));
        click(line, "Btnok");
        EXPECT_EQ(rec.texts().last(), QStringLiteral("兑换的积分超过该会员的当前剩余积分！不能兑换。"));
        child<QLineEdit>(line, "Edtsl")->setText(QStringLiteral("4"));
        click(line, "Btnok");
    });
    w.grid()->setCurrentRow(0);
    w.BtnEdtSPClick();
    EXPECT_EQ(column(w.grid(), "sl"), (QStringList{"4", "1"}));
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("700"));

    rec.clear();
    rec.answer(Msg::Button::Yes);
    w.grid()->setCurrentRow(0);
    click(w, "BtnDeleteSP");
    EXPECT_EQ(rec.texts(), QStringList{"确实要删除当前明细商品？"});
    EXPECT_EQ(column(w.grid(), "spid"), QStringList{"GB"});
    rec.answer(Msg::Button::Yes);
    w.DeleteAllClick();
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // Pending lines already live in jifen, so deleting them in the window has to remove them from
    // that table.
    EXPECT_EQ(count(QStringLiteral("jifen")), 0);
}

TEST_F(RedemptionWindow, TheVoucherShowsTheBatchBeforeItIsSaved)
{
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    Msg::Recorder rec;
    click(w, "BtnPrintSP");
    EXPECT_EQ(rec.texts(), QStringList{"表格内没有要打印的兑换商品！"});
    // With a member but no lines, the next useful step is picking gifts, and the focus moves to
    // that button.
    EXPECT_EQ(focused(w), QStringLiteral("BtnAddSP"));
    pickGifts(w, {{"GA", "2"}, {"GB", "1"}});
    ModalScript script;
    QString title;
    // The title is read inside the callback, while the preview is open; rejecting it lets the
    // click below return.
    script.next([&](QDialog &d) {
        title = d.windowTitle();
        d.reject();
    });
    click(w, "BtnPrintSP");
    EXPECT_EQ(script.shownDialogs(), QStringList{"ReportPreview"});
    EXPECT_EQ(title, QStringLiteral("会员积分兑换"));
    // Nothing saved.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jifen where jfid<>''")).toInt(), 0);

    // Builds the voucher without the preview, from the stored member and the batch's pending
    // lines. The dereference relies on SetUp having added card 1001.
    const RedemptionVoucher v =
        RedemptionVoucherContent(*members::LoadMember(db(), QStringLiteral("1001")), PendingLines(db(), w.batch()),
                                 QStringLiteral("某某商店"), operatorName());
    const ReportTemplate form = RedemptionVoucherForm(v);
    for (const char *name : {"Meo_Name", "Meo_hykh", "Meo_hyname", "Meo_hysex", "Meo_hyzt", "Meo_hyklx", "Meo_hykjb",
                             "Meo_dqrq", "Meo_hyjf", "Meo_ljxf", "Meo_xfcs", "Meo_hyfz", "Meo_jsr", "Meo_Hj"})
        EXPECT_TRUE(form.hasObject(QString::fromLatin1(name))) << name;
    // 2 pieces at 100 and 1 at 300 cost 500, so 500 of the 1000 points remain.
    EXPECT_EQ(form.text(QStringLiteral("Meo_Hj")), QStringLiteral("兑换后，该会员的剩余积分：500"));
    const QString text = form.document()->toPlainText();
    for (const char *shown : {"会员积分兑换", "某某商店", "小熊玩偶", "690001", "保温杯", "兑换总积分", "500"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;

    // More points than the member has: no voucher.
    runQuery(db(), QStringLiteral("update jifen set sl=20, zjf=20000000 where spid='GA'"));
    rec.clear();
    click(w, "BtnPrintSP");
    EXPECT_EQ(rec.texts(), QStringList{rt::NotEnoughPoints});
}

TEST_F(RedemptionWindow, HistoryOpensTheMembersSavedLines)
{
    Tfrmjf_to_lp w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    Msg::Recorder rec;
    pickGifts(w, {{"GA", "1"}});
    // Pending lines are not history yet.
    click(w, "Btnjifenhistory");
    EXPECT_EQ(rec.texts(), QStringList{"没有该会员的积分兑换记录！"});
    click(w, "BtnSure");
    // A pending line of another card, which the history of 1001 has to leave out.
    pend(batchAt(moment(), QStringLiteral("PC9")), QStringLiteral("1002"), QStringLiteral("GB"), 1, 300);
    // The save cleared the member, so the card must be looked up again before its history can be
    // opened.
    lookUp(w, QStringLiteral("1001"));
    ModalScript script;
    QStringList cards;
    script.next([&](QDialog &d) {
        auto &records = dynamic_cast<Tfrmjf_to_lp_search &>(d);
        EXPECT_EQ(records.history(), RedemptionHistoryOfMember::Yes);
        cards = column(records.grid(), "hykh");
        d.reject();
    });
    click(w, "Btnjifenhistory");
    EXPECT_EQ(cards, QStringList{"1001"});
}

TEST_F(RedemptionWindow, TheMenuAndTheMemberListOpenIt)
{
    ModalScript script;
    QString card;
    script.next([&](QDialog &d) {
        EXPECT_EQ(dynamic_cast<Tfrmjf_to_lp &>(d).origin(), RedemptionFromMainPanel::No);
        card = label(d, "Lblhykh");
        d.reject();
    });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmjf_to_lp")));
    EXPECT_EQ(card, QString());
    script.next([&](QDialog &d) {
        card = label(d, "Lblhykh");
        d.reject();
    });
    // The second argument is the card, and the window opens with that member already looked up;
    // the plain target above opens without one.
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmjf_to_lp.ForMember"), {nullptr, QStringLiteral("1002")}));
    EXPECT_EQ(card, QStringLiteral("1002"));
}

// ---------------------------------------------------------------- the picker on its own

// With twenty-four gifts picked, the twenty-fifth is the current line of the
// lower list and shows whole above its footer; 删除当前 deletes that line.
TEST_F(RedemptionWindow, TheGiftPickedLastIsCurrentShownAndDeletedFirst)
{
    // pick writes to templssp directly, so the gift's stock of 0 does not get in the way, and at 0
    // points the lines leave the balance free for the next pick. They must exist before the picker
    // is shown and loads its lists.
    for (int i = 0; i < 24; ++i)
        pick(QStringLiteral("GZ"), 1, 0);
    Tfrmjf_to_lp_select p(batchAt(moment()), QStringLiteral("1001"), Currency::fromInt(1000));
    activate(p);
    DBGridEh *picked = p.pickedGrid();
    ASSERT_EQ(picked->rowCount(), 24);
    ModalScript script;
    script.next([](QDialog &line) { click(line, "Btnok"); });
    p.goodsGrid()->setCurrentRow(rowOf(p.goodsGrid(), QStringLiteral("GA")));
    p.SubMenu_SelectClick();
    ASSERT_EQ(picked->rowCount(), 25);
    // The line added last has the highest ID, which tells it apart from the others.
    const qint64 added = value(QStringLiteral("select max(ID) from templssp")).toLongLong();
    EXPECT_EQ(picked->currentRow(), 24);
    EXPECT_EQ(picked->currentValue(QStringLiteral("ID")).toLongLong(), added);
    // visualRect is in viewport coordinates, so the footer's top is converted by subtracting the
    // viewport's top. QRect::bottom is the last pixel row inside the rectangle: with the footer
    // starting at 200, a line ending at 199 is shown whole.
    const auto shownWhole = [picked](int row) {
        const QWidget *footer = picked->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer->geometry().top() - picked->viewport()->geometry().top();
        const QRect r = picked->visualRect(picked->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    // Scrolling and layout may finish only after further events, so the condition is polled
    // instead of checked once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(24); }, 30000));

    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    // No line is selected beforehand: the deletion has to act on the one that picking left
    // current.
    p.SubMenu_DeleteClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from templssp where ID=?"), {added}).toLongLong(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from templssp")).toLongLong(), 24);
    // Closing with picked lines asks whether to keep them; No drops them and lets the picker
    // close.
    rec.answer(Msg::Button::No);
    p.close();
}

TEST_F(RedemptionWindow, PickerSearchesBoundValuesAndEmptyBoxesRestrictNothing)
{
    Tfrmjf_to_lp_select p(batchAt(moment()), QStringLiteral("1001"), Currency::fromInt(1000));
    activate(p);
    Msg::Recorder rec;
    // Clears the four boxes first, so that a call tests one criterion alone, and returns the ids
    // listed afterwards. A null box name searches with nothing filled in.
    const auto search = [&](const char *box, const char *text) {
        for (const char *name : {"Edtspid", "Edtspmc", "Edtbarcode", "Edtpyjm"})
            child<QLineEdit>(p, name)->clear();
        if (box)
            child<QLineEdit>(p, box)->setText(QString::fromUtf8(text));
        click(p, "Btnsearch");
        return column(p.goodsGrid(), "spid");
    };
    // A search without criteria warns and still lists the gifts, whatever their stock.
    EXPECT_EQ(search(nullptr, ""), (QStringList{"GA", "GB", "GZ", "G_%"}));
    EXPECT_EQ(rec.texts(), QStringList{"请填写查询条件！"});
    // The gift without barcode is found by its name.
    EXPECT_EQ(search("Edtspmc", "伞"), (QStringList{"GZ", "G_%"}));
    // Taken literally, _ and % occur in G_% alone, while as wildcards they would match the other
    // ids as well. The quote two lines below matches no barcode and must not break the statement.
    EXPECT_EQ(search("Edtspid", "_"), QStringList{"G_%"});
    EXPECT_EQ(search("Edtspid", "%"), QStringList{"G_%"});
    EXPECT_EQ(search("Edtbarcode", "'"), QStringList{});
    EXPECT_EQ(search("Edtpyjm", "zd"), QStringList{"G_%"});

    // Only gifts in stock; a search afterwards lists any stock while the box stays ticked.
    child<QCheckBox>(p, "CheckBox1")->setChecked(true);
    EXPECT_EQ(column(p.goodsGrid(), "spid"), (QStringList{"GA", "GB", "G_%"}));
    EXPECT_EQ(search("Edtspmc", "伞"), (QStringList{"GZ", "G_%"}));
    EXPECT_TRUE(child<QCheckBox>(p, "CheckBox1")->isChecked());
    click(p, "Btnclear");
    EXPECT_EQ(child<QLineEdit>(p, "Edtspmc")->text(), QString());
    EXPECT_TRUE(child<QCheckBox>(p, "CheckBox1")->isChecked());
    // Changing the tick reloads the list, and with the boxes empty the four gifts are back.
    child<QCheckBox>(p, "CheckBox1")->setChecked(false);
    EXPECT_EQ(column(p.goodsGrid(), "spid").size(), 4);
    p.reject();
}

TEST_F(RedemptionWindow, PickerClosingKeepsOrDropsItsLinesAndAFailedCopyDuplicatesNothing)
{
    const QString batch = batchAt(moment());
    Tfrmjf_to_lp_select p(batch, QStringLiteral("1001"), Currency::fromInt(1000));
    activate(p);
    // These lines reach templssp after the picker was shown, so FormShow is called again to load
    // them.
    pick(QStringLiteral("GA"), 2, 100);
    pick(QStringLiteral("GB"), 1, 300);
    p.FormShow();
    EXPECT_EQ(p.pickedGrid()->rowCount(), 2);
    Msg::Recorder rec;
    // Cancel keeps both the picker and its lines, which the failing copy below still needs.
    rec.answer(Msg::Button::Cancel);
    click(p, "Btnclose");
    EXPECT_EQ(rec.texts(), QStringList{"表格内所选要兑换的商品是否保存？"});
    EXPECT_TRUE(p.isVisible());

    // The trigger lets GA in and stops at GB. That jifen is empty afterwards means the insert of
    // GA was undone too; otherwise the retry would copy GA a second time.
    failOn(QStringLiteral("before insert on jifen when new.spid='GB'"));
    rec.clear();
    click(p, "Btnok");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(count(QStringLiteral("jifen")), 0);
    EXPECT_EQ(p.pickedGrid()->rowCount(), 2);
    stopFailing();
    click(p, "Btnok");
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.copiedLines(), 2);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, spid, sl, jfid_bak from jifen order by ID")),
              (QStringList{QStringLiteral("1001|GA|2|") + batch, QStringLiteral("1001|GB|1|") + batch}));

    // No discards the picked gifts; OK without any is refused.
    Tfrmjf_to_lp_select q(batch, QStringLiteral("1001"), Currency::fromInt(1000));
    activate(q);
    rec.clear();
    click(q, "Btnok");
    EXPECT_EQ(rec.texts(), QStringList{"还没有选择要兑换的商品，请在第一个表格内双击选取！"});
    pick(QStringLiteral("GA"), 1, 100);
    q.FormShow();
    rec.answer(Msg::Button::No);
    click(q, "Btnclose");
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    // The two lines are those copied by the first picker; discarding picks in the second does not
    // reach jifen, even under the same batch.
    EXPECT_EQ(count(QStringLiteral("jifen")), 2);
}

} // namespace jf_to_lp_test
