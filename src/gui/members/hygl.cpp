/*
 * Shows members in a grid beside a tree that filters them, with a toolbar and a menu for acting on
 * the list. The constructor wires the controls; FormShow fills the tree and opens the list with
 * all members, and a tree choice or the advanced search later opens it with another query. Changes
 * to members go through MemberListCommands, while printing and exporting start here from the grid.
 * Both check for rows first, and printing also waits until the grid has finished reading.
 */
#include "gui/members/hygl.h"

#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/fieldlabels.h"
#include "gui/members/hyxxinfo_search.h"
#include "gui/members/memberlistcommands.h"
#include "gui/members/membertreeview.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_hygl.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>

// The printed form lives in a resource of the window library.
static void initReportResources()
{
    // Q_INIT_RESOURCE declares a function, so it cannot be used inside a namespace; this wrapper
    // sits at file level for that reason. Resources linked in from a static library need this call
    // before their paths resolve.
    Q_INIT_RESOURCE(hygl_reports);
}

namespace zv::members
{

Tfrmhygl::Tfrmhygl(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhygl>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmhygl"));
    // m_commands works on *m_list, so the list has to be created first. Both are given this window
    // as parent and are not deleted here.
    m_list = new MemberList(m_ui->DBGridEh1, this);
    m_commands = new MemberListCommands(*m_list, MemberListPlace::ListWindow, this);
    // These columns lack the shop's own labels, which have to be read from the database; FormShow
    // sets the columns again with them.
    m_ui->DBGridEh1->setColumns(MemberListColumns(MemberListPlace::ListWindow));
    DrawMemberRow(m_ui->DBGridEh1);

    // An entry with a null handler gets only its icon from the loop: TBtnClose is connected to
    // reject further down, and TBtnOther opens the menu that buildOtherMenu attaches.
    const struct {
        QToolButton *button;
        QStyle::StandardPixmap icon;
        void (Tfrmhygl::*run)();
    } buttons[] = {
        {m_ui->TBtnAdd, QStyle::SP_FileDialogNewFolder, &Tfrmhygl::TBtnAddClick},
        {m_ui->TBtnModify, QStyle::SP_FileDialogDetailedView, &Tfrmhygl::TBtnModifyClick},
        {m_ui->TBtnDelete, QStyle::SP_TrashIcon, &Tfrmhygl::TBtnDeleteClick},
        {m_ui->TBtnSearch, QStyle::SP_FileDialogContentsView, &Tfrmhygl::TBtnSearchClick},
        {m_ui->TBtnRefresh, QStyle::SP_BrowserReload, &Tfrmhygl::TBtnRefreshClick},
        {m_ui->TBtnPrint, QStyle::SP_FileDialogListView, &Tfrmhygl::TBtnPrintClick},
        {m_ui->TBtnExport, QStyle::SP_DialogSaveButton, &Tfrmhygl::TBtnExportClick},
        {m_ui->TBtnChongzhi, QStyle::SP_ArrowUp, &Tfrmhygl::TBtnChongzhiClick},
        {m_ui->TBtnOther, QStyle::SP_FileDialogToParent, nullptr},
        {m_ui->TBtnClose, QStyle::SP_DialogCloseButton, nullptr},
    };
    for (const auto &b : buttons) {
        b.button->setIcon(style()->standardIcon(b.icon));
        if (b.run)
            connect(b.button, &QToolButton::clicked, this, b.run);
    }
    connect(m_ui->TBtnClose, &QToolButton::clicked, this, &QDialog::reject);
    // The menu entries connect to m_commands, which must exist by now.
    buildOtherMenu();

    // Only a data row opens the editor; a title click sorts.
    connect(m_ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });
    ConnectMemberTree(m_ui->TreeView1, this, [this] { TreeView1Change(); });
}

Tfrmhygl::~Tfrmhygl() = default;

DBGridEh *Tfrmhygl::grid() const
{
    return m_ui->DBGridEh1;
}

void Tfrmhygl::buildOtherMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry is connected straight to a method of m_commands, so it needs no handler in this
    // window. The name becomes the action's object name.
    auto add = [this](const char *name, const QString &caption, void (MemberListCommands::*run)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, m_commands, run);
    };
    add("popmenu_hyztset", QStringLiteral("会员状态设置(&T)"), &MemberListCommands::OpenListMemberStatus);
    PopupMenu1->addSeparator();
    add("popmenu_idchange", QStringLiteral("换卡或补卡(&H)"), &MemberListCommands::OpenListMemberCardChange);
    add("popmenu_hyjfchange", QStringLiteral("积分兑换(&F)"), &MemberListCommands::OpenListMemberRedemption);
    PopupMenu1->addSeparator();
    add("popmenu_hymoney_inorout", QStringLiteral("会员转帐(&Z)"), &MemberListCommands::OpenListMemberTransfer);
    PopupMenu1->addSeparator();
    // m_commands puts its own entries in at this point, so the place of this call decides where
    // they appear.
    m_commands->addZeroingMenu(PopupMenu1);
    add("popmenu_exportmobile", QStringLiteral("导出会员手机号码(&E)"), &MemberListCommands::ExportMemberMobiles);
    add("popmenu_hyjfinfo", QStringLiteral("会员积分变化情况(&J)"), &MemberListCommands::ShowMemberPointsLog);
    add("popmenu_hybillinfo", QStringLiteral("会员帐务信息(&B)"), &MemberListCommands::ShowMemberAccount);
    m_ui->TBtnOther->setMenu(PopupMenu1);
    // With InstantPopup a press on the button opens the menu at once, which is why the button has
    // no click handler.
    m_ui->TBtnOther->setPopupMode(QToolButton::InstantPopup);
}

