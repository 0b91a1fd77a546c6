// Purchasing on the generated shop.
//
// Receipt save: a receipt of 50 lines of 50 goods items, part paid, for the
// supplier with the most receipts, saved through the program's operation
// and committed durably; against the same statements replayed on the
// sqlite3 C API in one transaction with the same cost arithmetic. Program
// and raw saves take turns, each on an empty write-ahead log; after each the
// shop is put back as it was (untimed), so every run saves into the same shop.
//
// Receipt deletion: the same receipt saved through the program (untimed) and
// deleted from the manager's operation, durably, against the deletion's
// statements replayed on the sqlite3 C API with the same cost arithmetic;
// the shop is put back after each.
//
// First pages: the receipt manager, the payables list, the stock alert and
// the stock statistics as their menu commands open them (list, lower list of
// the first document, value lists), against the same rows read straight from SQLite.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/goods/purchasemanage.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/stock.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/goods/cgrk_manage.h"
#include "gui/goods/ghsyfk.h"
#include "gui/goods/kctj.h"
#include "gui/goods/spzl_alert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::goods;

namespace
{

// Both benchmarks refuse to run with fewer goods than this, and pickShop uses it as its row limit.
// The result labels spell out 50 as plain text, so they have to change together with this number.
constexpr int ReceiptLines = 50;

// One row of kcxx joined with its sprkinfo row. The texts fill the pending lines, and the numbers
// with zjjhrq are the values putBack writes back.
struct Goods {
    QString bh, spmc, sptm, spgg, dw;
    std::int64_t kcsl = 0;
    std::int64_t cbj = 0;
    std::int64_t zjjj = 0;
    QString zjjhrq;
    // Tells a record with rksl 0 from no record at all, since both read as 0. putBack updates rksl
    // in the first case and deletes the row in the second.
    bool stocked = false; // has a stock record
    std::int64_t rksl = 0;
};

// The supplier's row in ghsyfyt before any save. With exists false there was none, so putBack
// deletes the row a save created instead of resetting it.
struct Account {
    bool exists = false;
    std::int64_t yfje = 0, yf = 0, wfje = 0;
};

// What a receipt save changes, to be put back after each timed save.
struct Shop {
    QString supplier;
    std::vector<Goods> goods;
    Account account;
};

// Has to run before the first save, because what it reads is the state putBack restores. Both
// benchmarks call it once, ahead of their loops, and reuse the result for each run.
Shop pickShop(const QSqlDatabase &db)
{
    Shop s;
    s.supplier =
        scalar(db, QStringLiteral("select ghs from rkd group by ghs order by count(*) desc limit 1")).toString();
    // Reached when the receipts yield no supplier name. If ghsxx has none either, the name stays
    // empty and the callers stop with a note.
    if (s.supplier.isEmpty())
        s.supplier = scalar(db, QStringLiteral("select ghsmc from ghsxx order by id limit 1")).toString();
    // Goods spread over the catalogue, most with stock (as receipts usually meet
    // them): every 397th, or closer where a smaller shop has fewer goods.
    const qint64 goodsCount = scalar(db, QStringLiteral("select count(*) from kcxx")).toLongLong();
    // With 5,000 goods the step is 100; with 30,000 it is 600, cut to 397; with 30 the division
    // gives 0, raised to 1 because SQLite yields NULL for a modulo by zero and would match no row.
    // At 397 the IDs taken are 1, 398, 795 and so on. Gaps in the IDs can still leave fewer than
    // 50 goods, which the callers check.
    const qint64 stride = std::clamp<qint64>(goodsCount / ReceiptLines, 1, 397);
    // The left join keeps goods without a sprkinfo row. The values are read by position below, so
    // the column order here and the indexes there must change together.
    QSqlQuery q =
        runQuery(db,
                 QStringLiteral("select k.bh, k.spmc, k.sptm, k.spgg, k.dw, k.kcsl, k.cbj, k.zjjj, k.zjjhrq, "
                                "s.spid is not null, coalesce(s.rksl, 0) from kcxx k "
                                "left join sprkinfo s on s.spid=k.bh where (k.ID - 1) % ? = 0 order by k.ID limit ?"),
                 {stride, ReceiptLines});
    while (q.next()) {
        Goods g;
        g.bh = q.value(0).toString();
        g.spmc = q.value(1).toString();
        g.sptm = q.value(2).toString();
        g.spgg = q.value(3).toString();
        g.dw = q.value(4).toString();
        g.kcsl = q.value(5).toLongLong();
        g.cbj = q.value(6).toLongLong();
        g.zjjj = q.value(7).toLongLong();
        g.zjjhrq = q.value(8).toString();
        g.stocked = q.value(9).toBool();
        g.rksl = q.value(10).toLongLong();
        s.goods.push_back(g);
    }
    QSqlQuery a = runQuery(db, QStringLiteral("select yfje, yf, wfje from ghsyfyt where ghs=?"), {s.supplier});
    if (a.next())
        s.account = {true, static_cast<std::int64_t>(a.value(0).toLongLong()),
                     static_cast<std::int64_t>(a.value(1).toLongLong()),
                     static_cast<std::int64_t>(a.value(2).toLongLong())};
    return s;
}

std::int64_t lineQuantity(size_t i)
{
    return static_cast<std::int64_t>(i % 7) + 1;
}
Currency linePrice(size_t i)
{
    return Currency::fromRaw(12345 + static_cast<qint64>(i) * 1111);
}

// The pending lines of a receipt, as the picker leaves them (untimed).
void enterLines(SqliteFile &raw, const Shop &s, const std::string &rkid, const std::string &key)
{
    raw.exec("BEGIN");
    // rkrq is left out here and filled in by the save; the deletion's queries use that to tell
    // saved lines from pending ones. The key goes into rkid_bak, which is where rawSave looks the
    // lines up.
    Statement ins =
        raw.prepare("INSERT INTO rkinfo (rkid, rkid_bak, spid, spmc, sptm, spgg, dw, jhj, zk, zhdj, sl, zje) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10000, ?, ?, ?)");
    for (size_t i = 0; i < s.goods.size(); ++i) {
        const Goods &g = s.goods[i];
        const std::int64_t p = linePrice(i).raw();
        ins.insert(rkid, key, g.bh.toStdString(), g.spmc.toStdString(), g.sptm.toStdString(), g.spgg.toStdString(),
                   g.dw.toStdString(), p, p, lineQuantity(i), p * lineQuantity(i));
    }
    raw.exec("COMMIT");
}

// Everything the save wrote, taken back (untimed).
void putBack(SqliteFile &raw, const Shop &s, const std::string &rkid, const std::string &fkid)
{
    raw.exec("BEGIN");
    // All three statements take the receipt number as their only parameter, although spzhd keeps
    // it in djh.
    for (const char *sql :
         {"DELETE FROM rkinfo WHERE rkid=?", "DELETE FROM spzhd WHERE djh=?", "DELETE FROM rkd WHERE rkid=?"}) {
        Statement st = raw.prepare(sql);
        st.insert(rkid);
    }
    Statement pay = raw.prepare("DELETE FROM ghsyfkinfo WHERE fkid=?");
    pay.insert(fkid);
    // Removes the newest log row, and only if its text is exactly the one built here. The wording
    // must therefore match what the program and rawSave write, or the row stays and the log grows
    // with each run.
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE id=(SELECT max(id) FROM rzinfo) AND rzsx=?");
    log.insert("采购入库，数量：" + std::to_string(s.goods.size()) + "，入库单号：" + rkid);
    // Writes the values from the snapshot rather than subtracting the receipt again, so rounding
    // in the cost arithmetic cannot build up from run to run. This also makes it usable after a
    // deletion.
    Statement goods = raw.prepare("UPDATE kcxx SET kcsl=?, cbj=?, zjjj=?, zjjhrq=? WHERE bh=?");
    Statement stock = raw.prepare("UPDATE sprkinfo SET rksl=? WHERE spid=?");
    Statement unstock = raw.prepare("DELETE FROM sprkinfo WHERE spid=?");
    for (const Goods &g : s.goods) {
        goods.insert(g.kcsl, g.cbj, g.zjjj, g.zjjhrq.toStdString(), g.bh.toStdString());
        // Goods without a record before the save got one from its upsert, so restoring them means
        // deleting that row.
        if (g.stocked)
            stock.insert(g.rksl, g.bh.toStdString());
        else
            unstock.insert(g.bh.toStdString());
    }
    if (s.account.exists) {
        Statement acc = raw.prepare("UPDATE ghsyfyt SET yfje=?, yf=?, wfje=? WHERE ghs=?");
        acc.insert(s.account.yfje, s.account.yf, s.account.wfje, s.supplier.toStdString());
    } else {
        Statement acc = raw.prepare("DELETE FROM ghsyfyt WHERE ghs=?");
        acc.insert(s.supplier.toStdString());
    }
    raw.exec("COMMIT");
}

// Expects a count query with one parameter and says whether it counted anything. rawSave drops the
// answer and calls it just to spend the time of the lookup.
bool taken(SqliteFile &raw, const char *sql, const std::string &number)
{
    Statement st = raw.prepare(sql);
    st.bind(1, number);
    const bool found = st.step() && st.columnInt(0) > 0;
    st.reset();
    return found;
}

// The save's statements on the sqlite3 C API, in the order the program runs them.
void rawSave(SqliteFile &raw, const Shop &s, const std::string &rkid, const std::string &fkid, const std::string &key,
             const std::string &day, std::int64_t paid)
{
    const std::string supplier = s.supplier.toStdString();
    const std::string czy = texts::Administrator.toStdString();
    raw.exec("BEGIN");
    {
        // The result is not used; the lookup is replayed for its cost.
        Statement st = raw.prepare("SELECT ghsmc FROM ghsxx WHERE ghsmc=? ORDER BY id");
        st.bind(1, supplier);
        st.step();
        st.reset();
    }
    struct Line {
        std::int64_t id, sl, jhj, zk, zhdj, zje;
        std::string spid, spmc, sptm, spgg, dw;
    };
    // The lines are read to the end before anything is written, so the loop below can update
    // rkinfo without a query still walking over the same rows.
    std::vector<Line> lines;
    {
        Statement st = raw.prepare(
            "SELECT id, spid, spmc, sptm, spgg, dw, jhj, zk, zhdj, zje, sl FROM rkinfo WHERE rkid_bak=? ORDER BY id");
        st.bind(1, key);
        // The struct holds its numbers first and its texts after, while the query returns them in
        // another order: sl is the last column, 10, but the second member. Adding a column means
        // checking each index here.
        while (st.step())
            lines.push_back({st.columnInt(0), st.columnInt(10), st.columnInt(6), st.columnInt(7), st.columnInt(8),
                             st.columnInt(9), st.columnText(1), st.columnText(2), st.columnText(3), st.columnText(4),
                             st.columnText(5)});
    }
    // A pass of its own over the lines, ahead of the first write, rather than a check inside the
    // writing loop.
    Statement exists = raw.prepare("SELECT count(*) FROM kcxx WHERE bh=?");
    for (const Line &l : lines) {
        exists.bind(1, l.spid);
        exists.step();
        exists.reset();
    }
    (void)taken(raw, "SELECT count(*) FROM rkd WHERE rkid=?", rkid);
    // Quantity and cost are read before the update below raises kcsl, because the new cost is
    // worked out from the stock as it was before this line. If goods appeared on two lines, the
    // second would see the first one's result.
    Statement read = raw.prepare("SELECT kcsl, cbj FROM kcxx WHERE bh=?");
    Statement raise = raw.prepare("UPDATE kcxx SET kcsl=kcsl+?, zjjhrq=?, zjjj=?, cbj=? WHERE bh=?");
    // Inserts rksl for goods without a record and adds to it for the others. The conflict clause
    // needs a unique index on spid.
    Statement stock = raw.prepare("INSERT INTO sprkinfo (spid, spmc, spgg, sptm, dw, rksl) VALUES (?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT (spid) DO UPDATE SET rksl=rksl+excluded.rksl");
    Statement ledger =
        raw.prepare("INSERT INTO spzhd (bj, djh, kdrq, spid, spmc, spgg, sptm, dw, dj, sl, zk, zhdj, zje, "
                    "czy, ghs, djlx) VALUES ('rk', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '采购入库')");
    // Turns a pending line into a saved one: it gets the receipt number, date and supplier, while
    // rkid_bak keeps the key it already had.
    Statement saved = raw.prepare("UPDATE rkinfo SET rkid=?, rkid_bak=?, rkrq=?, czy=?, ghs=? WHERE id=?");
    // Sum of the line amounts in raw units. With the 50 generated lines it comes to 12345 * 197 +
    // 1111 * 4949 = 7930304, where 197 is the sum of the quantities and 4949 the sum of index
    // times quantity.
    std::int64_t total = 0;
    for (const Line &l : lines) {
        read.bind(1, l.spid);
        read.step();
        const std::int64_t q = read.columnInt(0);
        const std::int64_t c = read.columnInt(1);
        read.reset();
        const std::int64_t cost =
            MovingAverageCost(q, Currency::fromRaw(c), l.sl, Currency::fromRaw(l.zje), Currency::fromRaw(l.zhdj)).raw();
        raise.insert(l.sl, day, l.zhdj, cost, l.spid);
        stock.insert(l.spid, l.spmc, l.spgg, l.sptm, l.dw, l.sl);
        ledger.insert(rkid, day, l.spid, l.spmc, l.spgg, l.sptm, l.dw, l.jhj, l.sl, l.zk, l.zhdj, l.zje, czy, supplier);
        saved.insert(rkid, key, day, czy, supplier, l.id);
        total += l.zje;
    }
    Statement header = raw.prepare(
        "INSERT INTO rkd (rkid, ghs, rkrq, fkfs, bz, czy, yfje, yf, wfje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    header.insert(rkid, supplier, day, "挂帐", "", czy, total, paid, total - paid);
    (void)taken(raw, "SELECT count(*) FROM ghsyfkinfo WHERE fkid=?", fkid);
    // The payment row carries the receipt number, which is how rawDelete finds it without knowing
    // fkid.
    Statement pay =
        raw.prepare("INSERT INTO ghsyfkinfo (fkid, fkrq, ghs, fkje, czy, bz, rkid) VALUES (?, ?, ?, ?, ?, ?, ?)");
    pay.insert(fkid, day, supplier, paid, czy, "", rkid);
    // The supplier's details are copied from ghsxx, so a name not found there adds no account row.
    // An existing account has the three amounts added to it. SQLite also needs a WHERE in the
    // select, or it would read ON CONFLICT as a join condition.
    Statement account = raw.prepare("INSERT INTO ghsyfyt (ghs, lxr, dh, yhzh, yfje, yf, wfje) "
                                    "SELECT ghsmc, lxr, dh, yhzh, ?, ?, ? FROM ghsxx WHERE ghsmc=? "
                                    "ON CONFLICT (ghs) DO UPDATE SET yfje=yfje+excluded.yfje, yf=yf+excluded.yf, "
                                    "wfje=wfje+excluded.wfje");
    account.insert(total, paid, total - paid, supplier);
    const QDateTime now = Clock::now();
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    // Must stay identical to the text in putBack, which finds the row by it.
    log.insert(momentText(now).toStdString(), dateText(now.date()).toStdString(), czy,
               "采购入库，数量：" + std::to_string(lines.size()) + "，入库单号：" + rkid);
    // The commit belongs to the timed work, as the caller stops its timer only after this function
    // returns.
    raw.exec("COMMIT");
}

void receiptSave(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    const Shop s = pickShop(db);
    // Fewer lines would make the times incomparable with the label and target of the result row.
    if (s.goods.size() < static_cast<size_t>(ReceiptLines) || s.supplier.isEmpty()) {
        printNote("receipt save: the shop has too few goods or no supplier");
        return;
    }
    const QDate day = Clock::today();
    const std::string dayText = dateText(day).toStdString();
    const QString pc = LoadComputerName();
    const Currency paid = Currency::fromInt(100);

    std::vector<double> program, replay;
    // Reset once ahead of the loop and read after it, so the reported peak covers the program's
    // saves, the replays and the untimed steps between them.
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        // Through the program.
        PurchaseReceipt r{NextDocumentNumber(db, series::Receipt, day),
                          NextDocumentNumber(db, series::Payment, day),
                          day,
                          s.supplier,
                          purchasetexts::OnAccount,
                          paid,
                          QString(),
                          pc};
        // The lines must be stored under the same number and computer name that the receipt
        // carries, since the pending key is built from both.
        enterLines(raw, s, r.rkid.toStdString(), PendingKey(r.rkid, pc).toStdString());
        // Comes after enterLines, whose commit would otherwise leave its pages in the log. It also
        // has to run outside a transaction.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        const SavedReceipt saved = SavePurchaseReceipt(db, r, texts::Administrator);
        program.push_back(t.nsecsElapsed() / 1e6);
        // Uses the numbers the save returned, not those put into the request, so the rows removed
        // are the ones it wrote.
        putBack(raw, s, saved.rkid.toStdString(), saved.fkid.toStdString());

        // The same work on the sqlite3 C API.
        const std::string rkid = NextDocumentNumber(db, series::Receipt, day).toStdString();
        // Drawn after the program's save has been put back and before the timer restarts, so the
        // replay starts from the same state and numbering is not part of its time.
        const std::string fkid = NextDocumentNumber(db, series::Payment, day).toStdString();
        const std::string key = PendingKey(QString::fromStdString(rkid), pc).toStdString();
        enterLines(raw, s, rkid, key);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawSave(raw, s, rkid, fkid, key, dayText, paid.raw());
        replay.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw, s, rkid, fkid);
    }
    const double peak = peakResidentMiB();
    printRow("purchase receipt: save of 50 lines, part paid, committed durably", median(program), median(replay),
             "<= 1.3x raw", peak);
}

