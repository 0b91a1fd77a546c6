/*
 * Shows what suppliers have delivered, as a journal of lines or as sums per goods item, and on a
 * second page what is owed to and by them. On the first page m_view picks the grid, and the rows
 * are narrowed either by the supplier box or by a search condition kept in m_kept; setting one
 * clears the other. The accounts page has its own supplier box and ignores m_kept. Supplier boxes
 * changed by code are set with signals blocked, since their change handlers reload the grids.
 */
#include "gui/goods/ghsgh_bill_info.h"

#include "core/goods/suppliers.h"
#include "core/goods/supplyquery.h"
#include "gui/goods/ghsgh_bill_info_search.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridprint.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_ghsgh_bill_info.h"

#include <QSignalBlocker>

namespace zv::goods
{
namespace
{

const QString SupplyTitle = QStringLiteral("供货商供货情况一览");

// Field names must match the columns of the journal query. The first column's footer holds the
// label, the second counts rows, and quantity and total are summed; unit prices are not, as their
// sum means nothing.
QList<GridColumn> journalColumns()
{
    return {
        {QStringLiteral("djh"), QStringLiteral("单据号"), 90, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("单据合计：")},
        {QStringLiteral("kdrq"), QStringLiteral("开单日期"), 80, ColumnKind::Date, FooterKind::Count},
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 120},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 90},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("dj"), QStringLiteral("单价"), 66, ColumnKind::Money},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 42, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 66, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 40, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 66, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("dw"), QStringLiteral("单位"), 46},
        {QStringLiteral("ghs"), QStringLiteral("供货商名称"), 120},
    };
}

QList<GridColumn> summaryColumns()
{
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("商品合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 140, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 100},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 90},
        {QStringLiteral("dw"), QStringLiteral("单位"), 56},
        {QStringLiteral("sl"), QStringLiteral("数量"), 66, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 110, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 66, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("xfsl"), QStringLiteral("消费数量"), 66, ColumnKind::Integer, FooterKind::Sum},
    };
}

QList<GridColumn> accountColumns()
{
    // The money columns share one width, format and summed footer, so the lambda keeps them alike.
    auto money = [](const char *field, const QString &title) {
        return GridColumn{QString::fromLatin1(field), title, 100, ColumnKind::Money, FooterKind::Sum};
    };
    return {
        {QStringLiteral("ghsmc"), QStringLiteral("供货商名称"), 150, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("合计：")},
        money("jhzje", QStringLiteral("应付总金额")),
        money("yfzje", QStringLiteral("已付总金额")),
        money("wfzje", QStringLiteral("未付总金额")),
        {QString(), QString(), 8},
        money("thzje", QStringLiteral("应退总金额")),
        money("ytzje", QStringLiteral("已退总金额")),
        money("wtzje", QStringLiteral("未退总金额")),
    };
}

// Fills a supplier box with every supplier, keeping what it shows.
void fillSuppliers(QComboBox *box, const QStringList &names)
{
    // Without the blocker, clearing and refilling the box would fire its change handler and reload
    // the grid, for Cmbghs also dropping the kept search.
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(names);
    // Filling an empty box may select its first entry; the index is reset so that the earlier
    // text, even a blank one, comes back.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Shows a supplier without triggering a load; a caller that wants new rows must load them itself.
void setSupplierText(QComboBox *box, const QString &text)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// The journal can hold every purchase line of years: its rows are read as
// they are shown, and its count and sums come from one statement over the
// same rows, run beside the window (the footer shows them a moment later).
void openJournal(DBGridEh *grid, const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText keys = SupplyJournalKeys(supplier, kept);
    grid->openKeyed(DM->ADOC1(), keys.sql, keys.binds, SupplyJournalRowsByKey());
}

// The sums per goods item come group by group in goods order: the first
// groups show while the rest of years of purchase lines is still summed.
void openSummary(DBGridEh *grid, const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText st = SupplySummaryStatement(supplier, kept);
    grid->openInSteps(DM->ADOC1(), st.sql, st.binds);
}

} // namespace

