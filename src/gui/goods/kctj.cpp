/*
 * Shows stock statistics in a grid with filter boxes above it and lets the cost price of the
 * current row be corrected. FormShow fills the choice lists and loads the unfiltered statistics,
 * while BtntjClick builds a StockFilter from the boxes and replaces the list. Both routes end in
 * applySearch. TBtnModifyClick opens the cost dialog, whose costChanged signal reloads the list
 * while that dialog is still open. Database errors in these loads are caught and shown, so the
 * window stays usable.
 */
#include "gui/goods/kctj.h"

#include "core/goods/stock.h"
#include "gui/goods/goodsboxes.h"
#include "gui/goods/kctj_cbj.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include "ui_kctj.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv::goods
{

Tfrmkctj::Tfrmkctj(QWidget *parent) : QueryForm(parent), m_ui(std::make_unique<Ui::Tfrmkctj>())
{
    setObjectName(QStringLiteral("frmkctj"));
    setWindowTitle(QStringLiteral("商品库存统计"));
    resize(940, 520);

    // The filters above the grid take the place of a search dialog.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == toolButton(QStringLiteral("TBtnSearch")))
            a->setVisible(false);
    toolButton(QStringLiteral("TBtnRefresh"))->setToolTip(QStringLiteral("显示所有商品库存统计"));
    QToolButton *exportButton = toolButton(QStringLiteral("TBtnExport"));
    exportButton->setText(QStringLiteral("导出EXCEL"));
    QToolButton *modify = addToolButton(QStringLiteral("TBtnModify"), QStringLiteral("修改成本价"), exportButton);
    connect(modify, &QToolButton::clicked, this, [this] { TBtnModifyClick(); });

    auto *panel = new QWidget(this);
    // The layout is built on a separate panel because the form itself already has the base class's
    // toolbar and grid.
    m_ui->setupUi(panel);
    // Index 1 places the panel after the first item of the form's layout. The cast is unchecked,
    // so it holds only while the base class uses a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
    connect(m_ui->Btntj, &QPushButton::clicked, this, &Tfrmkctj::BtntjClick);
    // clicked fires for the user's clicks but not for setChecked(), which is why TBtnRefreshClick
    // has to run the statistics itself after unticking the box.
    connect(m_ui->CheckBox1, &QCheckBox::clicked, this, &Tfrmkctj::BtntjClick);

    setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 80, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("商品记录共：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 140, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 110},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("lb_name"), QStringLiteral("商品类别"), 90},
        {QStringLiteral("cbj"), QStringLiteral("成本价"), 80, ColumnKind::Money},
        {QStringLiteral("rksl"), QStringLiteral("库存数量"), 70, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("kccb"), QStringLiteral("库存成本"), 100, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击修改该商品成本价！"));
    setExportQuestion(QStringLiteral("确实要导出商品库存统计数据到EXCEL文件吗？"));
    GridPrintOptions print;
    print.title = QStringLiteral("商品库存统计资料");
    setPrintOptions(print);
    // A double click acts only on a valid cell; it then takes the same path as the modify button,
    // right check included.
    connect(DBGridEh1, &DBGridEh::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });
}

Tfrmkctj::~Tfrmkctj() = default;

// Refilling leaves both boxes with nothing chosen or typed, so their filters are cleared as well.
// Errors pass to FormShow, which shows them.
void Tfrmkctj::loadLists()
{
    const QSqlDatabase db = DM->ADOC1();
    fillChoices(m_ui->Cmbgg, SpecificationNameList(db));
    fillChoices(m_ui->Cmbsplb, CategoryNamesBelowRoot(db));
}

void Tfrmkctj::loadAll()
{
    applySearch(StockStatisticsStatement());
}

void Tfrmkctj::FormShow()
{
    // One try covers both steps: if the choice lists cannot be read, the statistics are not loaded
    // either and a single message appears.
    try {
        withBusyCursor([this] {
            loadLists();
            loadAll();
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmkctj::BtntjClick()
{
    // The texts are handed over as typed, without trimming or checks; how an empty field is
    // treated is up to StockStatisticsStatement.
    StockFilter f;
    f.spid = m_ui->Edtspid->text();
    f.spmc = m_ui->Edtspmc->text();
    f.spgg = m_ui->Cmbgg->currentText();
    f.category = m_ui->Cmbsplb->currentText();
    f.positiveOnly = m_ui->CheckBox1->isChecked();
    try {
        withBusyCursor([&] { applySearch(StockStatisticsStatement(DM->ADOC1(), f)); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmkctj::TBtnRefreshClick()
{
    // The full list is loaded before the filter boxes are cleared, which works because loadAll
    // does not read them.
    FormShow();
    m_ui->Edtspid->clear();
    m_ui->Edtspmc->clear();
    m_ui->Cmbgg->setEditText(QString());
    m_ui->Cmbsplb->setEditText(QString());
    if (m_ui->CheckBox1->isChecked()) {
        // Unticking the box runs the statistics again, as a click on it does.
        m_ui->CheckBox1->setChecked(false);
        // This must follow the clearing above, since BtntjClick reads the boxes: it now sees empty
        // texts and an unticked box. With the box ticked, a refresh therefore queries the
        // statistics twice.
        BtntjClick();
    }
}

void Tfrmkctj::TBtnModifyClick()
{
    // The right is checked first, so an operator without it never reaches the row check or the
    // dialog.
    if (!OperatorHasRight(QStringLiteral("spgl_kctj_cbj")))
        return;
    if (!gridHasRows()) {
        Msg::information(QStringLiteral("表格内没有要修改成本价的数据！"));
        return;
    }
    // The record is taken by value and its fields are passed on as copies, because the grid may be
    // reloaded while the dialog is still open.
    const QSqlRecord row = DBGridEh1->currentRecord();
    Tfrmkctj_cbj dialog(row.value(QStringLiteral("spid")).toString(), row.value(QStringLiteral("sptm")).toString(),
                        row.value(QStringLiteral("spmc")).toString(), row.value(QStringLiteral("spgg")).toString(),
                        row.value(QStringLiteral("dw")).toString(), Currency::fromDb(row.value(QStringLiteral("cbj"))),
                        this);
    // After the correction the list is loaded again, unfiltered.
    connect(&dialog, &Tfrmkctj_cbj::costChanged, this, [this] {
        // The handler runs inside the dialog's emit, so an exception is caught here and does not
        // travel through Qt's signal delivery; the dialog then goes on to its success message.
        try {
            withBusyCursor([this] { loadAll(); });
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    // The dialog's result is not needed, since the reload hangs on costChanged.
    runModal(dialog);
}

} // namespace zv::goods
