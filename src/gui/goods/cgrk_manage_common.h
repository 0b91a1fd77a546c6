#pragma once
#include "core/goods/purchasemanage.h"
#include "core/util/currency.h"
#include "gui/util/criteriasearch.h"
#include "gui/util/queryform.h"
#include "gui/util/report.h"

#include <QSqlRecord>
#include <memory>

class QMenu;
class QSplitter;

// What the windows of stored purchase documents share: the receipt and
// return managers and the supplier payables and refunds-due lists show the
// stored documents newest first with, below, the lines or the payments
// (refunds) of the document the list stands on; their search dialogs, the
// history and line windows they open, and their printed forms.
namespace zv::goods
{

// Money in the labels of the settling dialogs and the cost dialog: two
// decimals, or as many as the amount has (up to four), so that no part of a
// debt is hidden.
QString moneyLabel(Currency amount);

// What the window below the document list shows.
enum class LowerList { Lines, Settlements };

// The grid columns of a document list, of its lines and of its payments or refunds.
QList<GridColumn> documentColumns(StoredDocument kind, bool supplierTitleLong);
QList<GridColumn> lineColumns(StoredDocument kind);
QList<GridColumn> settlementColumns(StoredDocument kind);

// A list of stored documents over the lines or settlements of the current one.
class StoredDocumentsForm : public QueryForm
{
    Q_OBJECT
public:
    StoredDocumentsForm(StoredDocument kind, LowerList lower, QWidget *parent = nullptr);
    ~StoredDocumentsForm() override;

    StoredDocument kind() const { return m_kind; }
    // The number of the document the list stands on; empty without one.
    QString currentNumber() const;
    bool listHasRows() const { return gridHasRows(); }

    // Every document, newest first ("刷新(&R)" too).
    void FormShow() override;
    void applySearch(const criteria::SqlText &statement) override;
    void FormClose() override;
    // The lower list follows the current document.
    void DataSource1DataChange();
    // Reads the current document's row again by its number (after a payment
    // or refund) and reloads the lower list.
    void refreshCurrentDocument();

protected:
    // Opens the lower list for the current document (closes it without one), even when it already shows it.
    void reloadLower();
    // The settling dialog for a document, shown modally; true when it saved.
    virtual bool runSettlement(const QString &number) = 0;
    // Settles the current document when it is still on account and the
    // operator has the right; its row shows the new amounts afterwards.
    void settleCurrent(const QString &right, const QString &nothingToSettle, const QString &alreadySettled);

    DBGridEh *DBGridEh2 = nullptr;
    QSplitter *Splitter1 = nullptr;

private:
    StoredDocument m_kind;
    LowerList m_lower;
    QString m_followed; // the document the lower list shows
};

// The criteria search of a document list: a manager's (goods criteria first,
// newest first) or a finance list's.
class DocumentSearchDialog : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    DocumentSearchDialog(StoredDocumentsForm &owner, DocumentSearchList list, const QString &groupCaption,
                         const QString &choiceName, QWidget *parent = nullptr);

protected:
    criteria::Search buildStatement(const criteria::SearchInput &input) override;

private:
    StoredDocument m_kind;
    DocumentSearchList m_list;
};

// A read-only list opened on one document: its payments or refunds (the
// history windows of the managers) or its lines (the line views of the
// finance lists), with export, print and close.
class DocumentDetailForm : public QueryForm
{
    Q_OBJECT
public:
    DocumentDetailForm(StoredDocument kind, LowerList shown, const QString &number, QWidget *parent = nullptr);
    void FormShow() override;

private:
    StoredDocument m_kind;
    LowerList m_shown;
    QString m_number;
};

// ---- Printed forms ---------------------------------------------------------------

// The printed document: header from the list row, one row per line as the
// lines are shown, the total of the saved lines in capitals.
ReportTemplate documentForm(StoredDocument kind, const QSqlRecord &header, const DBGridEh &lines, Currency total,
                            const QString &company);
// The printed list of documents, in the list's order.
ReportTemplate documentListForm(StoredDocument kind, const DBGridEh &list);
// The voucher of a document with its payments or refunds and their total in capitals.
ReportTemplate voucherForm(StoredDocument kind, const QSqlRecord &header, const DBGridEh &settlements,
                           const QString &company);

// The company name printed on the forms; empty when the settings row cannot be read.
QString companyName();

} // namespace zv::goods
