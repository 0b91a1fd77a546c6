/*
 * Checks a purchase receipt being entered, saves it, and passes work on its pending lines to the
 * purchasesave helpers. receiptCheck holds the rules and collects the stored supplier name, the
 * lines, the total and the settlement; CheckPurchaseReceipt reports its outcome, while
 * SavePurchaseReceipt runs it again inside the transaction and writes from what it collected.
 * Stock and cost are raised line by line before the header, payment, supplier account and log row
 * follow, and the commit comes last.
 */
#include "core/goods/purchasereceipt.h"

#include "core/goods/purchasesave.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

using purchasesave::CheckedDocument;
using purchasesave::PendingLine;
using purchasesave::ReceiptLines;
using purchasesave::ReceiptTables;

const QString GoodsGoneText = QStringLiteral("商品〖%1〗%2已不在商品资料中，不能入库！请删除该明细。");
const QString UnknownKindText = QStringLiteral("付款方式只能是“现付”或“挂帐”！");

// Returns at the first rule that fails, so the order of the tests decides which message appears
// when several apply. The total has to be summed before Settle can measure the confirmed amount
// against it.
CheckedDocument receiptCheck(const QSqlDatabase &db, const PurchaseReceipt &r)
{
    CheckedDocument c;
    const QString typed = r.ghs.trimmed();
    if (typed.isEmpty())
        return purchasesave::refusedDocument(receipttexts::NoSupplier, texts::CaptionHint, RefusalIcon::Information,
                                             PurchaseField::Supplier);
    // From here on the name found by the lookup replaces the typed one; the save uses it for the
    // document and the supplier's account.
    c.supplier = purchasesave::storedSupplierName(db, typed);
    if (c.supplier.isEmpty())
        return purchasesave::refusedDocument(receipttexts::UnknownSupplier, texts::CaptionError, RefusalIcon::Warning,
                                             PurchaseField::Supplier);
    c.lines = purchasesave::readPendingLines(db, ReceiptLines, PendingKey(r.rkid, r.computerName));
    if (c.lines.isEmpty())
        return purchasesave::refusedDocument(receipttexts::NoLines, texts::CaptionHint, RefusalIcon::Information,
                                             PurchaseField::AddLine);
    // A receipt would otherwise open a stock record of goods that no longer exist.
    QSqlQuery exists = prepareQuery(db, QStringLiteral("select count(*) from kcxx where bh=?"));
    for (const PendingLine &l : c.lines) {
        exists.addBindValue(l.spid);
        execQuery(exists);
        // A count gives one row even when nothing matches, so the result of next needs no test.
        exists.next();
        const bool found = exists.value(0).toInt() > 0;
        exists.finish();
        if (!found)
            return purchasesave::refusedDocument(GoodsGoneText.arg(l.spid, l.spmc), texts::CaptionHint,
                                                 RefusalIcon::Warning, PurchaseField::Lines);
    }
    c.total = purchasesave::totalOf(c.lines);
    const QString kind = r.fkfs.trimmed();
    if (kind != purchasetexts::AtOnce && kind != purchasetexts::OnAccount)
        return purchasesave::refusedDocument(UnknownKindText, texts::CaptionHint, RefusalIcon::Warning,
                                             PurchaseField::Lines);
    const std::optional<Settlement> s = Settle(kind, r.confirmedPaid, c.total);
    if (!s)
        return purchasesave::refusedDocument(receipttexts::PaidAboveTotal, texts::CaptionError, RefusalIcon::Warning,
                                             PurchaseField::Paid);
    c.settlement = *s;
    return c;
}

} // namespace

OrRefusal<Currency, PurchaseField> CheckPurchaseReceipt(const QSqlDatabase &db, const PurchaseReceipt &receipt)
{
    const CheckedDocument c = receiptCheck(db, receipt);
    return {c.refusal, c.total};
}

