/*
 * Lists members in a grid and narrows them by tree node, by quick search boxes or by an advanced
 * dialog. Each route builds a MemberListQuery and ends in showMembers, which replaces the rows;
 * conditions are not combined, so the latest one decides the list. showMembers lets errors escape:
 * the tree, the quick search and the first showing wrap it in shown, while the advanced dialog
 * catches them itself. Columns are set twice, first plain and then with the custom labels read
 * when the window is shown.
 */
#include "gui/members/hyxxinfo.h"

#include "core/members/memberpick.h"
#include "core/util/fieldlabels.h"
#include "gui/members/hyxxinfo_search.h"
#include "gui/members/membergrid.h"
#include "gui/members/membertreeview.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridcolumns.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_hyxxinfo.h"

#include <QMenu>

namespace zv::members
{

QList<GridColumn> MemberQueryColumns(const QHash<QString, QString> &customLabels)
{
    // The caption sits under the card number and the count under the name beside it, so the two
    // read as one phrase. Moving either column splits them.
    GridColumn card = col("hykh", "会员卡号", 80, ColumnKind::Text, FooterKind::Label);
    card.footerText = QStringLiteral("会员合计：");
    QList<GridColumn> columns = {
        card,
        col("hyxm", "姓名", 70, ColumnKind::Text, FooterKind::Count),
        col("pyjm", "拼音简码", 60),
        col("hyxb", "性别", 36),
        col("hyzt", "会员状态", 60),
        col("hyklx", "会员卡类型", 70),
        col("hykjb", "会员卡级别", 70),
        col("czjcyhms", "优惠模式", 90),
        col("bkrq", "办卡日期", 84, ColumnKind::Date),
        col("dqrq", "到期日期", 84, ColumnKind::Date),
        col("hyjf", "会员积分", 70, ColumnKind::Points, FooterKind::Sum),
        col("birthday", "生日", 84),
        col("mobile", "手机", 90),
        col("phone", "固定电话", 90),
        col("dwzy", "单位职业", 90),
        col("hyfz", "会员分组", 80),
        col("hyzjmc", "会员证件名称", 80),
        col("zjhm", "证件号码", 120),
        col("lxdz", "联系地址", 120),
        col("dzyx", "电子邮箱", 100),
        col("qtxx", "其它信息", 100),
        col("ljczje", "累计充值金额", 90, ColumnKind::Money, FooterKind::Sum),
        col("czcs", "充值次数", 60, ColumnKind::Integer, FooterKind::Sum),
        col("ljxf", "累计消费", 90, ColumnKind::Money, FooterKind::Sum),
        col("xfcs", "消费次数", 60, ColumnKind::Integer, FooterKind::Sum),
        col("knye_cs", "卡内余额/次数", 90, ColumnKind::Points, FooterKind::Sum),
        col("bz", "备注", 120),
    };
    // A spare field without a label is headed by its own name: if only zdy1 has a label, the other
    // five columns read zdy2 to zdy6.
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("zdy%1").arg(i);
        columns << GridColumn{field, customLabels.value(field, field), 80};
    }
    return columns;
}

Tfrmhyxxinfo::Tfrmhyxxinfo(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyxxinfo>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmhyxxinfo"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    DBGridToExcel1 = new TDBGridToExcel(this);
    // No labels yet: they need the database, which the constructor does not touch. FormShow sets
    // the columns again with them.
    m_ui->DBGridEh1->setColumns(MemberQueryColumns());

    for (QLineEdit *box : {m_ui->Edthykh, m_ui->Edtxm, m_ui->Edtpyjm})
        EnterRunsCommand(box, [this] { BtnsearchClick(); });
    connect(m_ui->Btnsearch, &QPushButton::clicked, this, &Tfrmhyxxinfo::BtnsearchClick);
    connect(m_ui->BtnMoreSearch, &QPushButton::clicked, this, &Tfrmhyxxinfo::BtnMoreSearchClick);
    connect(m_ui->BtnExport, &QPushButton::clicked, this, &Tfrmhyxxinfo::BtnExportClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    ConnectMemberTree(m_ui->TreeView1, this, [this] { TreeView1Change(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *refresh = PopupMenu1->addAction(QStringLiteral("刷新(&R)"));
    refresh->setObjectName(QStringLiteral("Pop_Refresh"));
    connect(refresh, &QAction::triggered, this, &Tfrmhyxxinfo::Pop_RefreshClick);
    m_ui->DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports the position for a scroll area in viewport coordinates, so it is mapped through
    // viewport(). Mapping from the grid itself would shift the menu by the frame and any headers.
    connect(m_ui->DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(m_ui->DBGridEh1->viewport()->mapToGlobal(at)); });
}

Tfrmhyxxinfo::~Tfrmhyxxinfo() = default;

DBGridEh *Tfrmhyxxinfo::grid() const
{
    return m_ui->DBGridEh1;
}

void Tfrmhyxxinfo::showMembers(const MemberListQuery &query)
{
    // Members in key order; the footer's count and sums come from one
    // statement over the same condition.
    OpenMemberGrid(m_ui->DBGridEh1, DM->ADOC1(), query);
}

void Tfrmhyxxinfo::FormShow()
{
    // The steps run in order inside one guard, so an exception skips the rest: if reading the
    // labels fails, neither the tree nor the list is loaded.
    shown([this] {
        withBusyCursor([this] {
            const QSqlDatabase db = DM->ADOC1();
            m_ui->DBGridEh1->setColumns(MemberQueryColumns(CustomFieldLabels(db)));
            BuildMemberTree(m_ui->TreeView1, db, false);
            showMembers(AllMembers());
        });
    });
}

void Tfrmhyxxinfo::TreeView1Change()
{
    // Without a chosen node the current rows stay as they are.
    const auto node = ChosenMemberTreeNode(m_ui->TreeView1);
    if (!node)
        return;
    shown([&] { withBusyCursor([&] { showMembers(FilterMembersByTreeNode(*node)); }); });
}

void Tfrmhyxxinfo::BtnsearchClick()
{
    // Card number and initials exactly, the name contained; all empty: every member.
    const MemberListQuery query = SearchPickerList(m_ui->Edthykh->text(), m_ui->Edtxm->text(), m_ui->Edtpyjm->text());
    shown([&] { withBusyCursor([&] { showMembers(query); }); });
}

void Tfrmhyxxinfo::BtnMoreSearchClick()
{
    // The dialog's result replaces this window's list only.
    Tfrmhyxxinfo_search dialog([this](const MemberListQuery &q) { showMembers(q); }, this);
    // No shown wrapper here: the callback runs inside the dialog's own try block, so a failed
    // statement is reported there and leaves the dialog open.
    runModal(dialog);
}

void Tfrmhyxxinfo::BtnExportClick()
{
    // isOpen() is tested first, so the row count is asked only of an open grid.
    if (!m_ui->DBGridEh1->isOpen() || m_ui->DBGridEh1->rowCount() == 0) {
        Msg::information(QStringLiteral("表格内没有要导出的会员数据！"));
        return;
    }
    shown([this] { withBusyCursor([this] { DBGridToExcel1->ExportDBGridEh(m_ui->DBGridEh1); }); });
}

void Tfrmhyxxinfo::Pop_RefreshClick()
{
    // With all three boxes empty the search has no condition, so a refresh lists every member
    // again, even after a tree choice or an advanced search.
    m_ui->Edthykh->clear();
    m_ui->Edtxm->clear();
    m_ui->Edtpyjm->clear();
    BtnsearchClick();
}

} // namespace zv::members
