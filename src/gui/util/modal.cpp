#include "gui/util/modal.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

namespace zv
{
namespace
{
ModalScript *activeScript = nullptr;
FileDialogs::Script *activeFileScript = nullptr;

// What a window manager puts around a window: its borders and a title bar of
// a usual height. A window is sized and placed before it is framed, so this
// errs on the large side.
constexpr QMargins ExpectedFrame(5, 30, 5, 5);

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
    const QSize fitted = placedWithin(screen->availableGeometry(), dialog.size(), dialog.minimumSize()).size();
    if (fitted != dialog.size())
        dialog.resize(fitted);
}

// Once a window has placed itself (centred on its parent or on the screen),
// moves it as far as needed to have its frame on the screen: Qt's placement
// near an edge leaves the far border out, and a window placed over a large
// parent may stand beyond the screen's edge. The title bar comes first.
void keepOnScreen(QDialog &dialog, const QScreen *screen)
{
    if (!screen || dialog.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect inside = dialog.geometry();
    const QRect frame = dialog.frameGeometry();
    const QMargins known(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                         frame.bottom() - inside.bottom());
    // A window not framed yet knows no frame.
    const QMargins margins = known.isNull() ? ExpectedFrame : known;
    const QRect room = screen->availableGeometry().marginsRemoved(margins);
    QPoint shift;
    if (inside.right() > room.right())
        shift.rx() = room.right() - inside.right();
    if (inside.left() + shift.x() < room.left())
        shift.rx() = room.left() - inside.left();
    if (inside.bottom() > room.bottom())
        shift.ry() = room.bottom() - inside.bottom();
    if (inside.top() + shift.y() < room.top())
        shift.ry() = room.top() - inside.top();
    if (!shift.isNull())
        dialog.move(dialog.pos() + shift);
}

// While a window is shown through runModal: it fits the screen and stays on
// it, and a window without parent belongs to the window that opened it. The
// window manager learns the owner once the window has placed itself (centred
// on the screen, as without owner) and before the window appears, so that it
// keeps the window above its owner, also while a box of the window waits.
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
        if (m_window && m_owner)
            m_window->setTransientParent(nullptr);
    }
    ShownWindow(const ShownWindow &) = delete;
    ShownWindow &operator=(const ShownWindow &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !m_dialog)
            return false;
        // A window without frame (a list popping up under a box) places itself.
        const bool framed = !(m_dialog->windowFlags() & Qt::FramelessWindowHint);
        if (watched == m_dialog) {
            if (framed)
                fitScreen(*m_dialog, screen());
            if (!m_window && m_dialog->windowHandle()) {
                m_window = m_dialog->windowHandle();
                m_window->installEventFilter(this);
            }
        } else if (watched == m_window) {
            // The window has placed itself; the window system shows it next.
            if (framed)
                keepOnScreen(*m_dialog, screen());
            if (m_owner)
                m_window->setTransientParent(m_owner->window()->windowHandle());
        }
        return false;
    }

private:
    const QScreen *screen() const
    {
        if (m_dialog->parentWidget())
            return m_dialog->parentWidget()->screen();
        return m_owner ? m_owner->screen() : m_dialog->screen();
    }

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_window;
};

// A widget of the window that can take the keyboard.
bool takesKeyboard(const QWidget *w, const QWidget *window)
{
    return w && w->window() == window && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

void giveKeyboardBack(QWidget *opener, QWidget *focusWhenOpened)
{
    // Closed itself meanwhile (the rest of a chain): the window that opened it takes over.
    if (!opener->isVisible() || opener->isMinimized())
        return;
    // A window still waits above it, or one opened since: that one keeps the keyboard.
    if (QWidget *top = QApplication::activeModalWidget(); top && top != opener)
        return;
    if (!takesKeyboard(opener->focusWidget(), opener) && takesKeyboard(focusWhenOpened, opener))
        focusWhenOpened->setFocus(Qt::ActiveWindowFocusReason);
    if (QApplication::activeWindow() != opener)
        opener->activateWindow();
}

} // namespace

QRect placedWithin(const QRect &available, const QSize &size, const QSize &minimum)
{
    const QRect room = available.marginsRemoved(ExpectedFrame);
    const QSize fitted = size.boundedTo(room.size()).expandedTo(minimum);
    return QRect(room.topLeft() + QPoint(std::max(0, (room.width() - fitted.width()) / 2),
                                         std::max(0, (room.height() - fitted.height()) / 2)),
                 fitted);
}

KeyboardHandBack::KeyboardHandBack(QWidget *opener) : m_opener(opener ? opener->window() : nullptr)
{
    if (m_opener)
        m_focus = m_opener->focusWidget();
}

KeyboardHandBack::~KeyboardHandBack()
{
    if (!m_opener)
        return;
    // After the turn: the windows of a chain that close with this one have closed by then.
    QTimer::singleShot(0, m_opener.data(), [opener = m_opener, focus = m_focus] {
        if (opener)
            giveKeyboardBack(opener, focus);
    });
}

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
    const KeyboardHandBack handBack(dialog.parentWidget() ? dialog.parentWidget() : openingWindow());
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

namespace
{

// The file list's columns of size, kind and date as the program writes them.
// Qt's file model takes sizes and dates from the system's locale, not the
// program's: on a machine set to English or C a Chinese dialog listed
// "15 Dec 2025 10:43:08". Qt's Chinese texts lack the kind of a folder.
class ShopFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case 2:
            if (!files->isDir(source))
                break;
            return QFileInfo(files->filePath(source)).isRoot() ? QStringLiteral("驱动器") : QStringLiteral("文件夹");
        case 3:
            return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString runFileDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                      QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    // The desktop's own dialog would speak the system's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new ShopFileColumns(&dialog));
    // The dialog sizes its columns for short English texts; the name takes what the others leave.
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.resize(dialog.size().expandedTo(QSize(760, 440)));
    if (runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] {
        return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    });
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] {
        return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    });
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return ask(caption, [&] {
        return runFileDialog(parent, caption, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
    });
}

} // namespace FileDialogs
} // namespace zv
