#include "util/modal.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace zv
{
namespace
{
ModalScript *activeScript = nullptr;
FileDialogs::Script *activeFileScript = nullptr;

// What a window manager puts around a window: its borders and a title bar of
// a usual height. A window is sized before it is framed, so this errs on the
// large side.
constexpr QMargins ExpectedFrame(4, 30, 4, 4);

bool canOwn(const QWidget *w)
{
    return w && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

QWidget *mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

// Takes a window into the screen (less a frame) before it places itself
// there: as far as its minimum size lets it, a window larger than the screen
// would open with its title bar or its right edge out of reach.
void fitScreen(QDialog &dialog, const QScreen *screen)
{
    if (!screen || dialog.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize room = screen->availableGeometry().marginsRemoved(ExpectedFrame).size();
    const QSize fitted = dialog.size().boundedTo(room).expandedTo(dialog.minimumSize());
    if (fitted != dialog.size())
        dialog.resize(fitted);
}

// While a window is shown through runModal: it fits the screen, and a window
// without parent belongs to the window that opened it. The window manager
// learns the owner once the window has placed itself (centred on the screen,
// as without owner) and before the window appears, so that it keeps the
// window above its owner, also while a box of the window waits.
class ShownWindow : public QObject
{
public:
    explicit ShownWindow(QDialog &dialog) : m_dialog(&dialog)
    {
        if (!dialog.parentWidget())
            m_owner = openingWindow();
        dialog.installEventFilter(this);
    }
    ~ShownWindow() override
    {
        // The next showing may have another owner.
        if (m_window)
            m_window->setTransientParent(nullptr);
    }
    ShownWindow(const ShownWindow &) = delete;
    ShownWindow &operator=(const ShownWindow &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        if (watched == m_dialog) {
            fitScreen(*m_dialog, m_owner ? m_owner->screen() : m_dialog->screen());
            if (m_owner && !m_window && m_dialog->windowHandle()) {
                m_window = m_dialog->windowHandle();
                m_window->installEventFilter(this);
            }
        } else if (watched == m_window && m_owner) {
            m_window->setTransientParent(m_owner->window()->windowHandle());
        }
        return false;
    }

private:
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_window;
};

} // namespace

QWidget *openingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // Just after another window closed the window manager may not have
    // activated the next one yet: the main window then.
    if (QWidget *active = QApplication::activeWindow(); canOwn(active))
        return active;
    return mainWindow();
}

ModalScript::ModalScript()
{
    activeScript = this;
}
ModalScript::~ModalScript()
{
    if (activeScript == this)
        activeScript = nullptr;
}

int runModal(QDialog &dialog)
{
    ShownWindow shown(dialog);
    if (!activeScript)
        return dialog.exec();
    activeScript->m_shown.append(dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                               : dialog.objectName());
    dialog.setModal(true);
    dialog.show();
    if (!activeScript->m_handlers.isEmpty()) {
        auto handler = activeScript->m_handlers.takeFirst();
        handler(dialog);
    }
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

namespace FileDialogs
{

Script::Script()
{
    activeFileScript = this;
}
Script::~Script()
{
    if (activeFileScript == this)
        activeFileScript = nullptr;
}

QString ask(const QString &caption, std::function<QString()> real)
{
    if (!activeFileScript)
        return real();
    activeFileScript->m_asked.append(caption);
    if (activeFileScript->m_answers.isEmpty())
        return {};
    return activeFileScript->m_answers.takeFirst();
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] { return QFileDialog::getSaveFileName(parent, caption, dir, filter); });
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return ask(caption, [&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

} // namespace FileDialogs
} // namespace zv
