#include "gui/util/datebox.h"

#include "core/util/clock.h"
#include "core/util/texts.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTabBar>

#include <algorithm>

namespace zv
{

const QString NotADate = QStringLiteral("日期输入不正确！请按“2024-03-05”或“20240305”的格式输入。");
const QString NotATime = QStringLiteral("时间输入不正确！请按“09:30:00”或“093000”的格式输入。");

namespace
{

// A whole value as the box shows it (a digit where the format has a field,
// its separators where it has them): typing into it writes over its digits.
bool matchesFormat(const QString &text, const QString &format)
{
    if (text.size() != format.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool field = format.at(i).isLetter();
        if (field ? !text.at(i).isDigit() : text.at(i) != format.at(i))
            return false;
    }
    return true;
}

// The date or time box a widget is, or is part of.
QAbstractSpinBox *typedBoxOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<DateBox *>(w) || qobject_cast<TimeBox *>(w))
            return static_cast<QAbstractSpinBox *>(w);
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool pressesButton(const QKeyEvent &key)
{
    return !key.isAutoRepeat() && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// A control that runs a command of its window when pressed, or when its
// Alt+letter is typed.
bool isCommand(const QObject *o)
{
    return qobject_cast<const QAbstractButton *>(o) || qobject_cast<const QTabBar *>(o);
}

// A command of a window runs on what its date and time boxes hold: what was
// typed is taken first, and a text that is no value keeps the command from
// running. A click on a control that takes the focus has already been through
// the box's leaving (refused, the press never arrives here); this also
// stops the controls that leave the focus in the box (tool buttons, tabs),
// the buttons' Alt+letters, and, after a box was left for a close button that
// did not close the window after all, any button clicked or pressed with
// Space or Enter.
class CommandGuard : public QObject
{
public:
    explicit CommandGuard(QObject *parent) : QObject(parent) { setObjectName(name()); }

    static void ensure()
    {
        if (!qApp || qApp->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly))
            return;
        qApp->installEventFilter(new CommandGuard(qApp));
    }

protected:
    static QString name() { return QStringLiteral("zvDateCommandGuard"); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            break;
        case QEvent::KeyPress:
            // Space or Enter on a focused button presses it (this guard, set
            // up with the first box, sees keys before the rule that has Enter do that).
            if (!pressesButton(*static_cast<QKeyEvent *>(event)))
                return false;
            break;
        default:
            return false;
        }
        if (!isCommand(watched))
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (!control->isEnabled() || typedBoxOf(control) || ClosesWindow(control))
            return false;
        return !AcceptTypedBoxes(control->window());
    }
};

const char ClosesWindowProperty[] = "zvClosesWindow";

} // namespace

bool ClosesWindow(const QWidget *control)
{
    if (!qobject_cast<const QAbstractButton *>(control))
        return false;
    if (control->property(ClosesWindowProperty).toBool())
        return true;
    // Btnclose, BtnExit, Btncancel, TBtnClose, TBtn_Exit, CancelBtn ...
    static const QRegularExpression names(QStringLiteral("^(T?Btn_?(close|exit|cancel)\\d*|CancelBtn)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return names.match(control->objectName()).hasMatch();
}

void MarkClosesWindow(QWidget *control)
{
    control->setProperty(ClosesWindowProperty, true);
}

template <class Edit> TypedBox<Edit>::TypedBox(QWidget *parent) : Edit(parent)
{
    // The edit's own rule jumps the cursor between the value's parts and
    // takes or reverts the text at each jump, which would drop a value being
    // typed; the text is taken as a whole when the box is left.
    QLineEdit *line = this->lineEdit();
    QObject::disconnect(line, SIGNAL(cursorPositionChanged(int, int)), this, nullptr);
    // Nor does half a value typed reach the window as a change.
    this->setKeyboardTracking(false);
    // A cursor or a text moved by anything but the box's own typing chooses
    // anew where the next character goes; so does a click, even where the
    // cursor already stood.
    const auto moved = [this] {
        if (!m_editing)
            m_typing = Typing::Anew;
    };
    QObject::connect(line, &QLineEdit::cursorPositionChanged, this, moved);
    QObject::connect(line, &QLineEdit::selectionChanged, this, moved);
    QObject::connect(line, &QLineEdit::textChanged, this, moved);
    line->installEventFilter(this);
    keepRoomAroundText();
    CommandGuard::ensure();
}

template <class Edit> bool TypedBox<Edit>::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this->lineEdit() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_typing = Typing::Anew;
    return Edit::eventFilter(watched, event);
}

template <class Edit> QList<typename TypedBox<Edit>::Section> TypedBox<Edit>::sectionsOf(const QString &text) const
{
    QList<int> widths;
    const QString format = this->displayFormat();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (!format.at(i).isLetter())
            continue;
        if (i == 0 || !format.at(i - 1).isLetter())
            widths.append(0);
        ++widths.last();
    }
    QList<Section> cut;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i).isDigit())
            continue;
        if (i < text.size() && !isTypedChar(text.at(i)))
            return {};
        if (cut.size() == widths.size() || i - start > widths.at(cut.size()))
            return {};
        cut.append({start, i - start, widths.at(cut.size())});
        start = i + 1;
    }
    return cut.size() == widths.size() ? cut : QList<Section>();
}

