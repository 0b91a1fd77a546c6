#pragma once
#include "core/goods/purchasing.h"
#include "core/util/numbers.h"
#include "gui/goods/zhifubufen.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/form.h"
#include "gui/util/report.h"

#include <QDate>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zv::goods
{

namespace Ui
{
class Tfrmcgrk;
}

// A purchase document being entered: its numbers and date, supplier, kind of
// settlement, remark, and the pending lines of its key (number followed by
// this workstation's name). It is saved as a whole; until then the window
// may add, change and remove lines, settle part of the total at once, print
// it, and discard it on closing. The receipt and the return windows are this
// window with their own tables, texts and dialogs.
class PurchaseDocumentForm : public TForm
{
    Q_OBJECT
public:
    struct Widgets {
        QLabel *number;       // document number
        QLabel *settleNumber; // number of a payment or refund at once (hidden)
        QLabel *settled;      // amount settled at once as text (hidden)
        QDateEdit *date;
        QComboBox *supplier;
        QComboBox *kind;
        QLineEdit *remark;
        DBGridEh *grid;
        QPushButton *add, *edit, *remove, *print, *sure, *close, *settle;
    };
    struct Texts {
        QString noLineToRemove;
        QString removeOne;
        QString removeAll;
        QString nothingToSettle;
        QString confirmSave; // %1 the number
        QString nothingToPrint;
        QString closeQuestion;
        QString saved;
        QString paidAbove; // printing with more settled at once than the total
        QString reportPath;
        QString reportTitle;
    };
    // The core's work on the document's pending lines.
    struct PendingLines {
        int (*move)(const QSqlDatabase &db, const QString &from, const QString &to, const QString &computerName);
        void (*remove)(const QSqlDatabase &db, qint64 id, const QString &number, const QString &computerName);
        int (*discard)(const QSqlDatabase &db, const QString &number, const QString &computerName);
        int (*count)(const QSqlDatabase &db, const QString &number, const QString &computerName);
        Currency (*total)(const QSqlDatabase &db, const QString &number, const QString &computerName);
        const char *statement; // the grid's lines, the key bound
    };
    // What differs between the receipt and the return.
    struct Kind {
        DocumentSeries document; // document numbers
        DocumentSeries settle;   // numbers of payments or refunds
        bool clearsSupplier;     // removing the last line and saving empty the supplier box
        PendingLines pending;
    };

    ~PurchaseDocumentForm() override;

    QString documentNo() const;
    QString settlementNo() const;
    QDate documentDate() const;
    // The amount confirmed in the part settlement dialog; none without one.
    const std::optional<Currency> &confirmedAmount() const { return m_confirmed; }
    DBGridEh *grid() const { return m_w.grid; }
    // The form last filled for printing.
    const std::optional<ReportTemplate> &lastForm() const { return m_lastForm; }

    void FormShow() override;
    void DateChange();
    void CmbgysExit();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void DeleteAllClick();
    void SettleClick();
    // Completion; true when the document was saved.
    bool BtnSureClick();
    void BtnPrintSPClick();
    void BtnCloseClick();
    // The close decision: true when the window may close.
    bool FormCloseQuery();
    // Esc and the close box pass the close decision.
    void reject() override;

    // The form as it prints now (the checks of printing not run).
    ReportTemplate printForm();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    PurchaseDocumentForm(const Kind &kind, const Texts &texts, QWidget *parent);
    // Call once the widgets exist.
    void setUp(const Widgets &w);

    QString computerName() const { return m_computerName; }
    // Reopens the grid on the pending lines and follows a confirmed amount.
    void reopenLines(qint64 currentId = 0);
    // Kind box unlocked, "现付", nothing confirmed.
    void resetSettlement();
    // The supplier list again; the typed text stays.
    void fillSuppliers();

    // The document's own work.
    virtual void openPicker() = 0;
    virtual void editLine(qint64 id) = 0;
    virtual std::unique_ptr<PartSettlementDialog> settlementDialog(Currency due) = 0;
    // The checks of completion; why the document may not be saved.
    virtual std::optional<PurchaseRefusal> check() = 0;
    // Saves, checking again; why the document was not saved after all.
    virtual std::optional<PurchaseRefusal> save() = 0;
    // Whether a supplier typed for printing is unknown (then the window said so).
    virtual bool refusePrintSupplier() = 0;
    virtual void fillForm(ReportTemplate &form, Currency total, const Settlement &s) = 0;

    int lineCount() const;
    Currency lineTotal() const;

    const Widgets &widgets() const { return m_w; }
    QMenu *popupMenu() const { return PopupMenu1; }

private:
    void drawNumbers();
    bool complete();
    // Shows the refusal and goes back to the part of the document it names.
    void showRefusal(const PurchaseRefusal &r);
    void prepareNext();
    // The settlement the document would be saved with now.
    std::optional<Settlement> settlement(Currency total) const;
    int pendingCount(const QString &number) const;
    Currency pendingTotal(const QString &number) const;
    void deletePending(qint64 id);
    int discardPending();
    int movePending(const QString &from, const QString &to);

    Kind m_kind;
    Texts m_texts;
    Widgets m_w{};
    QMenu *PopupMenu1 = nullptr;
    QString m_computerName;
    std::optional<Currency> m_confirmed;
    std::optional<ReportTemplate> m_lastForm;
    QDate m_shownDate;
};

// The columns of a document's line grid, its price column given.
QList<GridColumn> PurchaseLineColumns(const QString &priceField, const QString &priceTitle);

// "采购入库": goods bought from a supplier, paid all, part or none at once.
class Tfrmcgrk : public PurchaseDocumentForm
{
    Q_OBJECT
public:
    explicit Tfrmcgrk(QWidget *parent = nullptr);
    ~Tfrmcgrk() override;

    void BtnNewClick();
    void BtnAddghsClick();

protected:
    void openPicker() override;
    void editLine(qint64 id) override;
    std::unique_ptr<PartSettlementDialog> settlementDialog(Currency due) override;
    std::optional<PurchaseRefusal> check() override;
    std::optional<PurchaseRefusal> save() override;
    bool refusePrintSupplier() override;
    void fillForm(ReportTemplate &form, Currency total, const Settlement &s) override;

private:
    const std::unique_ptr<Ui::Tfrmcgrk> m_ui;
};

} // namespace zv::goods
