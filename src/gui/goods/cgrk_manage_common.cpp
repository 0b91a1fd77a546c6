/*
 * Lists stored purchase receipts or returns, shows what belongs to the current document below
 * them, and fills the printed forms for both. The document kind, passed down from the
 * constructors, picks field names, titles, SQL and form templates, so the two kinds share one
 * path. In the two-list window a row change or a new result in the upper grid leads to a reload of
 * the lower one, and the number last loaded is remembered to avoid repeated queries. The form
 * fillers query no documents themselves: they read the grids and header record handed to them.
 */
#include "gui/goods/cgrk_manage_common.h"

#include "core/goods/supplierpay.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/logging.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/util/centreddelegate.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The printed forms live in a resource of the window library.
static void initManageReports()
{
    // The macro declares an initialiser function in the scope where it is used, so this wrapper
    // must stay outside namespace zv::goods; moved inside, it would refer to a symbol that does
    // not exist.
    Q_INIT_RESOURCE(manage_reports);
}

namespace zv::goods
{
namespace
{

// Whatever is not a receipt is handled as a return, so a further kind would silently take the
// return's names and texts in this code.
bool isReceipt(StoredDocument kind)
{
    return kind == StoredDocument::Receipt;
}

// The key column of the document and line queries. Refunds name their document in djid instead, so
// this helper does not fit the refund list.
QString numberField(StoredDocument kind)
{
    return isReceipt(kind) ? QStringLiteral("rkid") : QStringLiteral("thid");
}

// Field names pass through Latin-1, which suits plain column names; titles and footer texts are
// Chinese and must come in as QString.
GridColumn column(const char *field, const QString &title, int width, ColumnKind kind = ColumnKind::Text,
                  FooterKind footer = FooterKind::None, const QString &footerText = {})
{
    return {QString::fromLatin1(field), title, width, kind, footer, footerText};
}

ReportTemplate loadForm(const QString &name)
{
    // The comma expression registers the resource and yields true. As a local static it runs once,
    // on the first form loaded, and before the path below is opened.
    static const bool loaded = (initManageReports(), true);
    Q_UNUSED(loaded);
    return ReportTemplate(QStringLiteral(":/reports/goods-manage/") + name);
}

QString fixed2(const QVariant &v)
{
    return Currency::fromDb(v).toFixed2();
}

// QSqlRecord gives an invalid value for a field it lacks, so a misspelt name prints as blank text
// instead of raising an error.
QString text(const QSqlRecord &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString();
}

// The time is taken while the form is being filled, so a preview left open keeps the moment it was
// made.
void setPrintTime(ReportTemplate &form)
{
    form.setText(QStringLiteral("Meo_PrintTime"), momentText(Clock::now()));
}

// Wording of a detail window. The print title is separate from the caption because the two differ
// in three of the four cases below.
struct DetailTexts {
    QString caption, objectName, exportQuestion, nothingToExport, nothingToPrint, printTitle;
};

// Two choices give four sets: payments or refunds first, then receipt or return lines. The object
// names differ as well, so code that looks a window up by name can tell them apart.
DetailTexts detailTexts(StoredDocument kind, LowerList shown)
{
    if (shown == LowerList::Settlements)
        return isReceipt(kind) ? DetailTexts{QStringLiteral("向供货商付款记录"),
                                             QStringLiteral("frmcgrk_fk_history"),
                                             QStringLiteral("确实要导出供货商付款数据到EXCEL文件吗？"),
                                             QStringLiteral("表格内没有要导出的数据！"),
                                             QStringLiteral("表格内没有要打印的数据！"),
                                             QStringLiteral("向供货商付款记录")}
                               : DetailTexts{QStringLiteral("供货商给我公司退款记录"),
                                             QStringLiteral("frmcgth_tk_history"),
                                             QStringLiteral("确实要导出供货商给我公司退款数据到EXCEL文件吗？"),
                                             QStringLiteral("表格内没有要导出的数据！"),
                                             QStringLiteral("表格内没有要打印的数据！"),
                                             QStringLiteral("供货商向我公司退款记录")};
    return isReceipt(kind) ? DetailTexts{QStringLiteral("供货商应付款单据_采购入库明细详单"),
                                         QStringLiteral("frmghsfk_rkinfo"),
                                         QStringLiteral("确实要导出采购商品入库明细数据到EXCEL文件吗？"),
                                         QStringLiteral("表格内没有要导出的入库明细数据！"),
                                         QStringLiteral("没有要打印的采购商品入库明细数据！"),
                                         QStringLiteral("采购入库明细信息")}
                           : DetailTexts{QStringLiteral("供货商应退款单据_采购退货明细详单"),
                                         QStringLiteral("frmghsysk_thinfo"),
                                         QStringLiteral("确实要导出采购退货明细数据到EXCEL文件吗？"),
                                         QStringLiteral("表格内没有要导出的采购退货明细数据！"),
                                         QStringLiteral("没有要打印的采购商品退货明细数据！"),
                                         QStringLiteral("采购退货明细信息")};
}

// The columns of the line views of the finance lists.
QList<GridColumn> lineViewColumns(StoredDocument kind)
{
    const ColumnKind M = ColumnKind::Money;
    // These views stand alone without a document list above them, so unlike lineColumns they
    // repeat the supplier and the operator on the lines.
    if (isReceipt(kind))
        return {
            // The label footer here captions the totals that the quantity and amount columns
            // compute in the same footer row.
            column("rkid", QStringLiteral("入库单号"), 125, ColumnKind::Text, FooterKind::Label,
                   QStringLiteral("商品合计：")),
            column("ghs", QStringLiteral("供货商"), 110, ColumnKind::Text, FooterKind::Count),
            column("spid", QStringLiteral("商品编号"), 80),
            column("spmc", QStringLiteral("商品名称"), 120),
            column("sptm", QStringLiteral("条形码"), 100),
            column("spgg", QStringLiteral("商品规格"), 70),
            column("dw", QStringLiteral("单位"), 45),
            column("jhj", QStringLiteral("进货价"), 70, M),
            column("zk", QStringLiteral("折扣"), 45, ColumnKind::Points),
            column("zhdj", QStringLiteral("折后单价"), 70, M),
            column("sl", QStringLiteral("数量"), 50, ColumnKind::Integer, FooterKind::Sum),
            column("zje", QStringLiteral("总金额"), 80, M, FooterKind::Sum),
            column("czy", QStringLiteral("操作员"), 70),
        };
    // Returns keep the unit price in dj where receipts use jhj, and the unit sits near the end.
    // The same index can thus mean different columns for the two kinds; look columns up by field.
    return {
        column("thid", QStringLiteral("退货单号"), 125, ColumnKind::Text, FooterKind::Label,
               QStringLiteral("商品合计：")),
        column("ghs", QStringLiteral("供货商"), 110, ColumnKind::Text, FooterKind::Count),
        column("spid", QStringLiteral("商品编号"), 80),
        column("spmc", QStringLiteral("商品名称"), 120),
        column("sptm", QStringLiteral("条形码"), 100),
        column("spgg", QStringLiteral("商品规格"), 70),
        column("dj", QStringLiteral("单价"), 70, M),
        column("zk", QStringLiteral("折扣"), 45, ColumnKind::Points),
        column("zhdj", QStringLiteral("折后单价"), 70, M),
        column("sl", QStringLiteral("数量"), 50, ColumnKind::Integer, FooterKind::Sum),
        column("zje", QStringLiteral("总金额"), 80, M, FooterKind::Sum),
        column("dw", QStringLiteral("单位"), 45),
        column("czy", QStringLiteral("操作员"), 70),
    };
}

} // namespace

// Uses two fixed decimals while the raw count is a multiple of 100, and the shortest text
// otherwise, so finer digits stay visible. Raw 123400 leaves 0 and takes the first form; raw
// 123450 leaves 50 and takes the second.
QString moneyLabel(Currency amount)
{
    return amount.raw() % 100 == 0 ? amount.toFixed2() : amount.toShortest();
}

// The order and the titles both matter elsewhere: StoredDocumentsForm centres columns by index,
// and the manager's search dialog sorts its criteria by these titles, using the short supplier
// title.
QList<GridColumn> documentColumns(StoredDocument kind, bool supplierTitleLong)
{
    const bool r = isReceipt(kind);
    const QString supplier = supplierTitleLong ? QStringLiteral("供货商名称") : QStringLiteral("供货商");
    const ColumnKind M = ColumnKind::Money;
    return {
        column(r ? "rkid" : "thid", r ? QStringLiteral("入库单号") : QStringLiteral("退货单号"), 125, ColumnKind::Text,
               FooterKind::Label, QStringLiteral("单据合计：")),
        column(r ? "rkrq" : "thrq", r ? QStringLiteral("入库日期") : QStringLiteral("退货日期"), 80, ColumnKind::Date,
               FooterKind::Count),
        column("ghs", supplier, 130),
        column(r ? "fkfs" : "tkfs", r ? QStringLiteral("付款方式") : QStringLiteral("退款方式"), 60),
        column(r ? "yfje" : "ytje", r ? QStringLiteral("应付金额") : QStringLiteral("应退金额"), 90, M,
               FooterKind::Sum),
        column(r ? "yf" : "yt", r ? QStringLiteral("已付金额") : QStringLiteral("已退金额"), 90, M, FooterKind::Sum),
        column(r ? "wfje" : "wtje", r ? QStringLiteral("未付金额") : QStringLiteral("未退金额"), 90, M,
               FooterKind::Sum),
        column("czy", QStringLiteral("操作员"), 70),
        column("bz", QStringLiteral("备注"), 150),
    };
}

// The titles double as sort keys for the manager's search criteria, after those of
// documentColumns. Renaming one without its criterion's caption moves that criterion to the end of
// the dialog.
QList<GridColumn> lineColumns(StoredDocument kind)
{
    const bool r = isReceipt(kind);
    const ColumnKind M = ColumnKind::Money;
    return {
        column(r ? "rkid" : "thid", r ? QStringLiteral("入库单号") : QStringLiteral("退货单号"), 125, ColumnKind::Text,
               FooterKind::Label, QStringLiteral("商品合计：")),
        column("spid", QStringLiteral("商品编号"), 80, ColumnKind::Text, FooterKind::Count),
        column("spmc", QStringLiteral("商品名称"), 130),
        column("spgg", QStringLiteral("商品规格"), 70),
        column("dw", QStringLiteral("单位"), 45),
        column(r ? "jhj" : "dj", r ? QStringLiteral("进货单价") : QStringLiteral("单价"), 70, M),
        column("zk", QStringLiteral("折扣"), 45, ColumnKind::Points),
        column("zhdj", QStringLiteral("折后单价"), 70, r ? M : ColumnKind::Points),
        column("sl", QStringLiteral("数量"), 50, ColumnKind::Integer, FooterKind::Sum),
        column("zje", QStringLiteral("总金额"), 90, M, FooterKind::Sum),
        column("sptm", QStringLiteral("条形码"), 110),
    };
}

// The last column leads back to the settled document: rkid for a payment, djid for a refund. The
// label footer captions the sum under the amount column.
QList<GridColumn> settlementColumns(StoredDocument kind)
{
    const bool r = isReceipt(kind);
    return {
        column(r ? "fkid" : "tkid", r ? QStringLiteral("付款单号") : QStringLiteral("退款单号"), 125, ColumnKind::Text,
               FooterKind::Label, r ? QStringLiteral("付款金额合计：") : QStringLiteral("退款金额合计：")),
        column(r ? "fkrq" : "tkrq", r ? QStringLiteral("付款日期") : QStringLiteral("退款日期"), 80, ColumnKind::Date),
        column("ghs", QStringLiteral("供货商名称"), 130),
        column(r ? "fkje" : "tkje", r ? QStringLiteral("付款金额") : QStringLiteral("退款金额"), 90, ColumnKind::Money,
               FooterKind::Sum),
        column("czy", QStringLiteral("操作员"), 70),
        column("bz", QStringLiteral("备注"), 150),
        column(r ? "rkid" : "djid", r ? QStringLiteral("入库单号") : QStringLiteral("单据编号"), 125),
    };
}

// ---------------------------------------------------------------- StoredDocumentsForm

StoredDocumentsForm::StoredDocumentsForm(StoredDocument kind, LowerList lower, QWidget *parent)
    : QueryForm(parent), m_kind(kind), m_lower(lower)
{
    resize(960, 560);
    // The document list over the lower list, the splitter between them.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The base form must have a QVBoxLayout holding this grid, as the cast above is unchecked.
    // Removing the grid from the layout neither deletes it nor changes its parent; the splitter
    // adopts it below.
    box->removeWidget(DBGridEh1);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(DBGridEh1);
    DBGridEh2 = new DBGridEh(Splitter1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // The grid's own title sorting is switched off because the click handler at the end of this
    // constructor decides when a title may sort.
    DBGridEh2->setTitleSort(false);
    Splitter1->addWidget(DBGridEh2);
    // Indexes 0 and 1 follow the order in which the grids were added; the document list gets the
    // larger share when the window grows.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    box->addWidget(Splitter1, 1);

    // Windows with payments or refunds below use the long supplier title, matching the title in
    // settlementColumns.
    setColumns(documentColumns(kind, lower == LowerList::Settlements));
    if (lower == LowerList::Lines) {
        // Setting an item delegate does not pass ownership to the view, so the grid is made its
        // parent to free it.
        auto *centred = new CentredDelegate(DBGridEh1);
        // Positions in documentColumns: 1 is the date, 3 the payment or refund method, 7 the
        // operator. Reordering those columns means changing these numbers too.
        for (int c : {1, 3, 7})
            DBGridEh1->setItemDelegateForColumn(c, centred);
    }
    DBGridEh2->setColumns(lower == LowerList::Lines ? lineColumns(kind) : settlementColumns(kind));

    // This is tied to the selection model the grid has now. Giving the view another model later
    // would install a new selection model, and the lower list would stop following row moves.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSource1DataChange(); });
    // A reload can change the rows without a move of the current row, so both signals lead to the
    // same handler, which drops repeats.
    connect(DBGridEh1, &DBGridEh::rowsChanged, this, [this] { DataSource1DataChange(); });
    // The lower list sorts only while it is open; the receipt lines' barcode title does not sort.
    connect(DBGridEh2, &DBGridEh::titleBtnClick, this, [this](int column) {
        if (!DBGridEh2->isOpen())
            return;
        if (m_lower == LowerList::Lines && isReceipt(m_kind) &&
            column == DBGridEh2->columnOfField(QStringLiteral("sptm")))
            return;
        withBusyCursor([&] { DBGridEh2->titleClick(column); });
    });
}

StoredDocumentsForm::~StoredDocumentsForm() = default;

// An empty string means there is no current document; refreshCurrentDocument relies on this to
// stop early.
QString StoredDocumentsForm::currentNumber() const
{
    if (!gridHasRows())
        return {};
    return DBGridEh1->currentValue(numberField(m_kind)).toString();
}

void StoredDocumentsForm::FormShow()
{
    // Failures of the first load are shown as a message, so no exception escapes from here and the
    // window stays usable. applySearch itself lets them through to its caller.
    try {
        withBusyCursor([this] { applySearch(StoredDocumentsStatement(m_kind)); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void StoredDocumentsForm::applySearch(const criteria::SqlText &statement)
{
    // The upper list must be opened first, since the lower query takes its number from the new
    // current row.
    DBGridEh1->open(DM->ADOC1(), statement.sql, statement.binds);
    // Called directly, not through the change handler: a search may leave the same number current,
    // and the handler would then keep the old lower rows.
    reloadLower();
}

void StoredDocumentsForm::FormClose()
{
    QueryForm::FormClose();
    DBGridEh2->close();
    // Forgetting the number makes the next showing load the lower list afresh, even for the same
    // document.
    m_followed.clear();
}

// The checks run from right to rows to payment method, and the first that fails ends the call. The
// settlement dialog thus opens just for a document still on account.
void StoredDocumentsForm::settleCurrent(const QString &right, const QString &nothingToSettle,
                                        const QString &alreadySettled)
{
    if (!OperatorHasRight(right))
        return;
    if (!listHasRows()) {
        Msg::information(nothingToSettle);
        return;
    }
    const QString kindField = isReceipt(m_kind) ? QStringLiteral("fkfs") : QStringLiteral("tkfs");
    // The test reads the method as the grid shows it, without asking the database again.
    if (DBGridEh1->currentValue(kindField).toString() != settletexts::OnAccount) {
        Msg::information(alreadySettled);
        return;
    }
    // A false result leaves both lists as they are, with no new query.
    if (!runSettlement(currentNumber()))
        return;
    // The document's row shows its new amounts, its payment or refund shows below at once.
    try {
        // The settlement has already reported success here, so an error caught below concerns the
        // display and does not undo it.
        refreshCurrentDocument();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void StoredDocumentsForm::DataSource1DataChange()
{
    // One move can raise both signals. With A1 loaded, a second signal for A1 returns here without
    // a query, while a move to A2 goes on to reload. An empty remembered number does not count as
    // a match.
    if (DBGridEh2->isOpen() && !m_followed.isEmpty() && m_followed == currentNumber())
        return;
    try {
        reloadLower();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Loads unconditionally, so callers that know the data has changed use it directly, while row
// moves go through DataSource1DataChange.
void StoredDocumentsForm::reloadLower()
{
    const QString number = currentNumber();
    // With no document above, the lower list is closed so that lines of an earlier document do not
    // remain on screen.
    if (!gridHasRows()) {
        DBGridEh2->close();
        m_followed.clear();
        return;
    }
    const criteria::SqlText st = m_lower == LowerList::Lines ? DocumentLinesStatement(m_kind, number)
                                                             : DocumentSettlementsStatement(m_kind, number);
    withBusyCursor([&] { DBGridEh2->open(DM->ADOC1(), st.sql, st.binds); });
    // Set after the open has succeeded. If moving from A1 to A2 fails, A1 stays remembered and the
    // next signal for A2 tries again.
    m_followed = number;
}

// Rereads one document and replaces its row in place, so the search result is not run again and a
// document that no longer meets the criteria stays listed until the next search.
void StoredDocumentsForm::refreshCurrentDocument()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    const criteria::SqlText st = StoredDocumentStatement(m_kind, number);
    QSqlQuery q = prepareQuery(DM->ADOC1(), st.sql);
    // Values are bound by position, so their order must match the placeholders in the statement.
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    execQuery(q);
    // If the document is no longer found, its old row stays in the list and the lower list is
    // still reloaded.
    if (q.next()) {
        QVariantList values;
        // Values are fetched by name but collected in the grid's field order, so the statement may
        // order its columns differently as long as it returns the same names.
        for (const QString &field : DBGridEh1->dataSet().fieldNames())
            values << q.value(field);
        // Releases the result before the lower list runs its own query on the same connection.
        q.finish();
        DBGridEh1->replaceCurrentRow(values);
    }
    // The number has not changed, so the change handler would skip the reload and a new payment or
    // refund would not appear.
    reloadLower();
}

// ---------------------------------------------------------------- DocumentSearchDialog

DocumentSearchDialog::DocumentSearchDialog(StoredDocumentsForm &owner, DocumentSearchList list,
                                           const QString &groupCaption, const QString &choiceName, QWidget *parent)
    : CriteriaSearchDialog(owner, groupCaption, parent), m_kind(owner.kind()), m_list(list)
{
    // Lists other than the manager's keep the order in which the criteria are delivered.
    QList<criteria::Criterion> criteria = DocumentSearchCriteria(m_kind, list);
    if (list == DocumentSearchList::Manager) {
        // Offered in the order the manager's lists show them: the documents' columns, then the lines'.
        QStringList shown;
        for (const QList<GridColumn> &columns : {documentColumns(m_kind, false), lineColumns(m_kind)})
            for (const GridColumn &c : columns)
                shown << c.title;
        // Nine document titles and eleven line titles give positions 0 to 19. The document number
        // appears at 0 and 9, and indexOf returns the first. A caption found in neither list gets
        // 20 and sorts last.
        const auto place = [&](const criteria::Criterion &c) {
            const qsizetype at = shown.indexOf(c.caption);
            return at < 0 ? shown.size() : at;
        };
        // A stable sort keeps criteria with equal places, such as those sharing 20, in their
        // delivered order.
        std::stable_sort(
            criteria.begin(), criteria.end(),
            [&](const criteria::Criterion &a, const criteria::Criterion &b) { return place(a) < place(b); });
    }
    for (const criteria::Criterion &c : criteria)
        addFixedCriterion(c);
    setChoiceObjectName(choiceName);
}

criteria::Search DocumentSearchDialog::buildStatement(const criteria::SearchInput &input)
{
    // Kind and list are the same pair that chose the criteria in the constructor, so the statement
    // is built for the fields the dialog offers.
    return DocumentSearchStatement(m_kind, m_list, input);
}

// ---------------------------------------------------------------- DocumentDetailForm

DocumentDetailForm::DocumentDetailForm(StoredDocument kind, LowerList shown, const QString &number, QWidget *parent)
    : QueryForm(parent), m_kind(kind), m_shown(shown), m_number(number)
{
    const DetailTexts t = detailTexts(kind, shown);
    setObjectName(t.objectName);
    setWindowTitle(t.caption);
    // The thirteen line columns add up to 1035 and fit within 1080; the seven payment or refund
    // columns add up to 770 and fit within 860.
    resize(shown == LowerList::Lines ? 1080 : 860, 420);
    // Export, print and close only.
    for (QAction *a : ToolBar1->actions()) {
        QWidget *w = ToolBar1->widgetForAction(a);
        // The action is hidden, not its widget, because the toolbar layout follows the action's
        // visibility. Actions without a widget are passed over.
        if (w && (w->objectName() == QStringLiteral("TBtnSearch") || w->objectName() == QStringLiteral("TBtnRefresh")))
            a->setVisible(false);
    }
    setColumns(shown == LowerList::Settlements ? settlementColumns(kind) : lineViewColumns(kind));
    setExportQuestion(t.exportQuestion);
    setNothingToExport(t.nothingToExport);
    setNothingToPrint(t.nothingToPrint);
    GridPrintOptions print;
    print.title = t.printTitle;
    print.titleFont = QStringLiteral("宋体");
    print.fitToPageWidth = true;
    print.colour = true;
    print.stretchRows = true;
    setPrintOptions(print);
}

void DocumentDetailForm::FormShow()
{
    try {
        // The number was fixed at construction, so showing the window again rereads the same
        // document. Building the statement inside the try lets its errors reach the message too.
        const criteria::SqlText st = m_shown == LowerList::Settlements ? DocumentSettlementsStatement(m_kind, m_number)
                                                                       : DocumentLinesStatement(m_kind, m_number);
        withBusyCursor([&] { applySearch(st); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// ---------------------------------------------------------------- printed forms

QString companyName()
{
    // A failed read is logged and gives an empty name, so printing can go on with the company line
    // blank.
    try {
        return ReadBaseSet(DM->ADOC1()).gs_name;
    } catch (const std::exception &e) {
        qCWarning(lcGoods) << "company name for a printed form:" << e.what();
        return {};
    }
}

// The header record supplies the document's own amounts, the grid supplies the lines. Rows come in
// the grid's present order, so a sort made by the user carries over to paper.
ReportTemplate documentForm(StoredDocument kind, const QSqlRecord &header, const DBGridEh &lines, Currency total,
                            const QString &company)
{
    const bool r = isReceipt(kind);
    ReportTemplate form = loadForm(r ? QStringLiteral("cgrk_manage_rk.html") : QStringLiteral("cgth_manage_th.html"));
    form.setText(QStringLiteral("Meo_Name"), company);
    form.setText(QStringLiteral("Meo_Ghs"), text(header, "ghs"));
    form.setText(r ? QStringLiteral("Meo_Rkdh") : QStringLiteral("Meo_Thdh"), text(header, r ? "rkid" : "thid"));
    // The amount in words comes from the caller's total, while the figure under the lines is added
    // up below; nothing here compares the two.
    form.setText(QStringLiteral("Meo_Hj"), AmountInCapitals(total));
    form.setText(QStringLiteral("Meo_Bz"), text(header, "bz"));
    form.setText(r ? QStringLiteral("Meo_fkfs") : QStringLiteral("Meo_tkfs"), text(header, r ? "fkfs" : "tkfs"));
    form.setText(QStringLiteral("Meo_czy"), text(header, "czy"));
    // The placeholder is the field name with a prefix, so yfje fills Meo_yfje. Renaming a field
    // therefore also affects the template.
    const char *amounts[3] = {r ? "yfje" : "ytje", r ? "yf" : "yt", r ? "wfje" : "wtje"};
    for (const char *a : amounts)
        form.setText(QStringLiteral("Meo_") + QString::fromLatin1(a), fixed2(header.value(QString::fromLatin1(a))));

    QList<QMap<QString, QString>> rows;
    qint64 quantity = 0;
    Currency sum;
    const QString price = r ? QStringLiteral("jhj") : QStringLiteral("dj");
    for (int i = 0; i < lines.rowCount(); ++i) {
        const qint64 sl = lines.value(i, QStringLiteral("sl")).toLongLong();
        const Currency zje = Currency::fromDb(lines.value(i, QStringLiteral("zje")));
        // Totals are built from the same values that are printed: lines with quantities 3 and 5
        // and amounts 12.50 and 7.25 give 8 and 19.75.
        quantity += sl;
        sum += zje;
        // The keys must match the field names in the template's band. The price key follows the
        // kind, jhj or dj.
        rows.append({{QStringLiteral("spid"), lines.value(i, QStringLiteral("spid")).toString()},
                     {QStringLiteral("spmc"), lines.value(i, QStringLiteral("spmc")).toString()},
                     {QStringLiteral("spgg"), lines.value(i, QStringLiteral("spgg")).toString()},
                     {QStringLiteral("dw"), lines.value(i, QStringLiteral("dw")).toString()},
                     {price, fixed2(lines.value(i, price))},
                     {QStringLiteral("zk"), Currency::fromDb(lines.value(i, QStringLiteral("zk"))).toShortest()},
                     {QStringLiteral("zhdj"), fixed2(lines.value(i, QStringLiteral("zhdj")))},
                     {QStringLiteral("sl"), QString::number(sl)},
                     {QStringLiteral("zje"), zje.toFixed2()}});
    }
    form.setLines(QStringLiteral("Band_lines"), rows);
    form.setText(QStringLiteral("Meo_sumsl"), QString::number(quantity));
    form.setText(QStringLiteral("Meo_sumzje"), sum.toFixed2());
    setPrintTime(form);
    return form;
}

ReportTemplate documentListForm(StoredDocument kind, const DBGridEh &list)
{
    const bool r = isReceipt(kind);
    ReportTemplate form =
        loadForm(r ? QStringLiteral("cgrk_manage_list.html") : QStringLiteral("cgth_manage_list.html"));
    // Both lists must keep their three money fields at positions 3 to 5, since the loop and the
    // totals below address them by index.
    const QStringList fields = r ? QStringList{"rkrq", "rkid", "ghs", "yfje", "yf", "wfje", "czy"}
                                 : QStringList{"thrq", "thid", "ghs", "ytje", "yt", "wtje", "czy"};
    Currency sums[3];
    QList<QMap<QString, QString>> rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        QMap<QString, QString> row;
        for (int f = 0; f < fields.size(); ++f) {
            const QVariant v = list.value(i, fields[f]);
            // For a receipt, f = 4 is yf: it is added to sums[1] and later written to Meo_sumyf.
            // Fields outside this range are printed as plain text.
            if (f >= 3 && f <= 5) {
                sums[f - 3] += Currency::fromDb(v);
                row.insert(fields[f], fixed2(v));
            } else {
                row.insert(fields[f], v.toString());
            }
        }
        rows.append(row);
    }
    form.setLines(QStringLiteral("Band_list"), rows);
    for (int s = 0; s < 3; ++s)
        form.setText(QStringLiteral("Meo_sum") + fields[3 + s], sums[s].toFixed2());
    // Counts the rows of the grid, so after a search it is the number of documents found.
    form.setText(QStringLiteral("Meo_hj"), QStringLiteral("单据总数：") + QString::number(list.rowCount()));
    setPrintTime(form);
    return form;
}

// Prints the payments or refunds of one document. The rows and their total come from the
// settlement grid, while supplier, number and document amounts come from the header record.
ReportTemplate voucherForm(StoredDocument kind, const QSqlRecord &header, const DBGridEh &settlements,
                           const QString &company)
{
    const bool r = isReceipt(kind);
    ReportTemplate form = loadForm(r ? QStringLiteral("ghsyfk_voucher.html") : QStringLiteral("ghsysk_voucher.html"));
    const QString number = r ? QStringLiteral("fkid") : QStringLiteral("tkid");
    const QString day = r ? QStringLiteral("fkrq") : QStringLiteral("tkrq");
    const QString amount = r ? QStringLiteral("fkje") : QStringLiteral("tkje");
    Currency total;
    QList<QMap<QString, QString>> rows;
    for (int i = 0; i < settlements.rowCount(); ++i) {
        const Currency a = Currency::fromDb(settlements.value(i, amount));
        // Each amount is converted once and used for both the row and the total, which then feeds
        // the words and the figure alike.
        total += a;
        rows.append({{number, settlements.value(i, number).toString()},
                     {day, settlements.value(i, day).toString()},
                     {amount, a.toFixed2()},
                     {QStringLiteral("czy"), settlements.value(i, QStringLiteral("czy")).toString()},
                     {QStringLiteral("bz"), settlements.value(i, QStringLiteral("bz")).toString()}});
    }
    form.setLines(QStringLiteral("Band_lines"), rows);
    form.setText(QStringLiteral("Meo_Name"), company);
    form.setText(QStringLiteral("Meo_Ghs"), text(header, "ghs"));
    // The return voucher names this placeholder Meo_djdh, unlike the return form in documentForm,
    // which uses Meo_Thdh; the two are not interchangeable.
    form.setText(r ? QStringLiteral("Meo_Rkdh") : QStringLiteral("Meo_djdh"), text(header, r ? "rkid" : "thid"));
    form.setText(QStringLiteral("Meo_Hj"), QStringLiteral("人民币大写：") + AmountInCapitals(total));
    form.setText(QStringLiteral("Meo_Bz"), text(header, "bz"));
    form.setText(r ? QStringLiteral("Meo_fkfs") : QStringLiteral("Meo_tkfs"), text(header, r ? "fkfs" : "tkfs"));
    const char *amounts[3] = {r ? "yfje" : "ytje", r ? "yf" : "yt", r ? "wfje" : "wtje"};
    // These are the document's stored amounts from the header, not sums of the rows above.
    for (const char *a : amounts)
        form.setText(QStringLiteral("Meo_") + QString::fromLatin1(a), fixed2(header.value(QString::fromLatin1(a))));
    // The name is completed by the amount field, giving Meo_sumfkje for payments and Meo_sumtkje
    // for refunds.
    form.setText(QStringLiteral("Meo_sum") + amount, total.toFixed2());
    setPrintTime(form);
    return form;
}

} // namespace zv::goods
