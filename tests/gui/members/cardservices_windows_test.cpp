/*
 * Operates the member windows for status, loss report, card change and money transfer through
 * their boxes and buttons, then compares messages, focus, stored rows and log texts. The base
 * fixture supplies members with different card types and states. Windows are tried on their own,
 * where the member is looked up by hand, and from the member list or the main window, where the
 * changed row has to show in the grid. A ModalScript takes its queued steps in the order the
 * dialogs open, which matters where one dialog opens another. Two tests make an insert fail to
 * check that a broken booking leaves nothing behind.
 */
#include "../../core/members/memberlistfixture.h"
#include "core/util/clock.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/app/main.h"
#include "gui/members/guashi_pass.h"
#include "gui/members/hygl.h"
#include "gui/members/hyhk_bk.h"
#include "gui/members/hyzt_set.h"
#include "gui/members/hyzz.h"
#include "gui/members/inputpass.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberview.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/mainviews.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace cardservices_windows_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// The members of the list fixture: A001 stored value 50 (usable, no
// password), A002 count card lost, A003 discount card stopped, A004 stored
// value 1.2345 (expired), A005 count card usable, and the walk-in member.
class CardWindows : public zv::test::MemberListAtNoon
{
protected:
    // The base creates the members that D9 joins, so it runs first. Amounts are kept in
    // ten-thousandths, and the 125000 of D9 later shows as 12.5 points. The quote, percent sign
    // and underscore in its name would upset a statement that pasted it in as it is or used it as
    // a LIKE pattern.
    void SetUp() override
    {
        MemberListAtNoon::SetUp();
        // A usable discount card.
        member({"D9", "折'扣%_", "ZK", "男", "可用", "折扣卡", "金卡", "", "", ""}, {125000, 0, 0, 0, 0, 0});
    }

    // The focus checks that follow need an active window. The ASSERT returns only from this
    // helper, so on a failure the calling test still goes on.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Return starts the lookup. An empty text sends Return alone and so tries the empty box. The
    // old text is cleared first, or the next one would be added to it.
    static void lookUp(QWidget &w, const QString &text)
    {
        auto *box = child<QLineEdit>(w, "Edthykh");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Sends keystrokes, because setText would bypass the box's key handling. No Return follows, so
    // the caller chooses how to confirm.
    static void type(QWidget &w, const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(w, box);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static QString text(QWidget &w, const char *label) { return child<QLabel>(w, label)->text(); }
    static QString focused(QWidget &w) { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }
    static void press(QWidget &w, const char *button) { child<QPushButton>(w, button)->click(); }
    // The column name is put into the statement text because it cannot be bound. The card number
    // is bound, so a number such as N'1 works with its quote.
    QString stored(const char *card, const char *column) const
    {
        return value(QStringLiteral("select %1 from hyxx where hykh=?").arg(QLatin1String(column)),
                     {QString::fromUtf8(card)})
            .toString();
    }
    // Sorted by id, so the oldest entry comes first and value(1) is the second one logged.
    QStringList logTexts() const { return rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")); }
    // Finds the row by card number, so the tests do not depend on how the list is sorted. If the
    // card is missing, the failure is recorded and the current row stays as it was.
    static void selectCard(DBGridEh &grid, const char *card)
    {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == QString::fromUtf8(card)) {
                grid.setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << card;
    }
    // Triggers the menu action by its object name without opening the menu. If the action opens a
    // modal dialog, the call returns only after that has closed, so the script's step must be
    // queued before.
    static void trigger(QWidget &w, const char *action)
    {
        QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
};

// ---------------------------------------------------------------- status window

TEST_F(CardWindows, StatusWindowLooksUpChecksAndSaves)
{
    Tfrmhyzt_set w;
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员状态设置"));
    auto *choice = child<QComboBox>(w, "Cmbzhuangtai");
    ASSERT_EQ(choice->count(), 4);
    EXPECT_EQ(choice->itemText(1), QStringLiteral("解除挂失"));
    EXPECT_EQ(choice->currentIndex(), -1);
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));

    Msg::Recorder rec;
    // Three refusals in a row, each adding one message: saving without a member, looking up an
    // empty text, and looking up one that fits nobody. The last holds a quote and LIKE wildcards
    // and must end as not found, neither as an SQL error nor as a hit.
    press(w, "BtnSave");
    lookUp(w, QString());
    lookUp(w, QStringLiteral("O'%_"));
    EXPECT_EQ(rec.texts(), (QStringList{"请先选择要设置状态的会员资料！", "请输入会员卡号或拼音简码！",
                                        "没有该会员资料！请检查。"}));
    EXPECT_EQ(child<QLineEdit>(w, "Edthykh")->text(), QString());
    rec.clear();
    // The walk-in member is refused by the lookup itself, so its number does not get into Lblhykh.
    lookUp(w, QStringLiteral("0000"));
    EXPECT_EQ(rec.texts(), QStringList{"“无卡客户”是系统默认客户，不能设置会员的状态！"});
    EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Warning);
    EXPECT_EQ(text(w, "Lblhykh"), QString());

    rec.clear();
    lookUp(w, QStringLiteral("on"));
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("A001"));
    EXPECT_EQ(text(w, "Lblhyname"), QStringLiteral("O'Neil"));
    EXPECT_EQ(text(w, "Lblhyfz"), QStringLiteral("O'Neil组"));
    EXPECT_EQ(text(w, "Label3"), QStringLiteral("卡内余额："));
    // Only the card value's caption changes; the name keeps its own.
    QStringList captions;
    for (const QLabel *l : w.findChildren<QLabel *>())
        captions << l->text();
    EXPECT_EQ(captions.count(QStringLiteral("会员姓名：")), 1);
    EXPECT_EQ(captions.count(QStringLiteral("卡内余额：")), 1);
    // The card value of 500000 drops its empty decimals and reads 50, while Lblljxf keeps two.
    EXPECT_EQ(text(w, "Lblhyjf"), QStringLiteral("50"));
    EXPECT_EQ(text(w, "Lblljxf"), QStringLiteral("100.00"));
    EXPECT_EQ(focused(w), QStringLiteral("Cmbzhuangtai"));