// Prepares both pages before the window shows. The supplier is put into both boxes, so the journal
// and the accounts start on the same one.
Tfrmghsgh_bill_info::Tfrmghsgh_bill_info(SupplierBillPage page, const QString &supplier, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmghsgh_bill_info>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_ui->LblSearchStr->hide();
    m_ui->DBGridEh1->setColumns(journalColumns());
    m_ui->DBGridEh2->setColumns(summaryColumns());
    m_ui->DBGridEh3->setColumns(accountColumns());
    m_ui->DBGridEh2->hide();
    m_ui->Rdo1->setChecked(true);
    DBGridToExcel1 = new TDBGridToExcel(this);

    connect(m_ui->TBtnSearch, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnSearchClick);
    connect(m_ui->TBtnRefresh, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnRefreshClick);
    connect(m_ui->TBtnExport, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnExportClick);
    connect(m_ui->TBtnPrint, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnPrintClick);
    connect(m_ui->TBtnClose, &QToolButton::clicked, this, &QDialog::close);
    connect(m_ui->TBtnRefresh2, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnRefresh2Click);
    connect(m_ui->TBtnExport2, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnExport2Click);
    connect(m_ui->TBtnPrint2, &QToolButton::clicked, this, &Tfrmghsgh_bill_info::TBtnPrint2Click);
    connect(m_ui->TBtnClose2, &QToolButton::clicked, this, &QDialog::close);
    connect(m_ui->Rdo1, &QRadioButton::clicked, this, &Tfrmghsgh_bill_info::Rdo1Click);
    connect(m_ui->Rdo2, &QRadioButton::clicked, this, &Tfrmghsgh_bill_info::Rdo2Click);
    connect(m_ui->Cmbghs, &QComboBox::editTextChanged, this, &Tfrmghsgh_bill_info::CmbghsChange);
    connect(m_ui->Cmbghs_1, &QComboBox::editTextChanged, this, &Tfrmghsgh_bill_info::Cmbghs_1Change);

    {
        // The enum's values serve as tab indexes, so their order must follow the tabs in the form.
        const QSignalBlocker block(m_ui->RzPageControl1);
        m_ui->RzPageControl1->setCurrentIndex(static_cast<int>(page));
    }
    setSupplierText(m_ui->Cmbghs, supplier);
    setSupplierText(m_ui->Cmbghs_1, supplier);
    // Connected only after the page and supplier are set. The handler is therefore called by hand
    // when the window opens on the accounts page, and it finds the supplier already in Cmbghs_1.
    connect(m_ui->RzPageControl1, &QTabWidget::currentChanged, this, &Tfrmghsgh_bill_info::RzPageControl1Change);
    // Opened on the accounts page: its rows are there before the window shows.
    if (page == SupplierBillPage::Accounts)
        RzPageControl1Change();
}

Tfrmghsgh_bill_info::~Tfrmghsgh_bill_info() = default;

void Tfrmghsgh_bill_info::setKept(const criteria::SqlText &condition)
{
    m_kept = condition;
    // Shown nowhere; the condition's values stay bound in m_kept.
    m_ui->LblSearchStr->setText(condition.sql);
}

// Starts from the journal without a search condition. Refilling the boxes keeps their text, so a
// supplier given to the constructor still narrows the first load.
void Tfrmghsgh_bill_info::FormShow()
{
    withBusyCursor([this] {
        setKept({});
        const QStringList names = SupplierNames(DM->ADOC1());
        fillSuppliers(m_ui->Cmbghs, names);
        fillSuppliers(m_ui->Cmbghs_1, names);
        m_ui->Rdo1->setChecked(true);
        // Setting the radio button from code does not emit clicked, so the handler is called
        // directly.
        Rdo1Click();
    });
}

// Reloads the grid of the current view with the supplier text and the kept condition. Callers must
// set m_view, m_kept and the box first, as all three are read here.
void Tfrmghsgh_bill_info::loadView()
{
    const QString supplier = m_ui->Cmbghs->currentText();
    withBusyCursor([&] {
        if (m_view == SupplyView::Journal) {
            openJournal(m_ui->DBGridEh1, supplier, m_kept);
        } else {
            openSummary(m_ui->DBGridEh2, supplier, m_kept);
        }
    });
}

// m_view is set first because loadView chooses the grid by it. The summary grid is closed, not
// just hidden, so it does not hold on to rows nobody sees.
void Tfrmghsgh_bill_info::Rdo1Click()
{
    m_view = SupplyView::Journal;
    m_ui->DBGridEh2->close();
    m_ui->DBGridEh2->hide();
    m_ui->DBGridEh1->show();
    shown([this] { loadView(); });
}

// A kept search survives the switch: after searching the journal, the summary is loaded with the
// same condition.
void Tfrmghsgh_bill_info::Rdo2Click()
{
    m_view = SupplyView::Summary;
    m_ui->DBGridEh1->hide();
    m_ui->DBGridEh2->show();
    m_ui->DBGridEh1->close();
    shown([this] { loadView(); });
}

void Tfrmghsgh_bill_info::CmbghsChange()
{
    // Emptying the box by hand leaves the present rows and condition alone; the refresh button is
    // the way back to all suppliers.
    if (m_ui->Cmbghs->currentText().trimmed().isEmpty())
        return;
    // A supplier typed here replaces an earlier search instead of being combined with it.
    setKept({});
    if (m_ui->Rdo1->isChecked())
        Rdo1Click();
    else
        Rdo2Click();
}

// Drops both the condition and the supplier, then loads once; the blocked signals keep the emptied
// box from starting a load of its own. The view stays the one last chosen.
void Tfrmghsgh_bill_info::TBtnRefreshClick()
{
    setKept({});
    setSupplierText(m_ui->Cmbghs, QString());
    shown([this] { loadView(); });
}

