#include "util/datebox.h"

#include "util/clock.h"
#include "util/inputrules.h"
#include "util/msgbox.h"
#include "util/texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace zv
{

const QString NotADate = QStringLiteral("日期输入不正确！请按“2024-03-05”或“20240305”的格式输入。");

namespace
{

bool isDateChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

// A whole date as the box shows it: typing into it writes over its digits.
bool isShownDate(const QString &text)
{
    static const QRegularExpression shown(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shown.match(text).hasMatch();
}

} // namespace

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The date edit's own rule jumps the cursor between the date's parts and
    // takes or reverts the text at each jump, which would drop a date being
    // typed; the text is taken as a whole when the box is left.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, nullptr);
    // Nor does half a date typed reach the window as a change of date.
    setKeyboardTracking(false);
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

bool DateBox::holdsSpecialText(const QString &text) const
{
    return !specialValueText().isEmpty() && (text == specialValueText() || text.trimmed().isEmpty());
}

QValidator::State DateBox::validate(QString &input, int &) const
{
    if (holdsSpecialText(input))
        return QValidator::Acceptable;
    const QString t = input.trimmed();
    if (t.size() > 10 || !std::all_of(t.cbegin(), t.cend(), isDateChar))
        return QValidator::Invalid;
    const QDate d = parseTyped(t);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void DateBox::fixup(QString &) const
{
    // A text that is no date stays as typed: leaving the box refuses it.
}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    if (holdsSpecialText(text))
        return minimumDateTime();
    const QDate d = parseTyped(text);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : dateTime();
}

void DateBox::type(QChar c)
{
    QLineEdit *line = lineEdit();
    if (!specialValueText().isEmpty() && line->text() == specialValueText())
        line->clear();
    const QString text = line->text();
    const int pos = line->cursorPosition();
    if (!line->hasSelectedText() && isShownDate(text) && pos < text.size()) {
        if (c.isDigit()) {
            const int at = text.at(pos) == QLatin1Char('-') ? pos + 1 : pos;
            line->setSelection(at, 1);
        } else {
            // A separator typed at a separator steps over it; elsewhere it has no place.
            if (text.at(pos) == QLatin1Char('-'))
                line->setCursorPosition(pos + 1);
            return;
        }
    }
    line->insert(QString(c));
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString t = event->text();
    if (mods == Qt::NoModifier && !isReadOnly()) {
        // Enter takes the text typed, or refuses it, before the window acts on the date.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !acceptTyped()) {
            event->accept();
            return;
        }
        if (t.size() == 1 && isDateChar(t.front())) {
            type(t.front());
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            QLineEdit *line = lineEdit();
            if (line->hasSelectedText())
                line->del();
            else if (event->key() == Qt::Key_Backspace)
                line->backspace();
            else
                line->del();
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab leaves the box, as in every other box, rather than stepping through the date's parts.
    return QWidget::focusNextPrevChild(next);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    watchCalendar();
    // Reached with the keyboard, the whole date is selected: what is typed replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason)
        lineEdit()->selectAll();
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && !m_refusing && isVisible() && isEnabled() && !isReadOnly()) {
        const bool byMousePress =
            event->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
        if (!acceptTyped()) {
            if (byMousePress)
                SwallowPressAfterRefusal(this);
            return;
        }
    }
    QDateEdit::focusOutEvent(event);
}

bool DateBox::acceptTyped()
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) == QValidator::Acceptable) {
        const QDate d = holdsSpecialText(text) ? minimumDate() : parseTyped(text);
        if (d != date())
            setDate(d);
        else if (!holdsSpecialText(text) && lineEdit()->text() != textFromDateTime(dateTime()))
            lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    m_refusing = true;
    const QString typed = lineEdit()->text();
    Msg::error(NotADate, texts::CaptionHint);
    if (isVisible()) {
        // Taking the focus back puts the last date in again: the typed text stays for correction.
        setFocus(Qt::TabFocusReason);
        if (lineEdit()->text() != typed)
            lineEdit()->setText(typed);
        lineEdit()->selectAll();
    }
    m_refusing = false;
    return false;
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
    return QDateEdit::eventFilter(watched, event);
}

} // namespace zv