template <class Edit> void TypedBox<Edit>::writeSection(const QList<Section> &cut, int at, const QString &digits)
{
    QLineEdit *line = this->lineEdit();
    const Section &s = cut.at(at);
    if (s.length > 0)
        line->setSelection(s.start, s.length);
    else
        line->setCursorPosition(s.start);
    line->insert(digits);
}

template <class Edit> void TypedBox<Edit>::selectSection(int at)
{
    QLineEdit *line = this->lineEdit();
    const QList<Section> cut = sectionsOf(line->text());
    if (at < 0 || at >= cut.size())
        return;
    const Section &s = cut.at(at);
    if (s.length > 0)
        line->setSelection(s.start, s.length);
    else
        line->setCursorPosition(s.start);
}

template <class Edit> bool TypedBox<Edit>::holdsSpecialText(const QString &text) const
{
    const QString special = this->specialValueText();
    return !special.isEmpty() && (text == special || text.trimmed().isEmpty());
}

template <class Edit> bool TypedBox<Edit>::isShownValue(const QString &text) const
{
    return matchesFormat(text, this->displayFormat());
}

template <class Edit> QValidator::State TypedBox<Edit>::validate(QString &input, int &) const
{
    if (holdsSpecialText(input))
        return QValidator::Acceptable;
    const QString t = input.trimmed();
    if (t.size() > this->displayFormat().size() ||
        !std::all_of(t.cbegin(), t.cend(), [this](QChar c) { return isTypedChar(c); }))
        return QValidator::Invalid;
    const QDateTime v = valueOf(t);
    if (v.isValid() && v >= this->minimumDateTime() && v <= this->maximumDateTime())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

template <class Edit> void TypedBox<Edit>::fixup(QString &) const
{
    // A text that is no value stays as typed: leaving the box refuses it.
}

template <class Edit> QDateTime TypedBox<Edit>::dateTimeFromText(const QString &text) const
{
    if (holdsSpecialText(text))
        return this->minimumDateTime();
    const QDateTime v = valueOf(text);
    return v.isValid() ? v : this->dateTime();
}

template <class Edit> void TypedBox<Edit>::stepBy(int steps)
{
    // The part the cursor is in: the separators before it. The edit's own
    // stepping follows the cursor only while it jumps between the parts,
    // which would drop a value being typed.
    QLineEdit *line = this->lineEdit();
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString text = line->text();
    int part = 0;
    for (int i = 0; i < at && i < text.size(); ++i)
        if (!text.at(i).isDigit() && isTypedChar(text.at(i)))
            ++part;
    if (!acceptTyped())
        return;
    const QDateTime next =
        std::clamp(stepped(this->dateTime(), part, steps), this->minimumDateTime(), this->maximumDateTime());
    if (next.isValid() && next != this->dateTime())
        this->setDateTime(next);
    // The part stays selected for the next step or for digits typed over it.
    if (isShownValue(line->text()))
        selectSection(part);
}

template <class Edit> QAbstractSpinBox::StepEnabled TypedBox<Edit>::stepEnabled() const
{
    if (this->isReadOnly())
        return QAbstractSpinBox::StepNone;
    QAbstractSpinBox::StepEnabled enabled = QAbstractSpinBox::StepNone;
    if (this->dateTime() < this->maximumDateTime())
        enabled |= QAbstractSpinBox::StepUpEnabled;
    if (this->dateTime() > this->minimumDateTime())
        enabled |= QAbstractSpinBox::StepDownEnabled;
    return enabled;
}

template <class Edit> void TypedBox<Edit>::type(QChar c)
{
    QLineEdit *line = this->lineEdit();
    const QScopedValueRollback<bool> own(m_editing, true);
    if (!this->specialValueText().isEmpty() && line->text() == this->specialValueText()) {
        line->clear();
        m_typing = Typing::Whole;
    }
    const QString text = line->text();
    const QList<Section> cut = sectionsOf(text);
    if (m_typing == Typing::Anew) {
        // An emptied or wholly selected box takes the value typed in any of
        // its usual forms; a shown value takes digits into the section the
        // cursor (or the selection) starts in, even just right of its last digit.
        const bool whole = cut.isEmpty() || (line->hasSelectedText() && line->selectedText() == text);
        m_typing = whole ? Typing::Whole : Typing::Replace;
        m_movedOn = false;
        if (!whole) {
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            m_section = 0;
            while (m_section + 1 < cut.size() && cut.at(m_section + 1).start <= at)
                ++m_section;
        }
    }
    if (m_typing == Typing::Whole || cut.isEmpty() || m_section >= cut.size()) {
        m_typing = Typing::Whole;
        line->insert(QString(c));
        return;
    }
    const Section s = cut.at(m_section);
    const bool last = m_section + 1 == cut.size();
    if (!c.isDigit()) {
        // A separator ends the section and moves on, once: typed after a full
        // section, it is the one the cursor has already passed.
        if (m_typing == Typing::Replace && m_movedOn)
            return;
        if (m_typing == Typing::Continue && s.length == 1 && s.width == 2)
            writeSection(cut, m_section, QLatin1Char('0') + text.at(s.start));
        if (last) {
            const Section &padded = sectionsOf(line->text()).at(m_section);
            line->setCursorPosition(padded.start + padded.length);
            m_typing = Typing::Continue;
            return;
        }
        selectSection(++m_section);
        m_typing = Typing::Replace;
        m_movedOn = true;
        return;
    }
    int length = 1;
    if (m_typing == Typing::Replace || s.length >= s.width) {
        writeSection(cut, m_section, QString(c));
    } else {
        line->setCursorPosition(std::clamp(line->cursorPosition(), s.start, s.start + s.length));
        line->insert(QString(c));
        length = s.length + 1;
    }
    m_movedOn = false;
    if (length < s.width) {
        m_typing = Typing::Continue;
    } else if (last) {
        m_typing = Typing::Continue;
        line->setCursorPosition(s.start + length);
    } else {
        selectSection(++m_section);
        m_typing = Typing::Replace;
        m_movedOn = true;
    }
}

template <class Edit> void TypedBox<Edit>::erase(bool backward)
{
    QLineEdit *line = this->lineEdit();
    const QScopedValueRollback<bool> own(m_editing, true);
    const QString text = line->text();
    const QList<Section> cut = sectionsOf(text);
    if (m_typing == Typing::Whole || cut.isEmpty() || (line->hasSelectedText() && line->selectedText() == text)) {
        if (line->hasSelectedText() || !backward)
            line->del();
        else
            line->backspace();
        m_typing = Typing::Whole;
        return;
    }
    // Within a shown value only digits go; the separators keep the sections apart.
    int at = line->cursorPosition();
    if (line->hasSelectedText()) {
        at = line->selectionStart();
        const int end = at + int(line->selectedText().size());
        QString kept = text.left(at);
        for (int i = at; i < end; ++i)
            if (!text.at(i).isDigit())
                kept += text.at(i);
        kept += text.mid(end);
        line->setText(kept);
    } else if (backward && at > 0) {
        --at;
        // At the start of a section the digit before the separator goes.
        if (!text.at(at).isDigit() && at > 0 && text.at(at - 1).isDigit()) {
            line->setCursorPosition(at);
            --at;
        }
        if (text.at(at).isDigit())
            line->backspace();
    } else if (!backward && at < text.size()) {
        if (text.at(at).isDigit())
            line->del();
        else
            ++at;
    }
    line->setCursorPosition(at);
    const QList<Section> left = sectionsOf(line->text());
    m_section = 0;
    while (m_section + 1 < left.size() && left.at(m_section + 1).start <= at)
        ++m_section;
    m_typing = Typing::Continue;
    m_movedOn = false;
}

template <class Edit> void TypedBox<Edit>::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString t = event->text();
    if (mods == Qt::NoModifier && !this->isReadOnly()) {
        // Enter takes the text typed, or refuses it, before the window acts on the value.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !acceptTyped()) {
            event->accept();
            return;
        }
        if (t.size() == 1 && isTypedChar(t.front())) {
            type(t.front());
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            erase(event->key() == Qt::Key_Backspace);
            event->accept();
            return;
        }
    }
    Edit::keyPressEvent(event);
}

