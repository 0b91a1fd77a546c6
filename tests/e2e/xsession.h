#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <vector>

// The program's screen as a shop's PC shows it: a virtual X server with a
// window manager, and the keyboard of the person at the counter (XTest).
typedef struct _XDisplay Display;

namespace zv::e2e
{

// A process started with an environment of its own, its output going to a
// file; ended (TERM, then KILL) when this is destroyed.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // fd3: when not negative, handed to the child as its descriptor 3.
    bool start(const QString &program, const QStringList &arguments, const QStringList &environment,
               const QString &workingFolder, const QString &logFile, int fd3 = -1);
    pid_t pid() const { return m_pid; }
    // False once the process has ended; then exitStatus() says how.
    bool running();
    QString exitStatus() const { return m_status; }
    void stop();

private:
    pid_t m_pid = -1;
    QString m_status;
};

class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the server at the given size on a display of its own and the
    // window manager; their logs and settings go into the folder.
    bool start(const QSize &size, const QString &folder, QString *error);
    QByteArray displayName() const { return m_displayName; }
    // What a program on this display is given besides its own variables.
    QStringList environment() const;

    // Keys as a person presses them: "F2", "Return", "alt+t", "shift+Tab".
    void key(const QString &chord);
    void keys(const QStringList &chords);
    // Text typed character by character; characters the keyboard lacks
    // (Chinese) are put on spare keys first, as an input method would type them.
    void type(const QString &text);
    void movePointer(int x, int y);
    // A click of the first button at a point of the screen; the pointer then
    // goes back to where it was.
    void click(const QPoint &at);

    // The window the manager has made active, and its title.
    unsigned long activeWindow();
    QString title(unsigned long window);
    QString activeTitle() { return title(activeWindow()); }
    // The window the keyboard goes to (the X server's input focus): 0 for
    // none, 1 for whichever window the pointer is over.
    unsigned long keyboardWindow();
    // The client area of a window on the screen; empty when it is gone.
    QRect geometry(unsigned long window);
    QImage grab(const QRect &area);
    QSize screenSize() const { return m_size; }

    // For a report of a step that waited in vain: the window in front, the
    // windows the manager shows, and the named top-level windows it does not
    // (a window a program mapped that never came to the screen is among them).
    QString windowsReport();
    pid_t serverPid() const { return m_server.pid(); }
    pid_t managerPid() const { return m_manager.pid(); }

private:
    unsigned long atom(const char *name);
    QList<unsigned long> managedWindows();
    QString describe(unsigned long window);
    unsigned long spareKeyFor(unsigned long keysym);
    void press(unsigned int keycode, const std::vector<unsigned int> &modifiers);

    ChildProcess m_server;
    ChildProcess m_manager;
    Display *m_display = nullptr;
    QByteArray m_displayName;
    QString m_folder;
    QSize m_size;
    QHash<QByteArray, unsigned long> m_atoms;
    // Keys the server's keyboard leaves without a symbol, and what each carries now.
    std::vector<unsigned int> m_spareKeys;
    QHash<unsigned long, unsigned int> m_spareKeyOf;
    size_t m_nextSpare = 0;
};

} // namespace zv::e2e
