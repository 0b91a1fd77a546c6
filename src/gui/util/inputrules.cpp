#include "gui/util/inputrules.h"

#include "core/util/currency.h"
#include "core/util/texts.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace zv
{
namespace
{

// While a refused box takes the focus back, the control that had just
// received it must not run its own exit check: it was never really entered.
bool restoringFocus = false;

// Focus moved by Enter is moved by the keyboard: the window draws the focus
// mark on the control reached, as it does after Tab.
void focusByKeyboard(QWidget *target)
{
    target->setFocus(Qt::TabFocusReason);
    if (QWidget *w = target->window(); !w->testAttribute(Qt::WA_KeyboardFocusChange)) {
        w->setAttribute(Qt::WA_KeyboardFocusChange);
        target->update();
    }
}

// Keys that edit or move without typing a character, and the clipboard and
// undo shortcuts (a paste is filtered when its text arrives).
bool isEditingKey(const QKeyEvent *ke)
{
    switch (ke->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    for (QKeySequence::StandardKey k : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo,
                                        QKeySequence::Redo, QKeySequence::SelectAll})
        if (ke->matches(k))
            return true;
    return ke->text().isEmpty();
}

enum class EnterAction { None, MoveFocus, RunCommand };

// A mouse press on another control moves the focus before the control sees
// the press. When the box left refuses its value, that press must not go on
// to act (a save or OK button would run with the refused text): it is taken
// away, once, and the eater is gone by the next turn of the event loop.
class RefusedClickEater : public QObject
{
public:
    RefusedClickEater(QWidget *window, QWidget *box) : QObject(box), m_window(window), m_box(box)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
            return false;
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || !m_window || target->window() != m_window)
            return false;
        m_done = true;
        deleteLater();
        // A press in the box itself (to correct the text) goes through.
        return !(m_box && (target == m_box || m_box->isAncestorOf(target)));
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_box;
    bool m_done = false;
};

// The rules of one box, owned by the box and watching its events.
class BoxGuard : public QObject
{
public:
    explicit BoxGuard(QWidget *box) : QObject(box), m_box(box), m_line(qobject_cast<QLineEdit *>(box))
    {
        setObjectName(QStringLiteral("zvInputRules"));
        box->installEventFilter(this);
        if (m_line) {
            m_lastText = m_line->text();
            connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) { m_lastText = t; });
        }
    }

    void setFilter(KeyFilter f);

    static BoxGuard *of(QWidget *box)
    {
        for (QObject *child : box->children())
            if (auto *g = dynamic_cast<BoxGuard *>(child))
                return g;
        return nullptr;
    }
    static BoxGuard *ensure(QWidget *box)
    {
        BoxGuard *g = of(box);
        return g ? g : new BoxGuard(box);
    }

    KeyFilter filter = KeyFilter::None;
    bool hasExitCheck = false;
    QString defaultText;
    ZeroRule zero = ZeroRule::Keep;
    QString message;
    std::function<void()> followUp;
    std::function<bool()> windowRule;
    EnterAction enter = EnterAction::None;
    QPointer<QWidget> enterTarget;
    std::function<void()> enterCommand;

    bool runExitCheck()
    {
        if (!m_line || m_inExit)
            return true;
        m_inExit = true;
        const bool ok = exitCheck();
        m_inExit = false;
        if (ok && followUp)
            followUp();
        return ok;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut:
            // A refused box has taken the focus back: it must not go on to act as left (deselect).
            return !focusOut(static_cast<QFocusEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool keyPress(QKeyEvent *ke)
    {
        if (IsEnterKey(ke)) {
            if (enter == EnterAction::MoveFocus && enterTarget) {
                focusByKeyboard(enterTarget);
                return true;
            }
            if (enter == EnterAction::RunCommand && enterCommand) {
                // The command may close the window and with it this box.
                const auto command = enterCommand;
                command();
                return true;
            }
            // A filtered box discards Enter itself, so it never reaches a dialog's default button.
            return filter != KeyFilter::None;
        }
        if (filter == KeyFilter::None || !m_line || isEditingKey(ke))
            return false;
        const QString text = ke->text();
        if (text.size() == 1)
            return !KeyPasses(filter, text.front());
        // Several characters in one event: keep those that pass.
        const QString kept = FilterText(filter, text);
        if (kept == text)
            return false;
        if (!kept.isEmpty())
            m_line->insert(kept);
        return true;
    }

    // False when the value was refused and the box holds the focus again.
    bool focusOut(QFocusEvent *fe)
    {
        if (!hasExitCheck || restoringFocus || !m_line)
            return true;
        // Switching to another window or opening the box's context menu is not leaving it.
        if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason)
            return true;
        if (!m_line->isVisible() || !m_line->isEnabled())
            return true;
        // The buttons are read before a message box can take the mouse.
        const bool byMousePress =
            fe->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
        if (runExitCheck() || !m_line->hasFocus())
            return true;
        if (byMousePress)
            new RefusedClickEater(m_line->window(), m_line);
        return false;
    }

    bool exitCheck()
    {
        QString t = m_line->text().trimmed();
        if (!defaultText.isEmpty()) {
            bool useDefault = t.isEmpty();
            if (zero == ZeroRule::ExactText && t == QLatin1String("0"))
                useDefault = true;
            if (zero == ZeroRule::Value) {
                const auto v = Currency::parse(t);
                useDefault = useDefault || (v && v->isZero());
            }
            if (useDefault)
                m_line->setText(defaultText);
        }
        t = m_line->text().trimmed();
        if (!t.isEmpty() && !message.isEmpty() && !Currency::parse(t)) {
            Msg::error(message, texts::CaptionHint);
            takeFocusBack();
            return false;
        }
        if (windowRule && !windowRule()) {
            takeFocusBack();
            return false;
        }
        return true;
    }

    void takeFocusBack()
    {
        if (m_line && m_line->isVisible()) {
            restoringFocus = true;
            m_line->setFocus(Qt::TabFocusReason); // selects the text for correction
            restoringFocus = false;
        }
    }

    QWidget *m_box;
    QPointer<QLineEdit> m_line;
    QString m_lastText;
    bool m_inExit = false;
    friend class PasteFilter;
};

