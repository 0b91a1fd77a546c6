#pragma once
#include "core/goods/purchasing.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Purchase returns: received goods sent back to a supplier. Built like the
// receipt; the lines are pending in thinfo under the return's key.
namespace zv::goods
{

struct PurchaseReturn {
    QString thid;                            // return number shown; its lines are pending under thid + computerName
    QString tkid;                            // number for a refund received at once
    QDate thrq;                              // return date
    QString ghs;                             // supplier as typed; may stay empty for a return refunded at once
    QString tkfs;                            // refund kind chosen: 现付 or 挂帐
    std::optional<Currency> confirmedRefund; // amount confirmed in the refund dialog; none without one
    QString bz;
    QString computerName;
};

struct SavedReturn {
    std::optional<PurchaseRefusal> refusal; // nothing written then
    QString thid;
    QString tkid; // empty when no refund row was written
    Currency total;
    Settlement settlement;
    int lines = 0;
    bool saved() const { return !refusal.has_value(); }
};

// The refusals of completion, in its order: an unknown supplier, a refund
// owed by no supplier, no pending line, a goods item whose lines take more
// than its stock record holds, an amount confirmed at once above the total.
// Writes nothing; returns the total. Throws DbError.
OrRefusal<Currency, PurchaseField> CheckPurchaseReturn(const QSqlDatabase &db, const PurchaseReturn &ret);

// Saves the return in one transaction: the numbers checked again, per pending
// line in the order entered both stock counts lowered (the average cost, last
// purchase price and date stay), a ledger row with quantity and total negated
// and the line made a saved line; then the return row, the refund received at
// once, the supplier's account (not for a return without supplier) and the
// log row, written for operator czy. Refusals are those of
// CheckPurchaseReturn, checked again in the transaction; a refusal or any
// failure leaves every table as before.
SavedReturn SavePurchaseReturn(const QSqlDatabase &db, const PurchaseReturn &ret, const QString &czy);

// Whether any goods item was ever received (returns are made of received goods only).
bool AnyGoodsReceived(const QSqlDatabase &db);

int MovePendingReturnLines(const QSqlDatabase &db, const QString &fromNumber, const QString &toNumber,
                           const QString &computerName);
void DeletePendingReturnLine(const QSqlDatabase &db, qint64 id, const QString &number, const QString &computerName);
int DiscardPendingReturnLines(const QSqlDatabase &db, const QString &number, const QString &computerName);
int PendingReturnLineCount(const QSqlDatabase &db, const QString &number, const QString &computerName);
Currency PendingReturnTotal(const QSqlDatabase &db, const QString &number, const QString &computerName);

namespace returntexts
{
inline const QString UnknownSupplier = QStringLiteral("没有该供货商，请在下拉列表中选取！");
inline const QString OnAccountWithoutSupplier = QStringLiteral("没有选择退货的供货商，不能挂帐！");
inline const QString NoLines = QStringLiteral("还没有选择要退货的明细商品！");
inline const QString PaidAboveTotal = QStringLiteral("部分退款金额不能大于总应退金额！");
inline const QString Saved = QStringLiteral("保存成功！如要查询请通过采购退货单管理查询。");
} // namespace returntexts

} // namespace zv::goods