template <class Edit> bool TypedBox<Edit>::focusNextPrevChild(bool next)
{
    // Tab leaves the box, as in every other box, rather than stepping through the value's parts.
    return QWidget::focusNextPrevChild(next);
}

template <class Edit> void TypedBox<Edit>::focusInEvent(QFocusEvent *event)
{
    Edit::focusInEvent(event);
    m_typing = Typing::Anew;
    // Reached with the keyboard, the whole value is selected: what is typed replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason)
        this->lineEdit()->selectAll();
}

template <class Edit> void TypedBox<Edit>::focusOutEvent(QFocusEvent *event)
{
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && !m_refusing && this->isVisible() && this->isEnabled() && !this->isReadOnly()) {
        // The control the focus goes to has it already.
        const QWidget *to = QApplication::focusWidget();
        const bool toCloser = to && to != this && ClosesWindow(to) &&
                              (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::ShortcutFocusReason);
        if (!(toCloser && !holdsValue())) {
            const bool byMousePress =
                event->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
            if (!acceptTyped()) {
                if (byMousePress)
                    SwallowPressAfterRefusal(this);
                return;
            }
        }
    }
    keepTextAcross([&] { Edit::focusOutEvent(event); });
}

template <class Edit> void TypedBox<Edit>::keepTextAcross(const std::function<void()> &step)
{
    QLineEdit *line = this->lineEdit();
    const QString typed = line->text();
    const bool keep = !holdsValue();
    step();
    if (keep && line->text() != typed) {
        const QScopedValueRollback<bool> own(m_editing, true);
        line->setText(typed);
    }
}

