/*
 * Shows purchases either line by line or summed up per goods, switched by two radio buttons. Each
 * view has its own grid, and the state of Rdo2 decides which one refresh, search, export and print
 * work on. The detail list is opened by key and read while scrolling; the summary is computed
 * beside the window. The search dialogs fill a PurchaseSearch and call back into the window, and
 * an exception from that call keeps the dialog open. From a detail line the purchase document can
 * be previewed through an HTML template.
 */
#include "gui/reports/sprkinfo.h"
#include "core/util/texts.h"
#include "gui/reports/reportcolumns.h"

#include "core/util/clock.h"
#include "core/util/sql.h"
#include "gui/reports/besidegrid.h"
#include "gui/reports/querycommands.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/datebox.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv::reports
{
Tfrmsprkinfo::Tfrmsprkinfo(QWidget *parent) : QueryForm(parent)
{
    // documentReport reads its templates from this resource, so it has to be registered before a
    // document is opened.
    loadQueryReports();
    setObjectName(QStringLiteral("frmsprkinfo"));
    setWindowTitle(QStringLiteral("商品采购情况查询"));
    resize(1000, 600);
    setColumns({
        col("djh", "单据号", 120, ColumnKind::Text, FooterKind::Label, QStringLiteral("单据合计：")),
        col("djlx", "单据类型", 80, ColumnKind::Text, FooterKind::Count),
        col("kdrq", "开单日期", 90, ColumnKind::Date),
        col("ghs", "供货商名称", 180),
        col("spid", "商品编号", 80),
        col("spmc", "商品名称", 130),
        col("sptm", "条形码", 110),
        col("spgg", "商品规格", 80),
        col("dj", "采购单价", 80, ColumnKind::Money),
        col("zk", "折扣", 60, ColumnKind::Points),
        col("zhdj", "折后单价", 80, ColumnKind::Money),
        col("sl", "数量", 60, ColumnKind::Integer, FooterKind::Sum),
        col("zje", "总金额", 100, ColumnKind::Money, FooterKind::Sum),
        col("dw", "单位", 50),
        col("czy", "操作员", 80),
    });
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据！"));
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { TBtnDJinfoClick(); });

    auto *djinfo = addToolButton(QStringLiteral("TBtnDJinfo"), QStringLiteral("查看详单(&D)"),
                                 toolButton(QStringLiteral("TBtnClose")));
    // The picture of the other lists' buttons that open a document.
    djinfo->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(djinfo, &QToolButton::clicked, this, [this] { TBtnDJinfoClick(); });
    auto *panel = new QWidget(ToolBar1);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 0, 6, 0);
    Rdo1 = new QRadioButton(QStringLiteral("采购明细"), panel);
    Rdo1->setObjectName(QStringLiteral("Rdo1"));
    Rdo2 = new QRadioButton(QStringLiteral("采购汇总"), panel);
    Rdo2->setObjectName(QStringLiteral("Rdo2"));
    row->addWidget(Rdo1);
    row->addWidget(Rdo2);
    ToolBar1->addWidget(panel);
    // Uses clicked, which setChecked does not emit, so FormShow can select the detail button
    // without starting a handler. The two buttons exclude each other because they share the panel
    // as parent.
    connect(Rdo1, &QRadioButton::clicked, this, [this] { Rdo1Click(); });
    connect(Rdo2, &QRadioButton::clicked, this, [this] { Rdo2Click(); });

    setNothingToExport(QStringLiteral("采购明细表格内没有要导出的数据！"));
    // Each view has its own title, so TBtnPrintClick picks between two sets of options.
    m_printDetail = printed(QStringLiteral("商品采购明细情况一览"));
    m_printSummary = printed(QStringLiteral("商品采购汇总情况一览"));
}

