#include "gui/app/main.h"

#include "core/app/backup.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/logfile.h"
#include "core/util/oplog.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/autobackup.h"
#include "gui/app/commands.h"
#include "gui/app/fontwarmup.h"
#include "gui/app/login.h"
#include "gui/app/singleinstance.h"
#include "gui/app/subsystems.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/share.h"
#include "gui/util/shopconventions.h"
#include "gui/util/shopfont.h"

#include "ui_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

namespace zv
{

namespace
{

constexpr int HourMs = 3600000;

// A menu of the main menu: a command (by name), a separator ("-") or a submenu.
struct MenuEntry {
    QString name;
    QString caption;              // submenus only; commands take theirs from the command table
    std::vector<MenuEntry> items; // submenus only
};

MenuEntry item(const char *name)
{
    return {QString::fromLatin1(name), {}, {}};
}
MenuEntry separator()
{
    return {QStringLiteral("-"), {}, {}};
}
MenuEntry submenu(const char *name, const QString &caption, std::vector<MenuEntry> items)
{
    return {QString::fromLatin1(name), caption, std::move(items)};
}

const std::vector<MenuEntry> &mainMenu()
{
    static const std::vector<MenuEntry> menu = {
        submenu("Menu_system", QStringLiteral("系统管理(&S)"),
                {item("Menu_system_likai"), item("Menu_system_relogin"), separator(), item("Menu_system_passedit"),
                 submenu("Menu_system_czy", QStringLiteral("操作员管理(&M)"),
                         {item("Menu_system_czy_add_edit"), item("Menu_system_czy_quanxian")}),
                 separator(), item("Menu_system_xtcs_set"), item("Menu_system_xtrz"), separator(),
                 submenu("Menu_system_jbgl", QStringLiteral("交班管理(&Y)"),
                         {item("Menu_system_jbgl_tongji"), item("Menu_system_jbgl_startjb")}),
                 item("Menu_system_alert"), item("Menu_system_todayalert"), separator(), item("Menu_system_exit")}),
        submenu(
            "Menu_base", QStringLiteral("基础数据(&B)"),
            {submenu("Menu_base_member", QStringLiteral("会员资料(&M)"),
                     {item("Menu_base_member_add"), item("Menu_base_member_edit"), item("Menu_base_member_delete")}),
             submenu("Menu_base_xiaofei", QStringLiteral("消费记录(&X)"),
                     {item("Menu_base_xiaofei_add"), item("Menu_base_xiaofei_edit"), item("Menu_base_xiaofei_delete"),
                      separator(), item("Menu_base_xiaofei_hyth")}),
             separator(),
             item("Menu_base_spzl"),
             item("Menu_base_dhsp"),
             separator(),
             item("Menu_base_hykjb"),
             item("Menu_base_hyfz"),
             separator(),
             item("Menu_base_czjckset"),
             item("Menu_base_jfset"),
             item("Menu_base_xfcsjfset"),
             separator(),
             item("Menu_base_splb"),
             item("Menu_base_spgg"),
             item("Menu_base_jldw"),
             item("Menu_base_ghs"),
             separator(),
             item("Menu_base_gsxxedit"),
             item("Menu_base_zdy")}),
        submenu("Menu_spgl", QStringLiteral("商品管理(&P)"),
                {item("Menu_spgl_spzl"), separator(), item("Menu_spgl_cgrk"), item("Menu_spgl_cgrkmanage"), separator(),
                 item("Menu_spgl_cgth"), item("Menu_spgl_cgthmanage"), separator(), item("Menu_spgl_kctj"),
                 item("Menu_spgl_kcalert")}),
        submenu("Menu_Member", QStringLiteral("会员业务(&M)"),
                {item("Menu_Member_hygl"), separator(), item("Menu_Member_hyzt"), item("Menu_Member_hyhkbk"),
                 item("Menu_Member_hycz"), item("Menu_Member_hyzz"), item("Menu_Member_jfdh")}),
        submenu("Menu_Bill", QStringLiteral("财务管理(&C)"),
                {item("Menu_Bill_ghsyfk"), item("Menu_Bill_ghsytk"), separator(), item("Menu_Bill_szlx"),
                 item("Menu_Bill_qtshouru_zhichu"), item("Menu_Bill_qtshouru_zhichu_info")}),
        submenu("Menu_tongji", QStringLiteral("统计查询(&T)"),
                {item("Menu_tj_ghsbill"),
                 item("Menu_tj_spcgqk"),
                 separator(),
                 item("Menu_tj_memberinfo"),
                 item("Menu_tj_hyxfhz"),
                 item("Menu_tj_hyxfmx"),
                 item("Menu_tj_chongzhiinfo"),
                 item("Menu_tj_hyhk_bk"),
                 separator(),
                 item("Menu_tj_spxfhz"),
                 item("Menu_tj_spxfmx"),
                 item("Menu_tj_splbhz"),
                 item("Menu_tj_spdhinfo"),
                 separator(),
                 item("Menu_tj_spxfslindex"),
                 item("Menu_tj_hyxfjeindex"),
                 item("Menu_tj_spdhslindex"),
                 item("Menu_tj_hyjfdhindex"),
                 item("Menu_tj_hyljczindex"),
                 separator(),
                 item("Menu_tj_zhtj")}),
        submenu("Menu_data", QStringLiteral("数据维护(&D)"),
                {item("Menu_data_backup"), item("Menu_data_restore"), item("Menu_data_compress"), separator(),
                 item("Menu_data_clearall")}),
        submenu("Menu_tools", QStringLiteral("实用工具(&L)"),
                {item("Menu_tools_jsq"), item("Menu_tools_jsb"), item("Menu_tools_wnl")}),
        submenu("Menu_Help", QStringLiteral("帮助(&H)"),
                {item("Menu_help_shuming"), separator(), item("Menu_help_vistweb"), item("Menu_help_about")}),
    };
    return menu;
}

void fillMenu(QMenu *menu, const std::vector<MenuEntry> &entries, MainWindowApi *main)
{
    // Hints of the finance items show as tooltips: a status tip would replace
    // the status bar panels while the pointer rests on the item.
    menu->setToolTipsVisible(true);
    for (const MenuEntry &e : entries) {
        if (e.name == QLatin1String("-")) {
            menu->addSeparator();
        } else if (!e.items.empty()) {
            QMenu *sub = menu->addMenu(e.caption);
            sub->setObjectName(e.name);
            sub->menuAction()->setObjectName(e.name);
            fillMenu(sub, e.items, main);
        } else {
            const Command *c = findCommand(e.name);
            // Every subsystem registers its commands before a main window is built.
            Q_ASSERT(c);
            if (!c)
                continue;
            QAction *a = menu->addAction(c->caption);
            a->setObjectName(c->name);
            if (!c->shortcut.isEmpty())
                a->setShortcut(c->shortcut);
            if (!c->hint.isEmpty())
                a->setToolTip(c->hint);
            const QString name = c->name;
            QObject::connect(a, &QAction::triggered, menu, [name, main] { RunCommand(name, main); });
        }
    }
}

QIcon toolIcon(QStyle *style, const QString &button)
{
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("TBtn_LiKai"), QStyle::SP_BrowserStop},
        {QStringLiteral("TBtn_ReLogin"), QStyle::SP_BrowserReload},
        {QStringLiteral("TBtn_Hyxx"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("TBtn_Spzl"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("TBtn_Ghs"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("TBtn_Kcalert"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("TBtn_Hycz"), QStyle::SP_ArrowUp},
        {QStringLiteral("TBtn_Jfdh"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("TBtn_Jbgl"), QStyle::SP_FileDialogListView},
        {QStringLiteral("TBtn_Sjtx"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("TBtn_Buckup"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("TBtn_Help"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("TBtn_Exit"), QStyle::SP_DialogCloseButton},
    };
    return style->standardIcon(icons.value(button, QStyle::SP_FileIcon));
}

// Calls a function once, after the widget's first paint.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget &widget, std::function<void()> then) : m_then(std::move(then))
    {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            // After the paint has been handled: the dialog is on the screen.
            QTimer::singleShot(0, this, std::exchange(m_then, {}));
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

const QString &weekdayName(const QDate &day)
{
    static const QString names[7] = {
        QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
        QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
    };
    return names[day.dayOfWeek() % 7]; // Qt counts Monday 1 .. Sunday 7
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent, Build build)
    : QMainWindow(parent), m_loggedIn(build == Build::LoggedIn), m_ui(std::make_unique<Ui::TfrmMain>())
{
    m_ui->setupUi(this);
    setWindowTitle(texts::AppTitle);
    setFont(shopFont());
    setWindowState(windowState() | Qt::WindowMaximized);

    buildViews();
    buildStatusBar();
    buildRest();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    setBackupInterval(1);

    // Started at the end of the start-up only: it must never run before the login.
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TfrmMain::Timer3Timer);

    // Keys reach the window before the control that has the focus (the lookup
    // box would otherwise take End for itself).
    qApp->installEventFilter(this);

    // Restored from maximised, the window keeps within the screen, frame and all.
    if (const QScreen *s = screen())
        setGeometry(placedWithin(s->availableGeometry(), size(), minimumSizeHint().expandedTo(minimumSize())));
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildRest()
{
    if (const MainViewFactory factory = mainViewFactory(MainView::Counter)) {
        m_counterView = factory(*this, m_ui->Panel2);
        m_ui->Panel2->layout()->addWidget(m_counterView);
    }
    // The style's icons are looked up in the desktop's icon theme, which is
    // slow the first time: the view buttons take theirs with the tool bar.
    m_ui->Btnhyxf->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    m_ui->Btnhygl->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    buildMenus();
    buildToolBar();
    // Nobody has logged in yet: the commands show once someone has.
    if (!m_loggedIn) {
        menuBar()->hide();
        ToolBar1->hide();
    }
    // Both views share the area right of the bar; exactly one is visible.
    if (const MainViewFactory factory = mainViewFactory(MainView::Members)) {
        m_memberView = factory(*this, m_ui->Panel7);
        m_ui->Panel7->layout()->addWidget(m_memberView);
    }
}

void TfrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuEntry &top : mainMenu()) {
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        fillMenu(menu, top.items, this);
    }
}

void TfrmMain::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    for (const ToolMenuItemDef &d : toolbarMenuItems()) {
        QAction *a = PopupMenu5->addAction(d.caption);
        a->setObjectName(d.name);
        const QString command = d.command;
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command, this); });
    }

    for (const ToolButtonDef &d : toolbarTable()) {
        if (d.name.isEmpty()) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction *a = ToolBar1->addAction(toolIcon(style(), d.name), d.caption);
        a->setObjectName(d.name);
        a->setToolTip(d.hint);
        if (d.command.isEmpty()) {
            a->setMenu(PopupMenu5);
        } else {
            const QString command = d.command;
            connect(a, &QAction::triggered, this, [this, command] { RunCommand(command, this); });
        }
        if (auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a))) {
            button->setObjectName(d.name);
            button->setMinimumSize(55, 35);
            if (d.command.isEmpty())
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
}

void TfrmMain::buildViews()
{
    connect(m_ui->Btnhyxf, &QPushButton::clicked, this, &TfrmMain::BtnhyxfClick);
    connect(m_ui->Btnhygl, &QPushButton::clicked, this, &TfrmMain::BtnhyglClick);
    m_ui->Splitter1->setSizes({120, 900});

    // The subsystems fill the panels (with the rest of the window); the frame
    // only switches between them. The member view's panel waits hidden.
    m_ui->Panel7->hide();
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    struct PanelDef {
        int width;
        Qt::Alignment alignment;
        QFrame::Shadow shadow;
    };
    const PanelDef defs[] = {
        {180, Qt::AlignLeft, QFrame::Raised},   {400, Qt::AlignHCenter, QFrame::Sunken},
        {90, Qt::AlignHCenter, QFrame::Sunken}, {90, Qt::AlignHCenter, QFrame::Sunken},
        {90, Qt::AlignHCenter, QFrame::Sunken}, {90, Qt::AlignLeft, QFrame::Sunken},
    };
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | defs[i].shadow);
        label->setAlignment(defs[i].alignment | Qt::AlignVCenter);
        // The last panel runs to the right edge, as its text is longer than
        // its width; on a narrow screen the empty second panel gives way to it.
        if (i == 1) {
            label->setMinimumWidth(0);
            label->setMaximumWidth(defs[i].width);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else if (i < 5) {
            label->setFixedWidth(defs[i].width);
        }
        bar->addWidget(label, i == 1 || i == 5 ? 1 : 0);
        m_panels << label;
    }
    m_panels[5]->setText(QStringLiteral("按“End”键开钱箱；按“Home”键用无卡会员消费"));
    m_panels[5]->setMinimumWidth(std::max(defs[5].width, m_panels[5]->sizeHint().width()));
}

QString TfrmMain::panelText(int index) const
{
    if (index < 0 || index >= m_panels.size())
        return {};
    return m_panels[index]->text();
}

void TfrmMain::RebuildCaption()
{
    setWindowTitle(ReadBaseSet(DM->ADOC1()).caption());
}

QString TfrmMain::operatorPanelText() const
{
    return panelText(0);
}

void TfrmMain::ShowOperatorPanel()
{
    m_panels[0]->setText(QStringLiteral("当前操作员：") + share::CurrentOperator);
}

void TfrmMain::BtnhyxfClick()
{
    m_ui->Panel7->hide();
    m_ui->Panel2->show();
    if (m_counterView)
        m_counterView->viewShown();
}

void TfrmMain::BtnhyglClick()
{
    m_ui->Panel2->hide();
    m_ui->Panel7->show();
    if (m_memberView)
        m_memberView->viewShown();
}

bool TfrmMain::memberViewShowing() const
{
    return !m_ui->Panel7->isHidden();
}

bool TfrmMain::memberListLoaded() const
{
    // Not built yet: nothing loaded.
    return m_memberView && m_memberView->listLoaded();
}

MainViewContent *TfrmMain::viewContent(MainView view) const
{
    return view == MainView::Counter ? m_counterView : m_memberView;
}

void TfrmMain::setBackupInterval(int hours)
{
    // No hours means no automatic backup; a zero-interval timer would fire
    // without pause instead of never.
    if (hours <= 0) {
        Timer2->stop();
        return;
    }
    const qint64 ms = qint64(hours) * HourMs;
    Timer2->setInterval(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
    Timer2->start();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Start-up runs once the window is on screen and the event loop is running.
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

void TfrmMain::FormShow()
{
    Timer3->stop();
    if (!m_loggedIn) {
        Tfrmlogin login;
        // A login that did not succeed has already asked the program to end.
        if (runModal(login) != QDialog::Accepted)
            return;
    }
    afterLogin();
}

void TfrmMain::afterLogin()
{
    menuBar()->show();
    ToolBar1->show();

    BtnhyxfClick();
    // The counter view hands the focus to its lookup box.
    if (m_counterView)
        m_counterView->setFocus();

    try {
        const BaseSet s = ReadBaseSet(DM->ADOC1());
        setWindowTitle(s.caption());
        setBackupInterval(s.zdbf_hours);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }

    ShowOperatorPanel();
    const QDate today = Clock::today();
    m_panels[2]->setText(dateText(today));
    m_panels[3]->setText(weekdayName(today));

    Timer3->start();
}

void TfrmMain::Timer1Timer()
{
    m_panels[4]->setText(Clock::now().toString(QStringLiteral("HH:mm:ss")));
}

void TfrmMain::Timer2Timer()
{
    AutomaticBackup();
}

void TfrmMain::Timer3Timer()
{
    // Off before anything else: the task runs once, also while its own windows are open.
    Timer3->stop();
    try {
        const BaseSet s = ReadBaseSet(DM->ADOC1());
        if (s.mrsjtx_alert)
            openTarget(QStringLiteral("Tfrmmrsjtx_alert"), {this});
        if (s.rz_alert) {
            const qint64 rows =
                scalar(DM->ADOC1(), QStringLiteral("select count(*) as Rz_Sum from rzinfo")).toLongLong();
            if (rows > s.rz_alert_num) {
                Msg::warning(QStringLiteral("系统日志记录数现在：") + QString::number(rows) +
                                 QStringLiteral("条，已超过预设的报警值：") + QString::number(s.rz_alert_num) +
                                 QStringLiteral("条！请注意及时清理。"),
                             texts::CaptionRemind);
            }
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // A Del typed into a text box edits the text; it never deletes a member.
        const bool textDelete = key->key() == Qt::Key_Delete && qobject_cast<QLineEdit *>(widget);
        if (widget && widget->window() == this && !textDelete && FormKeyDown(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::FormKeyDown(QKeyEvent *event)
{
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_End && held == Qt::NoModifier) {
        // Whatever the settings say about a drawer after receipts.
        OpenCashDrawer();
        return true;
    }
    if (held != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
        return openTarget(QStringLiteral("TfrmMain.BtnaddxfClick"), {this});
    case Qt::Key_F4:
        return openTarget(QStringLiteral("TfrmMain.BtndhspClick"), {this});
    case Qt::Key_F6:
        return !memberViewShowing() && openTarget(QStringLiteral("TfrmMain.BtnclearClick"), {this});
    case Qt::Key_F9:
        return openTarget(QStringLiteral("TfrmMain.BtnliulanClick"), {this});
    case Qt::Key_Home:
        return openTarget(QStringLiteral("TfrmMain.WalkInMember"), {this});
    case Qt::Key_F5:
        return openTarget(QStringLiteral("TfrmMain.BtnaddmemberClick"), {this});
    case Qt::Key_F8:
        return openTarget(QStringLiteral("TfrmMain.BtnchongzhiClick"), {this});
    case Qt::Key_Delete:
        if (!memberViewShowing())
            return false;
        return openTarget(QStringLiteral("TfrmMain.pop4_member_deleteClick"), {this});
    default:
        return false;
    }
}

void TfrmMain::activateFromOtherCopy()
{
    // Restoring keeps the maximised state the window had before it was minimised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TfrmMain::FormCloseQuery()
{
    return Msg::question(texts::ExitQuestion, texts::CaptionHint, Msg::Button::Yes) == Msg::Button::Yes;
}

void TfrmMain::FormClose()
{
    com_rest();
    if (!DM->isConnected())
        DM->connect();
    AppendOperationLog(DM->ADOC1(), texts::LogExit, share::CurrentOperator);
    DM->disconnect();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const std::exception &e) {
        // The program stays open; leaving again repeats the sequence.
        Msg::showException(e);
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

int RunProgram(SingleInstance &instance, const QString &folder, const StartWatch &watch)
{
    const auto reached = [&watch](const char *step) {
        if (watch.reached)
            watch.reached(step);
    };
    // Whichever way the start ends, the fonts read ahead are done with before it does.
    struct FontsDone {
        ~FontsDone() { fontwarmup::finish(); }
    } fontsDone;
    QApplication::setApplicationName(texts::AppTitle);
    useShopConventions();
    // The fonts are read ahead from here on, while the single-copy check, the
    // log file and the database are done.
    fontwarmup::applicationReady();
    reached("conventions");
    if (!instance.CheckSingleInstance())
        return 0;
    reached("single instance");

    // The per-user data folder is named after the application.
    const QString dataFolder = folder.isEmpty() ? TDM::dataFolder() : folder;
    // From here on every message also lands in a file beside the database, so
    // failures that were caught without being shown can be looked up later.
    LogFile::install(dataFolder);
    reached("log file");

    std::unique_ptr<TDM> dm;
    try {
        dm = std::make_unique<TDM>(dataFolder);
    } catch (const std::exception &e) {
        // Nothing can run without the database: say why and end.
        fontwarmup::finish();
        Msg::showException(e);
        return 1;
    }
    DM = dm.get();
    reached("data module");
    registerSubsystems();
    reached("subsystems");
    fontwarmup::finish();
    // The application's font now names the installed family alone.
    useShopFont();
    reached("fonts");

    // The login comes first and alone. The main window is built once the
    // login is on screen, while its user types, and shows after a login.
    std::unique_ptr<TfrmMain> frmMain;
    const auto makeMainWindow = [&] {
        if (frmMain)
            return;
        frmMain = std::make_unique<TfrmMain>(nullptr, TfrmMain::Build::LoggedIn);
        QObject::connect(&instance, &SingleInstance::activationRequested, frmMain.get(),
                         &TfrmMain::activateFromOtherCopy);
        reached("main window built");
        if (watch.windowMade)
            watch.windowMade(*frmMain);
    };
    {
        Tfrmlogin login;
        // A second copy started while the login waits brings the login to the front.
        QObject::connect(&instance, &SingleInstance::activationRequested, &login, [&login] {
            login.raise();
            login.activateWindow();
        });
        FirstPaint afterPaint(login, [&] {
            try {
                // A backup or restore cut short by a kill or a power cut left
                // its unfinished copy behind.
                RemoveUnfinishedCopies(*dm);
            } catch (const std::exception &) {
                // Leftovers are removed again before the next backup.
            }
            makeMainWindow();
        });
        reached("login made");
        // A login that did not succeed has already asked the program to end.
        if (runModal(login) != QDialog::Accepted) {
            DM = nullptr;
            return 0;
        }
    }
    makeMainWindow();
    frmMain->showMaximized();
    reached("main window shown");
    const int rc = QApplication::exec();
    frmMain.reset();
    DM = nullptr;
    return rc;
}

} // namespace zv