template <class Edit> QSize TypedBox<Edit>::sizeHint() const
{
    // The edit measures its widest value to the pixel, which leaves the first
    // digit against the frame and the last against the arrow: half a digit of
    // room each side (the text margins) and half a digit more for the cursor.
    QSize size = Edit::sizeHint();
    size.rwidth() += this->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 3 / 2;
    return size;
}

template <class Edit> void TypedBox<Edit>::keepRoomAroundText()
{
    const int room = this->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    this->lineEdit()->setTextMargins(room, 0, room, 0);
}

template <class Edit> void TypedBox<Edit>::changeEvent(QEvent *event)
{
    Edit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepRoomAroundText();
}

template <class Edit> QSize TypedBox<Edit>::minimumSizeHint() const
{
    return sizeHint();
}

template <class Edit> bool TypedBox<Edit>::acceptTyped()
{
    QLineEdit *line = this->lineEdit();
    QString text = line->text();
    int pos = line->cursorPosition();
    if (validate(text, pos) == QValidator::Acceptable) {
        const QDateTime v = holdsSpecialText(text) ? this->minimumDateTime() : valueOf(text);
        if (v != this->dateTime())
            this->setDateTime(v);
        else if (!holdsSpecialText(text) && line->text() != this->textFromDateTime(this->dateTime()))
            line->setText(this->textFromDateTime(this->dateTime()));
        return true;
    }
    m_refusing = true;
    const QString typed = line->text();
    Msg::error(refusal(), texts::CaptionHint);
    if (this->isVisible()) {
        // Taking the focus back puts the last value in again: the typed text stays for correction.
        this->setFocus(Qt::TabFocusReason);
        if (line->text() != typed)
            line->setText(typed);
        line->selectAll();
    }
    m_refusing = false;
    return false;
}

