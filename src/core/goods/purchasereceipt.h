#pragma once
#include "core/goods/purchasing.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Purchase receipts: the receipt being entered is its window's numbers and
// the pending lines of rkinfo under its key (number followed by the
// workstation's name); saving turns them into a stored receipt.
namespace zv::goods
{

// What the receipt window holds when it saves.
struct PurchaseReceipt {
    QString rkid;                          // receipt number shown; its lines are pending under rkid + computerName
    QString fkid;                          // number for a payment made at once
    QDate rkrq;                            // receipt date
    QString ghs;                           // supplier as typed
    QString fkfs;                          // payment kind chosen: 现付 or 挂帐
    std::optional<Currency> confirmedPaid; // amount confirmed in the payment dialog; none without one
    QString bz;                            // remark
    QString computerName;                  // this workstation (LoadComputerName)
};

struct SavedReceipt {
    std::optional<PurchaseRefusal> refusal; // nothing written then
    QString rkid;                           // the number it was stored under (moved on when taken meanwhile)
    QString fkid;                           // the payment's number; empty when no payment row was written
    Currency total;
    Settlement settlement;
    int lines = 0;
    bool saved() const { return !refusal.has_value(); }
};

// The refusals of completion, in its order: supplier missing or unknown, no
// pending line, a line whose goods record is gone, an amount confirmed at
// once above the total. Writes nothing; returns the total of the pending
// lines. Throws DbError.
OrRefusal<Currency, PurchaseField> CheckPurchaseReceipt(const QSqlDatabase &db, const PurchaseReceipt &receipt);

// Saves the receipt in one transaction: the numbers checked again, then per
// pending line in the order entered the goods item's stock and cost read
// afresh, its new average cost (MovingAverageCost), stock, last purchase
// price and date (the receipt date), its stock record, a ledger row and the
// line itself made a saved line; then the receipt row, the payment made at
// once, the supplier's account and the log row, written for operator czy.
// Refusals are those of CheckPurchaseReceipt, checked again in the
// transaction; a refusal or any failure leaves every table as before, the
// lines still pending.
SavedReceipt SavePurchaseReceipt(const QSqlDatabase &db, const PurchaseReceipt &receipt, const QString &czy);

// The receipt's number changed (another date): its pending lines follow it
// to the new number's key. Returns how many moved.
int MovePendingReceiptLines(const QSqlDatabase &db, const QString &fromNumber, const QString &toNumber,
                            const QString &computerName);
// Deletes one pending line of this key (a saved line is never touched).
void DeletePendingReceiptLine(const QSqlDatabase &db, qint64 id, const QString &number, const QString &computerName);
// Discards every pending line of the receipt; returns how many.
int DiscardPendingReceiptLines(const QSqlDatabase &db, const QString &number, const QString &computerName);
// How many pending lines the receipt has, and their total.
int PendingReceiptLineCount(const QSqlDatabase &db, const QString &number, const QString &computerName);
Currency PendingReceiptTotal(const QSqlDatabase &db, const QString &number, const QString &computerName);

namespace receipttexts
{
inline const QString NoSupplier = QStringLiteral("请选择供货商！");
inline const QString UnknownSupplier = QStringLiteral("所填写的供货商不存在！");
inline const QString NoLines = QStringLiteral("还没有选择入库明细商品！");
inline const QString PaidAboveTotal = QStringLiteral("部分付款金额不能大于总应付金额！");
inline const QString Saved = QStringLiteral("保存成功！如要查询请通过采购入库单管理查询。");
} // namespace receipttexts

} // namespace zv::goods
