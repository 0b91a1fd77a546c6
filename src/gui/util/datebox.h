#pragma once
#include <QDate>
#include <QDateEdit>

class QCalendarWidget;

namespace zv
{

// The message shown when a date box is left with a text that is no date.
extern const QString NotADate;

// The date box of every window. Besides picking in the calendar and stepping
// with the arrow keys, a date can be typed in the usual forms: 2024-03-05,
// 2024-3-5, 2024/3/5, 2024.3.5 or 20240305. Typing into a whole date writes
// over its digits from the cursor on; a text that is no date when the box is
// left is refused with a message and kept for correction, never dropped.
// A box with a special value text (an empty birthday) takes an emptied text
// as that value.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The month the calendar opens at while the box holds its special value
    // (no date); without it, the current month.
    void setEmptyPage(const QDate &month) { m_emptyPage = month; }

    // The text typed so far as the box's date, e.g. before a save started
    // without the box losing the focus: true when taken, else the message is
    // shown and the box keeps the focus.
    bool acceptTyped();

    // The date a typed text stands for; invalid when it is none.
    static QDate parseTyped(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holdsSpecialText(const QString &text) const;
    void type(QChar c);
    void watchCalendar();

    QDate m_emptyPage;
    QCalendarWidget *m_watched = nullptr;
    bool m_refusing = false;
};

// A date box named `name`, showing yyyy-MM-dd with its calendar a click away.
DateBox *NewDatePicker(QWidget *parent, const QString &name);

} // namespace zv
