/*
 * Moves stock for a list of bill lines and, when a bill is given, writes each line under it. The
 * statements are prepared once and bound again for each line in list order, and no transaction is
 * opened here, so keeping the lines, header and member figures together is up to the caller.
 */
#include "core/counter/billlines.h"

#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::counter
{

BookedLines BookBillLines(const QSqlDatabase &db, const std::optional<BookedBill> &bill,
                          const QList<PendingLine> &lines, LineSign sign)
{
    const qint64 s = static_cast<qint64>(sign);
    QSqlQuery received = prepareQuery(db, QStringLiteral("update sprkinfo set rksl=rksl-?, xfsl=xfsl+? where spid=?"));
    QSqlQuery stock = prepareQuery(db, QStringLiteral("update kcxx set kcsl=kcsl-? where bh=?"));
    QSqlQuery line;
    // The category lbid is looked up from kcxx by the line's goods number, or -1 when the goods
    // have no row there. That is why spid is bound twice below.
    if (bill)
        line = prepareQuery(
            db, QStringLiteral("insert into xfsp (xfid,xfrq,hykh,spid,spmc,lbid,dj,sl,zk,zhdj,hjje,mxbz,sdjf,xfid_bak) "
                               "values (?,?,?,?,?,coalesce((select lbid from kcxx where bh=?),-1),?,?,?,?,?,?,?,?)"));
    BookedLines out;
    for (const PendingLine &l : lines) {
        received.bindValue(0, s * l.sl);
        received.bindValue(1, s * l.sl);
        received.bindValue(2, l.spid);
        execQuery(received);
        stock.bindValue(0, s * l.sl);
        stock.bindValue(1, l.spid);
        execQuery(stock);
        if (bill) {
            int i = 0;
            for (const QVariant &v :
                 {QVariant(bill->xfid), QVariant(bill->moment), QVariant(bill->hykh), QVariant(l.spid),
                  QVariant(l.spmc), QVariant(l.spid), l.dj.toDb(), QVariant(s * l.sl), l.zk.toDb(), l.zhdj.toDb(),
                  (l.hjje * s).toDb(), QVariant(l.mxbz), (l.sdjf * s).toDb(), QVariant(bill->pendingKey)})
                line.bindValue(i++, v);
            execQuery(line);
        }
        // The sums stay unsigned: a returned line of 10 is stored as -10 but adds 10 here.
        out.amount += l.hjje;
        out.points += l.sdjf;
        out.quantity += l.sl;
    }
    return out;
}

} // namespace zv::counter