    struct Case {
        int index;
        const char *message;
    };
    // Index -1 is no choice. Index 3 is 可用, the status the card already has, and 1 is 解除挂失, which
    // fits only a lost card. Each is refused with a single message, before the question that a
    // valid choice brings up.
    for (const Case &c : {Case{-1, "请先选择要设置的会员状态！"}, Case{3, "该会员状态已经是“可用”状态下！"},
                          Case{1, "该会员状态已经是“可用”状态下，不能解除挂失！"}}) {
        rec.clear();
        choice->setCurrentIndex(c.index);
        press(w, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focused(w), QStringLiteral("Cmbzhuangtai"));
    }

    // No keeps everything; Yes saves, tells and clears the window for the next member.
    choice->setCurrentIndex(0);
    rec.clear();
    rec.answer(Msg::Button::No);
    press(w, "BtnSave");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown().first().text, QStringLiteral("确实要将会员〖O'Neil〗的状态设置为【挂失】吗？"));
    EXPECT_EQ(rec.shown().first().caption, QStringLiteral("设置会员状态"));
    EXPECT_EQ(stored("A001", "hyzt"), QStringLiteral("可用"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("会员状态设置成功！"));
    EXPECT_EQ(stored("A001", "hyzt"), QStringLiteral("挂失"));
    EXPECT_EQ(logTexts(), QStringList{"会员〖O'Neil〗状态由原来“可用”设置成为“挂失”"});
    EXPECT_TRUE(w.saved());
    EXPECT_EQ(text(w, "Lblhykh"), QString());
    EXPECT_EQ(choice->currentIndex(), -1);
    EXPECT_EQ(choice->count(), 4);
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
}

TEST_F(CardWindows, StatusFromTheListChangesTheListsRow)
{
    setAllRights(1);
    Tfrmhygl list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    selectCard(*list.grid(), "A002");
    ModalScript script;
    script.next([](QDialog &w) {
        // The list hands over its selected member, so the window opens filled in, the search is
        // locked and the focus starts at the status box.
        EXPECT_TRUE(child<QLineEdit>(w, "Edthykh")->isReadOnly());
        EXPECT_FALSE(child<QToolButton>(w, "Btnsearch")->isEnabled());
        EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("A002"));
        EXPECT_EQ(text(w, "Lblhyzt"), QStringLiteral("挂失"));
        EXPECT_EQ(text(w, "Label3"), QStringLiteral("剩余次数："));
        EXPECT_EQ(text(w, "Lblhyjf"), QStringLiteral("10"));
        EXPECT_EQ(focused(w), QStringLiteral("Cmbzhuangtai"));
        child<QComboBox>(w, "Cmbzhuangtai")->setCurrentIndex(1);
        // No answer is queued, so the question takes its default button, and the save goes through
        // on that.
        Msg::Recorder rec;
        press(w, "BtnSave");
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("会员状态设置成功！"));
    });
    trigger(list, "popmenu_hyztset");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyzt_set"});
    // Choosing 解除挂失 stores 可用 on the card, while the log entry keeps the wording of the choice.
    EXPECT_EQ(stored("A002", "hyzt"), QStringLiteral("可用"));
    EXPECT_EQ(logTexts(), QStringList{"会员〖100%_张〗状态由原来“挂失”设置成为“解除挂失”"});
    EXPECT_EQ(list.grid()->currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A002"));
    EXPECT_EQ(list.grid()->currentValue(QStringLiteral("hyzt")).toString(), QStringLiteral("可用"));
}

// ---------------------------------------------------------------- loss report