// ---------------------------------------------------------------- receipt deletion

// A receipt of the shop's 50 lines saved through the program (untimed); returns its number.
QString savedReceipt(const QSqlDatabase &db, SqliteFile &raw, const Shop &s, const QDate &day, const QString &pc)
{
    PurchaseReceipt r{NextDocumentNumber(db, series::Receipt, day),
                      NextDocumentNumber(db, series::Payment, day),
                      day,
                      s.supplier,
                      purchasetexts::OnAccount,
                      Currency::fromInt(100),
                      QString(),
                      pc};
    enterLines(raw, s, r.rkid.toStdString(), PendingKey(r.rkid, pc).toStdString());
    // The payment number is dropped because the deletion removes payments by receipt number.
    return SavePurchaseReceipt(db, r, texts::Administrator).rkid;
}

// The deletion's statements on the sqlite3 C API, in the order the program runs them.
void rawDelete(SqliteFile &raw, const std::string &rkid)
{
    raw.exec("BEGIN");
    std::string ghs;
    // Read from the header up front, as the account is lowered by these amounts later. If no
    // header is found they stay 0 and the name stays empty.
    std::int64_t yfje = 0, yf = 0, wfje = 0;
    {
        Statement h = raw.prepare("SELECT rkid, coalesce(ghs,''), yfje, yf, wfje FROM rkd WHERE rkid=?");
        h.bind(1, rkid);
        if (h.step()) {
            ghs = h.columnText(1);
            yfje = h.columnInt(2);
            yf = h.columnInt(3);
            wfje = h.columnInt(4);
        }
    }
    struct Line {
        std::string spid;
        std::int64_t sl, zje;
    };
    std::vector<Line> lines;
    {
        // A date in rkrq marks a saved line; lines still pending under the same number are left
        // out here and in the delete further down.
        Statement st =
            raw.prepare("SELECT spid, sl, zje FROM rkinfo WHERE rkid=? AND coalesce(rkinfo.rkrq,'')<>'' ORDER BY id");
        st.bind(1, rkid);
        while (st.step())
            lines.push_back({st.columnText(0), st.columnInt(1), st.columnInt(2)});
    }
    // Removes the entries of one goods item on this receipt at once, so a second line with the
    // same goods would find nothing left to delete.
    Statement ledger = raw.prepare("DELETE FROM spzhd WHERE djh=? AND spid=?");
    Statement stock = raw.prepare("UPDATE sprkinfo SET rksl=rksl-? WHERE spid=?");
    Statement read = raw.prepare("SELECT kcsl, cbj FROM kcxx WHERE bh=?");
    Statement lower = raw.prepare("UPDATE kcxx SET kcsl=kcsl-?, cbj=? WHERE bh=?");
    for (const Line &l : lines) {
        ledger.insert(rkid, l.spid);
        stock.insert(l.sl, l.spid);
        read.bind(1, l.spid);
        // Goods no longer in kcxx have no quantity or cost to correct, but their ledger rows and
        // stock record were already handled above. The reset is needed before the statement can be
        // bound for the next line.
        if (!read.step()) {
            read.reset();
            continue;
        }
        const std::int64_t q = read.columnInt(0);
        const std::int64_t c = read.columnInt(1);
        read.reset();
        // Worked out from the quantity that still includes this line, so it has to come before the
        // update that lowers kcsl.
        const std::int64_t cost =
            CostAfterReceiptLineRemoved(q, Currency::fromRaw(c), l.sl, Currency::fromRaw(l.zje)).raw();
        lower.insert(l.sl, cost, l.spid);
    }
    Statement lines2 = raw.prepare("DELETE FROM rkinfo WHERE rkid=? AND coalesce(rkinfo.rkrq,'')<>''");
    lines2.insert(rkid);
    Statement pays = raw.prepare("DELETE FROM ghsyfkinfo WHERE rkid=?");
    pays.insert(rkid);
    // Subtracts what the save's upsert added. The account row stays even when its amounts fall to
    // 0, so putBack has to delete it if the supplier had none before.
    Statement account = raw.prepare("UPDATE ghsyfyt SET yfje=yfje-?, yf=yf-?, wfje=wfje-? WHERE ghs=?");
    account.insert(yfje, yf, wfje, ghs);
    const QDateTime now = Clock::now();
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(momentText(now).toStdString(), dateText(now.date()).toStdString(), texts::Administrator.toStdString(),
               "删除采购入库单，删除的入库单号：" + rkid);
    Statement header = raw.prepare("DELETE FROM rkd WHERE rkid=?");
    header.insert(rkid);
    raw.exec("COMMIT");
}