SavedReceipt SavePurchaseReceipt(const QSqlDatabase &db, const PurchaseReceipt &r, const QString &czy)
{
    // Opened before the check, so the lines, goods records and supplier it verifies are read in
    // the same transaction that then writes.
    Transaction tx(db);
    const CheckedDocument c = receiptCheck(db, r);
    SavedReceipt saved;
    if (c.refusal) {
        saved.refusal = c.refusal;
        return saved;
    }
    // The number may change here, while the lines were pending under r.rkid. They are already held
    // in c.lines, and the document written from now on takes its number from saved.rkid.
    saved.rkid = RecheckDocumentNumber(db, series::Receipt, r.rkid);
    saved.total = c.total;
    saved.settlement = c.settlement;
    saved.lines = static_cast<int>(c.lines.size());
    const purchasesave::SavedDocument doc =
        purchasesave::savedDocument(saved.rkid, r.computerName, r.rkrq, c.supplier, r.bz, czy);

    QSqlQuery goods = prepareQuery(db, QStringLiteral("select kcsl, cbj from kcxx where bh=?"));
    QSqlQuery raise =
        prepareQuery(db, QStringLiteral("update kcxx set kcsl=kcsl+?, zjjhrq=?, zjjj=?, cbj=? where bh=?"));
    // The first receipt of a goods item inserts its stock record; later ones add to rksl and leave
    // the other columns as they are.
    QSqlQuery stock = prepareQuery(db, QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) "
                                                      "values (?, ?, ?, ?, ?, ?) "
                                                      "on conflict (spid) do update set rksl=rksl+excluded.rksl"));
    purchasesave::LineWriter lines(db, ReceiptTables, doc);

    // Line by line in the order entered: a goods item on two lines is averaged
    // twice, the second time over the stock and cost the first one left.
    for (const PendingLine &l : c.lines) {
        goods.addBindValue(l.spid);
        execQuery(goods);
        // Checked in this transaction just before: a row gone now is a failure.
        if (!goods.next())
            throw UserError(GoodsGoneText.arg(l.spid, l.spmc));
        const qint64 q = goods.value(0).toLongLong();
        const Currency cost = Currency::fromDb(goods.value(1));
        goods.finish();
        // Needs the stock and cost from before the update below; with kcsl already raised, the
        // line's pieces would count twice.
        const Currency newCost = MovingAverageCost(q, cost, l.sl, l.zje, l.zhdj);

        for (const QVariant &v : {QVariant(l.sl), QVariant(doc.day), l.zhdj.toDb(), newCost.toDb(), QVariant(l.spid)})
            raise.addBindValue(v);
        execQuery(raise);

        for (const QVariant &v :
             {QVariant(l.spid), QVariant(l.spmc), QVariant(l.spgg), QVariant(l.sptm), QVariant(l.dw), QVariant(l.sl)})
            stock.addBindValue(v);
        execQuery(stock);

        lines.write(l, 1);
    }

    purchasesave::insertHeader(db, ReceiptTables, doc, c.total, c.settlement);
    // The number is checked again even when no payment row follows; saved.fkid takes what
    // insertSettlementRow returns, which is empty in that case.
    const QString fkid = RecheckDocumentNumber(db, series::Payment, r.fkid);
    saved.fkid = purchasesave::insertSettlementRow(db, ReceiptTables, doc, c.settlement, fkid);
    purchasesave::addToSupplierAccount(db, ReceiptTables, c.supplier, c.total, c.settlement);

    // The quantity logged is the number of lines, not of pieces: two lines of 5 pieces each are
    // logged as 2.
    AppendOperationLog(db, QStringLiteral("采购入库，数量：%1，入库单号：%2").arg(saved.lines).arg(saved.rkid), czy);
    tx.commit();
    return saved;
}

// Takes both numbers and the workstation's name instead of one finished key, since the lines leave
// one key and arrive under another.
int MovePendingReceiptLines(const QSqlDatabase &db, const QString &fromNumber, const QString &toNumber,
                            const QString &computerName)
{
    return purchasesave::movePendingLines(db, ReceiptLines, fromNumber, toNumber, computerName);
}

// The key goes along with the id, so that an id belonging to another receipt or workstation does
// not match.
void DeletePendingReceiptLine(const QSqlDatabase &db, qint64 id, const QString &number, const QString &computerName)
{
    purchasesave::deletePendingLine(db, ReceiptLines, id, PendingKey(number, computerName));
}

int DiscardPendingReceiptLines(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::discardPendingLines(db, ReceiptLines, PendingKey(number, computerName));
}

int PendingReceiptLineCount(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::pendingLineCount(db, ReceiptLines, PendingKey(number, computerName));
}

Currency PendingReceiptTotal(const QSqlDatabase &db, const QString &number, const QString &computerName)
{
    return purchasesave::pendingTotal(db, ReceiptLines, PendingKey(number, computerName));
}

} // namespace zv::goods