class LossInMemberView : public CardWindows
{
protected:
    // Rights and password are in the database before the main window is built. BtnhyglClick opens
    // the member view, which is then fetched as the Members content. The doubled quote is SQL
    // escaping: the password itself is p'w%_.
    void SetUp() override
    {
        CardWindows::SetUp();
        setAllRights(1);
        runQuery(db(), QStringLiteral("update hyxx set hypass='p''w%_' where hykh='A001'"));
        m_main = std::make_unique<TfrmMain>();
        m_main->BtnhyglClick();
        m_view = qobject_cast<MemberView *>(m_main->viewContent(MainView::Members));
        ASSERT_TRUE(m_view);
    }
    // The main window is destroyed before the base fixture is torn down, so that no window
    // outlives the database it works on.
    void TearDown() override
    {
        m_main.reset();
        CardWindows::TearDown();
    }
    QString shownStatus() const { return m_view->grid()->currentValue(QStringLiteral("hyzt")).toString(); }
    std::unique_ptr<TfrmMain> m_main;
    // Points into the main window's content, so use it only while m_main is alive.
    MemberView *m_view = nullptr;
};

TEST_F(LossInMemberView, CardThatHoldsValueAsksItsPassword)
{
    selectCard(*m_view->grid(), "A001");
    {
        ModalScript script;
        script.next([](QDialog &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("会员挂失"));
            EXPECT_EQ(child<QLineEdit>(w, "Edthykh")->text(), QStringLiteral("A001"));
            EXPECT_TRUE(child<QLineEdit>(w, "Edthykh")->isReadOnly());
            EXPECT_EQ(child<QLineEdit>(w, "Edthyname")->text(), QStringLiteral("O'Neil"));
            EXPECT_EQ(child<QLineEdit>(w, "Edtpass")->echoMode(), QLineEdit::Password);
            Msg::Recorder rec;
            // Upper and lower case count in a password: the capital P and W are refused. The
            // dialog stays open with the focus back in the box for another try.
            type(w, "Edtpass", QStringLiteral("P'W%_"));
            press(w, "Btnok");
            EXPECT_EQ(rec.texts(), QStringList{"会员密码错误，不能办理！"});
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(focused(w), QStringLiteral("Edtpass"));
            rec.clear();
            type(w, "Edtpass", QStringLiteral("p'w%_"));
            QTest::keyClick(child<QLineEdit>(w, "Edtpass"), Qt::Key_Return);
            ASSERT_EQ(rec.shown().size(), 1);
            EXPECT_EQ(rec.shown().first().text, QStringLiteral("会员挂失办理成功！"));
            EXPECT_EQ(rec.shown().first().caption, QStringLiteral("提醒"));
            EXPECT_FALSE(w.isVisible());
        });
        trigger(*m_view, "pop_hykgs");
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmguashi_pass"});
    }
    EXPECT_EQ(stored("A001", "hyzt"), QStringLiteral("挂失"));
    EXPECT_EQ(shownStatus(), QStringLiteral("挂失"));
    EXPECT_EQ(logTexts(), QStringList{"办理了会员〖O'Neil〗挂失"});

    // Reported again: refused before any window; cancelled through the same dialog.
    {
        // Nothing is queued for the first trigger, as the card is already lost and the refusal
        // comes as a plain message. The step is added only for the cancellation, and the single
        // name in shownDialogs confirms that the first trigger opened no dialog.
        ModalScript script;
        Msg::Recorder rec;
        trigger(*m_view, "pop_hykgs");
        EXPECT_EQ(rec.texts(), QStringList{"该会员已经挂失了！"});
        script.next([](QDialog &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("取消挂失"));
            type(w, "Edtpass", QStringLiteral("p'w%_"));
            press(w, "Btnok");
        });
        rec.clear();
        trigger(*m_view, "pop_unguashi");
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmguashi_pass"});
        EXPECT_EQ(rec.texts(), QStringList{"取消挂失办理成功！"});
    }
    EXPECT_EQ(shownStatus(), QStringLiteral("可用"));
    EXPECT_EQ(logTexts().value(1), QStringLiteral("取消了会员〖O'Neil〗的挂失"));
}

