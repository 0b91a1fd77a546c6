/*
 * The main window's member view: it decides what the member grid lists and passes the user's
 * actions on. Showing the view, searching and choosing a tree node each open the shared MemberList
 * with a different query, so the latest one replaces what was listed before. The menu items, the
 * recharge button and a double click on a row go to MemberListCommands, which works on that same
 * list. An event filter adds the keyboard paths to the search.
 */
#include "gui/members/memberview.h"

#include "gui/members/memberlistcommands.h"
#include "gui/members/membertreeview.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_memberview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace zv::members
{

// The order matters: setupUi creates the widgets used by the rest, the commands hold a reference
// to the list and so come after it, and buildMenus asks the commands for the zeroing sub-menu.
MemberView::MemberView(MainWindowApi &main, QWidget *parent)
    : MainViewContent(main, parent), m_ui(std::make_unique<Ui::MemberViewForm>())
{
    setObjectName(QStringLiteral("MemberView"));
    m_ui->setupUi(this);
    m_list = new MemberList(m_ui->DBGridEh3, this);
    m_commands = new MemberListCommands(*m_list, MemberListPlace::MainView, this);
    m_ui->DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    m_ui->DBGridEh3->setColumns(MemberListColumns(MemberListPlace::MainView));
    DrawMemberRow(m_ui->DBGridEh3);
    m_ui->Splitter2->setSizes({170, 730});
    m_ui->Splitter2->setStretchFactor(1, 1);
    buildMenus();

    connect(m_ui->BtnSearch, &QPushButton::clicked, this, &MemberView::BtnSearchClick);
    connect(m_ui->Btnchongzhi, &QPushButton::clicked, this, &MemberView::BtnchongzhiClick);
    // A left click and a right click on the button open the same menu, at the mouse pointer.
    const auto showCardMenu = [this] { PopupMenu2->exec(QCursor::pos()); };
    connect(m_ui->Btnhykqtcz, &QPushButton::clicked, this, showCardMenu);
    connect(m_ui->Btnhykqtcz, &QWidget::customContextMenuRequested, this, showCardMenu);
    // Return and Enter in the card box start the search. Filters on the application run before
    // those on a widget, so once that pass returns true the box's own filter is not called and the
    // search runs once.
    m_ui->Edthykh_1->installEventFilter(this);
    // Alt+S is also the main menu's 系统管理(&S): the view sees it first
    // wherever the focus is inside it.
    qApp->installEventFilter(this);
    connect(m_ui->DBGridEh3, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh3DblClick();
    });
    // The position comes in viewport coordinates, as for any scroll area, so it must be mapped
    // from the viewport and not from the grid, whose frame and header would shift the menu.
    connect(m_ui->DBGridEh3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu4->exec(m_ui->DBGridEh3->viewport()->mapToGlobal(pos)); });
    ConnectMemberTree(m_ui->TreeView1, this, [this] { TreeView1Change(); });
}

// Defined here because the header only declares Ui::MemberViewForm, and the unique_ptr needs the
// complete type to delete it.
MemberView::~MemberView() = default;

DBGridEh *MemberView::grid() const
{
    return m_ui->DBGridEh3;
}

void MemberView::buildMenus()
{
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption, void (MemberView::*run)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    };
    add(PopupMenu4, "pop4_member_add", QStringLiteral("新增会员"), &MemberView::pop4_member_addClick);
    add(PopupMenu4, "pop4_member_edit", QStringLiteral("编辑会员"), &MemberView::pop4_member_editClick);
    add(PopupMenu4, "pop4_member_delete", QStringLiteral("删除会员"), &MemberView::pop4_member_deleteClick);
    PopupMenu4->addSeparator();
    add(PopupMenu4, "pop4_member_refresh", QStringLiteral("刷新显示"), &MemberView::pop4_member_refreshClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    add(PopupMenu2, "pop_hykgs", QStringLiteral("会员卡挂失"), &MemberView::pop_hykgsClick);
    add(PopupMenu2, "pop_unguashi", QStringLiteral("取消挂失"), &MemberView::pop_unguashiClick);
    add(PopupMenu2, "pop_hyztset", QStringLiteral("会员状态设置"), &MemberView::pop_hyztsetClick);
    PopupMenu2->addSeparator();
    add(PopupMenu2, "pop_hyhk_bk", QStringLiteral("会员换卡、补卡"), &MemberView::pop_hyhk_bkClick);
    add(PopupMenu2, "pop_hyzz", QStringLiteral("会员转帐"), &MemberView::pop_hyzzClick);
    PopupMenu2->addSeparator();
    m_commands->addZeroingMenu(PopupMenu2);
    add(PopupMenu2, "pop_exportmobile", QStringLiteral("导出会员手机号码"), &MemberView::pop_exportmobileClick);
    add(PopupMenu2, "pop_hyjfinfo", QStringLiteral("会员积分变化情况"), &MemberView::pop_hyjfinfoClick);
    add(PopupMenu2, "pop_hybillinfo", QStringLiteral("会员帐务信息"), &MemberView::pop_hybillinfoClick);
}

