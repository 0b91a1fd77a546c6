#pragma once
#include "core/util/texts.h"
#include <QString>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

// Input conventions shared by every window that takes numbers, codes or
// search texts from the keyboard. A window attaches them to its boxes once,
// after building them, e.g. in its constructor:
//
//   AttachInput(ui->Edtjj, BoxKind::Price);                      // price: money keys, "0" when left empty
//   AttachInput(ui->Edtjhsl, BoxKind::Quantity, [this] { recomputeLine(); });
//   EnterMovesFocus(ui->Edtgbf, ui->BtnSave);                    // Enter goes to the save button
//   EnterRunsCommand(ui->Edthykh, [this] { BtnFindClick(); });   // Enter looks the card up
//   EnterToNextControl(this);                                    // Enter walks the tab order
//
// Everything is kept in small objects owned by the boxes and the window, so
// nothing has to be undone when a window closes.
namespace zv
{

// Which characters reach a box from the keyboard. Pasted, dropped or
// input-method text passes the same filter: characters a key press would
// discard are taken out of the inserted text, the rest is inserted. Text a
// window sets with setText() is left as it is.
enum class KeyFilter {
    None,
    Money,       // digits, "." (plus Backspace, Esc and the editing keys)
    SignedMoney, // digits, "." and "-": the transfer amount only
    Integer,     // digits
};

// When a box left with "0" (or zero) receives its default text like an empty one.
enum class ZeroRule {
    Keep,      // only an empty box gets the default
    ExactText, // also the text "0" (quantity and ranking-count boxes); "00" stays
    Value,     // also any text whose value is 0, "00" included (sale line quantities)
};

// Everything a number box needs: its key filter and what happens when the
// focus leaves it.
struct BoxRule {
    KeyFilter filter = KeyFilter::None;
    QString defaultText; // written into a box left empty; empty: none
    ZeroRule zero = ZeroRule::Keep;
    QString message; // shown when the text left is no number; empty: no check
};

// Messages of the exit check.
namespace inputtexts
{
using texts::NotMoney;
using texts::NotValid;
inline const QString NotDiscount = QStringLiteral("输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9");
} // namespace inputtexts

// The kinds of number boxes and their rules.
enum class BoxKind {
    Price,        // money keys; empty -> "0"; NotMoney. Goods prices, unit and discounted prices, line
                  // totals, card fee of a card change, partial payment and refund
    Amount,       // money keys; no default; NotMoney. Recharge, cost correction, income and expense,
                  // amount per point
    SignedAmount, // money keys and "-"; no default; NotMoney. Transfer amount
    Payment,      // money keys; empty -> "0.00"; NotMoney. Supplier payment and refund, paid and
                  // refunded amounts at the counter
    Discount,     // money keys; empty -> "1"; NotDiscount. Discount of purchase, return and sale lines
    Quantity,     // digits; empty or "0" -> "1"; NotValid. Purchase, return and gift line quantities
    LineQuantity, // digits; empty or any zero -> "1"; NotValid. Sale and member-return line quantities
    RankingCount, // digits; empty or "0" -> "10"; NotValid. Ranking count
    Limit,        // digits; empty -> "0"; no check. Stock limits, gift stock and points, thresholds
    NumberLength, // digits; empty -> "1"; no check. Lengths of goods and card numbers
};
BoxRule boxRule(BoxKind kind);

// Attaches a rule's key filter and exit check to a box. Pasted text is
// filtered through a validator set on the box, so a box that already has a
// validator of its own keeps it and is filtered at the key only. followUp is the
// window's own work for the box (recompute a line, compare with an amount
// due); it runs when the box is left with an accepted value, never after a
// refusal. Attaching again replaces the earlier rule.
void AttachInput(QLineEdit *box, BoxKind kind, std::function<void()> followUp = {});
void AttachInput(QLineEdit *box, const BoxRule &rule, std::function<void()> followUp = {});
// For a box whose window rule may itself refuse a value the number check
// passes (a quantity above a stock, a line amount too large): after the
// rule's own default and check, windowRule runs; it shows its own message and
// returns false to keep the focus in the box, as a refused number does.
void AttachCheckedInput(QLineEdit *box, const BoxRule &rule, std::function<bool()> windowRule);

// The single routines, for boxes that need only one of them.
void MoneyKeyFilter(QLineEdit *box, bool allowMinus = false);
void IntegerKeyFilter(QLineEdit *box);
// Exit check: when the focus leaves the box (Tab, Enter walk, mouse click),
// an empty box (or "0" / zero by the ZeroRule) receives defaultText; then a
// non-empty text that is not a money value shows message with the error
// icon and the caption "提示", takes the focus back and stops, leaving the
// text for correction; a mouse press that left the box does not reach the
// control it was aimed at. An empty defaultText means none, an empty message no
// check. Leaving for another window or a context menu runs nothing.
void ValidateMoneyEdit(QLineEdit *box, const QString &defaultText, ZeroRule zero, const QString &message,
                       std::function<void()> followUp = {});
// Runs the box's exit check (and, when accepted, its follow-up) now, e.g.
// from a save that starts without the box losing the focus; true when the
// value was accepted, also for a box without a check.
bool CheckInput(QLineEdit *box);

// Return or the keypad's Enter: the keys the program takes as Enter.
bool IsEnterKey(const QKeyEvent *event);

// Enter in box moves the focus to target (the button is not pressed).
void EnterMovesFocus(QWidget *box, QWidget *target);
// Enter in box runs command at once.
void EnterRunsCommand(QWidget *box, std::function<void()> command);
// Enter anywhere in window moves the focus to the next control in its tab
// order, running the exit check of the box left; a refused value keeps the
// focus. A box with its own Enter action keeps it, and a multi-line text
// editor keeps Enter for its line breaks.
void EnterToNextControl(QWidget *window);

// Enter on a focused push button presses it, in every window of the
// program; installed once at start-up.
void EnterPressesFocusedButton();

// After box refused its value on losing the focus to a mouse press: the
// press goes no further (a save or OK button would run with the refused
// text), once, unless it is in the box itself. For boxes with a check of their own.
void SwallowPressAfterRefusal(QWidget *box);

// A box's text trimmed, and never a null QString: the driver would bind NULL
// into a NOT NULL text column.
QString BoxText(const QLineEdit *box);
QString BoxText(const QComboBox *box);

// The character rule of a filter, and a text with the refused characters taken out.
bool KeyPasses(KeyFilter filter, QChar c);
QString FilterText(KeyFilter filter, const QString &text);

} // namespace zv