TEST_F(LossInMemberView, DiscountCardIsOnlyConfirmed)
{
    selectCard(*m_view->grid(), "D9");
    ModalScript script;
    Msg::Recorder rec;
    rec.answer(Msg::Button::No);
    trigger(*m_view, "pop_hykgs");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown().first().text, QStringLiteral("会员〖折'扣%_〗要挂失吗？"));
    EXPECT_EQ(rec.shown().first().caption, QStringLiteral("会员挂失"));
    EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Question);
    EXPECT_EQ(stored("D9", "hyzt"), QStringLiteral("可用"));
    EXPECT_TRUE(logTexts().isEmpty());

    rec.clear();
    rec.answer(Msg::Button::Yes);
    trigger(*m_view, "pop_hykgs");
    EXPECT_EQ(stored("D9", "hyzt"), QStringLiteral("挂失"));
    EXPECT_EQ(shownStatus(), QStringLiteral("挂失"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    trigger(*m_view, "pop_unguashi");
    // One text only: for a discount card the question is not followed by a message of success.
    EXPECT_EQ(rec.texts(), QStringList{"要取消会员〖折'扣%_〗挂失吗？"});
    EXPECT_EQ(rec.shown().first().caption, QStringLiteral("取消挂失"));
    EXPECT_EQ(shownStatus(), QStringLiteral("可用"));
    EXPECT_EQ(logTexts(), (QStringList{"办理了会员〖折'扣%_〗挂失", "取消了会员〖折'扣%_〗的挂失"}));
    // No password dialog was ever shown for it.
    EXPECT_TRUE(script.shownDialogs().isEmpty());

    rec.clear();
    trigger(*m_view, "pop_unguashi");
    EXPECT_EQ(rec.texts(), QStringList{"该会员卡没有挂失！"});
}

TEST_F(LossInMemberView, TransferFromTheMenuShowsTheNewBalancesInTheView)
{
    selectCard(*m_view->grid(), "A004");
    ModalScript script;
    // Saving with the right password opens the transfer window from within the password window.
    // The second step therefore runs while the first is still inside its press, and the two must
    // be queued in this order.
    script.next([](QDialog &password) {
        lookUp(password, QStringLiteral("A001"));
        type(password, "Edtpass", QStringLiteral("p'w%_"));
        press(password, "BtnSave");
    });
    script.next([](QDialog &transfer) {
        lookUp(transfer, QStringLiteral("A004"));
        type(transfer, "Edtzrje", QStringLiteral("8"));
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        press(transfer, "Btnok");
    });
    CommandCall call;
    // The call carries the main window, and the balances checked below are read from that window's
    // member view.
    call.main = m_main.get();
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrminputpass"), call));
    EXPECT_EQ(script.shownDialogs(), (QStringList{"frminputpass", "frmhyzz"}));
    selectCard(*m_view->grid(), "A004");
    // An amount of 8 is 80000 in ten-thousandths. A004 goes from 12345 to 92345 and A001 from
    // 500000 to 420000.
    EXPECT_EQ(Currency::fromDb(m_view->grid()->currentValue(QStringLiteral("knye_cs"))), Currency::fromRaw(92345));
    selectCard(*m_view->grid(), "A001");
    EXPECT_EQ(Currency::fromDb(m_view->grid()->currentValue(QStringLiteral("knye_cs"))), Currency::fromRaw(420000));
}

// ---------------------------------------------------------------- card change

TEST_F(CardWindows, CardChangeOfAStoredValueCard)
{
    Tfrmhyhk_bk w;
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员换卡、补卡"));
    // The window has two panels for the new card's data and starts with Panel_zk, the one for
    // discount cards. The lookup decides: stored-value and count cards switch to Panel_czkjck,
    // each panel with its own number and fee boxes.
    EXPECT_FALSE(child<QFrame>(w, "Panel_zk")->isHidden());
    EXPECT_TRUE(child<QFrame>(w, "Panel_czkjck")->isHidden());
    EXPECT_EQ(child<QLineEdit>(w, "Edtgbf")->text(), QStringLiteral("0"));

    lookUp(w, QStringLiteral("A001"));
    EXPECT_TRUE(child<QFrame>(w, "Panel_zk")->isHidden());
    EXPECT_FALSE(child<QFrame>(w, "Panel_czkjck")->isHidden());
    EXPECT_EQ(text(w, "Label18"), QStringLiteral("卡内余额："));
    EXPECT_EQ(text(w, "Lblhyjf"), QStringLiteral("50"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtgbf_czkjck")->text(), QStringLiteral("0"));
    EXPECT_EQ(focused(w), QStringLiteral("Edtnewhykh_czkjck"));

    Msg::Recorder rec;
    struct Step {
        const char *newCard;
        const char *newPass;
        const char *confirm;
        const char *message;
        const char *caption;
        const char *focus;
    };
    // Each step gets one check further than the one before: no number, a number in use, then two
    // passwords that differ. a003 is refused because A003 exists, so the case of a card number
    // makes no difference.
    const Step steps[] = {
        {"", "", "", "请填写新会员卡号！", "提示", "Edtnewhykh_czkjck"},
        {"a003", "", "", "新会员卡号【a003】已经在会员库中启用，请重新填写！", "会员卡号已启用", "Edtnewhykh_czkjck"},
        {"N'1", "a", "b", "新卡的密码两次输入的不一样！", "提醒", "Edtnewpass"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message);
        rec.clear();
        child<QLineEdit>(w, "Edtnewhykh_czkjck")->setText(QString::fromUtf8(s.newCard));
        child<QLineEdit>(w, "Edtnewpass")->setText(QString::fromUtf8(s.newPass));
        child<QLineEdit>(w, "Edtcomfirmpass")->setText(QString::fromUtf8(s.confirm));
        press(w, "BtnSave");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown().first().text, QString::fromUtf8(s.message));
        EXPECT_EQ(rec.shown().first().caption, QString::fromUtf8(s.caption));
        EXPECT_EQ(focused(w), QString::fromUtf8(s.focus));
    }
    EXPECT_EQ(count(QStringLiteral("szjl")), 0);

    // The new number is not entered again: N'1 is still in its box from the last refused step.
    type(w, "Edtgbf_czkjck", QStringLiteral("5"));
    child<QLineEdit>(w, "Edtnewpass")->setText(QStringLiteral("n%"));
    child<QLineEdit>(w, "Edtcomfirmpass")->setText(QStringLiteral("n%"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts(), (QStringList{"会员【O'Neil】原卡号《A001》，新卡号《N'1》，收工本费〖5〗元，是否确认？",
                                        "会员【O'Neil】更换的新会员卡号为〖N'1〗，收取工本费〖5〗元！"}));
    EXPECT_EQ(stored("N'1", "hypass"), QStringLiteral("n%"));
    // The new card takes over the whole balance, 500000 for 50. The fee of 5 is not taken from it
    // but booked as income of 50000 in szjl.
    EXPECT_EQ(stored("N'1", "knye_cs"), QStringLiteral("500000"));
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select szxm, szlx, srje, bz from szjl")),
        QStringList{"会员卡工本费|收入|50000|会员【O'Neil】换卡或补卡，原卡号《A001》，新卡号《N'1》，收工本费：5元"});
    EXPECT_EQ(w.savedCard(), QStringLiteral("N'1"));
    // Cleared for the next member; the panel stays.
    EXPECT_EQ(text(w, "Lblhykh"), QString());
    EXPECT_EQ(child<QLineEdit>(w, "Edtnewhykh_czkjck")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(w, "Edtgbf_czkjck")->text(), QStringLiteral("0"));
    EXPECT_FALSE(child<QFrame>(w, "Panel_czkjck")->isHidden());
}

TEST_F(CardWindows, CardChangeRefusesALostCardAndAnOldNumberStillInTheHistory)
{
    // No member has the number OLD9, only this recharge row. It still has to count as used, or a
    // new card with that number would take on a history that is not its own.
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh) values ('x', 'OLD9')"));
    Tfrmhyhk_bk w;
    activate(w);
    Msg::Recorder rec;
    lookUp(w, QStringLiteral("A002"));
    child<QLineEdit>(w, "Edtnewhykh_czkjck")->setText(QStringLiteral("N2"));
    // The lost card passes the lookup and is refused only on saving, which sends the focus back to
    // the card box.
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts(), QStringList{"该会员已经停用或挂失，不能换卡或补卡！"});
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));

    // A discount card: its own panel; an old number that a recharge still carries is refused.
    rec.clear();
    lookUp(w, QStringLiteral("zk"));
    EXPECT_FALSE(child<QFrame>(w, "Panel_zk")->isHidden());
    EXPECT_EQ(text(w, "Label18"), QStringLiteral("会员积分："));
    EXPECT_EQ(text(w, "Lblhyjf"), QStringLiteral("12.5"));
    EXPECT_EQ(focused(w), QStringLiteral("EdtNewHykh"));
    child<QLineEdit>(w, "EdtNewHykh")->setText(QStringLiteral("OLD9"));
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts(), QStringList{"新会员卡号【OLD9】已经在会员库中启用，请重新填写！"});

    // The same number: a replacement card with a fee of 0, booked all the same.
    rec.clear();
    rec.answer(Msg::Button::Yes);
    // D9 is in use, but by this very member, so the check lets it through.
    child<QLineEdit>(w, "EdtNewHykh")->setText(QStringLiteral("D9"));
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("会员【折'扣%_】更换的新会员卡号为〖D9〗，收取工本费〖0〗元！"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select srje from szjl")), QStringList{"0"});
    EXPECT_EQ(stored("D9", "hyxm"), QStringLiteral("折'扣%_"));

    rec.clear();
    lookUp(w, QStringLiteral("0000"));
    EXPECT_EQ(rec.texts(), QStringList{"“无卡客户”是系统默认客户，不能换卡或补卡！"});
    EXPECT_EQ(text(w, "Lblhykh"), QString());
}