// The tree comes first, and if building it throws, the members are not loaded. The tree is told
// not to show an hourglass because the busy cursor is already set around both steps.
void MemberView::viewShown()
{
    shown([this] {
        withBusyCursor([this] {
            BuildMemberTree(m_ui->TreeView1, DM->ADOC1(), false);
            loadAllMembers();
        });
    });
}

void MemberView::loadAllMembers()
{
    m_list->open(DM->ADOC1(), AllMembers());
    // Reached only when the list has opened without an exception, so listLoaded() stays false
    // until a first full load has succeeded. Searches and tree filters do not set it.
    m_listLoaded = true;
}

void MemberView::adoptListState(const MemberListState &state)
{
    shown([&] { withBusyCursor([&] { m_list->restore(DM->ADOC1(), state); }); });
}

// Sees the events of the whole application, so each test first narrows them down. Returning true
// ends the event's delivery; everything else goes on to the base class.
bool MemberView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *widget = qobject_cast<QWidget *>(watched);
        // 查询(&S) wins over the menu: claimed before the shortcuts are
        // looked up, then pressed instead of reaching the focused control
        // (a text box would type the letter).
        if (key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && widget &&
            isAncestorOf(widget) && m_ui->BtnSearch->isVisible() && m_ui->BtnSearch->isEnabled()) {
            // Accepting the ShortcutOverride tells Qt to deliver the key as an ordinary key press
            // rather than run a shortcut. That key press then comes through here again and clicks
            // the button.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_ui->BtnSearch->click();
            return true;
        }
    }
    if (watched == m_ui->Edthykh_1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt::Key_Return is the main key, Qt::Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnSearchClick();
            return true;
        }
    }
    return MainViewContent::eventFilter(watched, event);
}

void MemberView::BtnSearchClick()
{
    // The tree keeps its selection: the search replaces whatever it chose.
    shown([this] { withBusyCursor([this] { m_list->open(DM->ADOC1(), SearchMemberList(m_ui->Edthykh_1->text())); }); });
}

void MemberView::TreeView1Change()
{
    const auto node = ChosenMemberTreeNode(m_ui->TreeView1);
    // No node is chosen, for instance after a rebuild has cleared the tree: the list stays as it
    // is rather than widening to every member.
    if (!node)
        return;
    shown([&] { withBusyCursor([&] { m_list->open(DM->ADOC1(), FilterMembersByTreeNode(*node)); }); });
}

void MemberView::BtnchongzhiClick()
{
    m_commands->OpenListMemberRecharge();
}

void MemberView::BtnaddmemberClick()
{
    // Loading has finished before the command starts, so the new member is entered with the full
    // list behind it. The grid menu's own add item skips this step and keeps the present list.
    shown([this] { withBusyCursor([this] { loadAllMembers(); }); });
    m_commands->AddListMember();
}

void MemberView::pop4_member_addClick()
{
    m_commands->AddListMember();
}

void MemberView::pop4_member_editClick()
{
    m_commands->EditListMember();
}

void MemberView::DBGridEh3DblClick()
{
    m_commands->EditListMember();
}

void MemberView::pop4_member_deleteClick()
{
    m_commands->DeleteMemberCascade();
}

void MemberView::pop4_member_refreshClick()
{
    m_commands->RefreshMemberList();
}

void MemberView::pop_hykgsClick()
{
    m_commands->ReportListMemberLoss();
}

void MemberView::pop_unguashiClick()
{
    m_commands->CancelListMemberLoss();
}

void MemberView::pop_hyztsetClick()
{
    m_commands->OpenListMemberStatus();
}

void MemberView::pop_hyhk_bkClick()
{
    m_commands->OpenListMemberCardChange();
}

void MemberView::pop_hyzzClick()
{
    m_commands->OpenListMemberTransfer();
}

void MemberView::pop_exportmobileClick()
{
    m_commands->ExportMemberMobiles();
}

void MemberView::pop_hyjfinfoClick()
{
    m_commands->ShowMemberPointsLog();
}

void MemberView::pop_hybillinfoClick()
{
    m_commands->ShowMemberAccount();
}

} // namespace zv::members
