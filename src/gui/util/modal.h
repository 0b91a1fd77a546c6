#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace zv
{

// Every window is shown modally through here, so tests can drive the real
// window: a queued handler is called with the dialog once it is visible.
// A window without a parent belongs to the window that opens it (see
// openingWindow), so that the window manager keeps it above that window; it
// opens within the screen. Once it has closed, the window that opened it has
// the keyboard again (see KeyboardHandBack).
int runModal(QDialog &dialog);

// While it lives a window opened by another is showing; once it is gone, the
// opener is made the active window again, its keyboard in the widget it left
// it in (or, when that one has gone, the one it had when the window opened).
// The window manager does this itself for one window, but not for a chain
// that closes at once (a question, the checkout and the sale form; the
// transfer and its password window): it hands the keyboard to a window of the
// chain that is already gone, and then nothing has it. The opener asks for it
// after the turn the windows closed in, when it is known which of them are
// still open: only one with no window of the program waiting above it does.
// Message boxes and file dialogs hand back the same way.
class KeyboardHandBack
{
public:
    explicit KeyboardHandBack(QWidget *opener);
    ~KeyboardHandBack();
    KeyboardHandBack(const KeyboardHandBack &) = delete;
    KeyboardHandBack &operator=(const KeyboardHandBack &) = delete;

private:
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_focus;
};

// Where a window whose inside is of that size goes on a screen's free area,
// the window manager's frame around it: within the area and centred, as far as
// its minimum size lets it (a window wider than the area keeps its left edge,
// a taller one its title bar, on the screen).
QRect placedWithin(const QRect &available, const QSize &size, const QSize &minimum);

// The window a box or window about to be shown belongs to: the window waiting
// for it (the modal window on top), else the active window, else the main
// window; null when none is showing.
QWidget *openingWindow();

class ModalScript
{
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    // Handles the next dialog shown; it may fill widgets, click, accept or reject.
    // A dialog still visible after its handler is rejected.
    void next(std::function<void(QDialog &)> handler) { m_handlers.append(std::move(handler)); }
    // Object names of every dialog shown while the script lived, in order.
    const QStringList &shownDialogs() const { return m_shown; }

private:
    friend int runModal(QDialog &dialog);
    QList<std::function<void(QDialog &)>> m_handlers;
    QStringList m_shown;
};

// File and folder questions, answerable by tests the same way. The dialogs
// are Qt's own, shown through runModal, in the program's Chinese: sizes and
// dates as the program writes them (not in the system's language), and their
// columns wide enough to show them whole.
namespace FileDialogs
{
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

class Script
{
public:
    Script();
    ~Script();
    void answer(const QString &path) { m_answers.append(path); } // empty = cancelled
    const QStringList &asked() const { return m_asked; }

private:
    friend QString ask(const QString &caption, std::function<QString()> real);
    QStringList m_answers;
    QStringList m_asked;
};
} // namespace FileDialogs

} // namespace zv