TEST_F(CardWindows, CardChangeThatFailsKeepsTheWindowAndWritesNothing)
{
    Tfrmhyhk_bk w;
    activate(w);
    lookUp(w, QStringLiteral("zk"));
    child<QLineEdit>(w, "EdtNewHykh")->setText(QStringLiteral("N3"));
    // Makes the booking of the fee fail. A fee of 0 is booked as well, so the trigger fires
    // although no fee was entered. As a TEMP trigger it belongs to this connection and is not
    // stored in the database file.
    execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.szjl BEGIN SELECT "
                                 "RAISE(ABORT, 'injected failure'); END"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    press(w, "BtnSave");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_TRUE(rec.shown().at(1).text.contains(QStringLiteral("injected failure")));
    // The member is still found under D9, no log entry exists and the window keeps the member for
    // another try. None of this would hold if the change of number were kept without its booking.
    EXPECT_EQ(stored("D9", "hyxm"), QStringLiteral("折'扣%_"));
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("D9"));
    EXPECT_EQ(w.savedCard(), QString());
}

TEST_F(CardWindows, CardChangeFromTheListShowsTheMemberUnderItsNewNumber)
{
    setAllRights(1);
    Tfrmhygl list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    selectCard(*list.grid(), "A005");
    ModalScript script;
    script.next([](QDialog &w) {
        EXPECT_TRUE(child<QLineEdit>(w, "Edthykh")->isReadOnly());
        EXPECT_FALSE(child<QToolButton>(w, "Btnsearch")->isEnabled());
        EXPECT_EQ(text(w, "Label18"), QStringLiteral("剩余次数："));
        EXPECT_EQ(focused(w), QStringLiteral("Edtnewhykh_czkjck"));
        child<QLineEdit>(w, "Edtnewhykh_czkjck")->setText(QStringLiteral("B005"));
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        press(w, "BtnSave");
        EXPECT_EQ(rec.shown().size(), 2);
    });
    trigger(list, "popmenu_idchange");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyhk_bk"});
    // The current row is found under the new number B005, not the A005 it was opened with. The
    // count stays at 7, made up of A001 to A005, the walk-in member and D9, because the change
    // replaces a number and adds no member.
    EXPECT_EQ(list.grid()->currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("B005"));
    EXPECT_EQ(list.grid()->currentValue(QStringLiteral("hyxm")).toString(), QStringLiteral("王%五"));
    EXPECT_EQ(list.grid()->rowCount(), 7);
}

