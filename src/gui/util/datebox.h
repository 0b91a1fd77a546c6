#pragma once
#include <QDate>
#include <QDateEdit>
#include <QList>
#include <QTime>
#include <QTimeEdit>

#include <functional>

class QCalendarWidget;

namespace zv
{

// The message shown when a date box is left with a text that is no date.
extern const QString NotADate;
// The same for a time box.
extern const QString NotATime;

// What the date box and the time box share. Besides stepping with the arrow
// keys, a value can be typed in its usual forms into the emptied or wholly
// selected box. Typed into a shown value, digits go into the section (year,
// month, day; hour, minute, second) that a click or a key put the cursor in,
// wherever in it: the first replaces the section, the next ones fill it, and a
// full section or a separator typed moves on to the next section. Digits never
// run over into a neighbouring section; a section of one digit stands for that
// number (a month of 3 is March); Backspace at the start of a section takes
// the digit before the separator. The text typed is taken when the box is
// left, and before a command of its window runs: a button or tab clicked,
// even one that takes no focus, a button's Alt+letter, a function key of the
// window. A text that is no value is then refused with a message, kept for
// correction (also while the message shows) and never dropped; the command
// does not run and the box has the focus again. Closing the window is no
// command on the box (see ClosesWindow). A box with a special value text (an
// empty birthday) takes an emptied text as that value.
template <class Edit> class TypedBox : public Edit
{
public:
    explicit TypedBox(QWidget *parent = nullptr);

    // The text typed so far as the box's value, e.g. before a save started
    // without the box losing the focus: true when taken, else the message is
    // shown and the box keeps the focus.
    bool acceptTyped();
    // Whether the text in the box stands for a value (or the special value).
    bool holdsValue() const;

    // The arrow keys, the arrows beside the box and the wheel step the part
    // of the value the cursor is in, from the value typed.
    void stepBy(int steps) override;

    // Wide enough for the widest value with room on both sides, however
    // tight the window's layout.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The value a typed text stands for; invalid when it is none.
    virtual QDateTime valueOf(const QString &text) const = 0;
    // The characters the usual forms are written with.
    virtual bool isTypedChar(QChar c) const = 0;
    virtual const QString &refusal() const = 0;
    // value with its part `part` (counted from 0 in the shown value) moved by steps.
    virtual QDateTime stepped(const QDateTime &value, int part, int steps) const = 0;

    QAbstractSpinBox::StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

    bool holdsSpecialText(const QString &text) const;

private:
    // The typed text that is no value, kept while the base class would put
    // the last value back (the window losing the focus to a message box, the
    // focus going to a close button).
    void keepTextAcross(const std::function<void()> &step);
    // Text margins of half a digit, for the font the box has.
    void keepRoomAroundText();

    // A section of the text in the box: where it starts, the digits it holds
    // and the digits it holds when full.
    struct Section {
        int start;
        int length;
        int width;
    };
    // How the next character typed goes in.
    enum class Typing {
        Anew,     // as the text, the cursor and the selection stand
        Whole,    // into the text as a whole: the usual forms typed
        Replace,  // into section m_section, replacing it
        Continue, // into section m_section at the cursor
    };

    bool isShownValue(const QString &text) const;
    // The text cut into the sections of the shown value by its separators,
    // none longer than the shown one; empty when the text is no such thing.
    QList<Section> sectionsOf(const QString &text) const;
    void type(QChar c);
    void erase(bool backward);
    // Puts the text of section at of the line's text, as cut, in place of the section's digits.
    void writeSection(const QList<Section> &cut, int at, const QString &digits);
    void selectSection(int at);

    bool m_refusing = false;
    // Set while the box edits its own text, whose cursor and text then move
    // without choosing where the next character goes.
    bool m_editing = false;
    Typing m_typing = Typing::Anew;
    int m_section = 0;
    // The section was reached by moving on from a full one: a separator typed
    // there, as in "2019-03", is the one already passed.
    bool m_movedOn = false;
};

extern template class TypedBox<QDateEdit>;
extern template class TypedBox<QTimeEdit>;

// The date box of every window: 2024-03-05, 2024-3-5, 2024/3/5, 2024.3.5 or
// 20240305 typed, or picked in the calendar.
class DateBox : public TypedBox<QDateEdit>
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The month the calendar opens at while the box holds its special value
    // (no date); without it, the current month.
    void setEmptyPage(const QDate &month) { m_emptyPage = month; }

    // The date a typed text stands for; invalid when it is none.
    static QDate parseTyped(const QString &text);

protected:
    QDateTime valueOf(const QString &text) const override;
    bool isTypedChar(QChar c) const override;
    const QString &refusal() const override { return NotADate; }
    QDateTime stepped(const QDateTime &value, int part, int steps) const override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchCalendar();

    QDate m_emptyPage;
    QCalendarWidget *m_watched = nullptr;
};

// The time box of every window, to the second: 09:30:00, 9:30:00, 9:30 or
// 093000 typed.
class TimeBox : public TypedBox<QTimeEdit>
{
    Q_OBJECT
public:
    explicit TimeBox(QWidget *parent = nullptr);

    // The time a typed text stands for; invalid when it is none.
    static QTime parseTyped(const QString &text);

protected:
    QDateTime valueOf(const QString &text) const override;
    bool isTypedChar(QChar c) const override;
    const QString &refusal() const override { return NotATime; }
    QDateTime stepped(const QDateTime &value, int part, int steps) const override;
};

// A date box named `name`, showing yyyy-MM-dd with its calendar a click away.
DateBox *NewDatePicker(QWidget *parent, const QString &name);
// A time box named `name`, showing HH:mm:ss.
TimeBox *NewTimePicker(QWidget *parent, const QString &name);

// Takes what was typed into the date and time boxes of window, as leaving them
// would, before the window acts on them with a command that leaves the focus
// where it is (a function key, a click on a tab): false when a box refused its
// text, whose message has then been shown and which holds the focus again.
bool AcceptTypedBoxes(QWidget *window);

// Whether control closes its window rather than acting on what the window's
// boxes hold: a button named as the program names its close buttons (Btnclose,
// BtnExit, CancelBtn, TBtnClose, ...) or marked by MarkClosesWindow. A date or
// time box left for such a button refuses nothing: the window closes whatever
// the box holds. When it stays open after all (the mouse let go beside the
// button, a question answered No), the text stays in the box as typed, and the
// window's next command refuses it.
bool ClosesWindow(const QWidget *control);
// For a close button the program's names do not tell.
void MarkClosesWindow(QWidget *control);

} // namespace zv
