/*
 * Lists the goods beside a category tree and runs the commands on them. The selected tree node
 * decides whether the catalogue statement covers all goods or one category, and applyList shows
 * the result. The edit dialog made here reports back by signals, so a saved item touches one row
 * and the long list is not read again. Add, modify and delete test the operator's right before
 * anything else, and failures of the database end in a message box.
 */
#include "gui/goods/spzl.h"

#include "core/goods/categories.h"
#include "core/goods/goodsquery.h"
#include "core/goods/goodsrecord.h"
#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/goods/categorysearch.h"
#include "gui/goods/printbarcode.h"
#include "gui/goods/spzl_add.h"
#include "gui/goods/spzl_search.h"
#include "gui/util/gridprint.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"
#include "gui/util/treehelpers.h"

#include "ui_spzl.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace zv::goods
{

Tfrmspzl::Tfrmspzl(QWidget *parent) : MaintenanceListForm(parent), m_ui(std::make_unique<Ui::Tfrmspzl>())
{
    setObjectName(QStringLiteral("frmspzl"));
    setWindowTitle(QStringLiteral("商品资料"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 560);
    setTable(QStringLiteral("kcxx"), QStringLiteral("ID"));
    // Twenty thousand goods and more: the first screen shows before the rest is read.
    setListInSteps(true);
    setColumns({
        {QStringLiteral("bh"), QStringLiteral("商品编号"), 80, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("商品合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 90},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 70},
        {QStringLiteral("dw"), QStringLiteral("单位"), 46},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 66, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("jj"), QStringLiteral("预设进价"), 70, ColumnKind::Money},
        {QStringLiteral("sj"), QStringLiteral("预设售价"), 70, ColumnKind::Money},
        {QStringLiteral("zdsj"), QStringLiteral("最低售价"), 70, ColumnKind::Money},
        {QStringLiteral("kcsx"), QStringLiteral("库存上限"), 70, ColumnKind::Integer},
        {QStringLiteral("kcxx"), QStringLiteral("库存下限"), 70, ColumnKind::Integer},
        {QStringLiteral("bz"), QStringLiteral("备注"), 200},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击商品所在栏进行修改，单击列表头进行排序！"));
    setNothingToModify(QStringLiteral("没有要修改的商品资料！"));
    setNothingToDelete(QStringLiteral("没有要删除的商品资料！"));
    setNothingToExport(QStringLiteral("表格内没有要导出到EXCEL的商品数据！"));

    // The tree goes beside the list.
    auto *body = new QWidget(this);
    m_ui->setupUi(body);
    // The cast is unchecked and relies on the base class having given the form a QVBoxLayout;
    // changing that layout's type there breaks this line.
    auto *frame = static_cast<QVBoxLayout *>(layout());
    // The grid leaves the base's layout and moves into the body next to the tree. The body then
    // takes its place with stretch 1, so it gets the spare height.
    frame->removeWidget(DBGridEh1);
    m_ui->listLayout->addWidget(DBGridEh1);
    frame->addWidget(body, 1);
    SetupParentLinkTreeView(m_ui->TreeView1);

    // Toolbar: add, modify, delete | search, refresh, print, export | close.
    QList<QAction *> separators;
    // All separators are collected before one is removed, so the positions 0 and 2 below count on
    // the untouched toolbar. Removing while counting would shift the later ones down by one.
    for (QAction *a : ToolBar1->actions())
        if (a->isSeparator())
            separators << a;
    ToolBar1->removeAction(separators.value(0)); // before "新增"
    ToolBar1->removeAction(separators.value(2)); // before "导出"
    // The button is fetched under its existing name first and renamed afterwards; swapping the two
    // lines would change the name before the look-up.
    QToolButton *excel = toolButton(QStringLiteral("TBtnExport"));
    excel->setObjectName(QStringLiteral("TBtnExcel"));
    QToolButton *print = addToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), excel);
    auto *menu = new QMenu(print);
    QAction *spzlPrint = menu->addAction(QStringLiteral("打印商品资料"));
    spzlPrint->setObjectName(QStringLiteral("pop_spzl_print"));
    QAction *barcodePrint = menu->addAction(QStringLiteral("打印条形码"));
    barcodePrint->setObjectName(QStringLiteral("pop_barcode_print"));
    print->setMenu(menu);
    // InstantPopup opens the menu on a plain click, so the print button needs no click handler and
    // only the two menu actions are connected.
    print->setPopupMode(QToolButton::InstantPopup);
    QToolButton *close = toolButton(QStringLiteral("TBtnClose"));
    // actions() returns a copy of the list, so inserting the separator does not disturb the loop.
    // The separator lands before the close button.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == close)
            ToolBar1->insertSeparator(a);
    connect(spzlPrint, &QAction::triggered, this, &Tfrmspzl::pop_spzl_printClick);
    connect(barcodePrint, &QAction::triggered, this, &Tfrmspzl::pop_barcode_printClick);

    connect(m_ui->TreeView1, &QTreeWidget::currentItemChanged, this, &Tfrmspzl::TreeView1Change);
    connect(m_ui->Edtsearch, &QLineEdit::textChanged, this, &Tfrmspzl::EdtsearchChange);
}

Tfrmspzl::~Tfrmspzl() = default;

QTreeWidget *Tfrmspzl::tree() const
{
    return m_ui->TreeView1;
}

QLineEdit *Tfrmspzl::searchBox() const
{
    return m_ui->Edtsearch;
}

// An empty category lists all goods, a value only the goods of the category with that id.
// Exceptions are turned into a message here because the callers are slots, and an exception must
// not escape into Qt's event loop.
void Tfrmspzl::showList(std::optional<qint64> category)
{
    try {
        withBusyCursor([&] { applyList(CatalogueStatement(category)); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmspzl::FormShow()
{
    try {
        withBusyCursor([this] {
            BuildParentLinkTree(m_ui->TreeView1, DM->ADOC1(), TreeTable::GoodsCategories, false);
            SelectFirstNodeQuietly(m_ui->TreeView1);
            applyList(CatalogueStatement());
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmspzl::TBtnRefreshClick()
{
    // Refreshing goes back to the whole catalogue, whichever category is selected in the tree.
    showList(std::nullopt);
}

void Tfrmspzl::TreeView1Change()
{
    const QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // The signal also comes with no current item, for instance when the tree is emptied.
    if (!node)
        return;
    // A top-level node lists every goods item; any other only its own category's.
    if (!node->parent())
        showList(std::nullopt);
    else
        showList(NodeId(node).toLongLong());
}

void Tfrmspzl::EdtsearchChange()
{
    GoToTypedCategory(m_ui->TreeView1, m_ui->Edtsearch->text());
}

std::unique_ptr<QDialog> Tfrmspzl::createEditDialog(EditMode mode)
{
    const GoodsEditMode goodsMode = mode == EditMode::Add ? GoodsEditMode::Add : GoodsEditMode::Modify;
    // The goods number of the current row tells the dialog which item to load; for a new item it
    // stays empty.
    const QString number =
        mode == EditMode::Modify ? DBGridEh1->currentValue(QStringLiteral("bh")).toString() : QString();
    auto dialog = std::make_unique<Tfrmspzl_add>(goodsMode, number, this);
    if (mode == EditMode::Add) {
        // A new item starts in the selected category. The root is left out because the dialog's
        // category list does not offer it either. The name is set before the dialog is shown, and
        // its FormShow keeps the text while filling the lists.
        const QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
        if (node && node->text(0) != texts::RootCategory)
            dialog->setCategory(node->text(0));
    }
    // This can fire several times for one dialog, since it stays open after each added item; every
    // id appends its own row.
    connect(dialog.get(), &Tfrmspzl_add::goodsAdded, this, [this](qint64 id) {
        try {
            appendRowByKey(id);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    // The row to refresh is not named by the signal, so the grid's current row must still be the
    // one the dialog was opened for.
    connect(dialog.get(), &Tfrmspzl_add::goodsModified, this, [this] {
        try {
            refreshCurrentRow();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    return dialog;
}

std::unique_ptr<QDialog> Tfrmspzl::createSearchDialog()
{
    return std::make_unique<Tfrmspzl_search>(*this);
}

void Tfrmspzl::TBtnAddClick()
{
    if (!OperatorHasRight(QStringLiteral("base_spzlgl_add")))
        return;
    // The base handles the command only once the right is confirmed, so an operator without it
    // gets no dialog. Modifying works the same way.
    MaintenanceListForm::TBtnAddClick();
}

void Tfrmspzl::TBtnModifyClick()
{
    if (!OperatorHasRight(QStringLiteral("base_spzlgl_edit")))
        return;
    MaintenanceListForm::TBtnModifyClick();
}

// Replaces the base's deletion entirely. The order matters: right, selected row, questions,
// deletion, and only then the removal from the grid.
void Tfrmspzl::TBtnDeleteClick()
{
    if (!OperatorHasRight(QStringLiteral("base_spzlgl_delete")))
        return;
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有要删除的商品资料！"));
        return;
    }
    const qint64 id = DBGridEh1->currentValue(QStringLiteral("ID")).toLongLong();
    const QString bh = DBGridEh1->currentValue(QStringLiteral("bh")).toString();
    const QString spmc = DBGridEh1->currentValue(QStringLiteral("spmc")).toString();
    try {
        // Goods with a stock record take two confirmations, the first with No as its default
        // button; goods without one go straight to the second question. Any answer but Yes ends
        // the command with nothing deleted.
        if (GoodsHasStockRecord(DM->ADOC1(), bh) &&
            Msg::question(QStringLiteral("商品〖%1〗，《%2》已经发生过了业务，确实要删除吗？").arg(bh, spmc),
                          texts::CaptionHint, Msg::Button::No) != Msg::Button::Yes)
            return;
        if (Msg::question(QStringLiteral("确实要删除商品〖%1〗，《%2》吗？").arg(bh, spmc)) != Msg::Button::Yes)
            return;
        std::optional<GoodsRefusal> refused;
        // Only the deletion itself runs under the busy cursor; the questions before it and the
        // refusal after it appear with the normal one.
        withBusyCursor([&] { refused = DeleteGoods(DM->ADOC1(), id, share::CurrentOperator); });
        if (refused) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Reached only after a deletion without refusal or exception, so the grid never drops a row
    // that is still stored. Taking out the single row spares a reload of the list.
    DBGridEh1->removeCurrentRow();
}

void Tfrmspzl::pop_spzl_printClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(QStringLiteral("表格内没有要打印的商品数据！"));
        return;
    }
    GridPrintOptions options;
    // The preview receives the grid itself and not a statement, so it works from the list on
    // screen.
    options.title = QStringLiteral("商品资料信息列表");
    PrintPreviewGrid(*DBGridEh1, options, this);
}

void Tfrmspzl::pop_barcode_printClick()
{
    Tfrmprintbarcode labels(this);
    runModal(labels);
}

} // namespace zv::goods