// After a save and its deletion: goods, stock records, account and the two log rows as they were.
void putBackDeleted(SqliteFile &raw, const Shop &s, const std::string &rkid, std::int64_t lastLog)
{
    // The receipt's own rows are already gone, so what counts here is the reset of goods, stock
    // records and account. The payments went with the deletion, hence the empty payment number.
    putBack(raw, s, rkid, std::string());
    // lastLog was read before the save, so this catches the log rows of both the save and the
    // deletion, whatever their text. It relies on nothing else writing to the log meanwhile.
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE id>?");
    log.insert(lastLog);
}

void receiptDeletion(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    const Shop s = pickShop(db);
    if (s.goods.size() < static_cast<size_t>(ReceiptLines) || s.supplier.isEmpty()) {
        printNote("receipt deletion: the shop has too few goods or no supplier");
        return;
    }
    const QDate day = Clock::today();
    const QString pc = LoadComputerName();
    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        // Read before the save so that its log row counts as new. One value serves both halves of
        // a run, because the first put-back returns the log to this id; an empty log gives 0.
        const std::int64_t lastLog = raw.scalar("SELECT coalesce(max(id),0) FROM rzinfo");
        const QString rkid = savedReceipt(db, raw, s, day, pc);
        // Moves the pages of the untimed save out of the log, so the deletion does not start
        // behind them.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        DeletePurchaseReceipt(db, rkid, texts::Administrator);
        program.push_back(t.nsecsElapsed() / 1e6);
        putBackDeleted(raw, s, rkid.toStdString(), lastLog);

        const QString again = savedReceipt(db, raw, s, day, pc);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawDelete(raw, again.toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        putBackDeleted(raw, s, again.toStdString(), lastLog);
    }
    const double peak = peakResidentMiB();
    printRow("purchase receipt: deletion of 50 lines with its reversal, committed durably", median(program),
             median(replay), "<= 1.3x raw", peak);
}

