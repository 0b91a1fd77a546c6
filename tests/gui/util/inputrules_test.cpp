/*
 * Drives line edits in a shown, active dialog to pin down how the input rules treat typed, pasted
 * and input-method text, and what happens when the focus leaves a box. Text first meets a filter
 * that drops characters one by one. Leaving the box then runs a check on the whole text, which
 * fills in a default, accepts the value, or reports a message and holds the focus. The Enter key
 * tests build on this, since moving on by Enter leaves the box and so runs the same check.
 * Messages are read back from a Msg::Recorder that must exist before the step that may report one.
 */
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace inputrules_test
{

using namespace zv;

namespace
{

// Gives the failure traces a readable kind. The switch has no default case, so a compiler that
// warns about unhandled enum values can point at a kind added later; the question mark is reached
// only by a value outside the listed ones.
const char *kindName(BoxKind k)
{
    switch (k) {
    case BoxKind::Price:
        return "Price";
    case BoxKind::Amount:
        return "Amount";
    case BoxKind::SignedAmount:
        return "SignedAmount";
    case BoxKind::Payment:
        return "Payment";
    case BoxKind::Discount:
        return "Discount";
    case BoxKind::Quantity:
        return "Quantity";
    case BoxKind::LineQuantity:
        return "LineQuantity";
    case BoxKind::RankingCount:
        return "RankingCount";
    case BoxKind::Limit:
        return "Limit";
    case BoxKind::NumberLength:
        return "NumberLength";
    }
    return "?";
}

// A dialog like the program's editors: three boxes in tab order, then a save
// button that counts its clicks. It is shown and active, so focus is real.
class InputRules : public ::testing::Test
{
protected:
    // The order matters: the widgets must exist before the window is shown, and the window must be
    // active before a box can really hold the focus. A failed assertion here makes gtest skip the
    // test body, so no test runs on a window without focus.
    void SetUp() override
    {
        window = std::make_unique<QDialog>();
        window->setObjectName(QStringLiteral("TestEditor"));
        auto *layout = new QVBoxLayout(window.get());
        box = addBox(layout, "Edtjj");
        second = addBox(layout, "Edtsj");
        third = addBox(layout, "Edtbz");
        save = new QPushButton(QStringLiteral("保存"), window.get());
        save->setObjectName(QStringLiteral("BtnSave"));
        layout->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }

    // The dialog owns the box, so nothing here deletes it. Qt's default tab order follows
    // creation, so the order of the addBox calls in SetUp decides where Tab and the Enter walk go
    // next.
    QLineEdit *addBox(QVBoxLayout *layout, const char *name)
    {
        auto *e = new QLineEdit(window.get());
        e->setObjectName(QString::fromLatin1(name));
        layout->addWidget(e);
        return e;
    }

    // Puts the focus in box with a text in it, as if typed earlier.
    void enterBox(QLineEdit *target, const QString &text)
    {
        // setText leaves the cursor at the end and does not pass the key filter, so tests can
        // plant text here that typing could never produce.
        target->setFocus();
        target->setText(text);
    }

    // Overwrites the application's clipboard, then sends the real shortcut, so the text travels
    // through the box's key handling and not straight into QLineEdit::paste().
    void paste(QLineEdit *target, const QString &clip)
    {
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    // Owns the boxes and the button as child widgets; the raw pointers below are valid only while
    // it lives.
    std::unique_ptr<QDialog> window;
    QLineEdit *box = nullptr;
    QLineEdit *second = nullptr;
    QLineEdit *third = nullptr;
    QPushButton *save = nullptr;
    // Starts at 0 in each test, because gtest builds a new fixture object for each TEST_F.
    int saves = 0;
};

} // namespace

// The filter judges single characters, not the number they form. Typing 12a,3-4.5.6 into a Price
// box loses the letter, the comma and the minus but keeps both points, giving 1234.5.6; a
// SignedAmount box also keeps the minus in the middle, giving 123-4.5.6. Whether the result is a
// number is left to the check on leaving.
TEST_F(InputRules, TypedKeysPassOnlyTheirFilter)
{
    struct Case {
        BoxKind kind;
        const char *typed;
        const char *kept;
    };
    const std::vector<Case> cases{
        {BoxKind::Price, "12a,3-4.5.6", "1234.5.6"},
        {BoxKind::Price, " 1 2+x", "12"},
        {BoxKind::Amount, "-50", "50"},
        {BoxKind::Payment, "8.88", "8.88"},
        {BoxKind::Discount, "0,9", "09"},
        {BoxKind::SignedAmount, "-50", "-50"},
        {BoxKind::SignedAmount, "12a,3-4.5.6", "123-4.5.6"},
        {BoxKind::Quantity, "2.5", "25"},
        {BoxKind::LineQuantity, "-3a", "3"},
        {BoxKind::RankingCount, "1 0", "10"},
        {BoxKind::Limit, "1e5", "15"},
        {BoxKind::NumberLength, "6.", "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " typed " + c.typed);
        box->clear();
        // The same box gets a new kind in each round, so a later attach has to replace the earlier
        // one. If filters piled up, the minus of the SignedAmount rows would be lost to the Price
        // filter attached before them.
        AttachInput(box, c.kind);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
    }
}

// Guards against a filter that swallows more than characters: Backspace, Delete, Home, select all
// and cut must keep working although none of them is a digit or a point.
TEST_F(InputRules, EditingKeysStillWorkInAFilteredBox)
{
    AttachInput(box, BoxKind::Price);
    QTest::keyClicks(box, QStringLiteral("1234"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("23"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("23"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    // The cut text on the clipboard shows that Ctrl+A selected everything and Ctrl+X really cut
    // it, not merely that the box became empty.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("23"));
}

// A paste is filtered first and what is left goes in at the cursor. With 12 in the box and the
// cursor after the 1, pasting a3b leaves only the 3, which lands in between and gives 132. A clip
// with nothing acceptable, such as abc, leaves the text as it was.
TEST_F(InputRules, PastedTextPassesTheSameFilterAsTypedText)
{
    struct Case {
        BoxKind kind;
        const char *before;
        int cursor;
        const char *clip;
        const char *after;
    };
    const std::vector<Case> cases{
        {BoxKind::Price, "", 0, "1,234.5元-6", "1234.56"},
        {BoxKind::Price, "12", 1, "a3b", "132"},
        {BoxKind::Price, "12", 2, "abc", "12"},
        {BoxKind::SignedAmount, "", 0, "-1,234.5元", "-1234.5"},
        {BoxKind::Quantity, "", 0, "2.5件", "25"},
        {BoxKind::RankingCount, "1", 0, " -2 ", "21"},
        {BoxKind::Limit, "", 0, "１２3", "3"}, // full-width digits are refused like letters
        {BoxKind::Discount, "", 0, "0.9\n", "0.9"},
    };
    for (const Case &c : cases) {
        // Both ways in are tried because Ctrl+V arrives as a key press and paste() does not; a
        // filter that watched keys alone would miss the second.
        for (const bool byKeys : {true, false}) {
            SCOPED_TRACE(std::string(kindName(c.kind)) + " pasting " + c.clip +
                         (byKeys ? " by Ctrl+V" : " by paste()"));
            AttachInput(box, c.kind);
            box->setText(QString::fromUtf8(c.before));
            // Has to follow setText, which moves the cursor to the end; in the other order the 132
            // row would come out as 123.
            box->setCursorPosition(c.cursor);
            if (byKeys) {
                paste(box, QString::fromUtf8(c.clip));
            } else {
                QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
                box->paste(); // what the context menu's paste does
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(c.after));
        }
    }
}

// An input method commits a whole string in one event, without key presses, so a filter on keys
// alone would let 件 through. The commit 2件3 must lose that character and append 23 to the 1
// already typed.
TEST_F(InputRules, InputMethodTextIsFilteredToo)
{
    AttachInput(box, BoxKind::Quantity);
    QTest::keyClicks(box, QStringLiteral("1"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("2件3"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), QStringLiteral("123"));
}

TEST_F(InputRules, AnUnfilteredBoxTakesAnyText)
{
    QTest::keyClicks(box, QStringLiteral("O'Neil 100%_"));
    paste(box, QStringLiteral("-x"));
    EXPECT_EQ(box->text(), QStringLiteral("O'Neil 100%_-x"));
}

// The filter applies to what the user enters, not to what the program sets: the minus stays
// although a Price box refuses it when typed. Typing 0x afterwards adds just the 0, without
// cleaning up the text already there.
TEST_F(InputRules, TextSetByTheWindowIsLeftAlone)
{
    AttachInput(box, BoxKind::Price);
    box->setText(QStringLiteral("-3.5"));
    EXPECT_EQ(box->text(), QStringLiteral("-3.5"));
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("0x"));
    EXPECT_EQ(box->text(), QStringLiteral("-3.50"));
}

// Each row leaves the box by Tab. An accepted text, or one replaced by its kind's default, lets
// the focus move to the second box; a refused text stays unchanged, reports one error and keeps
// the focus.
TEST_F(InputRules, LeavingABoxCompletesOrRefusesItByKind)
{
    struct Case {
        BoxKind kind;
        const char *left;       // text in the box when the focus leaves it
        const char *after;      // text then
        const QString *message; // nullptr: no message and the focus moves on
    };
    // Pointers to the message texts, so that a null pointer can mark the rows that expect no
    // message.
    const QString *money = &inputtexts::NotMoney;
    const QString *invalid = &inputtexts::NotValid;
    const QString *discount = &inputtexts::NotDiscount;
    // Zero is treated differently by kind. Quantity turns 0 into 1, also with spaces around it,
    // but leaves 00 alone, while LineQuantity turns 00 into 1 as well. NumberLength replaces only
    // an empty text and keeps 0. For Price, sixteen digits are refused although each one passes
    // the filter, so the check also limits size.
    const std::vector<Case> cases{
        {BoxKind::Price, "", "0", nullptr},
        {BoxKind::Price, "   ", "0", nullptr},
        {BoxKind::Price, "12.5", "12.5", nullptr},
        {BoxKind::Price, "0", "0", nullptr},
        {BoxKind::Price, "1234.5.6", "1234.5.6", money},
        {BoxKind::Price, ".", ".", money},
        {BoxKind::Price, "1234567890123456", "1234567890123456", money},
        {BoxKind::Amount, "", "", nullptr},
        {BoxKind::Amount, "100", "100", nullptr},
        {BoxKind::Amount, "1..0", "1..0", money},
        {BoxKind::SignedAmount, "", "", nullptr},
        {BoxKind::SignedAmount, "-50", "-50", nullptr},
        {BoxKind::SignedAmount, "5-0", "5-0", money},
        {BoxKind::Payment, "", "0.00", nullptr},
        {BoxKind::Payment, "20", "20", nullptr},
        {BoxKind::Payment, "2.0.0", "2.0.0", money},
        {BoxKind::Discount, "", "1", nullptr},
        {BoxKind::Discount, "0.9", "0.9", nullptr},
        {BoxKind::Discount, "0..9", "0..9", discount},
        {BoxKind::Quantity, "", "1", nullptr},
        {BoxKind::Quantity, "0", "1", nullptr},
        {BoxKind::Quantity, " 0 ", "1", nullptr},
        {BoxKind::Quantity, "00", "00", nullptr},
        {BoxKind::Quantity, "25", "25", nullptr},
        {BoxKind::Quantity, "2.5.", "2.5.", invalid},
        {BoxKind::LineQuantity, "00", "1", nullptr},
        {BoxKind::LineQuantity, "0", "1", nullptr},
        {BoxKind::LineQuantity, "3", "3", nullptr},
        {BoxKind::RankingCount, "", "10", nullptr},
        {BoxKind::RankingCount, "0", "10", nullptr},
        {BoxKind::RankingCount, "00", "00", nullptr},
        {BoxKind::RankingCount, "20", "20", nullptr},
        {BoxKind::Limit, "", "0", nullptr},
        {BoxKind::Limit, "1.2.3", "1.2.3", nullptr}, // default only, no check
        {BoxKind::NumberLength, "", "1", nullptr},
        {BoxKind::NumberLength, "0", "0", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " left with '" + c.left + "'");
        AttachInput(box, c.kind);
        // A refused row ends with the focus still here and an accepted one with it in the second
        // box, so each round takes it back first. The text bypasses the filter, which is how a
        // Quantity box can be left with 2.5. in it.
        enterBox(box, QString::fromLatin1(c.left));
        // A new recorder for each row keeps an earlier row's message out of the count.
        Msg::Recorder rec;
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after));
        if (c.message) {
            // Asserted and not merely expected, because first() on the next line must not be
            // called on an empty list.
            ASSERT_EQ(rec.shown().size(), 1);
            const Msg::Shown &shown = rec.shown().first();
            EXPECT_EQ(shown.text, *c.message);
            EXPECT_EQ(shown.caption, QStringLiteral("提示"));
            EXPECT_EQ(shown.icon, Msg::Icon::Error);
            EXPECT_EQ(shown.buttons, QList<Msg::Button>{Msg::Button::Ok});
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_TRUE(box->hasFocus());
        } else {
            EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), second);
        }
    }
}

// Other tests compare messages with these same constants and would not notice a changed wording;
// here the wording itself is fixed.
TEST_F(InputRules, TheMessagesAreTheShopsTexts)
{
    EXPECT_EQ(inputtexts::NotMoney, QStringLiteral("输入的不是货币型数据！请检查。"));
    EXPECT_EQ(inputtexts::NotValid, QStringLiteral("输入的数据不合法！请检查。"));
    EXPECT_EQ(inputtexts::NotDiscount, QStringLiteral("输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9"));
}

// Joins filter and check in one pass: the filter lets 1234.5.6 through, the check refuses it on
// leaving. The refused text comes back selected, so the correction typed next replaces it; without
// the selection the new digits would be added to the old ones.
TEST_F(InputRules, TypedThenLeftEndToEnd)
{
    // The edge of the money box: typing 12a,3-4.5.6 and leaving.
    AttachInput(box, BoxKind::Price);
    QTest::keyClicks(box, QStringLiteral("12a,3-4.5.6"));
    Msg::Recorder rec;
    QTest::mouseClick(second, Qt::LeftButton); // leaving by the mouse runs the same check
    EXPECT_EQ(rec.texts(), QStringList{inputtexts::NotMoney});
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("1234.5.6"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("1234.5.6")); // ready to be typed over

    // Corrected, it passes.
    QTest::keyClicks(box, QStringLiteral("1234.5"));
    // Forgets the first refusal, so that the empty list expected below speaks for the second
    // leaving alone.
    rec.clear();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("1234.5"));
}

// The callback handed to AttachInput counts accepted exits. Leaving with 1.2.3 is refused and must
// not call it; leaving with 0 is accepted as 1 and calls it once.
TEST_F(InputRules, FollowUpRunsOnlyAfterAnAcceptedValue)
{
    int followUps = 0;
    AttachInput(box, BoxKind::Quantity, [&] { ++followUps; });
    Msg::Recorder rec;
    enterBox(box, QStringLiteral("1.2.3"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(followUps, 0);
    EXPECT_EQ(rec.shown().size(), 1);
    box->setText(QStringLiteral("0"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(box->text(), QStringLiteral("1")); // the default is in place before the follow-up runs
}

// Pressing the button takes the focus from the box, which runs the check. If the refused press
// still reached the button, the save would run with the very value just refused, so the click has
// to be dropped and the button must not stay pressed down.
TEST_F(InputRules, AClickThatLeavesARefusedValueDoesNotReachTheClickedButton)
{
    AttachInput(box, BoxKind::Price);
    enterBox(box, QStringLiteral("1.2.3"));
    Msg::Recorder rec;
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(rec.texts(), QStringList{inputtexts::NotMoney});
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(save->isDown());

    // Corrected, the same click leaves the box and presses the button.
    box->setText(QStringLiteral("12.5"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    // The recorder was not cleared, so a count still at 1 means the corrected value caused no
    // second message.
    EXPECT_EQ(rec.shown().size(), 1);
    QCoreApplication::processEvents();

    // Only the one press that left the box is taken away.
    enterBox(box, QStringLiteral("x"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Lets whatever the refusal has queued run before the next click. The count then goes from 1
    // to 2, which shows that a refusal drops its own press and no later one.
    QCoreApplication::processEvents();
    box->setText(QStringLiteral("3"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 2);
}

// Changing to another window or opening a popup takes the focus without the user being done with
// the box, and closing abandons the entry, so none of these may raise a message.
TEST_F(InputRules, SwitchingWindowsOrClosingRunsNoCheck)
{
    AttachInput(box, BoxKind::Price);
    box->setText(QStringLiteral("1.2.3"));
    Msg::Recorder rec;
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // Sent straight to the box because the reason is what counts here; the focus itself does
        // not move.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
    }
    EXPECT_TRUE(rec.shown().isEmpty());
    window->close();
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("1.2.3"));
}

// CheckInput runs the check without any change of focus. It returns false after reporting a
// refused text, and true once the text is acceptable, including when it has just filled in the
// default, 0.00 for a Payment box.
TEST_F(InputRules, CheckInputRunsTheExitCheckOnDemand)
{
    AttachInput(box, BoxKind::Payment);
    Msg::Recorder rec;
    box->setText(QStringLiteral("abc"));
    EXPECT_FALSE(CheckInput(box));
    EXPECT_EQ(rec.texts(), QStringList{inputtexts::NotMoney});
    box->clear();
    EXPECT_TRUE(CheckInput(box));
    EXPECT_EQ(box->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(CheckInput(third)); // a box without rules has nothing to refuse
}

// The filter and the check can also be attached separately, without a BoxKind.
TEST_F(InputRules, SingleRoutinesCombine)
{
    MoneyKeyFilter(box, true);
    ValidateMoneyEdit(box, QString(), ZeroRule::Keep, inputtexts::NotMoney);
    QTest::keyClicks(box, QStringLiteral("-5x0"));
    EXPECT_EQ(box->text(), QStringLiteral("-50"));
    IntegerKeyFilter(second);
    ValidateMoneyEdit(second, QStringLiteral("10"), ZeroRule::ExactText, inputtexts::NotValid);
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // The integer filter drops the point, so 0.0 becomes 00. ZeroRule::ExactText does not take
    // that for a zero, so the default 10 stays out and the text is kept on leaving.
    QTest::keyClicks(second, QStringLiteral("0.0"));
    EXPECT_EQ(second->text(), QStringLiteral("00"));
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(second->text(), QStringLiteral("00"));
    EXPECT_TRUE(rec.shown().isEmpty());
}

// In a QDialog, Enter normally presses a default button, and push buttons there qualify by
// themselves. The click count of 0 shows that Enter moved the focus to the button without also
// pressing it.
TEST_F(InputRules, EnterMovesTheFocusWithoutPressingTheButton)
{
    AttachInput(box, BoxKind::Price);
    EnterMovesFocus(box, save);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(box->text(), QStringLiteral("0")); // the box was left, so its default came in
    EXPECT_TRUE(window->isVisible());

    // A refused value keeps the focus; the Enter character never reaches the text.
    Msg::Recorder rec;
    enterBox(box, QStringLiteral("1.2.3"));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(rec.texts(), QStringList{inputtexts::NotMoney});
    EXPECT_EQ(box->text(), QStringLiteral("1.2.3"));

    // An unfiltered search box moves to its button the same way.
    box->setText(QStringLiteral("5"));
    EnterMovesFocus(third, save);
    // The first box now holds 5, a value it accepts, so leaving it cannot end in a refusal that
    // takes the focus back.
    third->setFocus();
    ASSERT_TRUE(third->hasFocus());
    QTest::keyClicks(third, QStringLiteral("Zhang"));
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());
    EXPECT_EQ(saves, 0);
}

// Here Enter neither moves the focus nor presses the dialog's button; it just calls the command,
// once for each press.
TEST_F(InputRules, EnterRunsTheCommandAtOnce)
{
    int lookups = 0;
    QString looked;
    EnterRunsCommand(box, [&] {
        ++lookups;
        // Read inside the command to show that it already sees the complete text, leading zeros
        // included, while the box still has the focus.
        looked = box->text();
    });
    QTest::keyClicks(box, QStringLiteral("000123"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(looked, QStringLiteral("000123"));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(window->isVisible());

    // The ranking count runs its command, then its filter drops the Enter character.
    AttachInput(second, BoxKind::RankingCount);
    int rankings = 0;
    EnterRunsCommand(second, [&] { ++rankings; });
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("15"));
    QTest::keyClick(second, Qt::Key_Enter);
    EXPECT_EQ(rankings, 1);
    EXPECT_EQ(second->text(), QStringLiteral("15"));
}

// Enter acts like Tab through the whole window, so each box it leaves runs its check and takes its
// default: 0 for Price, 1 for Quantity. On reaching the button it stops there, and a further Enter
// is needed to press it.
TEST_F(InputRules, EnterWalksTheTabOrderAndStopsAtARefusedValue)
{
    AttachInput(box, BoxKind::Price);
    AttachInput(second, BoxKind::Quantity);
    EnterToNextControl(window.get());
    EnterToNextControl(window.get()); // attaching twice walks once

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_EQ(second->text(), QStringLiteral("1"));
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());
    EXPECT_EQ(saves, 0);
    // The walk reached the button with the keyboard: it shows its focus mark.
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(save, Qt::Key_Return); // Enter on a focused button presses it, once
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(save->hasFocus());
    EXPECT_TRUE(window->isVisible());

    // A refused value stops the walk, and the box it would have entered runs no check.
    box->setFocus();
    Msg::Recorder rec;
    // Empties the box as a probe: had the refused walk entered and left it, its check would have
    // put the default 1 back, so a text still empty proves it was not run.
    second->clear();
    box->setText(QStringLiteral("9.9.9"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(rec.texts(), QStringList{inputtexts::NotMoney});
    EXPECT_EQ(second->text(), QString());

    // Hidden and disabled controls are passed over.
    box->setText(QStringLiteral("9"));
    second->setEnabled(false);
    third->hide();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());
}

// A control with its own use for Enter takes precedence over the window's walk. The second box
// shows the difference: the walk would go to the third box, next in tab order, but its own rule
// jumps straight to the button.
TEST_F(InputRules, OwnEnterActionsAndMemosKeepTheirEnterInAWalkingWindow)
{
    int lookups = 0;
    EnterRunsCommand(box, [&] { ++lookups; });
    EnterMovesFocus(second, save);
    auto *memo = new QPlainTextEdit(window.get());
    memo->setObjectName(QStringLiteral("Memobz"));
    window->layout()->addWidget(memo);
    // A widget added to a window that is already visible stays hidden until shown, and a hidden
    // one could not take the focus.
    memo->show();
    EnterToNextControl(window.get());

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(box->hasFocus());

    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());

    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
}

// Even with the button made the explicit default, Enter in a filtered box must not reach the
// dialog, or a half-finished entry would be saved.
TEST_F(InputRules, AFilteredBoxNeverPressesTheDialogsDefaultButton)
{
    save->setDefault(true);
    AttachInput(box, BoxKind::Amount);
    QTest::keyClicks(box, QStringLiteral("5"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("5"));
}

// Tests the character rules directly, without widgets. From a1.2-3, the Money filter keeps 1.23,
// SignedMoney keeps 1.2-3 and Integer keeps 123, while None returns the text unchanged.
TEST(InputRuleCharacters, KeyPassesAndFilterText)
{
    struct Case {
        KeyFilter filter;
        const char *text;
        const char *kept;
    };
    for (const Case &c : {Case{KeyFilter::Money, "a1.2-3,", "1.23"}, Case{KeyFilter::SignedMoney, "a1.2-3,", "1.2-3"},
                          Case{KeyFilter::Integer, "a1.2-3,", "123"}, Case{KeyFilter::None, "a1.2-3,", "a1.2-3,"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FilterText(c.filter, QString::fromLatin1(c.text)), QString::fromLatin1(c.kept));
    }
    // Control characters follow the same rule in the three real filters: Backspace and Esc must
    // pass to keep working, Enter must not end up in the text. Refusing character 22 does not
    // block pasting; the pasted text is filtered on its own.
    for (KeyFilter f : {KeyFilter::Money, KeyFilter::SignedMoney, KeyFilter::Integer}) {
        EXPECT_TRUE(KeyPasses(f, QChar(8)));       // Backspace
        EXPECT_TRUE(KeyPasses(f, QChar(27)));      // Esc
        EXPECT_FALSE(KeyPasses(f, QChar(13)));     // Enter
        EXPECT_FALSE(KeyPasses(f, QChar(22)));     // what Ctrl+V types
        EXPECT_FALSE(KeyPasses(f, QChar(0xFF11))); // full-width 1
    }
}

} // namespace inputrules_test
