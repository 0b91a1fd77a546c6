#pragma once
#include "core/counter/saleline.h"
#include "core/util/currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A sale, a member return and the deletion of a saved bill all walk the
// bill's lines moving goods in or out of stock; the sale and the return also
// write the lines. One loop does it for the three so that they cannot drift
// apart again (they once dated a sale's lines each with its own reading of
// the clock).
namespace zv::counter
{

// Which way the goods of the lines go: a sale takes them out of stock, a
// return or the deletion of a sale brings them back.
enum class LineSign : qint64 { Sale = 1, Return = -1 };

// The bill the lines are written under.
struct BookedBill {
    QString xfid;
    QString hykh;
    QString moment;     // the bill's xfrq: every line carries its bill's one moment
    QString pendingKey; // the lines' xfid_bak
};

// The sums of the lines as they were given (not signed).
struct BookedLines {
    Currency amount; // hjje
    Currency points; // sdjf
    qint64 quantity = 0;
};

// Books the lines in their order, s being the sign: the received stock
// rksl − s·sl and the units sold xfsl + s·sl (sprkinfo), the goods stock
// kcsl − s·sl (kcxx), and, for a bill being saved, an xfsp row with sl, hjje
// and sdjf times s. Without a bill only the stock moves: a deleted bill's
// stored lines, signed already, go back with LineSign::Return. Throws DbError.
BookedLines BookBillLines(const QSqlDatabase &db, const std::optional<BookedBill> &bill,
                          const QList<PendingLine> &lines, LineSign sign);

} // namespace zv::counter