// Picks a card in the member picker the script is handed; refusals are recorded by rec.
void pickIn(QDialog &d, const char *card)
{
    // The cast to a reference throws std::bad_cast if the script hands over another dialog. If no
    // row has the card, the current row is left alone and PickMember is called all the same.
    auto &picker = dynamic_cast<Tfrmjf_to_lp_hyselect &>(d);
    DBGridEh *grid = picker.grid();
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r, QStringLiteral("hykh")).toString() == QString::fromUtf8(card))
            grid->setCurrentRow(r);
    picker.PickMember();
}

TEST_F(CardWindows, PickersFillTheWindowsAndRefuseForTheirPurpose)
{
    {
        Tfrmhyzt_set w;
        activate(w);
        ModalScript script;
        script.next([](QDialog &d) { pickIn(d, "A005"); });
        QTest::mouseClick(child<QToolButton>(w, "Btnsearch"), Qt::LeftButton);
        EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("A005"));
        EXPECT_EQ(text(w, "Label3"), QStringLiteral("剩余次数："));
        EXPECT_EQ(text(w, "Lblhyjf"), QStringLiteral("3"));
        EXPECT_EQ(focused(w), QStringLiteral("Cmbzhuangtai"));
    }
    {
        // A lost card is refused by the card change's picker, which stays open.
        Tfrmhyhk_bk w;
        activate(w);
        ModalScript script;
        Msg::Recorder rec;
        script.next([&](QDialog &d) {
            // A refused pick leaves the picker open, so the same step can go on to a usable card.
            // rec is captured by reference and already holds the refusal when pickIn returns.
            pickIn(d, "A002");
            EXPECT_EQ(rec.texts(), QStringList{"该会员已经停用或挂失，不能换卡或补卡！"});
            EXPECT_TRUE(d.isVisible());
            pickIn(d, "A005");
        });
        QTest::mouseClick(child<QToolButton>(w, "Btnsearch"), Qt::LeftButton);
        EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("A005"));
        EXPECT_FALSE(child<QFrame>(w, "Panel_czkjck")->isHidden());
        EXPECT_EQ(focused(w), QStringLiteral("Edtnewhykh_czkjck"));
    }
    {
        Tfrmhyzz w(*LoadMember(db(), QStringLiteral("A001")));
        activate(w);
        ModalScript script;
        Msg::Recorder rec;
        script.next([&](QDialog &d) {
            // Only a stored-value card can take part in a transfer. A005 is a count card and is
            // refused, while A004 fits.
            pickIn(d, "A005");
            EXPECT_EQ(rec.texts(), QStringList{"必须是储值卡才能转帐！"});
            pickIn(d, "A004");
        });
        QTest::mouseClick(child<QToolButton>(w, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(text(w, "Lblhykh_2"), QStringLiteral("A004"));
        EXPECT_EQ(text(w, "Lblljxf_2"), QStringLiteral("3.00"));
        EXPECT_EQ(focused(w), QStringLiteral("Edtzrje"));
        // Clearing the receiving side empties its labels and the amount.
        QTest::mouseClick(child<QToolButton>(w, "BitBtn2"), Qt::LeftButton);
        EXPECT_EQ(text(w, "Lblhykh_2"), QString());
        EXPECT_EQ(child<QLineEdit>(w, "Edtzrje")->text(), QString());
        EXPECT_EQ(text(w, "Lblhykh_1"), QStringLiteral("A001"));
    }
}

// ---------------------------------------------------------------- transfer

TEST_F(CardWindows, TransferPayerRefusalsAndPassword)
{
    setAllRights(1);
    runQuery(db(), QStringLiteral("update hyxx set hypass='p''w' where hykh='A001'"));
    Tfrminputpass w;
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("请输入准备转帐的会员密码"));
    Msg::Recorder rec;
    press(w, "BtnSave");
    EXPECT_EQ(rec.texts(), QStringList{"请先选择要转帐的会员资料！"});
    // A002 is a count card and also lost, and the message names the type, so the type is checked
    // before the state. To reach the message for a lost card, the stored-value card A004 has to be
    // marked as lost after this loop.
    const struct {
        const char *card;
        const char *message;
    } refused[] = {
        {"0000", "“无卡客户”是系统默认客户，不能转帐！"},
        {"D9", "“折扣卡”不能转帐！"},
        {"A005", "“计次卡”不能转帐！"},
        {"A002", "“计次卡”不能转帐！"},
    };
    for (const auto &c : refused) {
        rec.clear();
        lookUp(w, QString::fromUtf8(c.card));
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.message)}) << c.card;
        EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Warning) << c.card;
        EXPECT_EQ(text(w, "Lblhykh"), QString()) << c.card;
    }
    runQuery(db(), QStringLiteral("update hyxx set hyzt='挂失' where hykh='A004'"));
    rec.clear();
    lookUp(w, QStringLiteral("ls"));
    EXPECT_EQ(rec.texts(), QStringList{"该会员已挂失，不能转帐！"});

    rec.clear();
    lookUp(w, QStringLiteral("on"));
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(focused(w), QStringLiteral("Edtpass"));
    // The administrator's password opens nothing for a clerk.
    type(w, "Edtpass", texts::InitialAdminPassword);
    // Without a step at first, since the wrong password must open nothing. The step for the
    // transfer window is added only before the right password.
    ModalScript script;
    press(w, "BtnSave");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown().first().text, QStringLiteral("会员密码不对，请重新输入！"));
    EXPECT_EQ(rec.shown().first().caption, QStringLiteral("密码错误"));
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    // Leaving the transfer window unbooked closes the password window too.
    script.next([](QDialog &transfer) { transfer.reject(); });
    // The stored password is p'w; the spaces typed around it are ignored.
    type(w, "Edtpass", QStringLiteral(" p'w "));
    press(w, "BtnSave");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyzz"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.transferred());
}

