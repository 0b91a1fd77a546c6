#pragma once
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
// opens within the screen.
int runModal(QDialog &dialog);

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

// File and folder questions, answerable by tests the same way.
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
