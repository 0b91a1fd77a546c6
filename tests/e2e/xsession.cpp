/*
 * Gives the end-to-end tests a private X screen: a virtual server and a window manager run as
 * child processes, and one Xlib connection injects keys and clicks and reads windows back. start()
 * has to succeed before any input or window query. It launches the server, connects, launches the
 * manager, waits for its marker file and collects the keys that carry no symbol. Typing turns a
 * character into a keysym, then a keycode, then a press(), borrowing one of those keys when the
 * layout has none. Window queries read root properties kept by the manager, so they change only
 * once it has reacted.
 */
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// After Qt's headers: Xlib's names (None, Bool, Status) would clash with them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zv::e2e
{
namespace
{

// Windows come and go while they are looked at; a request on one that has
// just gone is no fault of the test.
int ignoreXError(Display *, XErrorEvent *)
{
    // Xlib ignores the value. Returning at all is what matters, since the default handler would
    // end the test process; the failed call then shows it in its own result.
    return 0;
}

// The byte arrays own the text that pointers() later refers to, so the returned vector has to
// outlive the spawn call.
std::vector<QByteArray> toBytes(const QStringList &list)
{
    std::vector<QByteArray> out;
    for (const QString &s : list)
        out.push_back(s.toLocal8Bit());
    return out;
}

// A word of a command line as a shell (and GLib's parser) reads it.
QString shellQuoted(const QString &word)
{
    // Inside single quotes a shell takes everything literally but the quote itself. Each one
    // therefore closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// How long the window manager may take to start on a loaded machine.
constexpr int ManagerStartLimitMs = 60000;

// The pointers lead into the list's own buffers and hold only while the list is left unchanged.
// The closing null ends the array, as argv and envp require.
std::vector<char *> pointers(std::vector<QByteArray> &list)
{
    std::vector<char *> out;
    for (QByteArray &b : list)
        out.push_back(b.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

// The environment passed in is the child's whole environment: nothing is inherited from the test,
// so callers add PATH or HOME themselves. The program is run by its path without a search, which
// is why XSession looks it up first.
bool ChildProcess::start(const QString &program, const QStringList &arguments, const QStringList &environment,
                         const QString &workingFolder, const QString &logFile, int fd3)
{
    // Close-on-exec keeps these two descriptors out of the child; the copies made by dup2 below do
    // not carry the flag and get through. Appending keeps what an earlier run wrote to the same
    // log.
    const int log = ::open(QFile::encodeName(logFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || nothing < 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, nothing, 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    // The actions run in the order they are added. Descriptor 3 is replaced last because log or
    // nothing may themselves have number 3, and must be copied to 0, 1 and 2 before that.
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    const QByteArray folder = QFile::encodeName(workingFolder);
    // Only the child changes folder, and it does so before the program is run, so a relative
    // program path would be looked up from there. The log was opened above, from the test's own
    // folder.
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // A group of its own, so that whatever it starts ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid. stop() relies on this when it
    // signals the negated pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    // The program is also the first argument, as convention has it. args and env stay in scope
    // until the spawn is done, because argv and envp only point into them.
    std::vector<QByteArray> args = toBytes(QStringList{program} + arguments);
    std::vector<QByteArray> env = toBytes(environment);
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);
    const QByteArray path = QFile::encodeName(program);
    // The error number comes back as the result rather than in errno, so it goes straight to
    // strerror. After a failure m_pid holds nothing usable and is reset.
    const int failed = posix_spawn(&m_pid, path.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(log);
    ::close(nothing);
    if (failed) {
        m_pid = -1;
        m_status = QStringLiteral("could not be started: %1").arg(QString::fromLocal8Bit(strerror(failed)));
        return false;
    }
    m_status.clear();
    return true;
}

// More than a question: when the child has ended, this call collects it, writes how it ended into
// m_status and forgets the pid. Later calls return false at once and leave that status in place.
bool ChildProcess::running()
{
    // waitpid takes -1 as any child and 0 as any child of the caller's group. Without this check
    // an object that was never started could collect another object's process.
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return true;
    if (done == m_pid) {
        if (WIFEXITED(status))
            m_status = QStringLiteral("ended with exit code %1").arg(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            m_status = QStringLiteral("was killed by signal %1 (%2)")
                           .arg(WTERMSIG(status))
                           .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    }
    // Once collected, the number may be given to a new process, so it must not be signalled or
    // waited for again. A failed waitpid ends here too, with m_status unchanged.
    m_pid = -1;
    return false;
}

// Asks first, looks every 20 ms for up to 3 s, then kills. It does nothing for a process that was
// never started or has already ended, so the destructor may call it after an explicit stop.
void ChildProcess::stop()
{
    if (!running())
        return;
    // The child leads its group, so the negated pid reaches it and whatever it started in that
    // group.
    const pid_t pid = m_pid;
    ::kill(-pid, SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (running() && waited.elapsed() < 3000)
        QThread::msleep(20);
    // SIGKILL cannot be caught, so the blocking wait is short. This path records no status:
    // exitStatus() stays empty, whereas a child that dies of the TERM reads "was killed by signal
    // 15".
    if (running()) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        m_pid = -1;
    }
}

XSession::~XSession()
{
    // The connection goes first: Xlib ends the whole process when a server disappears under an
    // open display. The manager is a client too and is stopped before its server.
    if (m_display)
        XCloseDisplay(m_display);
    m_manager.stop();
    m_server.stop();
}

QStringList XSession::environment() const
{
    return {QStringLiteral("DISPLAY=") + QString::fromLatin1(m_displayName)};
}

// On failure the reason goes to *error, which must not be null, and whatever was already started
// keeps running until the destructor. The logs in the folder can then still be read.
bool XSession::start(const QSize &size, const QString &folder, QString *error)
{
    m_folder = folder;
    m_size = size;
    const auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (server.isEmpty() || manager.isEmpty())
        return fail(QStringLiteral("Xvfb or openbox is not installed (scripts/install-deps.sh installs them)"));
    // Passed instead of the test's environment, so the DISPLAY and settings of a developer's own
    // desktop do not reach the server or the manager.
    const QStringList path{QStringLiteral("PATH=") + qEnvironmentVariable("PATH")};

    // The server picks a free display and writes its number on descriptor 3.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return fail(QStringLiteral("no pipe"));
    // The 24 is the colour depth: a size of 1024 by 768 gives "1024x768x24". grab() relies on it
    // when it takes pixels as plain RGB.
    const QString screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
    const bool started =
        m_server.start(server,
                       {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                        QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                       path, folder, QDir(folder).filePath(QStringLiteral("xvfb.log")), ends[1]);
    ::close(ends[1]);
    // The test's copy of the write end is closed by now. Were it open, a server that died would
    // not show as end of file, and the loop would run to its time limit.
    QByteArray number;
    if (started) {
        pollfd p{ends[0], POLLIN, 0};
        QElapsedTimer waited;
        waited.start();
        // Read up to the newline, because a number can arrive in parts and a 9 may be the start of
        // 97. poll gives up after 200 ms so that the 15 s limit is looked at even when nothing
        // comes.
        while (!number.endsWith('\n') && waited.elapsed() < 15000) {
            if (::poll(&p, 1, 200) > 0) {
                char c;
                if (::read(ends[0], &c, 1) != 1)
                    break;
                number += c;
            }
        }
    }
    ::close(ends[0]);
    if (!started || !number.endsWith('\n'))
        return fail(
            QStringLiteral("Xvfb did not start (see %1)").arg(QDir(folder).filePath(QStringLiteral("xvfb.log"))));
    // A line of "97" becomes ":97", the form XOpenDisplay and DISPLAY expect.
    m_displayName = ':' + number.trimmed();

    // The handler belongs to the process, not to this display, so it covers any other Xlib
    // connection the test opens as well.
    XSetErrorHandler(ignoreXError);
    m_display = XOpenDisplay(m_displayName.constData());
    if (!m_display)
        return fail(QStringLiteral("cannot open display %1").arg(QString::fromLatin1(m_displayName)));
    int event = 0, firstError = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &firstError, &major, &minor))
        return fail(QStringLiteral("the X server has no XTEST extension"));

    // The manager keeps its settings and caches in the folder, not in the user's home.
    const QString home = QDir(folder).filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // Openbox takes the screen (and names itself on it) before it has read its
    // settings and theme; a window mapped meanwhile has its request read into
    // openbox's own queue, where nothing looks at it until the next event comes
    // from the server: the window stays unmapped. Programs are started once
    // openbox has started up, which it says by running its start-up command.
    const QString ready = QDir(folder).filePath(QStringLiteral("openbox.started"));
    // A marker left by an earlier run in the same folder would end the wait below before this
    // manager is ready.
    QFile::remove(ready);
    const QString log = QDir(folder).filePath(QStringLiteral("openbox.log"));
    if (!m_manager.start(manager,
                         {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                          QStringLiteral("touch ") + shellQuoted(ready)},
                         path + environment() + QStringList{QStringLiteral("HOME=") + home}, folder, log))
        return fail(QStringLiteral("openbox did not start"));
    QElapsedTimer waited;
    waited.start();
    // Ends in one of three ways: the marker appears, the manager dies, or the limit passes.
    // running() has to come before exitStatus(), since it is the call that fills the status in.
    while (!QFileInfo::exists(ready)) {
        if (!m_manager.running())
            return fail(QStringLiteral("openbox %1 while starting (see %2)").arg(m_manager.exitStatus(), log));
        if (waited.elapsed() > ManagerStartLimitMs)
            return fail(QStringLiteral("openbox had not finished starting after %1 s (see %2)")
                            .arg(ManagerStartLimitMs / 1000)
                            .arg(log));
        QThread::msleep(20);
    }

    // Keys without any symbol, for the characters the keyboard lacks.
    int minKey = 0, maxKey = 0;
    XDisplayKeycodes(m_display, &minKey, &maxKey);
    int perKey = 0;
    // One flat array with perKey symbols for each key; those of key k start at (k - minKey) *
    // perKey. With minKey 8 and perKey 7, key 10 starts at entry 14. A key counts as spare only
    // when all its entries are NoSymbol.
    KeySym *map = XGetKeyboardMapping(m_display, minKey, maxKey - minKey + 1, &perKey);
    for (int k = minKey; k <= maxKey; ++k) {
        bool empty = true;
        for (int i = 0; i < perKey; ++i)
            empty = empty && map[(k - minKey) * perKey + i] == NoSymbol;
        if (empty)
            m_spareKeys.push_back(static_cast<unsigned int>(k));
    }
    XFree(map);
    // spareKeyFor() takes a remainder by the number of spare keys, so an empty list must not get
    // past this point.
    if (m_spareKeys.empty())
        return fail(QStringLiteral("the X server's keyboard has no spare key to type Chinese with"));
    return true;
}

// Asking the server costs a round trip and an atom keeps its number while the server runs, so
// answers are remembered. False makes the server create a name it does not know yet: a query made
// early gets a usable atom and simply finds no property.
unsigned long XSession::atom(const char *name)
{
    const QByteArray key(name);
    auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return it.value();
    const Atom a = XInternAtom(m_display, name, False);
    m_atoms.insert(key, a);
    return a;
}

// Modifiers go down in the given order and come up in reverse around one press and release, so
// none stays held for the next key.
void XSession::press(unsigned int keycode, const std::vector<unsigned int> &modifiers)
{
    for (unsigned int m : modifiers)
        XTestFakeKeyEvent(m_display, m, True, CurrentTime);
    XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(m_display, *m, False, CurrentTime);
    // Sends the queued events and waits until the server has handled them. The program may still
    // have them unread.
    XSync(m_display, False);
    // A person's keys come some milliseconds apart; the program reads them in order anyway.
    QThread::msleep(4);
}

// Returns the key that carries the symbol now, remapping one if needed. Keys are taken in turn, so
// the one overwritten is the one remapped longest ago: with three spare keys the fourth new symbol
// takes over the first one's key.
unsigned long XSession::spareKeyFor(unsigned long keysym)
{
    auto it = m_spareKeyOf.constFind(keysym);
    if (it != m_spareKeyOf.constEnd())
        return it.value();
    const unsigned int key = m_spareKeys[m_nextSpare++ % m_spareKeys.size()];
    // The symbol that held this key loses its entry. Otherwise a later request for it would find
    // the key here and type the new symbol instead.
    for (auto i = m_spareKeyOf.begin(); i != m_spareKeyOf.end(); ++i)
        if (i.value() == key) {
            m_spareKeyOf.erase(i);
            break;
        }
    KeySym symbol = keysym;
    XChangeKeyboardMapping(m_display, static_cast<int>(key), 1, &symbol, 1);
    XSync(m_display, False);
    // The program reads the new keyboard when it is told of the change, before the key itself.
    QThread::msleep(30);
    m_spareKeyOf.insert(keysym, key);
    return key;
}

// The last part names the key, the parts before it the modifiers: "alt+t" presses t with Alt_L
// held. An unknown modifier is passed over. Unlike type(), this adds no shift of its own, so a
// capital needs shift in the chord.
void XSession::key(const QString &chord)
{
    QStringList parts = chord.split(QLatin1Char('+'));
    const QString name = parts.takeLast();
    std::vector<unsigned int> modifiers;
    for (const QString &m : parts) {
        const char *symbol = m == QLatin1String("alt")     ? "Alt_L"
                             : m == QLatin1String("ctrl")  ? "Control_L"
                             : m == QLatin1String("shift") ? "Shift_L"
                                                           : nullptr;
        if (symbol)
            modifiers.push_back(XKeysymToKeycode(m_display, XStringToKeysym(symbol)));
    }
    const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
    unsigned int keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
    // Keycode 0 means that no key of the current layout carries the symbol.
    if (keycode == 0)
        keycode = spareKeyFor(symbol);
    press(keycode, modifiers);
}

void XSession::keys(const QStringList &chords)
{
    for (const QString &c : chords)
        key(c);
}

void XSession::type(const QString &text)
{
    const unsigned int shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // Whole code points are taken, so a character beyond 16 bits is not split in two. Latin-1
    // characters have their own code as keysym ('a' is 0x61); higher ones add 0x1000000, so 张
    // (U+5F20) becomes 0x1005F20.
    for (const char32_t c : text.toUcs4()) {
        const KeySym symbol = c == U'\n' ? XK_Return : (c >= 0x20 && c < 0x100) ? KeySym(c) : 0x1000000 + KeySym(c);
        const unsigned int keycode = XKeysymToKeycode(m_display, symbol);
        // XKeysymToKeycode tells which key has the symbol but not at which level. Level 0 needs no
        // modifier, level 1 needs shift, as 'A' does; a symbol found only at a deeper level goes
        // to a spare key.
        if (keycode != 0 && XkbKeycodeToKeysym(m_display, keycode, 0, 0) == symbol)
            press(keycode, {});
        else if (keycode != 0 && XkbKeycodeToKeysym(m_display, keycode, 0, 1) == symbol)
            press(keycode, {shift});
        else
            press(spareKeyFor(symbol), {});
    }
}

void XSession::movePointer(int x, int y)
{
    // Screen -1 means the one the pointer is on; the position counts from that screen's top left
    // corner.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XSession::click(const QPoint &at)
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // Only x and y, the position on the root window, are used again: they put the pointer back
    // after the click. All four events are queued before the one XSync.
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask);
    XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

unsigned long XSession::activeWindow()
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    Window window = 0;
    // The length of 1 counts 32-bit units, yet Xlib hands format 32 data over as longs, hence the
    // cast to Window. A missing or differently shaped property leaves the result 0.
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        items == 1 && format == 32)
        window = *reinterpret_cast<Window *>(data);
    // Xlib may allocate data even when there are no items, so it is freed whether or not it was
    // used.
    if (data)
        XFree(data);
    return window;
}

unsigned long XSession::keyboardWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus;
}

QString XSession::title(unsigned long window)
{
    if (!window)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QString name;
    // 1024 units of 32 bits hold 4096 bytes; a longer title is cut there. With format 8, items is
    // the number of bytes. The older WM_NAME is not tried here, but by the callers that want it.
    if (XGetWindowProperty(m_display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(items));
    if (data)
        XFree(data);
    return name;
}

// Up to 1024 windows, in the order the manager lists them. The list is empty when the property is
// missing, for instance before a manager runs.
QList<unsigned long> XSession::managedWindows()
{
    QList<unsigned long> out;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_CLIENT_LIST"), 0, 1024, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < items; ++i)
            out << reinterpret_cast<Window *>(data)[i];
    if (data)
        XFree(data);
    return out;
}

// A window's id, title, place and whether it shows.
QString XSession::describe(unsigned long window)
{
    QString name = title(window);
    if (name.isEmpty()) {
        char *plain = nullptr;
        // Programs that set no UTF-8 title may still carry the older WM_NAME.
        if (XFetchName(m_display, window, &plain) && plain)
            name = QString::fromLocal8Bit(plain);
        if (plain)
            XFree(plain);
    }
    XWindowAttributes a{};
    // A window can go between being listed and being described. The call then returns 0, and the
    // id and any title already read are still reported.
    if (!XGetWindowAttributes(m_display, window, &a))
        return QStringLiteral("0x%1 \"%2\" (gone)").arg(window, 0, 16).arg(name);
    // IsUnviewable means that the window itself is mapped while a window around it, such as the
    // manager's frame, is not.
    const char *state = a.map_state == IsViewable     ? "shown"
                        : a.map_state == IsUnviewable ? "mapped, not shown"
                                                      : "unmapped";
    // Empty for a window that is not shown. The report then falls back to a.x and a.y, which count
    // from the parent window and not from the screen.
    const QRect at = geometry(window);
    return QStringLiteral("0x%1 \"%2\" %3x%4 at %5,%6, %7%8")
        .arg(window, 0, 16)
        .arg(name)
        .arg(a.width)
        .arg(a.height)
        .arg(at.isEmpty() ? a.x : at.x())
        .arg(at.isEmpty() ? a.y : at.y())
        .arg(QLatin1String(state))
        .arg(a.override_redirect ? QStringLiteral(", unmanaged by its own choice (override-redirect)") : QString());
}

QString XSession::windowsReport()
{
    // Lets a test ask for the report even when start() failed before the display was open.
    if (!m_display)
        return QStringLiteral("no screen\n");
    QString out;
    const unsigned long active = activeWindow();
    out += QStringLiteral("in front: %1\n").arg(active ? describe(active) : QStringLiteral("none"));
    const unsigned long keyboard = keyboardWindow();
    out += QStringLiteral("the keyboard goes to: %1\n")
               .arg(keyboard == PointerRoot ? QStringLiteral("the window under the pointer")
                    : keyboard              ? describe(keyboard)
                                            : QStringLiteral("nothing"));
    const QList<unsigned long> managed = managedWindows();
    out += QStringLiteral("windows the window manager shows: %1\n").arg(managed.size());
    for (const unsigned long w : managed)
        out += QStringLiteral("  %1\n").arg(describe(w));

    // Managed windows sit inside the manager's frames; a top-level window with
    // a name is one the manager has not taken (or one of its own).
    Window rootOut = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    QStringList others;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    Window own = 0;
    // The manager keeps a small named window of its own to prove that it is running. It is looked
    // up here so that it can be left out below.
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        data && items == 1)
        own = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &rootOut, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == own || managed.contains(children[i]))
                continue;
            char *plain = nullptr;
            // The second name is fetched only when the UTF-8 title is empty; otherwise plain stays
            // null and there is nothing to free.
            const bool named = !title(children[i]).isEmpty() || (XFetchName(m_display, children[i], &plain) && plain);
            if (plain)
                XFree(plain);
            if (named)
                others << describe(children[i]);
        }
        if (children)
            XFree(children);
    }
    out += QStringLiteral("named top-level windows the window manager does not show: %1\n").arg(others.size());
    for (const QString &w : others)
        out += QStringLiteral("  %1\n").arg(w);
    return out;
}

QRect XSession::geometry(unsigned long window)
{
    XWindowAttributes a{};
    // Null, vanished and unmapped windows all give an empty rectangle, so a caller need not tell
    // them apart.
    if (!window || !XGetWindowAttributes(m_display, window, &a) || a.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position inside the frame, so the client's own corner is translated to
    // the root. A client at 1,20 in a frame at 100,100 comes out at 101,120.
    if (!XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

QImage XSession::grab(const QRect &area)
{
    // XGetImage refuses an area that reaches off the screen, so it is clipped first. The picture
    // can be smaller than asked and starts at the clipped corner: 100 wide from x = -10 gives 90
    // pixels from x = 0.
    const QRect shown = area.intersected(QRect(QPoint(0, 0), m_size));
    if (shown.isEmpty())
        return {};
    XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), shown.x(), shown.y(),
                              static_cast<unsigned int>(shown.width()), static_cast<unsigned int>(shown.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage out(shown.size(), QImage::Format_RGB32);
    // Pixels are taken as 0xRRGGBB, and the top byte is filled because Format_RGB32 expects it to
    // be ff.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return out;
}

} // namespace zv::e2e