TEST_F(CardWindows, TransferChecksTheReceiverAndTheAmountThenBooks)
{
    const MemberRecord payer = *LoadMember(db(), QStringLiteral("A001"));
    Tfrmhyzz w(payer);
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员转帐"));
    EXPECT_EQ(text(w, "Lblhykh_1"), QStringLiteral("A001"));
    EXPECT_EQ(text(w, "Lblknye_1"), QStringLiteral("50.00"));
    EXPECT_EQ(text(w, "Lblljxf_1"), QStringLiteral("100.00"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtzrje")->text(), QStringLiteral("50.00"));
    // The limit is the balance shown since the window opened.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=2000000 where hykh='A001'"));

    Msg::Recorder rec;
    press(w, "Btnok");
    EXPECT_EQ(rec.texts(), QStringList{"请先选择要转入的会员资料！"});
    const struct {
        const char *card;
        const char *message;
    } refused[] = {
        {"A001", "转入和转出不能是同一个会员卡号！"},
        {"A003", "转入的帐户类型必须是储值卡才能转帐！"},
        {"0000", "“无卡客户”是系统默认客户，不能转帐！"},
    };
    for (const auto &c : refused) {
        rec.clear();
        lookUp(w, QString::fromUtf8(c.card));
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.message)}) << c.card;
        EXPECT_EQ(text(w, "Lblhykh_2"), QString()) << c.card;
        // A refused receiver also empties the amount that was offered when the window opened.
        EXPECT_EQ(child<QLineEdit>(w, "Edtzrje")->text(), QString()) << c.card;
    }
    // An expired card, lost too, may receive.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='挂失' where hykh='A004'"));
    rec.clear();
    lookUp(w, QStringLiteral("ls"));
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(text(w, "Lblknye_2"), QStringLiteral("1.23"));
    EXPECT_EQ(focused(w), QStringLiteral("Edtzrje"));

    // An empty box, zero, a negative amount, one cent more than the shown 50.00 and a text that is
    // no number. Each is refused before the question, and the focus returns to the amount.
    const struct {
        const char *typed;
        const char *message;
    } amounts[] = {
        {"", "请先选择要转入的金额！"},           {"0", "转入的金额必须大于0！"},
        {"-5", "转入的金额必须大于0！"},          {"50.01", "转入的金额不能大于转出会员的卡内余额！"},
        {"1-", "输入的不是货币型数据！请检查。"},
    };
    for (const auto &a : amounts) {
        rec.clear();
        type(w, "Edtzrje", QString::fromUtf8(a.typed));
        press(w, "Btnok");
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(a.message)}) << a.typed;
        EXPECT_EQ(focused(w), QStringLiteral("Edtzrje")) << a.typed;
    }
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 0);

    type(w, "Edtzrje", QStringLiteral("50"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "Btnok");
    EXPECT_EQ(rec.texts(),
              (QStringList{"从会员〖O'Neil〗帐户转入【50】元到会员〖李四〗的帐户，确认吗？", "会员转帐成功！"}));
    EXPECT_EQ(rec.shown().first().caption, QStringLiteral("会员转帐"));
    EXPECT_TRUE(w.booked());
    EXPECT_FALSE(w.isVisible());
    // The payer ends at 2000000 - 500000 = 1500000 and the receiver at 12345 + 500000 = 512345.
    // The booking works on the stored balances: taking 50 from the shown 50 would have written 0
    // for the payer and lost the change made meanwhile.
    EXPECT_EQ(stored("A001", "knye_cs"), QStringLiteral("1500000"));
    EXPECT_EQ(stored("A004", "knye_cs"), QStringLiteral("512345"));
    // One transfer makes two rows, the payer's negative and the receiver's positive, so they add
    // up to zero. The log gets a single entry for both.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, czje, yhje, sjczje, bz from chongzhi order by ID")),
              (QStringList{"A001|-500000|<null>|-500000|转出【50】元到会员〖A004，李四〗的帐户",
                           "A004|500000|<null>|500000|从会员〖A001，O'Neil〗转入【50】元"}));
    EXPECT_EQ(logTexts(), QStringList{"从会员〖A001，O'Neil〗帐户转入【50】元到会员〖A004，李四〗的帐户"});
}

