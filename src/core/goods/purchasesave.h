#pragma once
#include "core/goods/purchasing.h"
#include "core/util/currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

// Pieces the receipt and return saves share; not for windows.
namespace zv::goods::purchasesave
{

// A pending line as the saves read it.
struct PendingLine {
    qint64 id = 0;
    QString spid, spmc, sptm, spgg, dw;
    Currency price; // jhj of a receipt line, dj of a return line
    Currency zk, zhdj, zje;
    qint64 sl = 0;
};

// A document's pending lines and figures once its checks have passed, or the
// refusal of the first check that did not.
struct CheckedDocument {
    std::optional<PurchaseRefusal> refusal;
    QList<PendingLine> lines;
    QString supplier; // as the supplier list spells it; a return's may be empty
    Currency total;
    Settlement settlement;
};

// A checked document that holds only its refusal.
inline CheckedDocument refusedDocument(const QString &text, const QString &caption, RefusalIcon icon,
                                       PurchaseField field)
{
    CheckedDocument c;
    c.refusal = PurchaseRefusal{text, caption, icon, field};
    return c;
}

// Which table holds a kind of document's pending lines.
struct LineTable {
    const char *table;  // rkinfo / thinfo
    const char *number; // rkid / thid
    const char *key;    // rkid_bak / thid_bak
    const char *date;   // rkrq / thrq
    const char *price;  // jhj / dj
};
inline constexpr LineTable ReceiptLines{"rkinfo", "rkid", "rkid_bak", "rkrq", "jhj"};
inline constexpr LineTable ReturnLines{"thinfo", "thid", "thid_bak", "thrq", "dj"};

// The pending lines of a key, in the order they were entered.
QList<PendingLine> readPendingLines(const QSqlDatabase &db, const LineTable &t, const QString &key);
Currency totalOf(const QList<PendingLine> &lines);

// The supplier's name as the supplier list spells it; empty when there is no such supplier.
QString storedSupplierName(const QSqlDatabase &db, const QString &typed);

int movePendingLines(const QSqlDatabase &db, const LineTable &t, const QString &fromNumber, const QString &toNumber,
                     const QString &computerName);
void deletePendingLine(const QSqlDatabase &db, const LineTable &t, qint64 id, const QString &key);
int discardPendingLines(const QSqlDatabase &db, const LineTable &t, const QString &key);
int pendingLineCount(const QSqlDatabase &db, const LineTable &t, const QString &key);
Currency pendingTotal(const QSqlDatabase &db, const LineTable &t, const QString &key);

// The tables a kind of document is saved into besides its lines.
struct DocumentTables {
    LineTable lines;
    const char *ledgerMark;                                  // bj of its ledger rows
    const char *ledgerKind;                                  // djlx of its ledger rows
    const char *header;                                      // the document table and its nine columns
    const char *settlement;                                  // the table of money settled at once and its seven columns
    const char *accountTotal, *accountSettled, *accountOwed; // its columns of the supplier account
};
inline constexpr DocumentTables ReceiptTables{ReceiptLines,
                                              "rk",
                                              "采购入库",
                                              "rkd (rkid, ghs, rkrq, fkfs, bz, czy, yfje, yf, wfje)",
                                              "ghsyfkinfo (fkid, fkrq, ghs, fkje, czy, bz, rkid)",
                                              "yfje",
                                              "yf",
                                              "wfje"};
inline constexpr DocumentTables ReturnTables{ReturnLines,
                                             "tk",
                                             "采购退货",
                                             "thd (thid, ghs, thrq, tkfs, bz, czy, ytje, yt, wtje)",
                                             "ghsytkinfo (tkid, tkrq, ghs, tkje, czy, bz, djid)",
                                             "ytje",
                                             "yt",
                                             "wtje"};

// What every row of one saved document repeats.
struct SavedDocument {
    QString number;   // the number it is stored under
    QString key;      // its lines' key under that number
    QString day;      // its date as stored
    QString supplier; // as the supplier list spells it; may be empty
    QString bz;       // never NULL
    QString czy;
};
SavedDocument savedDocument(const QString &number, const QString &computerName, const QDate &date,
                            const QString &supplier, const QString &bz, const QString &czy);

// Writes the ledger row of a line and makes the line a saved line of the
// document. Prepared once per save and used for every line.
class LineWriter
{
public:
    LineWriter(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc);
    // sign -1 books the line negative (a return lowers the net purchase).
    void write(const PendingLine &l, int sign);

private:
    const SavedDocument &doc_;
    QString mark_, kind_;
    QSqlQuery ledger_, line_;
};

void insertHeader(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc, Currency total,
                  const Settlement &s);
// Writes the row of money settled at once under number when the settlement
// has one; returns the number written, empty for none.
QString insertSettlementRow(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc,
                            const Settlement &s, const QString &number);
// The first document of a supplier opens its account with the contact
// details of the supplier record; later ones add to it.
void addToSupplierAccount(const QSqlDatabase &db, const DocumentTables &t, const QString &supplier, Currency total,
                          const Settlement &s);

} // namespace zv::goods::purchasesave