// ---------------------------------------------------------------- first pages

// Reads every row and column of a statement, binding one text when given.
void readAll(SqliteFile &raw, const std::string &sql, const std::string &bound = {})
{
    Statement st = raw.prepare(sql);
    // An empty text counts as no parameter. In a shop without receipts the placeholder therefore
    // stays NULL, rkid=? matches nothing, and the query returns no rows.
    if (!bound.empty())
        st.bind(1, bound);
    // Taken from the prepared statement, so any select works. Each value is fetched as text
    // because stepping alone would leave the columns unread.
    const int columns = sqlite3_column_count(st.handle());
    while (st.step())
        for (int c = 0; c < columns; ++c)
            (void)st.columnText(c);
}

// Newest means the highest number in text order, the same order the list queries below use, so
// this is the first row of those lists. Empty when there are no receipts.
std::string newestReceipt(SqliteFile &raw)
{
    Statement st = raw.prepare("SELECT rkid FROM rkd ORDER BY rkid DESC LIMIT 1");
    return st.step() ? st.columnText(0) : std::string();
}

// Times construction, show and one round of event processing. Work a window put off to a later
// timer would not be counted.
template <class W> double openWindow(int runs, double *peak)
{
    std::vector<double> times;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<W>();
        w->show();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        // The window is destroyed and its remaining events handled after the time is taken, so
        // closing costs nothing in the result and leaves nothing over for the next run.
        w.reset();
        QApplication::processEvents();
    }
    *peak = peakResidentMiB();
    return median(times);
}