// Does not return null, but creates the grid if need be. Code that only wants to know whether a
// summary exists tests DBGridEh2 itself, so that hiding or closing does not build one.
DBGridEh *Tfrmsprkinfo::summaryGrid()
{
    // Made when the summary is first asked for: most openings show the detail only.
    if (DBGridEh2)
        return DBGridEh2;
    DBGridEh2 = new DBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setTitleSort(false);
    DBGridEh2->setColumns({
        col("spid", "商品编号", 100, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")),
        col("spmc", "商品名称", 180),
        col("sptm", "条形码", 120),
        col("spgg", "商品规格", 100),
        col("sl", "采购数量", 90, ColumnKind::Integer, FooterKind::Sum),
        col("zje", "采购总金额", 120, ColumnKind::Money, FooterKind::Sum),
    });
    DBGridEh2->hide();
    // The cast is unchecked and relies on the base form's main layout being a QVBoxLayout. The
    // grid joins the layout hidden, and the stretch lets it fill the space once the detail grid is
    // hidden.
    static_cast<QVBoxLayout *>(layout())->addWidget(DBGridEh2, 1);
    connect(DBGridEh2, &DBGridEh::titleBtnClick, this,
            [this](int column) { withBusyCursor([&] { DBGridEh2->titleClick(column); }); });
    return DBGridEh2;
}

// The radio button is the only record of the current view; no separate flag has to be kept in step
// with it.
bool Tfrmsprkinfo::summaryMode() const
{
    return Rdo2->isChecked();
}

// Returns to the detail view with the statement for all purchase lines. TBtnRefreshClick calls it
// in that view, so a refresh also drops an earlier search.
void Tfrmsprkinfo::FormShow()
{
    if (DBGridEh2)
        DBGridEh2->hide();
    Rdo1->setChecked(true);
    DBGridEh1->show();
    try {
        withBusyCursor([this] { applySearch(PurchaseDetailStatement()); });
    } catch (const std::exception &e) {
        DBGridEh1->close();
        Msg::showException(e);
    }
}

void Tfrmsprkinfo::applySearch(const criteria::SqlText &statement)
{
    // The ledger of years: the first rows show at once, the rest as the list scrolls.
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
}

void Tfrmsprkinfo::Rdo1Click()
{
    // The detail list keeps whatever it held.
    if (DBGridEh2)
        DBGridEh2->hide();
    DBGridEh1->show();
}

// Unlike the switch to the detail view, this runs the full summary statement each time, so a
// summary search is lost when the button is clicked again or the list refreshed. The grid is made
// before the try, which is why the catch can use DBGridEh2 directly.
void Tfrmsprkinfo::Rdo2Click()
{
    DBGridEh1->hide();
    summaryGrid()->show();
    try {
        openSummary(PurchaseSummaryStatement());
    } catch (const std::exception &e) {
        DBGridEh2->close();
        Msg::showException(e);
    }
}

// Lets exceptions through: Rdo2Click shows them, while searchSummary closes the grid and passes
// them on to the dialog.
void Tfrmsprkinfo::openSummary(const criteria::SqlText &statement)
{
    // Sums over every purchase line: computed beside the window.
    withBusyCursor([&] { OpenGridBeside(*summaryGrid(), this, statement); });
}

void Tfrmsprkinfo::TBtnRefreshClick()
{
    if (summaryMode())
        Rdo2Click();
    else
        FormShow();
}

// Called by the detail dialog, which shows whatever is thrown here and stays open. The statement
// is built before the try, so if building it fails the old list remains; if opening it fails, the
// grid is closed.
void Tfrmsprkinfo::searchDetail(const PurchaseSearch &search)
{
    const criteria::SqlText s = PurchaseDetailSearch(search);
    try {
        withBusyCursor([&] { applySearch(s); });
    } catch (...) {
        DBGridEh1->close();
        throw;
    }
}

// Here the statement is built inside the try, so a failure in building or in running it closes the
// summary before the exception reaches the dialog.
void Tfrmsprkinfo::searchSummary(const PurchaseSearch &search)
{
    try {
        openSummary(PurchaseSummarySearch(search));
    } catch (...) {
        summaryGrid()->close();
        throw;
    }
}

void Tfrmsprkinfo::TBtnExportClick()
{
    if (!summaryMode()) {
        exportGrid(QStringLiteral("采购明细表格内没有要导出的数据！"), QString());
        return;
    }
    // The summary may not have been made yet, may be closed after a failed statement, or may be
    // open without rows. The pointer has to be tested first, as the other two tests use it.
    if (!DBGridEh2 || !DBGridEh2->isOpen() || DBGridEh2->rowCount() == 0) {
        Msg::information(QStringLiteral("采购汇总表格内没有要导出的数据！"));
        return;
    }
    try {
        withBusyCursor([this] { DBGridToExcel1->ExportDBGridEh(DBGridEh2); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmsprkinfo::TBtnPrintClick()
{
    if (!summaryMode()) {
        if (!GridShowsRows(*DBGridEh1)) {
            Msg::information(QStringLiteral("采购明细表格内没有要打印的数据！"));
            return;
        }
        PrintPreviewGrid(*DBGridEh1, m_printDetail, this);
        return;
    }
    if (!DBGridEh2 || !GridShowsRows(*DBGridEh2)) {
        Msg::information(QStringLiteral("采购汇总表格内没有要打印的数据！"));
        return;
    }
    PrintPreviewGrid(*DBGridEh2, m_printSummary, this);
}

// Looks the document up by the djh of the current line, so two lines with the same number open the
// same document. A return takes the th template and anything else the rk one. The caller has to
// make sure there is a current row and has to catch what the loading throws.
ReportTemplate Tfrmsprkinfo::documentReport() const
{
    const PurchaseDocument d =
        LoadPurchaseDocument(DM->ADOC1(), DBGridEh1->currentValue(QStringLiteral("djh")).toString());
    ReportTemplate report(d.isReturn ? QStringLiteral(":/reports/queries/sprkinfo_th.html")
                                     : QStringLiteral(":/reports/queries/sprkinfo_rk.html"));
    // The keys are the names of text objects in the template, and the lines go to its Band_lines.
    // A name changed in the HTML has to be changed in the loaded data or here as well.
    for (auto it = d.form.objects.cbegin(); it != d.form.objects.cend(); ++it)
        report.setText(it.key(), it.value());
    report.setLines(QStringLiteral("Band_lines"), d.form.lines);
    report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    return report;
}

// Reached from the button and from a double click. Summary rows have no djh column, so no document
// can be found from them and that view is turned away first.
void Tfrmsprkinfo::TBtnDJinfoClick()
{
    if (summaryMode()) {
        Msg::information(QStringLiteral("汇总显示下不能查看详单！"));
        return;
    }
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("采购明细中没有数据！"), texts::CaptionRemind);
        return;
    }
    try {
        documentReport().preview(this);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// The summary grid is created by this window, so it is closed here before the base form does its
// own closing.
void Tfrmsprkinfo::FormClose()
{
    if (DBGridEh2)
        DBGridEh2->close();
    QueryForm::FormClose();
}

// The view at the moment of the call picks the dialog: the summary gets the one without document
// number, type and supplier.
std::unique_ptr<QDialog> Tfrmsprkinfo::createSearchDialog()
{
    if (summaryMode())
        return std::make_unique<Tfrmsprkinfo_search_1>(*this);
    return std::make_unique<Tfrmsprkinfo_search>(*this);
}

// --- The search dialogs ---

Tfrmsprkinfo_search::Tfrmsprkinfo_search(Tfrmsprkinfo &owner, QWidget *parent)
    : Tfrmsprkinfo_search(owner, true, parent)
{
}

// Runs the shared constructor with detail set to false. The object name has to be set afterwards,
// since that constructor sets the name of the detail dialog.
Tfrmsprkinfo_search_1::Tfrmsprkinfo_search_1(Tfrmsprkinfo &owner, QWidget *parent)
    : Tfrmsprkinfo_search(owner, false, parent)
{
    setObjectName(QStringLiteral("frmsprkinfo_search_1"));
}

// Builds both variants. Document number, type and supplier boxes are made only for the detail
// search, so FormShow and SearchBtnClick use them only when m_detail is true. The search mode
// takes row 0, the dates row 1, the four goods boxes rows 2 to 5 and the detail boxes rows 6 to 8.
Tfrmsprkinfo_search::Tfrmsprkinfo_search(Tfrmsprkinfo &owner, bool detail, QWidget *parent)
    : TForm(parent ? parent : &owner), m_owner(owner), m_detail(detail)
{
    setObjectName(QStringLiteral("frmsprkinfo_search"));
    setWindowTitle(QStringLiteral("查询"));
    auto *outer = new QVBoxLayout(this);
    auto *group =
        new QGroupBox(detail ? QStringLiteral("商品采购明细信息查询") : QStringLiteral("商品采购汇总信息查询"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(group);
    auto *grid = new QGridLayout(group);
    int row = 0;

    grid->addWidget(new QLabel(QStringLiteral("查询方式"), group), row, 0);
    auto *modes = new QHBoxLayout;
    Opt1 = new QRadioButton(QStringLiteral("模糊查询"), group);
    Opt1->setObjectName(QStringLiteral("Opt1"));
    Opt2 = new QRadioButton(QStringLiteral("精确查询"), group);
    Opt2->setObjectName(QStringLiteral("Opt2"));
    modes->addWidget(Opt1);
    modes->addWidget(Opt2);
    modes->addStretch();
    grid->addLayout(modes, row++, 1, 1, 3);

    Check1 = new QCheckBox(QStringLiteral("开单日期："), group);
    Check1->setObjectName(QStringLiteral("Check1"));
    DTP1 = NewDatePicker(group, QStringLiteral("DTP1"));
    DTP2 = NewDatePicker(group, QStringLiteral("DTP2"));
    grid->addWidget(Check1, row, 0);
    grid->addWidget(DTP1, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), group), row, 2);
    grid->addWidget(DTP2, row++, 3);

    // The caption uses the row as it is and the box moves it on, which keeps both on one line; the
    // date line above likewise advances only with its last widget.
    auto line = [&](const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, group), row, 0);
        grid->addWidget(w, row++, 1, 1, 3);
    };
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [&](const char *name, bool editable) {
        auto *c = new QComboBox(group);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };
    Edtspid = edit("Edtspid");
    Edtspmc = edit("Edtspmc");
    Edtbarcode = edit("Edtbarcode");
    Cmbspgg = combo("Cmbspgg", true);
    line(QStringLiteral("商品编号："), Edtspid);
    line(QStringLiteral("商品名称："), Edtspmc);
    line(QStringLiteral("条 形 码："), Edtbarcode);
    line(QStringLiteral("商品规格："), Cmbspgg);
    if (detail) {
        Edtdjh = edit("Edtdjh");
        Cmbdjlx = combo("Cmbdjlx", false);
        Cmbdjlx->addItems({QStringLiteral("采购入库"), QStringLiteral("采购退货")});
        Cmbghs = combo("Cmbghs", true);
        line(QStringLiteral("单 据 号："), Edtdjh);
        line(QStringLiteral("单据类型："), Cmbdjlx);
        line(QStringLiteral("供 货 商："), Cmbghs);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SearchBtn = new QPushButton(QStringLiteral("查询(&S)"), this);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    SearchBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(SearchBtn);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts with fuzzy matching and the date condition off. The period is still filled in, from seven
// days ago to today, so ticking the box is enough to use it.
void Tfrmsprkinfo_search::FormShow()
{
    Opt1->setChecked(true);
    Check1->setChecked(false);
    const QDate today = Clock::today();
    DTP1->setDate(today.addDays(-7));
    DTP2->setDate(today);
    // Clearing first keeps a second showing from doubling the entries. The first item added
    // becomes current by itself, so the selection and any edit text are removed afterwards;
    // otherwise that item would count as a condition.
    auto fill = [](QComboBox *box, const QString &sql) {
        box->clear();
        QSqlQuery q = runQuery(DM->ADOC1(), sql);
        while (q.next())
            box->addItem(q.value(0).toString());
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    };
    try {
        if (m_detail) {
            fill(Cmbghs, QStringLiteral("select ghsmc from ghsxx order by rowid"));
            Cmbdjlx->setCurrentIndex(-1);
        }
        fill(Cmbspgg, QStringLiteral("select ggmc from ggdw order by rowid"));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// The dates are copied whether or not the box is ticked, and datesOn tells if they count. For a
// summary search the supplier, type and number fields keep their defaults.
void Tfrmsprkinfo_search::SearchBtnClick()
{
    PurchaseSearch s;
    s.fuzzy = Opt1->isChecked();
    s.datesOn = Check1->isChecked();
    s.from = DTP1->date();
    s.to = DTP2->date();
    s.spid = Edtspid->text();
    s.spmc = Edtspmc->text();
    s.sptm = Edtbarcode->text();
    s.spgg = Cmbspgg->currentText();
    if (m_detail) {
        s.ghs = Cmbghs->currentText();
        s.djlx = Cmbdjlx->currentText();
        s.djh = Edtdjh->text();
    }
    try {
        if (m_detail)
            m_owner.searchDetail(s);
        else
            m_owner.searchSummary(s);
    } catch (const std::exception &e) {
        // The statement was refused: the dialog stays.
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::reports
