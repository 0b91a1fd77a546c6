/*
 * Decides whether a return of purchased goods can be booked and, if so, books it.
 * CheckPurchaseReturn and SavePurchaseReturn both go through returnCheck, which reads the pending
 * lines and either refuses or yields supplier, total and settlement; the save repeats it inside
 * its transaction and writes only from that result. The two stock counts are lowered here, while
 * ledger, header, refund and account are written by the purchasesave helpers from ReturnTables.
 * The pending-line functions at the end find their rows through PendingKey before a save.
 */
#include "core/goods/purchasereturn.h"

#include "core/goods/purchasesave.h"
#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QHash>
#include <QSqlQuery>

namespace zv::goods
{
namespace
{

using purchasesave::CheckedDocument;
using purchasesave::PendingLine;
using purchasesave::ReturnLines;
using purchasesave::ReturnTables;

const QString AboveStockText = QStringLiteral("商品〖%1〗%2的退货数量%3大于当前库存数量%4，不能保存！请修改退货数量。");
const QString ReturnUnknownKindText = QStringLiteral("退款方式只能是“现付”或“挂帐”！");

// Nothing may leave the stock record below 0: the lines of one goods item
// together must fit into its stock as it stands now.
std::optional<PurchaseRefusal> checkStock(const QSqlDatabase &db, const QList<PendingLine> &lines)
{
    // Keyed by the case-folded code because spid compares NOCASE in the tables: lines of 3 "A1"
    // and 4 "a1" draw on one stock row, so with a rksl of 5 each would pass alone, but their sum
    // of 7 is refused.
    QHash<QString, qint64> wanted;
    QList<const PendingLine *> firsts;
    for (const PendingLine &l : lines) {
        const QString k = l.spid.toCaseFolded();
        // Asked before wanted[k] creates the key; firsts keeps the order entered, so the refusal
        // names the first item that is short.
        if (!wanted.contains(k))
            firsts.append(&l);
        wanted[k] += l.sl;
    }
    QSqlQuery stock = prepareQuery(db, QStringLiteral("select rksl from sprkinfo where spid=?"));
    for (const PendingLine *l : firsts) {
        stock.addBindValue(l->spid);
        execQuery(stock);
        // An item without a stock record counts as 0, so returning even one piece of it is
        // refused; taking exactly the whole stock passes.
        const qint64 rksl = stock.next() ? stock.value(0).toLongLong() : 0;
        stock.finish();
        const qint64 n = wanted.value(l->spid.toCaseFolded());
        if (n > rksl)
            return PurchaseRefusal(AboveStockText.arg(l->spid, l->spmc).arg(n).arg(rksl), texts::CaptionHint,
                                   RefusalIcon::Warning, PurchaseField::Lines);
    }
    return std::nullopt;
}

CheckedDocument returnCheck(const QSqlDatabase &db, const PurchaseReturn &r)
{
    CheckedDocument c;
    c.supplier = QStringLiteral("");
    const QString typed = r.ghs.trimmed();
    if (!typed.isEmpty()) {
        c.supplier = purchasesave::storedSupplierName(db, typed);
        if (c.supplier.isEmpty())
            return purchasesave::refusedDocument(returntexts::UnknownSupplier, texts::CaptionRemind,
                                                 RefusalIcon::Warning, PurchaseField::Supplier);
    }
    const QString kind = r.tkfs.trimmed();
    // Ruled out here although Settle tests the kind too: after this, an empty result from Settle
    // can only mean a confirmed amount below 0 or above the total.
    if (kind != purchasetexts::AtOnce && kind != purchasetexts::OnAccount)
        return purchasesave::refusedDocument(ReturnUnknownKindText, texts::CaptionHint, RefusalIcon::Warning,
                                             PurchaseField::Lines);
    c.lines = purchasesave::readPendingLines(db, ReturnLines, PendingKey(r.thid, r.computerName));
    c.total = purchasesave::totalOf(c.lines);
    // A confirmed amount outweighs the chosen kind: of a total of 100, a confirmed 100 needs no
    // supplier even under 挂帐, while a confirmed 80 does even under 现付.
    if (c.supplier.isEmpty()) {
        // A confirmed part refund leaves the rest owed, which needs a supplier to owe it.
        const bool owed = r.confirmedRefund ? *r.confirmedRefund != c.total : kind == purchasetexts::OnAccount;
        if (owed)
            return purchasesave::refusedDocument(returntexts::OnAccountWithoutSupplier, texts::CaptionHint,
                                                 RefusalIcon::Warning, PurchaseField::Kind);
    }
    if (c.lines.isEmpty())
        return purchasesave::refusedDocument(returntexts::NoLines, texts::CaptionHint, RefusalIcon::Information,
                                             PurchaseField::AddLine);
    if ((c.refusal = checkStock(db, c.lines)))
        return c;
    const std::optional<Settlement> s = Settle(kind, r.confirmedRefund, c.total);
    if (!s)
        return purchasesave::refusedDocument(returntexts::PaidAboveTotal, texts::CaptionError, RefusalIcon::Warning,
                                             PurchaseField::Paid);
    c.settlement = *s;
    return c;
}

} // namespace

OrRefusal<Currency, PurchaseField> CheckPurchaseReturn(const QSqlDatabase &db, const PurchaseReturn &ret)
{
    const CheckedDocument c = returnCheck(db, ret);
    return {c.refusal, c.total};
}

SavedReturn SavePurchaseReturn(const QSqlDatabase &db, const PurchaseReturn &r, const QString &czy)
{
    Transaction tx(db);
    // Reads lines and stock again within tx, so the quantities tested are the ones lowered below;
    // an earlier CheckPurchaseReturn is not relied on. Returning on a refusal leaves tx
    // uncommitted.
    const CheckedDocument c = returnCheck(db, r);
    SavedReturn saved;
    if (c.refusal) {
        saved.refusal = c.refusal;
        return saved;
    }
    // The lines were read under r.thid before this, and LineWriter finds them by id, so the return
    // can be stored under a different number than the one shown.
    saved.thid = RecheckDocumentNumber(db, series::Return, r.thid);
    saved.total = c.total;
    saved.settlement = c.settlement;
    saved.lines = static_cast<int>(c.lines.size());
    const purchasesave::SavedDocument doc =
        purchasesave::savedDocument(saved.thid, r.computerName, r.thrq, c.supplier, r.bz, czy);

    QSqlQuery stock = prepareQuery(db, QStringLiteral("update sprkinfo set rksl=rksl-? where spid=?"));
    QSqlQuery goods = prepareQuery(db, QStringLiteral("update kcxx set kcsl=kcsl-? where bh=?"));
    purchasesave::LineWriter lines(db, ReturnTables, doc);

    for (const PendingLine &l : c.lines) {
        stock.addBindValue(l.sl);
        stock.addBindValue(l.spid);
        execQuery(stock);
        goods.addBindValue(l.sl);
        goods.addBindValue(l.spid);
        execQuery(goods);
        // The ledger counts returns negative, so that its sums give the net purchase.
        lines.write(l, -1);
    }

    purchasesave::insertHeader(db, ReturnTables, doc, c.total, c.settlement);
    // Asked for even when no refund row follows; saved.tkid therefore takes the result of
    // insertSettlementRow, which is empty in that case.
    const QString tkid = RecheckDocumentNumber(db, series::Refund, r.tkid);
    saved.tkid = purchasesave::insertSettlementRow(db, ReturnTables, doc, c.settlement, tkid);
    // A return without supplier was refunded at once and is in no account.
    if (!c.supplier.isEmpty())
        purchasesave::addToSupplierAccount(db, ReturnTables, c.supplier, c.total, c.settlement);

    AppendOperationLog(db, QStringLiteral("采购退货，数量：%1，退货单号：%2").arg(saved.lines).arg(saved.thid), czy);
    tx.commit();
    return saved;
}

// Counts stock records, not pieces, so items whose stock has gone back to 0 still count.
bool AnyGoodsReceived(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from sprkinfo")).toLongLong() > 0;
}

int MovePendingReturnLines(const QSqlDatabase &db, const QString &fromNumber, const QString &toNumber,
                           const QString &computerName)
{
    return purchasesave::movePendingLines(db, ReturnLines, fromNumber, toNumber, computerName);
}

void DeletePendingReturnLine(const QSqlDatabase &db, qint64 id, const QString &number, const QString &computerName)
{
    purchasesave::deletePendingLine(db, ReturnLines, id, PendingKey(number, computerName));
}

// The key is the only filter, and saved lines carry one too (LineWriter sets it), so number must
// belong to a return still being entered; the lines of a saved one would be deleted as well.
int DiscardPendingReturnLines(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::discardPendingLines(db, ReturnLines, PendingKey(number, computerName));
}

int PendingReturnLineCount(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::pendingLineCount(db, ReturnLines, PendingKey(number, computerName));
}

Currency PendingReturnTotal(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::pendingTotal(db, ReturnLines, PendingKey(number, computerName));
}

} // namespace zv::goods