void Tfrmhygl::FormShow()
{
    shown([this] {
        withBusyCursor([this] {
            const QSqlDatabase db = DM->ADOC1();
            // The spare fields show the labels the shop gave them.
            m_ui->DBGridEh1->setColumns(MemberListColumns(MemberListPlace::ListWindow, CustomFieldLabels(db)));
            BuildMemberTree(m_ui->TreeView1, db, false);
            m_list->open(db, AllMembers());
        });
    });
}

void Tfrmhygl::TreeView1Change()
{
    const auto node = ChosenMemberTreeNode(m_ui->TreeView1);
    // With no node chosen the list keeps its present query.
    if (!node)
        return;
    shown([&] { withBusyCursor([&] { m_list->open(DM->ADOC1(), FilterMembersByTreeNode(*node)); }); });
}

void Tfrmhygl::TBtnAddClick()
{
    m_commands->AddListMember();
}

void Tfrmhygl::TBtnModifyClick()
{
    m_commands->EditListMember();
}

void Tfrmhygl::DBGridEh1DblClick()
{
    m_commands->EditListMember();
}

void Tfrmhygl::TBtnDeleteClick()
{
    m_commands->DeleteMemberCascade();
}

void Tfrmhygl::TBtnSearchClick()
{
    // The advanced search shows its result in this window's list.
    Tfrmhyxxinfo_search dialog(
        [this](const MemberListQuery &query) { withBusyCursor([&] { m_list->open(DM->ADOC1(), query); }); }, this);
    // The list is reopened by the callback, with the query the dialog passes to it, so the
    // dialog's result code is not needed here.
    runModal(dialog);
}

void Tfrmhygl::TBtnRefreshClick()
{
    m_commands->RefreshMemberList();
}

void Tfrmhygl::TBtnChongzhiClick()
{
    m_commands->OpenListMemberRecharge();
}

void Tfrmhygl::TBtnPrintClick()
{
    if (!GridShowsRows(*m_ui->DBGridEh1)) {
        Msg::information(QStringLiteral("表格内没有要打印的会员信息数据！"));
        return;
    }
    shown([this] {
        // The optional lets the report be built inside the busy-cursor lambda and still exist for
        // the preview, which starts after that lambda has ended.
        std::optional<ReportTemplate> report;
        // The count and the sums are those of the whole list.
        WaitForGridReading(*m_ui->DBGridEh1);
        withBusyCursor([&] { report.emplace(PrintMemberList(*m_ui->DBGridEh1, Clock::now())); });
        report->preview(this, QStringLiteral("会员资料表"));
    });
}

void Tfrmhygl::TBtnExportClick()
{
    if (!m_list->hasRows()) {
        Msg::information(QStringLiteral("表格内没有要导出的会员数据！"));
        return;
    }
    shown([this] {
        TDBGridToExcel exporter(this);
        withBusyCursor([&] { exporter.ExportDBGridEh(m_ui->DBGridEh1); });
    });
}

ReportTemplate PrintMemberList(const DBGridEh &grid, const QDateTime &printed)
{
    // The template path below begins with :/ and is looked up among the registered resources, so
    // this call has to come first. Repeating it for each print does no harm.
    initReportResources();
    ReportTemplate report(QStringLiteral(":/reports/members/hygl.html"));
    report.setText(QStringLiteral("Meo_printtime"), printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    // Every member listed makes a line: read as the pages are laid out, beside the window.
    report.setLineSource(
        QStringLiteral("Band_members"), GridReportLines(grid, [](const GridRowValue &value) {
            const auto money = [&](const char *field) { return Currency::fromDb(value(QString::fromLatin1(field))); };
            const auto count = [&](const char *field) {
                // A null or non-numeric count prints as 0, which is what toLongLong gives for it.
                return QString::number(value(QString::fromLatin1(field)).toLongLong());
            };
            // The keys are the placeholders of one member line. knye_cs is a balance on
            // stored-value cards and a remaining count on count cards, as the member form captions
            // it; it and the points print in their shortest form, while ljxf and ljczje keep two
            // decimals.
            return QMap<QString, QString>{{QStringLiteral("hykh"), value(QStringLiteral("hykh")).toString()},
                                          {QStringLiteral("hyxm"), value(QStringLiteral("hyxm")).toString()},
                                          {QStringLiteral("hyjf"), money("hyjf").toShortest()},
                                          {QStringLiteral("ljxf"), money("ljxf").toFixed2()},
                                          {QStringLiteral("xfcs"), count("xfcs")},
                                          {QStringLiteral("ljczje"), money("ljczje").toFixed2()},
                                          {QStringLiteral("czcs"), count("czcs")},
                                          {QStringLiteral("knye_cs"), money("knye_cs").toShortest()},
                                          {QStringLiteral("dqrq"), value(QStringLiteral("dqrq")).toString()}};
        }));
    // The sums are those of the list's footer.
    const auto sum = [&](const char *field) { return GridSum(grid, QString::fromLatin1(field)); };
    // Each total uses the same format as its column in the lines above, so a change to one belongs
    // in the other too.
    report.setText(QStringLiteral("Meo_hyjf"), Currency::fromDb(sum("hyjf")).toShortest());
    report.setText(QStringLiteral("Meo_ljxf"), Currency::fromDb(sum("ljxf")).toFixed2());
    report.setText(QStringLiteral("Meo_xfcs"), QString::number(sum("xfcs")));
    report.setText(QStringLiteral("Meo_ljczje"), Currency::fromDb(sum("ljczje")).toFixed2());
    report.setText(QStringLiteral("Meo_czcs"), QString::number(sum("czcs")));
    report.setText(QStringLiteral("Meo_knye_cs"), Currency::fromDb(sum("knye_cs")).toShortest());
    return report;
}

} // namespace zv::members