void Tfrmghsgh_bill_info::TBtnSearchClick()
{
    m_view = m_ui->Rdo1->isChecked() ? SupplyView::Journal : SupplyView::Summary;
    // The dialog does not touch the grids itself: it hands its condition to applySearch, which
    // opens the view fixed just above.
    Tfrmghsgh_bill_info_search dialog([this](const criteria::SqlText &condition) { applySearch(condition); }, this);
    runModal(dialog);
}

// Searches across all suppliers: the supplier argument is empty whatever the box shows.
void Tfrmghsgh_bill_info::applySearch(const criteria::SqlText &condition)
{
    withBusyCursor([&] {
        if (m_view == SupplyView::Journal) {
            openJournal(m_ui->DBGridEh1, QString(), condition);
        } else {
            openSummary(m_ui->DBGridEh2, QString(), condition);
        }
    });
    // Kept only after the grid has been opened, so if opening throws, the earlier condition and
    // supplier text remain.
    setKept(condition);
    setSupplierText(m_ui->Cmbghs, QString());
}

void Tfrmghsgh_bill_info::exportGrid(DBGridEh *grid, const QString &nothingText)
{
    // A grid that was never opened is treated like an empty one, and the message is shown in place
    // of an export.
    if (!grid->isOpen() || grid->rowCount() == 0) {
        Msg::information(nothingText);
        return;
    }
    shown([&] { withBusyCursor([&] { DBGridToExcel1->ExportDBGridEh(grid); }); });
}

void Tfrmghsgh_bill_info::printGrid(DBGridEh *grid, const QString &nothingText, const QString &title)
{
    if (!GridShowsRows(*grid)) {
        Msg::information(nothingText);
        return;
    }
    GridPrintOptions options;
    options.title = title;
    PrintPreviewGrid(*grid, options, this);
}

void Tfrmghsgh_bill_info::TBtnExportClick()
{
    // Follows m_view, so the export takes the grid on display, with the message that fits it.
    if (m_view == SupplyView::Journal)
        exportGrid(m_ui->DBGridEh1, QStringLiteral("表格内没有要导出的供货流水数据！"));
    else
        exportGrid(m_ui->DBGridEh2, QStringLiteral("表格内没有要导出的供货汇总数据！"));
}

void Tfrmghsgh_bill_info::TBtnPrintClick()
{
    if (m_view == SupplyView::Journal)
        printGrid(m_ui->DBGridEh1, QStringLiteral("表格内没有要打印的供货流水数据！"), SupplyTitle);
    else
        printGrid(m_ui->DBGridEh2, QStringLiteral("表格内没有要打印的供货汇总数据！"), SupplyTitle);
}

// Uses the text of Cmbghs_1 as it stands; a blank box is passed on as well, unlike on the first
// page, where a blank entry stops the handler.
void Tfrmghsgh_bill_info::loadAccounts()
{
    shown([this] {
        withBusyCursor([this] {
            const criteria::SqlText st = SupplierAccountsStatement(m_ui->Cmbghs_1->currentText());
            m_ui->DBGridEh3->open(DM->ADOC1(), st.sql, st.binds);
        });
    });
}

// The accounts are loaded again each time their tab is entered, so they reflect changes made
// meanwhile. Returning to the first page loads nothing.
void Tfrmghsgh_bill_info::RzPageControl1Change()
{
    if (m_ui->RzPageControl1->currentIndex() == static_cast<int>(SupplierBillPage::Accounts))
        loadAccounts();
}

void Tfrmghsgh_bill_info::Cmbghs_1Change()
{
    // Runs on every change of the text, so the list narrows while the name is being typed.
    loadAccounts();
}

void Tfrmghsgh_bill_info::TBtnRefresh2Click()
{
    // The box is emptied without its signal, so the accounts are loaded once and not twice.
    setSupplierText(m_ui->Cmbghs_1, QString());
    loadAccounts();
}

void Tfrmghsgh_bill_info::TBtnExport2Click()
{
    exportGrid(m_ui->DBGridEh3, QStringLiteral("表格内没有要导出的供货商帐务情况数据！"));
}

void Tfrmghsgh_bill_info::TBtnPrint2Click()
{
    printGrid(m_ui->DBGridEh3, QStringLiteral("表格内没有要打印的供货商帐务情况数据！"),
              QStringLiteral("供货商帐务情况一览"));
}

// Accepting and rejecting a dialog both end in done, so the three grids are closed here before the
// window goes, whichever page is showing.
void Tfrmghsgh_bill_info::done(int result)
{
    m_ui->DBGridEh1->close();
    m_ui->DBGridEh2->close();
    m_ui->DBGridEh3->close();
    TForm::done(result);
}

} // namespace zv::goods
