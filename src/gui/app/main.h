#pragma once
#include "gui/util/mainviews.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace zv
{

namespace Ui
{
class TfrmMain;
}

class SingleInstance;
class TfrmMain;

// What a caller of the program's start may watch: each step as it is
// reached, and the main window once it is made, before it shows.
struct StartWatch {
    std::function<void(const char *step)> reached;
    std::function<void(TfrmMain &)> windowMade;
};

// The program's start once its application object exists: the single-copy
// check (started earlier with SingleInstance::startLocking where wanted),
// the Chinese conventions, the message log, the database in the data folder,
// the subsystems, the login dialog on its own, and after a successful login
// the main window (built while the login waits for its user).
// An empty folder means the program's own data folder (TDM::dataFolder).
// Returns the program's exit code once its event loop ends.
int RunProgram(SingleInstance &instance, const QString &folder = {}, const StartWatch &watch = {});

// The main window: menus and toolbar (dispatched through commands.h), the
// counter view and the member view sharing the client area, the status bar
// and its three timers. Its first show runs the login and the start-up; its
// close asks the exit question, releases the drawer port, logs "退出系统" for
// the current operator and disconnects.
class TfrmMain : public QMainWindow, public MainWindowApi
{
    Q_OBJECT
public:
    // How the window starts. Whole: its first show asks for the login, then
    // shows the commands. LoggedIn: the program's start has already asked
    // for the login before it made the window (a shop's user meets the login
    // alone, with nothing behind it), so its first show goes straight on with
    // what follows a login.
    enum class Build { Whole, LoggedIn };
    explicit TfrmMain(QWidget *parent = nullptr, Build build = Build::Whole);
    ~TfrmMain() override;

    // Brings the window to the front at a second copy's request.
    void activateFromOtherCopy();
    // Caption softname + "    [" + company + "]" from the settings row.
    void RebuildCaption() override;
    // Status bar panel 0: "当前操作员：" + the current operator.
    void ShowOperatorPanel() override;
    // Text of status bar panel 0, as shown.
    QString operatorPanelText() const;
    // Text of status bar panel 0..5, as shown.
    QString panelText(int index) const;

    // Close handlers of the exit sequence.
    bool FormCloseQuery();
    void FormClose();

    // View buttons: the counter view, and the member view with its list loaded.
    void BtnhyxfClick() override;
    void BtnhyglClick() override;
    // True exactly while the member view is the one showing.
    bool memberViewShowing() const override;
    // True once the member view has loaded its member list.
    bool memberListLoaded() const override;
    MainViewContent *viewContent(MainView view) const override;
    // The exit sequence, as the window's close box runs it.
    void requestClose() override { close(); }

    // Timer handlers: the clock, the automatic backup, the one-time start-up task.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

    // Keys of the window, seen before the focused control sees them. True
    // when the key was used, and the control then does not get it.
    bool FormKeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // What follows a successful login: the commands, the counter view, the
    // caption, the status bar and the start-up task.
    void afterLogin();
    void buildMenus();
    void buildToolBar();
    void buildViews();
    void buildStatusBar();
    // The counter view, the menus, the tool bar and the member view.
    void buildRest();
    void setBackupInterval(int hours);

    bool m_started = false;
    const bool m_loggedIn;

    // The frame: the view bar and the two view panels.
    const std::unique_ptr<Ui::TfrmMain> m_ui;
    QToolBar *ToolBar1 = nullptr;
    // What the counter and the members put into the two panels.
    MainViewContent *m_counterView = nullptr;
    MainViewContent *m_memberView = nullptr;
    QMenu *PopupMenu5 = nullptr;
    QList<QLabel *> m_panels;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
};

} // namespace zv
