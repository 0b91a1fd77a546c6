#pragma once
#include "util/currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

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

} // namespace zv::goods::purchasesave