void firstPages(SqliteFile &raw, int runs)
{
    const std::int64_t receipts = raw.scalar("SELECT count(*) FROM rkd");
    const std::string first = newestReceipt(raw);
    double peak = 0;

    double program = openWindow<Tfrmcgrk_manage>(runs, &peak);
    // The lambda captures the number by reference, which is fine as medianMs finishes before first
    // goes out of scope.
    Timing direct = medianMs(runs, [&] {
        readAll(raw, "SELECT * FROM rkd ORDER BY rkid DESC");
        readAll(raw, "SELECT * FROM rkinfo WHERE rkid=? AND coalesce(rkinfo.rkrq,'')<>'' ORDER BY id", first);
    });
    printRow("receipt manager: open on " + std::to_string(receipts) + " receipts with the newest one's lines", program,
             direct, "< 200 ms", peak);

    program = openWindow<Tfrmghsyfk>(runs, &peak);
    direct = medianMs(runs, [&] {
        readAll(raw, "SELECT * FROM rkd ORDER BY rkid DESC");
        readAll(raw, "SELECT * FROM ghsyfkinfo WHERE rkid=? ORDER BY id", first);
    });
    printRow("supplier payables: open on " + std::to_string(receipts) + " receipts with the newest one's payments",
             program, direct, "< 200 ms", peak);

    // Only the statement's text is used, wrapped in a count for the label and then read as it
    // stands. Nothing is bound, so a parameter added to it would count as NULL here.
    const criteria::SqlText alert = StockAlertStatement();
    const std::int64_t alerting = raw.scalar("SELECT count(*) FROM (" + alert.sql.toStdString() + ")");
    program = openWindow<Tfrmspzl_alert>(runs, &peak);
    direct = medianMs(runs, [&] { readAll(raw, alert.sql.toStdString()); });
    printRow("stock alert: open (" + std::to_string(alerting) + " goods at a limit)", program, direct, "< 200 ms",
             peak);

    const criteria::SqlText stats = StockStatisticsStatement();
    // Needed just for the label, and counted outside the timed part.
    const std::int64_t received = raw.scalar("SELECT count(*) FROM sprkinfo");
    program = openWindow<Tfrmkctj>(runs, &peak);
    // The two value lists come before the statistics. They must follow the window's own queries if
    // those change, or the comparison stops being like for like.
    direct = medianMs(runs, [&] {
        readAll(raw, "SELECT ggmc FROM ggdw ORDER BY rowid");
        readAll(raw, "SELECT lb_name FROM splb WHERE lb_name<>'所有类别' ORDER BY rowid");
        readAll(raw, stats.sql.toStdString());
    });
    printRow("stock statistics: open (" + std::to_string(received) + " received goods)", program, direct, "< 200 ms",
             peak);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes first because the folder and the number of runs are taken from it.
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;

    BenchShop shop(folder);
    TDM &dm = shop.dm();
    // A second connection to the database file the program has open. SQLite allows one writer at a
    // time, so each raw transaction must be committed before the program saves or deletes, and the
    // other way round.
    SqliteFile raw(shopMainFile(folder).toStdString());
    matchProgramDurability(raw);

    // Saves and deletions put their rows back, so the windows opened last meet the same receipts
    // and stock as a fresh shop would show.
    receiptSave(dm.ADOC1(), raw, runs);
    receiptDeletion(dm.ADOC1(), raw, runs);
    firstPages(raw, runs);

    return 0;
}
