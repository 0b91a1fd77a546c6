/*
 * Sets up the list of gifts from the table dhsp and ties its dialogs to the grid. The constructor
 * gives the MaintenanceListForm base the table, key, columns and messages, and FormShow loads the
 * list. The edit dialog reports back through signals, so a saved gift is brought into the grid on
 * its own, while an import loads the whole list again.
 */
#include "gui/points/lpset.h"

#include "core/points/gifts.h"
#include "gui/points/lpset_add.h"
#include "gui/points/lpset_search.h"
#include "gui/points/spzl_in_excel.h"
#include "gui/util/gridprint.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QToolButton>

namespace zv::points
{

Tfrmlpset::Tfrmlpset(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmlpset"));
    setWindowTitle(QStringLiteral("兑换商品资料"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(820, 480);
    setTable(QStringLiteral("dhsp"), QStringLiteral("ID"));
    setKind(QStringLiteral("兑换商品信息"), QStringLiteral("spmc"));
    // The label under spid introduces the count under spmc, so these two columns have to stay side
    // by side for the footer to read properly.
    setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("种类合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("pyjm"), QStringLiteral("拼音简码"), 80},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 120},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 80, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("dhjf"), QStringLiteral("兑换积分"), 80, ColumnKind::Integer},
        {QStringLiteral("bz"), QStringLiteral("备注"), 200},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击商品所在栏进行修改，单击列表头进行排序！"));
    setNothingToModify(QStringLiteral("没有要修改的商品信息数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的兑换商品信息数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的商品信息数据！"));

    QToolButton *close = toolButton(QStringLiteral("TBtnClose"));
    connect(addToolButton(QStringLiteral("TBtnexceltoaccess"), QStringLiteral("导入(&I)"), close),
            &QToolButton::clicked, this, &Tfrmlpset::TBtnexceltoaccessClick);
    connect(addToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), close), &QToolButton::clicked, this,
            &Tfrmlpset::TBtnPrintClick);
}

void Tfrmlpset::FormShow()
{
    try {
        // The empty criteria add no restriction, so every gift is listed, also when this runs
        // again after an import.
        withBusyCursor([this] { applyList(criteria::compose(listStatement(), {})); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

std::unique_ptr<QDialog> Tfrmlpset::createEditDialog(EditMode mode)
{
    // Stays default-constructed when adding; the dialog reads it only in its modify mode.
    Gift current;
    if (mode == EditMode::Modify) {
        // The dialog starts from the values the grid holds, not from a new query. The field names
        // must match the record: QSqlRecord gives an invalid QVariant for an unknown name, which
        // would turn into an empty text or 0 without an error.
        const QSqlRecord row = DBGridEh1->currentRecord();
        current.id = row.value(QStringLiteral("ID")).toLongLong();
        current.spid = row.value(QStringLiteral("spid")).toString();
        current.spmc = row.value(QStringLiteral("spmc")).toString();
        current.pyjm = row.value(QStringLiteral("pyjm")).toString();
        current.sptm = row.value(QStringLiteral("sptm")).toString();
        current.kcsl = row.value(QStringLiteral("kcsl")).toLongLong();
        current.dhjf = row.value(QStringLiteral("dhjf")).toLongLong();
        current.bz = row.value(QStringLiteral("bz")).toString();
    }
    auto dialog = std::make_unique<Tfrmlpset_add>(mode, current, this);
    // Adding keeps the dialog open, so this can run several times for one dialog. The gift is
    // already saved by then; an exception here concerns only showing its row.
    connect(dialog.get(), &Tfrmlpset_add::giftAdded, this, [this](qint64 id) {
        try {
            appendRowByKey(id);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    // Relies on the grid's current row still being the one the dialog was filled from; the id
    // carried by the signal is not used.
    connect(dialog.get(), &Tfrmlpset_add::giftModified, this, [this] {
        try {
            refreshCurrentRow();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    return dialog;
}

std::unique_ptr<QDialog> Tfrmlpset::createSearchDialog()
{
    return std::make_unique<Tfrmlpset_search>(*this);
}

void Tfrmlpset::TBtnexceltoaccessClick()
{
    // A local object, alive only until runModal returns; several imports can run, and reload the
    // list, before that.
    Tfrmspzl_in_excel import(this);
    // Every run, also a refused one, reads the list again: it shows what the table holds.
    connect(&import, &Tfrmspzl_in_excel::importFinished, this, [this] { FormShow(); });
    runModal(import);
}

void Tfrmlpset::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(QStringLiteral("表格内没有要打印的兑换商品信息数据！"));
        return;
    }
    GridPrintOptions options;
    options.title = QStringLiteral("兑换商品资料");
    PrintPreviewGrid(*DBGridEh1, options, this);
}

} // namespace zv::points