// Text that arrives without a key press (paste from the keyboard, the context
// menu or paste(), a drop, the input method) passes the key filter too: the
// characters a key press would discard are taken out of the inserted part.
// A user's edit is told from the window's setText() by its undo step, which
// setText() clears; the window's own text is never touched.
class PasteFilter : public QValidator
{
public:
    PasteFilter(BoxGuard *guard) : QValidator(guard), m_guard(guard) {}

    State validate(QString &input, int &pos) const override
    {
        const QLineEdit *line = m_guard->m_line;
        if (!line || m_guard->filter == KeyFilter::None || !line->isUndoAvailable())
            return Acceptable;
        const QString &before = m_guard->m_lastText;
        qsizetype prefix = 0;
        while (prefix < before.size() && prefix < input.size() && before[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < before.size() - prefix && suffix < input.size() - prefix &&
               before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const qsizetype insertedLength = input.size() - prefix - suffix;
        if (insertedLength <= 0)
            return Acceptable;
        const QString kept = FilterText(m_guard->filter, input.mid(prefix, insertedLength));
        if (kept.size() == insertedLength)
            return Acceptable;
        input = input.left(prefix) + kept + input.right(suffix);
        const qsizetype removed = insertedLength - kept.size();
        if (pos >= prefix + insertedLength)
            pos -= static_cast<int>(removed);
        else if (pos > prefix)
            pos = static_cast<int>(prefix + std::min<qsizetype>(pos - prefix, kept.size()));
        return Acceptable;
    }

private:
    BoxGuard *m_guard;
};

void BoxGuard::setFilter(KeyFilter f)
{
    filter = f;
    if (m_line && f != KeyFilter::None && !m_line->validator())
        m_line->setValidator(new PasteFilter(this));
}

// The window-wide Enter walk. It sees key presses before the controls do,
// as an application filter limited to its window.
class NextControlWalker : public QObject
{
public:
    explicit NextControlWalker(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("zvEnterToNextControl"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !IsEnterKey(static_cast<QKeyEvent *>(event)))
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus || focus->window() != m_window)
            return false;
        if (const BoxGuard *g = BoxGuard::of(focus); g && g->enter != EnterAction::None)
            return false;
        if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
            return false;
        // Enter on a button presses it (the application-wide rule below does).
        if (qobject_cast<QPushButton *>(focus))
            return false;
        if (QWidget *next = nextInTabOrder(focus))
            focusByKeyboard(next);
        return true;
    }

private:
    QWidget *nextInTabOrder(QWidget *from) const
    {
        QWidget *w = from;
        for (;;) {
            w = w->nextInFocusChain();
            if (!w || w == from)
                return nullptr;
            if (w->window() == m_window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
                w->isVisibleTo(m_window) && w->isEnabled())
                return w;
        }
    }

    QWidget *m_window;
};

// Enter on a focused push button presses it, whether or not the button is a
// dialog's default, like Space does.
class ButtonEnter : public QObject
{
public:
    explicit ButtonEnter(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("zvEnterPressesButtons")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!IsEnterKey(ke) || ke->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible())
            return false;
        // The button may close its window, and the window delete it.
        if (!ke->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void EnterPressesFocusedButton()
{
    if (!qApp || qApp->findChild<ButtonEnter *>(QStringLiteral("zvEnterPressesButtons"), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ButtonEnter(qApp));
}

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QString BoxText(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

QString BoxText(const QComboBox *box)
{
    const QString t = box->currentText().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

bool KeyPasses(KeyFilter filter, QChar c)
{
    if (c == QChar(8) || c == QChar(27))
        return true;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (filter) {
    case KeyFilter::None:
        return true;
    case KeyFilter::Integer:
        return digit;
    case KeyFilter::Money:
        return digit || c == QLatin1Char('.');
    case KeyFilter::SignedMoney:
        return digit || c == QLatin1Char('.') || c == QLatin1Char('-');
    }
    return false;
}

QString FilterText(KeyFilter filter, const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        // Backspace and Esc act as keys; inside a text they are only control characters.
        if (c != QChar(8) && c != QChar(27) && KeyPasses(filter, c))
            out += c;
    return out;
}

BoxRule boxRule(BoxKind kind)
{
    using namespace inputtexts;
    switch (kind) {
    case BoxKind::Price:
        return {KeyFilter::Money, QStringLiteral("0"), ZeroRule::Keep, NotMoney};
    case BoxKind::Amount:
        return {KeyFilter::Money, QString(), ZeroRule::Keep, NotMoney};
    case BoxKind::SignedAmount:
        return {KeyFilter::SignedMoney, QString(), ZeroRule::Keep, NotMoney};
    case BoxKind::Payment:
        return {KeyFilter::Money, QStringLiteral("0.00"), ZeroRule::Keep, NotMoney};
    case BoxKind::Discount:
        return {KeyFilter::Money, QStringLiteral("1"), ZeroRule::Keep, NotDiscount};
    case BoxKind::Quantity:
        return {KeyFilter::Integer, QStringLiteral("1"), ZeroRule::ExactText, NotValid};
    case BoxKind::LineQuantity:
        return {KeyFilter::Integer, QStringLiteral("1"), ZeroRule::Value, NotValid};
    case BoxKind::RankingCount:
        return {KeyFilter::Integer, QStringLiteral("10"), ZeroRule::ExactText, NotValid};
    case BoxKind::Limit:
        return {KeyFilter::Integer, QStringLiteral("0"), ZeroRule::Keep, QString()};
    case BoxKind::NumberLength:
        return {KeyFilter::Integer, QStringLiteral("1"), ZeroRule::Keep, QString()};
    }
    return {};
}

void AttachInput(QLineEdit *box, BoxKind kind, std::function<void()> followUp)
{
    AttachInput(box, boxRule(kind), std::move(followUp));
}

void AttachInput(QLineEdit *box, const BoxRule &rule, std::function<void()> followUp)
{
    BoxGuard *g = BoxGuard::ensure(box);
    g->setFilter(rule.filter);
    g->hasExitCheck = !rule.defaultText.isEmpty() || !rule.message.isEmpty() || followUp;
    g->defaultText = rule.defaultText;
    g->zero = rule.zero;
    g->message = rule.message;
    g->followUp = std::move(followUp);
}

void AttachCheckedInput(QLineEdit *box, const BoxRule &rule, std::function<bool()> windowRule)
{
    AttachInput(box, rule);
    BoxGuard *g = BoxGuard::of(box);
    g->windowRule = std::move(windowRule);
    g->hasExitCheck = true;
}

void MoneyKeyFilter(QLineEdit *box, bool allowMinus)
{
    BoxGuard::ensure(box)->setFilter(allowMinus ? KeyFilter::SignedMoney : KeyFilter::Money);
}

void IntegerKeyFilter(QLineEdit *box)
{
    BoxGuard::ensure(box)->setFilter(KeyFilter::Integer);
}

void ValidateMoneyEdit(QLineEdit *box, const QString &defaultText, ZeroRule zero, const QString &message,
                       std::function<void()> followUp)
{
    BoxGuard *g = BoxGuard::ensure(box);
    g->hasExitCheck = true;
    g->defaultText = defaultText;
    g->zero = zero;
    g->message = message;
    g->followUp = std::move(followUp);
}

bool CheckInput(QLineEdit *box)
{
    BoxGuard *g = BoxGuard::of(box);
    return !g || !g->hasExitCheck || g->runExitCheck();
}

void EnterMovesFocus(QWidget *box, QWidget *target)
{
    BoxGuard *g = BoxGuard::ensure(box);
    g->enter = EnterAction::MoveFocus;
    g->enterTarget = target;
}

void EnterRunsCommand(QWidget *box, std::function<void()> command)
{
    BoxGuard *g = BoxGuard::ensure(box);
    g->enter = EnterAction::RunCommand;
    g->enterCommand = std::move(command);
}

void EnterToNextControl(QWidget *window)
{
    window = window->window();
    for (QObject *child : window->children())
        if (child->objectName() == QLatin1String("zvEnterToNextControl"))
            return;
    new NextControlWalker(window);
}

void SwallowPressAfterRefusal(QWidget *box)
{
    new RefusedClickEater(box->window(), box);
}

} // namespace zv