// A balance with parts of a cent is shown with two decimals but offered whole:
// the amount the window puts in the box empties the paying card.
TEST_F(CardWindows, TransferOfTheOfferedAmountEmptiesAPayingBalanceWithPartsOfACent)
{
    Tfrmhyzz w(*LoadMember(db(), QStringLiteral("A004")));
    activate(w);
    EXPECT_EQ(text(w, "Lblknye_1"), QStringLiteral("1.23"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtzrje")->text(), QStringLiteral("1.2345"));
    // No amount is typed: a successful lookup leaves the offered 1.2345 in the box. Had the box
    // held the displayed 1.23, 12345 - 12300 = 45 ten-thousandths would stay on the card.
    lookUp(w, QStringLiteral("A001"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    press(w, "Btnok");
    EXPECT_EQ(rec.texts(),
              (QStringList{"从会员〖李四〗帐户转入【1.2345】元到会员〖O'Neil〗的帐户，确认吗？", "会员转帐成功！"}));
    EXPECT_EQ(stored("A004", "knye_cs"), QStringLiteral("0"));
    EXPECT_EQ(stored("A001", "knye_cs"), QStringLiteral("512345"));
}

TEST_F(CardWindows, TransferThatFailsStaysOpenAndWritesNothing)
{
    Tfrmhyzz w(*LoadMember(db(), QStringLiteral("A001")));
    activate(w);
    lookUp(w, QStringLiteral("A004"));
    // Stops only the receiver's row. The payer's row is written before it, as the order by ID in
    // the booking test shows, so the failure comes halfway and the part already written has to be
    // rolled back.
    execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.chongzhi WHEN new.hykh='A004' "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    press(w, "Btnok");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_TRUE(rec.shown().at(1).text.contains(QStringLiteral("injected failure")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.booked());
    // Both balances, the recharge table and the log have to be as they were, so that a repeated
    // attempt from the open window does not take the amount twice.
    EXPECT_EQ(stored("A001", "knye_cs"), QStringLiteral("500000"));
    EXPECT_EQ(stored("A004", "knye_cs"), QStringLiteral("12345"));
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 0);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(CardWindows, TransferFromTheListBooksAndShowsTheNewBalance)
{
    setAllRights(1);
    Tfrmhygl list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    selectCard(*list.grid(), "A001");
    ModalScript script;
    script.next([](QDialog &password) {
        EXPECT_EQ(text(password, "Lblhykh"), QStringLiteral("A001"));
        // Unlike the status and card change windows, the password window leaves its card box
        // editable when the list opens it, so another payer can be looked up. A001 has no password
        // here, and the empty box is accepted.
        EXPECT_FALSE(child<QLineEdit>(password, "Edthykh")->isReadOnly());
        EXPECT_EQ(focused(password), QStringLiteral("Edtpass"));
        press(password, "BtnSave");
    });
    script.next([](QDialog &transfer) {
        lookUp(transfer, QStringLiteral("A004"));
        type(transfer, "Edtzrje", QStringLiteral("40.5"));
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        press(transfer, "Btnok");
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("会员转帐成功！"));
    });
    trigger(list, "popmenu_hymoney_inorout");
    EXPECT_EQ(script.shownDialogs(), (QStringList{"frminputpass", "frmhyzz"}));
    EXPECT_EQ(list.grid()->currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A001"));
    // 40.5 is 405000, and 500000 - 405000 leaves 95000.
    EXPECT_EQ(Currency::fromDb(list.grid()->currentValue(QStringLiteral("knye_cs"))), Currency::fromRaw(95000));
}

TEST_F(CardWindows, MenuCommandsOpenTheWindowsEmpty)
{
    for (const char *target : {"Tfrmhyzt_set", "Tfrmhyhk_bk", "Tfrminputpass"}) {
        ModalScript script;
        QString card;
        script.next([&](QDialog &w) {
            card = text(w, "Lblhykh");
            EXPECT_FALSE(child<QLineEdit>(w, "Edthykh")->isReadOnly()) << target;
        });
        EXPECT_TRUE(openTarget(QString::fromLatin1(target))) << target;
        // The number of dialogs is checked along with the card, because card would also be empty
        // if the step had never run. Opened by target name alone, a window gets no member and
        // starts with an editable card box.
        EXPECT_EQ(script.shownDialogs().size(), 1) << target;
        EXPECT_EQ(card, QString()) << target;
    }
}

} // namespace

} // namespace cardservices_windows_test
