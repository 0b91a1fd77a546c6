#pragma once
#include "core/goods/purchaselines.h"
#include "core/util/criteria.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Goods picked for a purchase receipt or return. Picked lines wait in the
// scratch table templssp until the picker closes; they then become pending
// lines of the open document (rkinfo or thinfo rows keyed by the document
// number followed by the computer name), which the document's save turns into
// saved lines. The scratch table marks no workstation or document: every
// picker empties it whole, so only one picker may be in use at a time.
namespace zv::goods
{

// The goods texts a line copies from the goods record.
struct LineGoods {
    QString spid; // goods number
    QString spmc; // name
    QString sptm; // barcode
    QString spgg; // size
    QString dw;   // unit
    bool operator==(const LineGoods &) const = default;
};

// One line of a picker or of an open document; id is the row's key in its
// table (templssp.ID, rkinfo.id or thinfo.ID).
struct PurchaseLine {
    qint64 id = 0;
    LineGoods goods;
    LineValues values;
};

// What the receipt line dialog is opened for.
enum class ReceiptLineMode {
    ReceiptLineAddPicked,  // a goods item chosen in the receipt picker becomes a picked line
    ReceiptLineEditPicked, // a picked line of the receipt picker is changed
    ReceiptLineEditSaved,  // a pending line of the open receipt is changed
};

// What the return line editor is opened for.
enum class ReturnLineMode {
    ReturnLineEditPicked, // a picked line of the return picker
    ReturnLineEditSaved,  // a pending line of the open return
};

// Which document the picked lines go to.
enum class PickedLineTarget { Receipt, Return };

// ---- Picked lines (templssp) ----

// Appends a picked line; returns its ID.
qint64 AddPickedLine(const QSqlDatabase &db, const LineGoods &goods, const LineValues &values);
// Changes price, quantity, discount, discounted price and total of a picked
// line. Throws UserError when the line is gone.
void ChangePickedLine(const QSqlDatabase &db, qint64 id, const LineValues &values);
void DeletePickedLine(const QSqlDatabase &db, qint64 id);
void ClearPickedLines(const QSqlDatabase &db);
int PickedLineCount(const QSqlDatabase &db);
// The quantity of a goods item over all picked lines.
qint64 PickedQuantity(const QSqlDatabase &db, const QString &spid);
PurchaseLine PickedLine(const QSqlDatabase &db, qint64 id);

// Copies every picked line, in the order picked, into the document as a
// pending line of documentNo and computerName (the price into rkinfo.jhj or
// thinfo.dj), then empties the scratch table, all in one transaction: a
// failure copies nothing and keeps the picked lines, so trying again copies
// each line once. Returns the number of lines copied.
int CopyPickedLines(const QSqlDatabase &db, PickedLineTarget target, const QString &documentNo,
                    const QString &computerName);

// ---- Pending lines of an open document ----

// Changes a pending receipt line (rkinfo) or return line (thinfo). Throws
// UserError when the line is gone or no longer pending.
void ChangePendingReceiptLine(const QSqlDatabase &db, qint64 id, const LineValues &values);
void ChangePendingReturnLine(const QSqlDatabase &db, qint64 id, const LineValues &values);
PurchaseLine PendingReceiptLine(const QSqlDatabase &db, qint64 id);
PurchaseLine PendingReturnLine(const QSqlDatabase &db, qint64 id);
// The quantity of a goods item over the pending lines of a return.
qint64 PendingReturnQuantity(const QSqlDatabase &db, const QString &spid, const QString &pendingKey);

// ---- Return quantities ----

// The stock a goods item may still be returned from: sprkinfo.rksl, 0 without a stock record.
qint64 ReturnStock(const QSqlDatabase &db, const QString &spid);
// What one more picked line of the goods item may hold: the stock less what
// is picked and what the open return already holds. It may be 0 or less:
// the line dialog then refuses every quantity.
constexpr qint64 ReturnableQuantity(qint64 rksl, qint64 picked, qint64 pending)
{
    return rksl - picked - pending;
}
qint64 ReturnableQuantity(const QSqlDatabase &db, const QString &spid, const QString &pendingKey);

// The stock the return line editor checks against: for a pending line the
// whole stock; for a picked line the stock less the return's pending lines
// (the picked lines are counted by the editor's own check).
qint64 ReturnEditLimit(const QSqlDatabase &db, ReturnLineMode mode, const QString &spid, const QString &pendingKey);

// The return line dialog's OK: refuses a quantity of 0 or above returnable
// (on the quantity box), else appends the picked line. Returns its ID.
OrRefusal<qint64, LineBox> AddPickedReturnLine(const QSqlDatabase &db, const LineGoods &goods, const LineValues &values,
                                               qint64 returnable);

// The return line editor's OK: with S the quantity of the goods item over
// the lines of its kind (pending lines of the return, or picked lines), this
// one included, and O this line's stored quantity, refuses S - O + Q above
// limit (on the quantity box, caption "提醒"), a quantity of 0 or one above
// limit; otherwise changes the line. Reads and writes in one transaction.
// A line gone throws UserError.
std::optional<LineRefusal> SaveReturnLineEdit(const QSqlDatabase &db, ReturnLineMode mode, qint64 id,
                                              const QString &spid, const QString &pendingKey, qint64 limit,
                                              const LineValues &values);

// ---- Goods lists of the pickers ----

// The six search boxes of a picker, as typed.
struct PickerCriteria {
    QString spmc;     // name
    QString spid;     // number
    QString category; // category name
    QString spgg;     // size
    QString barcode;
    QString pyjm; // pinyin initials
};

// Every goods record.
criteria::SqlText ReceiptPickerAll();
// Goods with a stock record, with cost, lower limit and last receipt date;
// onlyInStock keeps those with rksl above 0.
criteria::SqlText ReturnPickerAll(bool onlyInStock);
// The list narrowed by every filled box (blank boxes add nothing; none
// filled gives the whole list). A category that does not exist finds nothing.
criteria::SqlText ReceiptPickerSearch(const QSqlDatabase &db, const PickerCriteria &c);
criteria::SqlText ReturnPickerSearch(const QSqlDatabase &db, const PickerCriteria &c);
// Every picked line.
criteria::SqlText PickedLinesStatement();

// The first category (in tree order, the root left out) whose initials or
// name contain the typed text; the text itself when none does or it is blank.
QString CompleteCategoryName(const QSqlDatabase &db, const QString &typed);
// The offered names of the category and size lists (root left out).
QStringList PickerCategoryNames(const QSqlDatabase &db);
QStringList PickerSpecificationNames(const QSqlDatabase &db);
QStringList PickerUnitNames(const QSqlDatabase &db);
QStringList PickerSupplierNames(const QSqlDatabase &db);

// ---- Purchase history of a goods item ----

// The goods record's figures the receipt line dialog shows beside the line.
struct GoodsStockFigures {
    qint64 kcsx = 0;    // upper stock limit
    qint64 kcsl = 0;    // stock
    Currency zjjj;      // last purchase price
    QString zjjhrq;     // last receipt date
    bool found = false; // the goods record exists
};
GoodsStockFigures StockFigures(const QSqlDatabase &db, const QString &spid);
// The lower stock limit (kcxx.kcxx), 0 without a goods record.
qint64 LowerStockLimit(const QSqlDatabase &db, const QString &spid);

// Receipt and return ledger rows of a goods item whose supplier contains the
// typed text (blank: every supplier), in the order written.
criteria::SqlText PurchaseHistoryStatement(const QString &spid, const QString &supplierText = QString());
bool HasPurchaseHistory(const QSqlDatabase &db, const QString &spid);

// Texts of the pickers and line dialogs shared with their openers.
namespace picktexts
{
inline const QString NothingToChoose = QStringLiteral("表格内没有要选择的商品！");
inline const QString NoHistory = QStringLiteral("没有该商品的进货记录！");
inline const QString LineGone = QStringLiteral("该商品明细已经不存在！请刷新后再试。");
} // namespace picktexts

} // namespace zv::goods