template <class Edit> bool TypedBox<Edit>::holdsValue() const
{
    QString text = this->lineEdit()->text();
    int pos = 0;
    return validate(text, pos) == QValidator::Acceptable;
}

template class TypedBox<QDateEdit>;
template class TypedBox<QTimeEdit>;

DateBox::DateBox(QWidget *parent) : TypedBox<QDateEdit>(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

DateBox *NewDatePicker(QWidget *parent, const QString &name)
{
    auto *d = new DateBox(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    return d;
}

QDate DateBox::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    if (const auto m = compact.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = separated.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return {};
}

QDateTime DateBox::valueOf(const QString &text) const
{
    const QDate d = parseTyped(text);
    return d.isValid() ? QDateTime(d, time()) : QDateTime();
}

QDateTime DateBox::stepped(const QDateTime &value, int part, int steps) const
{
    const QDate d = value.date();
    const QDate next = part == 0 ? d.addYears(steps) : part == 1 ? d.addMonths(steps) : d.addDays(steps);
    return QDateTime(next, value.time());
}

bool DateBox::isTypedChar(QChar c) const
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    TypedBox<QDateEdit>::focusInEvent(event);
    watchCalendar();
}

TimeBox::TimeBox(QWidget *parent) : TypedBox<QTimeEdit>(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

TimeBox *NewTimePicker(QWidget *parent, const QString &name)
{
    auto *t = new TimeBox(parent);
    t->setObjectName(name);
    return t;
}

QTime TimeBox::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})?$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    for (const QRegularExpression *form : {&compact, &separated})
        if (const auto m = form->match(t); m.hasMatch())
            return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

QDateTime TimeBox::valueOf(const QString &text) const
{
    const QTime t = parseTyped(text);
    return t.isValid() ? QDateTime(date(), t) : QDateTime();
}

QDateTime TimeBox::stepped(const QDateTime &value, int part, int steps) const
{
    // An hour, a minute or a second on, within the day.
    const int unit = part == 0 ? 3600 : part == 1 ? 60 : 1;
    const int second = std::clamp(value.time().msecsSinceStartOfDay() / 1000 + unit * steps, 0, 24 * 3600 - 1);
    return QDateTime(value.date(), QTime(0, 0).addSecs(second));
}

bool TimeBox::isTypedChar(QChar c) const
{
    return c.isDigit() || c == QLatin1Char(':');
}

bool AcceptTypedBoxes(QWidget *window)
{
    // The boxes of this window, not those of a dialog it owns.
    const auto usable = [window](const QAbstractSpinBox *box) {
        return box->window() == window && box->isVisible() && box->isEnabled() && !box->isReadOnly();
    };
    for (DateBox *box : window->findChildren<DateBox *>())
        if (usable(box) && !box->acceptTyped())
            return false;
    for (TimeBox *box : window->findChildren<TimeBox *>())
        if (usable(box) && !box->acceptTyped())
            return false;
    return true;
}

void DateBox::watchCalendar()
{
    if (!calendarPopup() || m_watched)
        return;
    if (QCalendarWidget *calendar = calendarWidget()) {
        m_watched = calendar;
        calendar->window()->installEventFilter(this);
    }
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar of a box without a date opens at a month near the dates
    // the box takes, not at its lowest date.
    if (event->type() == QEvent::Show && m_watched && watched == m_watched->window() && !specialValueText().isEmpty() &&
        date() == minimumDate()) {
        const QDate page = m_emptyPage.isValid() ? m_emptyPage : Clock::today();
        m_watched->setCurrentPage(page.year(), page.month());
    }
    return TypedBox<QDateEdit>::eventFilter(watched, event);
}

} // namespace zv
