// The sales counter on the generated shop.
//
// Member look-up: the counter view's lookup box (Enter) by card number, by
// pinyin initials and by a part of the name, and the Home key's walk-in
// card, each until the panel, the member's bills and the newest bill's lines
// are shown; against the same statements on the sqlite3 C API reading the
// same rows.
//
// Adding a line: the consumption form's goods box (Enter) with a goods
// number, committed durably and the form's lines read again, against the
// same look-ups, insert and re-read on the C API.
//
// Saving a sale of 10 lines, directly and through the checkout: the
// program's save on the lines the form leaves, committed durably, against its
// statements replayed on the C API in one transaction. Each save is taken back
// afterwards (untimed), so every run sells from the same shop.
//
// The receipt: the sale's text receipt laid out and written to the port
// (a file standing in for it), against reading the settings row and writing
// the same bytes.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/counter/billedit.h"
#include "core/counter/consumption.h"
#include "core/counter/countcarduse.h"
#include "core/counter/countermember.h"
#include "core/counter/memberreturn.h"
#include "core/counter/saleline.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/receipt.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"
#include "gui/app/main.h"
#include "gui/app/subsystems.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/mainviews.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::counter;

// In the benchmark's namespace, so that its Statement is the C API's, not the counter's.
namespace zv::bench
{
namespace
{

// Limits how many goods pickGoods takes and is the least main accepts. The row titles say 10 in
// plain text, so a change here needs them changed too.
constexpr int SaleLines = 10;

std::string text(const QString &s)
{
    return s.toStdString();
}

// What a look-up shows: the member row, then the bills and the newest bill's
// lines, on the C API. where: the member's condition; empty hykh: not found.
std::string rawMemberRow(SqliteFile &db, const std::string &where, const std::string &value)
{
    // The condition becomes part of the statement, so it must be fixed SQL with one parameter.
    // With several matches the lowest id wins.
    Statement m = db.prepare("SELECT * FROM hyxx WHERE " + where + " ORDER BY id LIMIT 1");
    m.bind(1, value);
    std::string hykh;
    if (m.step()) {
        // Each column is read, because the panel's look-up loads the whole row; hykh is recognised
        // by its name, as SELECT * promises no position to this code.
        const int n = sqlite3_column_count(m.handle());
        for (int c = 0; c < n; ++c) {
            const std::string v = m.columnText(c);
            if (std::string(sqlite3_column_name(m.handle(), c)) == "hykh")
                hykh = v;
        }
    }
    m.reset();
    return hykh;
}

void rawBillsAndLines(SqliteFile &db, const std::string &hykh)
{
    // The bills list is keyed: it reads the first 10,001 keys (to know whether
    // there are more; the rest come beside the window) and a block of 256
    // rows by them, the newest first.
    Statement keys = db.prepare("SELECT id FROM xfxx WHERE hykh=? ORDER BY id DESC LIMIT 10001");
    // Keys come newest first, so first.front() is the id of the newest bill; the code below relies
    // on that.
    keys.bind(1, hykh);
    std::vector<std::int64_t> first;
    while (keys.step())
        first.push_back(keys.columnInt(0));
    keys.reset();
    // A member without bills has no block of rows and no newest bill to read.
    if (first.empty())
        return;
    // One parameter for each key, since a list cannot be bound as one value: three bills give
    // ?,?,? and 300 bills give 256 marks.
    const size_t shown = std::min<size_t>(first.size(), 256);
    std::string marks;
    for (size_t i = 0; i < shown; ++i)
        marks += i ? ",?" : "?";
    Statement bills = db.prepare("SELECT * FROM xfxx WHERE id IN (" + marks + ")");
    for (size_t i = 0; i < shown; ++i)
        bills.bind(static_cast<int>(i) + 1, first[i]);
    // The statement with IN has no ORDER BY, so the newest bill is recognised by its id and not by
    // coming first.
    std::string newest;
    sqlite3_stmt *h = bills.handle();
    const int n = sqlite3_column_count(h);
    // The positions are looked up once before the rows are read, instead of comparing names for
    // each row.
    int xfid = -1;
    int id = -1;
    for (int c = 0; c < n; ++c) {
        const std::string name = sqlite3_column_name(h, c);
        if (name == "xfid")
            xfid = c;
        else if (name == "id")
            id = c;
    }
    while (bills.step()) {
        // Values are fetched by their stored type: integers without a detour through text, NULL
        // not at all, the rest as text.
        for (int c = 0; c < n; ++c)
            if (sqlite3_column_type(h, c) == SQLITE_INTEGER)
                (void)sqlite3_column_int64(h, c);
            else if (sqlite3_column_type(h, c) != SQLITE_NULL)
                (void)bills.columnText(c);
        if (bills.columnInt(id) == first.front())
            newest = bills.columnText(xfid);
    }
    bills.reset();
    // Without a bill number there are no lines to look for.
    if (newest.empty())
        return;
    // A left join, so that a line whose lbid matches no splb row still appears.
    Statement lines = db.prepare("SELECT xfsp.*, splb.lb_name FROM xfsp LEFT JOIN splb ON xfsp.lbid=splb.id "
                                 "WHERE xfsp.xfid=? ORDER BY xfsp.id");
    lines.bind(1, newest);
    lines.readRows();
}

// kind says how far the search goes: 0 tries the card number alone, 1 also the pinyin initials, 2
// also a part of the name. The earlier tries that miss are run as well, because the counter pays
// for them before it reaches the one that hits.
void rawLookup(SqliteFile &db, const std::string &typed, int kind)
{
    // The counter's order: card number, else pinyin initials, else a part of the name.
    std::string hykh = rawMemberRow(db, "hykh=?", typed);
    if (hykh.empty() && kind >= 1)
        hykh = rawMemberRow(db, "pyjm=?", typed);
    if (hykh.empty() && kind >= 2)
        hykh = rawMemberRow(db, "hyxm LIKE ? ESCAPE '\\'", "%" + typed + "%");
    if (!hykh.empty())
        rawBillsAndLines(db, hykh);
}

// One article of the sale with its quantities from sprkinfo (rksl, xfsl) and kcxx (kcsl).
// pickGoods fills in the number alone; takeSnapshot reads the quantities into its own copy.
struct GoodsItem {
    std::string spid;
    std::int64_t rksl = 0, xfsl = 0, kcsl = 0;
};

// The member columns that putBack writes back. The level hykjb is among them, so a level changed
// by an operation is undone too.
struct MemberState {
    std::int64_t knye_cs = 0, hyjf = 0, ljxf = 0, xfcs = 0, ljxftoxj = 0;
    std::string hykjb;
};

// What a sale changes, read before it and put back after it (untimed).
struct Snapshot {
    MemberState member;
    std::vector<GoodsItem> goods;
    // Despite its name this is the highest id in hyjfinfo, not a number of rows; putBack deletes
    // what lies above it.
    std::int64_t pointsRows = 0;
};

// Must be called before the operation it is meant to undo. An empty goods list is allowed and
// leaves the stock out, as for a count card. An article without a row in both stock tables keeps
// zeros.
Snapshot takeSnapshot(SqliteFile &db, const std::string &hykh, const std::vector<GoodsItem> &goods)
{
    Snapshot s;
    Statement m = db.prepare("SELECT knye_cs, hyjf, ljxf, xfcs, ljxftoxj, hykjb FROM hyxx WHERE hykh=?");
    m.bind(1, hykh);
    if (m.step())
        s.member = {m.columnInt(0), m.columnInt(1), m.columnInt(2), m.columnInt(3), m.columnInt(4), m.columnText(5)};
    m.reset();
    Statement g = db.prepare("SELECT s.rksl, s.xfsl, k.kcsl FROM sprkinfo s JOIN kcxx k ON k.bh=s.spid WHERE s.spid=?");
    // Taken by value: the caller's list stays as it is and the quantities go into the copy.
    for (GoodsItem item : goods) {
        g.bind(1, item.spid);
        if (g.step()) {
            item.rksl = g.columnInt(0);
            item.xfsl = g.columnInt(1);
            item.kcsl = g.columnInt(2);
        }
        g.reset();
        s.goods.push_back(item);
    }
    s.pointsRows = db.scalar("SELECT coalesce(max(id), 0) FROM hyjfinfo");
    return s;
}

// Writes the old values themselves, not differences, so the same code undoes a sale, a return, a
// re-pointing or a deletion. xfid names the bill to remove; if the operation has already deleted
// it, the two deletions find nothing and the rest still applies.
void putBack(SqliteFile &db, const Snapshot &s, const std::string &hykh, const std::string &xfid)
{
    db.exec("BEGIN");
    for (const char *sql : {"DELETE FROM xfsp WHERE xfid=?", "DELETE FROM xfxx WHERE xfid=?"}) {
        Statement st = db.prepare(sql);
        st.insert(xfid);
    }
    // Takes back each points row added since the snapshot, for instance both that of a sale and
    // that of its deletion.
    Statement points = db.prepare("DELETE FROM hyjfinfo WHERE id>?");
    points.insert(s.pointsRows);
    Statement m = db.prepare("UPDATE hyxx SET knye_cs=?, hyjf=?, ljxf=?, xfcs=?, ljxftoxj=?, hykjb=? WHERE hykh=?");
    m.insert(s.member.knye_cs, s.member.hyjf, s.member.ljxf, s.member.xfcs, s.member.ljxftoxj, s.member.hykjb, hykh);
    Statement received = db.prepare("UPDATE sprkinfo SET rksl=?, xfsl=? WHERE spid=?");
    Statement stock = db.prepare("UPDATE kcxx SET kcsl=? WHERE bh=?");
    for (const GoodsItem &g : s.goods) {
        received.insert(g.rksl, g.xfsl, g.spid);
        stock.insert(g.kcsl, g.spid);
    }
    // Empties the whole table of pending lines, not just those of one key, so that the next run's
    // stock check finds nothing waiting.
    db.exec("DELETE FROM tempxfsp");
    db.exec("COMMIT");
}

// A line as the C API prices it: r4 of the exact products (zk in 1/10000).
struct RawLine {
    // Money is in ten-thousandths of a yuan and zk in ten-thousandths too, so 8500 means 0.85. sl
    // is a plain count, and points sdjf are again in ten-thousandths.
    std::string spid, spmc;
    std::int64_t dj = 0, sl = 1, zk = 0, zhdj = 0, hjje = 0, sdjf = 0;
};

// Rounds half away from zero: the doubled quotient is moved one further from zero and halved. For
// 10/4 it is 5, then 6, then 3; for 9/4 it is 4, then 5, then 2; for -10/4 it is -5, then -6, then
// -3. The denominator must not be zero. 128 bits leave room for the product of price, discount and
// quantity.
std::int64_t r4(__int128 numerator, __int128 denominator)
{
    const __int128 twice = numerator * 2 / denominator;
    return static_cast<std::int64_t>((twice + (twice >= 0 ? 1 : -1)) / 2);
}

// The goods box's Enter on the C API: the goods by number, the pending
// quantity of it, the insert and the bill's total, committed; then the
// form's lines read again.
void rawAddLine(SqliteFile &db, const std::string &key, const std::string &code, std::int64_t zk, std::int64_t standard)
{
    // The checks and the insert share one transaction, so the quantity found waiting cannot change
    // before the line is written.
    db.exec("BEGIN");
    Statement g = db.prepare("SELECT s.spid, s.spmc, s.sptm, s.rksl, k.sj, k.zdsj FROM sprkinfo s JOIN kcxx k ON "
                             "k.bh=s.spid WHERE s.spid=? ORDER BY s.id LIMIT 1");
    g.bind(1, code);
    RawLine l;
    std::int64_t rksl = 0;
    if (g.step()) {
        l.spid = g.columnText(0);
        l.spmc = g.columnText(1);
        (void)g.columnText(2);
        rksl = g.columnInt(3);
        l.dj = g.columnInt(4);
        (void)g.columnInt(5);
    }
    g.reset();
    // Sums the waiting quantity over all pending bills, not just this key, since they draw on the
    // same stock.
    Statement pending = db.prepare("SELECT coalesce(sum(sl),0) FROM tempxfsp WHERE spid=?");
    pending.bind(1, l.spid);
    const std::int64_t waiting = pending.step() ? pending.columnInt(0) : 0;
    pending.reset();
    // One more piece must still fit: with 5 in rksl and 4 waiting the line is added, with 5
    // waiting it is not. An unknown number leaves rksl at 0 and adds nothing; the transaction is
    // then committed without a row.
    if (rksl > 0 && waiting + 1 <= rksl) {
        l.zk = zk;
        // A price of 123456 at 8500 gives 104937.6, rounded to 104938.
        l.zhdj = r4(static_cast<__int128>(l.dj) * zk, 10000);
        // Taken from the exact product and not from the rounded unit price. Three pieces at 123456
        // and 8500 come to 314812.8, so 314813, while three times 104938 would be 314814.
        l.hjje = r4(static_cast<__int128>(l.dj) * zk * l.sl, 10000);
        // The check on standard keeps r4 from dividing by zero; a standard of 0 means no points.
        // With 100000 at a zk of 10000 and a standard of 10000 the line earns 100000, which is ten
        // points.
        l.sdjf = standard > 0 ? r4(static_cast<__int128>(l.dj) * zk * l.sl, standard) : 0;
        Statement ins = db.prepare("INSERT INTO tempxfsp (spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz,xfid_bak) "
                                   "VALUES (?,?,?,?,?,?,?,?,'',?)");
        ins.insert(l.spid, l.spmc, l.dj, l.sl, l.zk, l.zhdj, l.hjje, l.sdjf, key);
        // The total is read and dropped; it stands for the sum that adding a line brings up to
        // date.
        Statement total = db.prepare("SELECT coalesce(sum(hjje),0) FROM tempxfsp WHERE xfid_bak=?");
        total.bind(1, key);
        (void)total.step();
        total.reset();
    }
    db.exec("COMMIT");
    // Read after the commit, as the form shows its lines again once the new one is stored.
    Statement lines = db.prepare("SELECT * FROM tempxfsp WHERE xfid_bak=? ORDER BY id");
    lines.bind(1, key);
    lines.readRows();
}

// The save's statements on the C API in the program's order, one transaction.
// checkout: the due with two decimals paid in cash; else the amount received
// (the due) paid from the card as far as it holds.
void rawSave(SqliteFile &db, const std::string &key, const std::string &xfid, const std::string &hykh,
             const std::string &czy, const std::string &moment, const std::string &standard, bool checkout,
             const std::string &finalKey)
{
    // From here to COMMIT is one transaction, so the sale, the stock, the member and the emptied
    // pending lines are stored together or not at all.
    db.exec("BEGIN");
    std::vector<RawLine> lines;
    {
        // The lines are taken into memory first: the loop over them runs later, once the amounts
        // to be paid are known.
        Statement st =
            db.prepare("SELECT id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz FROM tempxfsp WHERE xfid_bak=? ORDER BY id");
        st.bind(1, key);
        while (st.step()) {
            RawLine l;
            l.spid = st.columnText(1);
            l.spmc = st.columnText(2);
            l.dj = st.columnInt(3);
            l.sl = st.columnInt(4);
            l.zk = st.columnInt(5);
            l.zhdj = st.columnInt(6);
            l.hjje = st.columnInt(7);
            l.sdjf = st.columnInt(8);
            (void)st.columnText(9);
            lines.push_back(l);
        }
        st.reset();
    }
    std::int64_t balance = 0;
    std::string hyklx, czjcyhms;
    {
        // The whole row is read column by column, though just three values are used afterwards, to
        // match a full load of the member.
        Statement m = db.prepare("SELECT * FROM hyxx WHERE hykh=?");
        m.bind(1, hykh);
        if (m.step()) {
            const int n = sqlite3_column_count(m.handle());
            for (int c = 0; c < n; ++c) {
                const std::string name = sqlite3_column_name(m.handle(), c);
                const std::string v = m.columnText(c);
                if (name == "knye_cs")
                    balance = m.columnInt(c);
                else if (name == "hyklx")
                    hyklx = v;
                else if (name == "czjcyhms")
                    czjcyhms = v;
            }
        }
        m.reset();
    }
    {
        // The check whether the number is taken is run for its cost; its answer is not used here.
        Statement taken = db.prepare("SELECT count(*) FROM xfxx WHERE xfid=?");
        taken.bind(1, xfid);
        (void)taken.step();
        taken.reset();
    }
    std::int64_t due = 0, points = 0;
    for (const RawLine &l : lines)
        due += l.hjje;
    // The checkout rounds the due to two decimals: 1234567 becomes 12346 hundredths and then
    // 1234600. A direct save keeps the exact due.
    const std::int64_t amount = checkout ? r4(static_cast<__int128>(due), 100) * 100 : due;
    const bool storedValue = hyklx == "储值卡" && !checkout;
    // The card pays up to its balance and a negative balance counts as none. With 300000 due and
    // 120000 on the card, 120000 comes from the card and 180000 is cash.
    const std::int64_t card = storedValue ? std::min(amount, std::max<std::int64_t>(balance, 0)) : 0;
    const std::int64_t cash = amount - card;
    // The statements are prepared once and run again for each line, so the loop pays for the
    // writes and not for the parsing.
    Statement received = db.prepare("UPDATE sprkinfo SET rksl=rksl-?, xfsl=xfsl+? WHERE spid=?");
    Statement stock = db.prepare("UPDATE kcxx SET kcsl=kcsl-? WHERE bh=?");
    Statement line =
        db.prepare("INSERT INTO xfsp (xfid,xfrq,hykh,spid,spmc,lbid,dj,sl,zk,zhdj,hjje,mxbz,sdjf,xfid_bak) "
                   "VALUES (?,?,?,?,?,coalesce((SELECT lbid FROM kcxx WHERE bh=?),-1),?,?,?,?,?,'',?,?)");
    for (const RawLine &l : lines) {
        received.insert(l.sl, l.sl, l.spid);
        stock.insert(l.sl, l.spid);
        // l.spid is passed twice: first as the line's own column, then for the inner select that
        // finds lbid. That select's fallback of -1 covers goods without a category.
        line.insert(xfid, moment, hykh, l.spid, l.spmc, l.spid, l.dj, l.sl, l.zk, l.zhdj, l.hjje, l.sdjf, finalKey);
        points += l.sdjf;
    }
    Statement header = db.prepare(
        "INSERT INTO xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    // A part that plays no role is stored as NULL, not as 0. A card that covers the whole amount
    // leaves no cash part, and a sale without payment from the card leaves no card part.
    const std::optional<std::int64_t> cashPart = card < amount ? std::optional<std::int64_t>(cash) : std::nullopt;
    const std::optional<std::int64_t> cardPart = storedValue ? std::optional<std::int64_t>(card) : std::nullopt;
    header.insert(xfid, hykh, amount, checkout ? amount : due, points, moment, czy, "", standard, cashPart, cardPart);
    Statement member = db.prepare("UPDATE hyxx SET knye_cs=knye_cs-?, hyjf=hyjf+?, xfcs=xfcs+1, ljxf=ljxf+?, "
                                  "ljxftoxj=ljxftoxj+? WHERE hykh=?");
    // Balance and points move by the card's part and the lines' points; the whole amount goes into
    // ljxf and ljxftoxj, however it was paid.
    member.insert(card, points, amount, amount, hykh);
    // A sale that earns no points leaves no row in hyjfinfo.
    if (points > 0) {
        Statement log =
            db.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
        log.insert(moment, "增加积分", points, hykh, czy, "会员消费，消费单号：" + xfid);
    }
    // Read after the update, so that the level is looked up with the new points and not with those
    // from before the sale.
    Statement again = db.prepare("SELECT knye_cs,hyjf,ljxf,xfcs,ljxftoxj,hykjb,czjcyhms,zdsj FROM hyxx WHERE hykh=?");
    again.bind(1, hykh);
    std::int64_t zdsj = 0, hyjf = 0;
    if (again.step()) {
        hyjf = again.columnInt(1);
        zdsj = again.columnInt(7);
    }
    again.reset();
    // The level table is consulted when the member's zdsj is not 0.
    if (zdsj != 0) {
        // The lower bound belongs to the range and the upper one does not, so points equal to
        // sjjf2 fall into the next range. The points are bound twice for that reason.
        Statement level = db.prepare("SELECT hyjb FROM hyjb WHERE sjjf1<=? AND ?<sjjf2 ORDER BY id LIMIT 1");
        level.bind(1, hyjf);
        level.bind(2, hyjf);
        (void)level.step();
        level.reset();
    }
    {
        // The offer named in the member row that was read at the start of the transaction, before
        // the update.
        Statement offer = db.prepare(
            "SELECT id, yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs FROM czjcset WHERE yhmc=? ORDER BY id");
        offer.bind(1, czjcyhms);
        offer.readRows();
    }
    // Comes after the lines were copied into xfsp, in the same transaction, so they are in one
    // table or the other and not lost between them.
    Statement clear = db.prepare("DELETE FROM tempxfsp WHERE xfid_bak=?");
    clear.insert(key);
    again.bind(1, hykh);
    (void)again.step();
    again.reset();
    db.exec("COMMIT");
}

// The member row read whole, as the program's LoadMember reads it.
struct WholeMember {
    std::int64_t knye_cs = 0, hyjf = 0, zdsj = 0;
    std::string hyklx, czjcyhms;
};
// Goes through each column as text and keeps a few as numbers, found by name. A card that does not
// exist gives zeros and empty strings. The callers below drop the result and want the cost of the
// read.
WholeMember rawLoadMember(SqliteFile &db, const std::string &hykh)
{
    WholeMember out;
    Statement m = db.prepare("SELECT * FROM hyxx WHERE hykh=?");
    m.bind(1, hykh);
    if (m.step()) {
        const int n = sqlite3_column_count(m.handle());
        for (int c = 0; c < n; ++c) {
            const std::string name = sqlite3_column_name(m.handle(), c);
            const std::string v = m.columnText(c);
            if (name == "knye_cs")
                out.knye_cs = m.columnInt(c);
            else if (name == "hyjf")
                out.hyjf = m.columnInt(c);
            else if (name == "zdsj")
                out.zdsj = m.columnInt(c);
            else if (name == "hyklx")
                out.hyklx = v;
            else if (name == "czjcyhms")
                out.czjcyhms = v;
        }
    }
    m.reset();
    return out;
}

// Pays for the check that the number is free without using the answer; the callers pass a number
// just drawn with NextDocumentNumber.
void rawNumberFree(SqliteFile &db, const std::string &xfid)
{
    Statement taken = db.prepare("SELECT count(*) FROM xfxx WHERE xfid=?");
    taken.bind(1, xfid);
    (void)taken.step();
    taken.reset();
}

// points carries its own sign, and kind must agree with it: 增加积分 for a gain, 减少积分 with a negative
// number for a loss. Nothing here checks the two against each other.
void rawPointsRow(SqliteFile &db, const std::string &moment, const char *kind, std::int64_t points,
                  const std::string &hykh, const std::string &czy, const std::string &remark)
{
    Statement log = db.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    log.insert(moment, kind, points, hykh, czy, remark);
}

// A member return of the pending lines on the C API, refunded to the card.
void rawReturn(SqliteFile &db, const std::string &key, const std::string &xfid, const std::string &hykh,
               const std::string &czy, const std::string &moment, const std::string &standard, std::int64_t refund,
               const std::string &savedKey)
{
    db.exec("BEGIN");
    // Pending lines hold positive quantities, for a return as for a sale; the signs are turned
    // when they are written to the bill.
    std::vector<RawLine> lines;
    {
        Statement st =
            db.prepare("SELECT id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz FROM tempxfsp WHERE xfid_bak=? ORDER BY id");
        st.bind(1, key);
        while (st.step()) {
            RawLine l;
            l.spid = st.columnText(1);
            l.spmc = st.columnText(2);
            l.dj = st.columnInt(3);
            l.sl = st.columnInt(4);
            l.zk = st.columnInt(5);
            l.zhdj = st.columnInt(6);
            l.hjje = st.columnInt(7);
            l.sdjf = st.columnInt(8);
            (void)st.columnText(9);
            lines.push_back(l);
        }
        st.reset();
    }
    (void)rawLoadMember(db, hykh);
    rawNumberFree(db, xfid);
    // The reverse of a sale's two stock updates: the returned pieces go back into rksl and kcsl
    // and leave xfsl.
    Statement received = db.prepare("UPDATE sprkinfo SET rksl=rksl+?, xfsl=xfsl-? WHERE spid=?");
    Statement stock = db.prepare("UPDATE kcxx SET kcsl=kcsl+? WHERE bh=?");
    Statement line =
        db.prepare("INSERT INTO xfsp (xfid,xfrq,hykh,spid,spmc,lbid,dj,sl,zk,zhdj,hjje,mxbz,sdjf,xfid_bak) "
                   "VALUES (?,?,?,?,?,coalesce((SELECT lbid FROM kcxx WHERE bh=?),-1),?,?,?,?,?,'',?,?)");
    std::int64_t due = 0, points = 0;
    for (const RawLine &l : lines) {
        received.insert(l.sl, l.sl, l.spid);
        stock.insert(l.sl, l.spid);
        // Quantity, amount and points go in negative while the prices keep their sign, so that
        // sums over xfsp subtract the return.
        line.insert(xfid, moment, hykh, l.spid, l.spmc, l.spid, l.dj, -l.sl, l.zk, l.zhdj, -l.hjje, -l.sdjf, savedKey);
        due += l.hjje;
        points += l.sdjf;
    }
    Statement header = db.prepare(
        "INSERT INTO xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    // xfje holds the refund and ysje the exact sum of the lines, both negative. They can differ,
    // as the refund comes in rounded: lines of 1234567 are refunded as 1234600. Nothing is paid in
    // cash, so xj is NULL.
    header.insert(xfid, hykh, -refund, -due, -points, moment, czy, "", standard, Null{}, -refund);
    Statement member =
        db.prepare("UPDATE hyxx SET hyjf=hyjf-?, xfcs=xfcs+1, ljxf=ljxf-?, knye_cs=knye_cs+? WHERE hykh=?");
    // The points go down and the refund goes onto the card, while xfcs still rises by one: the
    // return counts as a bill of its own.
    member.insert(points, refund, refund, hykh);
    // As with a sale, the log row is written when there are points, here with the negative number.
    if (points > 0)
        rawPointsRow(db, moment, "减少积分", -points, hykh, czy, "会员退货，消费单号：" + xfid);
    Statement clear = db.prepare("DELETE FROM tempxfsp WHERE xfid_bak=?");
    clear.insert(key);
    (void)rawLoadMember(db, hykh);
    db.exec("COMMIT");
}

// A count-card use of n uses at p points each on the C API.
void rawCountCardUse(SqliteFile &db, const std::string &xfid, const std::string &hykh, const std::string &czy,
                     const std::string &moment, std::int64_t n, std::int64_t p)
{
    db.exec("BEGIN");
    // The columns the use reads before and after it, as the program reads them.
    const auto readMember = [&](const char *sql) {
        // Returns the columns as integers by position, so the caller's indexes follow the order in
        // its SELECT. Each is read as text as well. A card that does not exist gives an empty
        // list.
        Statement m = db.prepare(sql);
        m.bind(1, hykh);
        std::vector<std::int64_t> values;
        if (m.step())
            for (int c = 0; c < sqlite3_column_count(m.handle()); ++c) {
                (void)m.columnText(c);
                values.push_back(m.columnInt(c));
            }
        m.reset();
        return values;
    };
    (void)readMember("SELECT hykh,hyxm,hyklx,hykjb,hyzt,dqrq,knye_cs,ljxf,hyjf,xfcs FROM hyxx WHERE hykh=?");
    rawNumberFree(db, xfid);
    // Uses and points are stored in ten-thousandths like money: one use at two points each gives
    // 10000 and 20000.
    const std::int64_t uses = n * 10000, points = n * p * 10000;
    Statement header = db.prepare(
        "INSERT INTO xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    // For a count card xfje holds the uses and not an amount of money, so due, standard, cash and
    // card part stay NULL.
    header.insert(xfid, hykh, uses, Null{}, points, moment, czy, "", Null{}, Null{}, Null{});
    Statement member = db.prepare("UPDATE hyxx SET knye_cs=knye_cs-?, hyjf=hyjf+?, xfcs=xfcs+? WHERE hykh=?");
    // xfcs gets the plain number n, while the balance falls by the scaled uses.
    member.insert(uses, points, n, hykh);
    if (points > 0)
        rawPointsRow(db, moment, "增加积分", points, hykh, czy, "消费：" + std::to_string(n) + "次");
    const std::vector<std::int64_t> after =
        readMember("SELECT knye_cs,hyjf,ljxf,xfcs,hykjb,zdsj FROM hyxx WHERE hykh=?");
    // Index 1 is hyjf and index 5 is zdsj in the SELECT above. The size test guards both, because
    // the list is empty when no member was found.
    if (after.size() == 6 && after[5] != 0) {
        Statement level = db.prepare("SELECT hyjb FROM hyjb WHERE sjjf1<=? AND ?<sjjf2 ORDER BY id LIMIT 1");
        level.bind(1, after[1]);
        level.bind(2, after[1]);
        (void)level.step();
        level.reset();
    }
    db.exec("COMMIT");
}

// A saved bill's header and lines as the edit and the deletion read them.
struct RawBill {
    // lines and lineIds run in parallel: entry i of one belongs to entry i of the other.
    std::int64_t id = 0, xfje = 0, sdjf = 0, czk = 0;
    std::vector<RawLine> lines;
    std::vector<std::int64_t> lineIds;
};
// Reads a bill in three steps: header, the member's card kind, then the lines in the order they
// were saved. If the number does not exist, id stays 0 and the lines stay empty. Kind and unused
// columns are fetched for their cost.
RawBill rawLoadBill(SqliteFile &db, const std::string &xfid, const std::string &hykh)
{
    RawBill b;
    Statement h = db.prepare("SELECT id,xfid,hykh,xfrq,ysje,xfje,sdjf,czy,bz,jf_bl,xj,czk FROM xfxx WHERE xfid=?");
    h.bind(1, xfid);
    if (h.step()) {
        b.id = h.columnInt(0);
        for (int c = 1; c < 10; ++c)
            (void)h.columnText(c);
        // The indexes follow the SELECT above: 5 is xfje, 6 is sdjf and 11 is czk. A column added
        // or moved there must be followed here.
        b.xfje = h.columnInt(5);
        b.sdjf = h.columnInt(6);
        b.czk = h.columnInt(11);
    }
    h.reset();
    Statement kind = db.prepare("SELECT hyklx FROM hyxx WHERE hykh=?");
    kind.bind(1, hykh);
    (void)kind.step();
    kind.reset();
    Statement l = db.prepare("SELECT id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz FROM xfsp WHERE xfid=? ORDER BY id");
    l.bind(1, xfid);
    while (l.step()) {
        RawLine line;
        b.lineIds.push_back(l.columnInt(0));
        line.spid = l.columnText(1);
        line.spmc = l.columnText(2);
        line.dj = l.columnInt(3);
        line.sl = l.columnInt(4);
        line.zk = l.columnInt(5);
        line.zhdj = l.columnInt(6);
        line.hjje = l.columnInt(7);
        line.sdjf = l.columnInt(8);
        (void)l.columnText(9);
        b.lines.push_back(line);
    }
    l.reset();
    return b;
}

// Re-pointing a saved sale by a new standard (the divisor in 1/10000) on the C API.
void rawRepoint(SqliteFile &db, const std::string &xfid, const std::string &hykh, const std::string &czy,
                const std::string &moment, std::int64_t divisor, const std::string &standard)
{
    db.exec("BEGIN");
    // The old points and amounts come from the stored bill; the difference below needs them before
    // the header is overwritten.
    const RawBill b = rawLoadBill(db, xfid, hykh);
    Statement update = db.prepare("UPDATE xfsp SET sdjf=? WHERE xfid=? AND id=?");
    std::int64_t points = 0;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        // The points follow from the amount already stored in the line. 100000 with a divisor of
        // 20000 gives 50000, half of what a divisor of 10000 gave. The divisor must not be zero.
        const std::int64_t p = r4(static_cast<__int128>(b.lines[i].hjje) * 10000, divisor);
        update.insert(p, xfid, b.lineIds[i]);
        points += p;
    }
    Statement header = db.prepare("UPDATE xfxx SET czy=?, bz=?, jf_bl=?, sdjf=? WHERE id=?");
    header.insert(czy, "", standard, points, b.id);
    (void)rawLoadMember(db, hykh);
    // The member gets the difference and not the new total: a bill that goes from 100000 to 50000
    // points takes 50000 off. If nothing changes, neither the member nor hyjfinfo is written.
    const std::int64_t d = points - b.sdjf;
    if (d != 0) {
        Statement member = db.prepare("UPDATE hyxx SET hyjf=hyjf+? WHERE hykh=?");
        member.insert(d, hykh);
        rawPointsRow(db, moment, d > 0 ? "增加积分" : "减少积分", d, hykh, czy, "修改消费单：" + xfid);
    }
    (void)rawLoadMember(db, hykh);
    db.exec("COMMIT");
}

// Deleting a saved sale on the C API.
void rawDelete(SqliteFile &db, const std::string &xfid, const std::string &hykh, const std::string &czy,
               const std::string &moment)
{
    db.exec("BEGIN");
    // Has to come first: what is given back to stock and member is taken from the rows deleted
    // further down.
    const RawBill b = rawLoadBill(db, xfid, hykh);
    Statement received = db.prepare("UPDATE sprkinfo SET rksl=rksl+?, xfsl=xfsl-? WHERE spid=?");
    Statement stock = db.prepare("UPDATE kcxx SET kcsl=kcsl+? WHERE bh=?");
    for (const RawLine &l : b.lines) {
        received.insert(l.sl, l.sl, l.spid);
        stock.insert(l.sl, l.spid);
    }
    Statement member = db.prepare(
        "UPDATE hyxx SET hyjf=hyjf-?, ljxf=ljxf-?, xfcs=xfcs-1, knye_cs=knye_cs+?, ljxftoxj=ljxftoxj-? WHERE hykh=?");
    // Undoes the sale's update with the stored figures: points, amount, one bill and the card's
    // part. The amount taken off ljxftoxj is held at 0 or above, so a bill with a negative xfje
    // does not raise it.
    member.insert(b.sdjf, b.xfje, b.czk, std::max<std::int64_t>(b.xfje, 0), hykh);
    // Written without a test for points, unlike in the save, so a bill without points also leaves
    // a row.
    rawPointsRow(db, moment, "减少积分", -b.sdjf, hykh, czy, "删除消费单：" + xfid);
    Statement lines = db.prepare("DELETE FROM xfsp WHERE xfid=?");
    lines.insert(xfid);
    // The header goes by the id read with the bill, after its lines.
    Statement header = db.prepare("DELETE FROM xfxx WHERE id=?");
    header.insert(b.id);
    (void)rawLoadMember(db, hykh);
    db.exec("COMMIT");
}

// A member the counter takes: a usable card of this kind, not expired, with
// bills, its balance enough for any sale here.
std::string pickMember(SqliteFile &raw, const QSqlDatabase &db, const char *kind, std::int64_t balance)
{
    // The query narrows the search and LookupCounterMember has the last word, as it applies the
    // counter's own rules to each candidate in turn. The walk-in card 0000 is left out, and the
    // limit of 2000 bounds the search. An empty result means that no candidate was accepted.
    Statement st = raw.prepare("SELECT hykh FROM hyxx WHERE hyklx=? AND hyzt='可用' AND hykh<>'0000' AND xfcs "
                               "BETWEEN 10 AND 200 AND knye_cs>=? ORDER BY id LIMIT 2000");
    st.bind(1, kind);
    st.bind(2, balance);
    while (st.step()) {
        const QString hykh = QString::fromStdString(st.columnText(0));
        if (LookupCounterMember(db, hykh, Clock::now()).accepted())
            return hykh.toStdString();
    }
    return {};
}

// Goods with the most stock received, so that the sales here never run short.
std::vector<GoodsItem> pickGoods(SqliteFile &raw)
{
    // Returns fewer than SaleLines when too few goods have more than 100 in rksl; main checks the
    // size. The quantities in the result stay 0 until takeSnapshot reads them.
    std::vector<GoodsItem> out;
    Statement st = raw.prepare("SELECT spid FROM sprkinfo WHERE rksl>100 ORDER BY rksl DESC LIMIT ?");
    st.bind(1, SaleLines);
    while (st.step())
        out.push_back({st.columnText(0)});
    st.reset();
    return out;
}

} // namespace
} // namespace zv::bench

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const int runs = bench.runs;
    // Has to be made before DM is used on the next line.
    BenchShop shop(bench.folder);
    const QSqlDatabase db = DM->ADOC1();
    SqliteFile raw(shopMainFile(bench.folder).toStdString());
    matchProgramDurability(raw);
    // Done before the members are picked, because their acceptance depends on the clock.
    fixTodayAtLastLog(raw);
    registerSubsystems();

    // Receipts go to a file standing in for the printer's port, never to a device.
    QTemporaryDir ports;
    const QString portFile = QDir(ports.path()).filePath(QStringLiteral("lpt1"));
    {
        // The file must exist beforehand: the raw side opens it with r+b, which does not create
        // one.
        QFile f(portFile);
        (void)f.open(QIODevice::WriteOnly);
    }
    // Both kinds of port are redirected, 1 to 4 each, so that whichever of them the settings name
    // leads to the file.
    for (int i = 1; i <= 4; ++i)
        setPortOverride(QStringLiteral("LPT%1").arg(i), portFile);
    for (int i = 1; i <= 4; ++i)
        setPortOverride(QStringLiteral("COM%1").arg(i), portFile);
    // The sales here print nothing and open no checkout dialog; the shop's settings are put back at the end.
    const BaseSet settings = ReadBaseSet(db);
    // The old settings were read just before; writing first would lose the values that are put
    // back at the end.
    WriteBaseSet(db, {{"isprintxiaopiao", 0}, {"hyxf_money_select", 0}});

    // Balances in ten-thousandths: at least 1000 yuan for the stored-value card, and 100000 for
    // the count card, which is ten uses.
    const std::string storedCard = pickMember(raw, db, "储值卡", 10000000);
    const std::string discountCard = pickMember(raw, db, "折扣卡", 0);
    const std::string countCard = pickMember(raw, db, "计次卡", 100000);
    const std::vector<GoodsItem> goods = pickGoods(raw);
    if (storedCard.empty() || discountCard.empty() || countCard.empty() ||
        goods.size() < static_cast<size_t>(SaleLines)) {
        std::fprintf(stderr, "bench_counter: the shop has no usable member of each kind or too few goods in stock\n");
        return 1;
    }
    const std::string czy = text(share::CurrentOperator);
    const QString computer = LoadComputerName();
    printNote("counter: members " + storedCard + " (stored value) and " + discountCard + " (discount) with " +
              std::to_string(raw.scalar(("SELECT count(*) FROM xfxx WHERE hykh='" + storedCard + "'").c_str())) +
              " and " +
              std::to_string(raw.scalar(("SELECT count(*) FROM xfxx WHERE hykh='" + discountCard + "'").c_str())) +
              " bills; the walk-in card 0000 with " +
              std::to_string(raw.scalar("SELECT count(*) FROM xfxx WHERE hykh='0000'")) + " bills");

    // ---- Look-ups in the counter view -------------------------------------------
    // The main window as after a login (the administrator is already the
    // operator); any other window or box it would show is answered at once.
    ModalScript modals;
    // Set up before the main window is created, so that the answer is ready if the login dialog
    // opens.
    modals.next([](QDialog &login) { login.accept(); });
    Msg::Recorder boxes;
    auto mainWindow = std::make_unique<TfrmMain>();
    mainWindow->resize(1024, 768);
    mainWindow->show();
    QApplication::processEvents();
    // The start-up task and the automatic backup are measured elsewhere.
    for (const char *timer : {"Timer2", "Timer3"})
        if (auto *t = mainWindow->findChild<QTimer *>(QString::fromLatin1(timer)))
            t->stop();
    auto *view = qobject_cast<CounterView *>(mainWindow->viewContent(MainView::Counter));
    auto *lookupBox = view->findChild<QLineEdit *>(QStringLiteral("Edthykh"));
    double peak = 0;

    // Name and initials come from the member picked above, so the two searches by them match at
    // least that one member. The first match by id may still be another.
    const QString memberName = [&] {
        const auto m = FindCounterMember(db, QString::fromStdString(storedCard));
        return m ? m->hyxm : QString();
    }();
    const QString memberPinyin = [&] {
        const auto m = FindCounterMember(db, QString::fromStdString(storedCard));
        return m ? m->pyjm : QString();
    }();
    struct Lookup {
        const char *operation;
        QString typed;
        int kind;
    };
    // The last two characters of the name, or the whole name if it is shorter.
    const QString namePart = memberName.right(2);
    for (const Lookup &l :
         {Lookup{"counter: member look-up by card number, panel, bills and the newest bill's lines shown",
                 QString::fromStdString(storedCard), 0},
          Lookup{"counter: member look-up by pinyin initials, the first of them shown with its bills", memberPinyin, 1},
          Lookup{"counter: member look-up by a part of the name, the first shown with its bills", namePart, 2}}) {
        // The first callback empties the panel, so that each look-up fills it anew instead of
        // repeating what is already shown.
        const Timing program = medianOfSteps(
            runs, [&] { view->BtnclearClick(); },
            [&] {
                lookupBox->setText(l.typed);
                view->EdthykhKeyPress();
                // Lets the window handle its pending events within the step, so that showing the
                // result counts and not just the queries.
                QApplication::processEvents();
            },
            &peak);
        const Timing rawSide = medianMs(runs, [&] { rawLookup(raw, text(l.typed), l.kind); });
        printRow(l.operation, program, rawSide, "< 200 ms", peak);
    }
    {
        const Timing program = medianOfSteps(
            runs, [&] { view->BtnclearClick(); },
            [&] {
                view->walkInMember();
                QApplication::processEvents();
            },
            &peak);
        const Timing rawSide = medianMs(runs, [&] {
            rawMemberRow(raw, "hykh=?", "0000");
            rawBillsAndLines(raw, "0000");
        });
        printRow("counter: Home takes the walk-in card 0000, panel, its bills and the newest bill's lines shown",
                 program, rawSide, "< 200 ms", peak);
    }
    view->BtnclearClick();

    // ---- Adding a line in the consumption form ------------------------------------
    const QString stored = QString::fromStdString(storedCard);
    // The member is there: pickMember chose this card because the same look-up accepted it.
    const CurrentMember storedMember = *LookupCounterMember(db, stored, Clock::now()).member;
    // The discount of the member's level is read once and used for the lines of all the sales and
    // returns below.
    const Currency zk = LevelDiscount(db, storedMember.hykjb);
    std::unique_ptr<Tfrmhyxf> form;
    {
        // The old form is closed before the pending lines are deleted, and the new one opens
        // afterwards, so that each step adds its line to an empty bill.
        auto open = [&] {
            form.reset();
            raw.exec("DELETE FROM tempxfsp");
            form = std::make_unique<Tfrmhyxf>(SaleMemberFromPanel(storedMember, zk));
            form->show();
            QApplication::processEvents();
        };
        const Timing program = medianOfSteps(
            runs, open,
            [&] {
                auto *box = form->findChild<QLineEdit *>(QStringLiteral("Edtspid"));
                box->setText(QString::fromStdString(goods.front().spid));
                form->EdtspidEnter();
                QApplication::processEvents();
            },
            &peak);
        // Closes the program's form before the raw runs empty and fill the same table of pending
        // lines.
        form.reset();
        const std::string key = text(PendingKey(QStringLiteral("XF00000000BENCH"), computer));
        // A standard without a divisor becomes 0, which rawAddLine takes as no points.
        const std::int64_t standard = [&] {
            const std::optional<Currency> d = PointsDivisor(QStringLiteral("1"));
            return d ? d->raw() : 0;
        }();
        std::vector<double> rawRuns;
        // One run at a time, because each has to find the table empty; the median is taken over
        // the single times afterwards.
        for (int i = 0; i < runs; ++i) {
            raw.exec("DELETE FROM tempxfsp");
            rawRuns.push_back(medianMs(1, [&] { rawAddLine(raw, key, goods.front().spid, zk.raw(), standard); }));
        }
        const Timing rawSide = median(rawRuns);
        raw.exec("DELETE FROM tempxfsp");
        printRow("consumption form: a goods number entered (Enter), the line committed durably and the lines shown",
                 program, rawSide, paintedGoal(rawSide, "<= 1.3x raw"), peak);
    }

    // ---- Saving a sale of 10 lines ----------------------------------------------
    const QString standardText = QStringLiteral("1");
    // Lines are entered through the program for both sides, so that the raw save starts from
    // exactly the rows the program's save gets.
    auto enterLines = [&](const QString &key) {
        for (const GoodsItem &g : goods)
            (void)AddLineByCode(db, key, QString::fromStdString(g.spid), zk, standardText);
    };
    // Outlives the loop: the receipt measured further down is that of the last sale saved here,
    // the one from the checkout.
    std::optional<ConsumptionBill> lastBill;
    for (const bool checkout : {false, true}) {
        std::vector<double> programRuns, rawRuns;
        resetPeakResident();
        for (int i = 0; i < runs; ++i) {
            // The program's save.
            {
                const QString xfid = NextDocumentNumber(db, series::Bill, Clock::today());
                const QString key = PendingKey(xfid, computer);
                enterLines(key);
                // Taken before the save and outside the timed step; it holds the stock and the
                // member that putBack returns to.
                const Snapshot before = takeSnapshot(raw, storedCard, goods);
                const SaleFigures figures = ReadSaleFigures(db, key, stored);
                ConsumptionSale sale;
                sale.xfid = xfid;
                sale.hykh = stored;
                sale.payment = checkout ? Payment::CheckoutCash : Payment::Direct;
                // The checkout pays the due as CheckoutDue gives it, a direct sale the plain due;
                // both are handed over as text with two decimals.
                sale.paid = checkout ? CheckoutDue(figures.due).toFixed2() : figures.due.toFixed2();
                sale.standard = standardText;
                sale.balanceShown = figures.balance;
                sale.discount = zk;
                // Measured as a single step, since each save uses up its pending lines and needs
                // new ones.
                programRuns.push_back(medianOfSteps(
                    1, [] {}, [&] { lastBill = SaveConsumption(db, sale, share::CurrentOperator, computer); }, &peak));
                // Uses the number that the save returned, so that the bill taken back is the one
                // actually stored.
                putBack(raw, before, storedCard, text(lastBill->xfid));
            }
            // The same on the C API.
            {
                const QString xfid = NextDocumentNumber(db, series::Bill, Clock::today());
                const QString key = PendingKey(xfid, computer);
                enterLines(key);
                const Snapshot before = takeSnapshot(raw, storedCard, goods);
                // The pending key is also given as the last argument, so the saved lines carry it
                // in xfid_bak.
                rawRuns.push_back(medianMs(1, [&] {
                    rawSave(raw, text(key), text(xfid), storedCard, czy, text(Clock::nowText()), text(standardText),
                            checkout, text(key));
                }));
                putBack(raw, before, storedCard, text(xfid));
            }
        }
        const double savedPeak = peakResidentMiB();
        printRow(checkout ? "checkout: a sale of 10 lines paid in cash (stored-value card), committed durably"
                          : "consumption save: a sale of 10 lines paid from the stored-value card, committed durably",
                 median(programRuns), median(rawRuns), "<= 1.3x raw", savedPeak);
    }

    // ---- Returns, count-card uses, re-pointing and deleting, the reprint ---------
    // Each run: the program's operation and the same on the C API, in turn, each
    // on what an untimed step left (lines entered, a sale saved), each put back after.
    auto alternate = [&](const std::function<std::string()> &prepare, const std::function<void()> &program,
                         const std::function<void()> &rawSide, const std::function<void(const std::string &)> &undo) {
        // prepare runs outside the clock and returns the bill number, which undo gets afterwards.
        // It runs separately for program and raw, because undo removes what it made.
        std::vector<double> programRuns, rawRuns;
        resetPeakResident();
        for (int i = 0; i < runs; ++i) {
            {
                const std::string state = prepare();
                programRuns.push_back(medianOfSteps(
                    1, [] {}, program, &peak));
                undo(state);
            }
            {
                const std::string state = prepare();
                rawRuns.push_back(medianMs(1, rawSide));
                undo(state);
            }
        }
        peak = peakResidentMiB();
        return std::pair<Timing, Timing>(median(programRuns), median(rawRuns));
    };
    // A sale of the 10 lines saved through the program (untimed): its number.
    auto saveSale = [&] {
        const QString xfid = NextDocumentNumber(db, series::Bill, Clock::today());
        const QString key = PendingKey(xfid, computer);
        enterLines(key);
        const SaleFigures figures = ReadSaleFigures(db, key, stored);
        ConsumptionSale sale;
        sale.xfid = xfid;
        sale.hykh = stored;
        sale.paid = figures.due.toFixed2();
        sale.standard = standardText;
        sale.balanceShown = figures.balance;
        sale.discount = zk;
        return SaveConsumption(db, sale, share::CurrentOperator, computer).xfid;
    };
    {
        // Declared outside the callbacks, which share them by reference: prepare fills them anew
        // for each turn, and the operation and undo read them.
        Snapshot before;
        QString xfid, key;
        auto prepare = [&] {
            before = takeSnapshot(raw, storedCard, goods);
            xfid = NextDocumentNumber(db, series::Bill, Clock::today());
            key = PendingKey(xfid, computer);
            for (const GoodsItem &g : goods)
                (void)AddReturnLineByCode(db, key, QString::fromStdString(g.spid), zk, standardText);
            return text(xfid);
        };
        const auto [program, rawSide] = alternate(
            prepare,
            [&] {
                MemberReturn r;
                r.xfid = xfid;
                r.hykh = stored;
                r.hyxm = storedMember.hyxm;
                r.way = RefundWay::Card;
                r.refund = PendingTotal(db, key).toFixed2();
                r.standard = standardText;
                (void)SaveMemberReturn(db, r, share::CurrentOperator, computer, Clock::now());
            },
            [&] {
                // The raw side also works out its refund within the timed step, by the program's
                // own PendingTotal, since the program's side does so too.
                const std::int64_t refund = PendingTotal(db, key).roundedToCents().raw();
                rawReturn(raw, text(key), text(xfid), storedCard, czy, text(Clock::nowText()), text(standardText),
                          refund, text(key));
            },
            [&](const std::string &number) { putBack(raw, before, storedCard, number); });
        printRow("member return: 10 lines refunded to the stored-value card, committed durably", program, rawSide,
                 "<= 1.3x raw", peak);
    }
    {
        const QString count = QString::fromStdString(countCard);
        const CurrentMember countMember = *LookupCounterMember(db, count, Clock::now()).member;
        Snapshot before;
        QString xfid;
        const std::int64_t perUse = 2;
        auto prepare = [&] {
            // An empty goods list, since a count-card use moves no stock; putBack then restores
            // just the member, the bill and the points rows.
            before = takeSnapshot(raw, countCard, {});
            xfid = NextDocumentNumber(db, series::Bill, Clock::today());
            return text(xfid);
        };
        const auto [program, rawSide] = alternate(
            prepare,
            [&] {
                CountCardUse use;
                use.xfid = xfid;
                use.hykh = count;
                use.hyxm = countMember.hyxm;
                use.uses = QStringLiteral("1");
                use.pointsPerUse = QString::number(perUse);
                (void)SaveCountCardUse(db, use, share::CurrentOperator, Clock::now());
            },
            [&] { rawCountCardUse(raw, text(xfid), countCard, czy, text(Clock::nowText()), 1, perUse); },
            [&](const std::string &number) { putBack(raw, before, countCard, number); });
        printRow("count-card use: one use, committed durably", program, rawSide, "<= 1.3x raw", peak);
    }
    {
        Snapshot before;
        std::string xfid;
        auto prepare = [&] {
            // Taken before the sale is saved, so that one putBack removes the sale and the
            // re-pointing together.
            before = takeSnapshot(raw, storedCard, goods);
            xfid = text(saveSale());
            return xfid;
        };
        const auto [program, rawSide] = alternate(
            prepare,
            [&] {
                (void)RepointBill(
                    db,
                    BillRepoint{QString::fromStdString(xfid), QStringLiteral("2"), share::CurrentOperator, QString()},
                    share::CurrentOperator);
            },
            [&] { rawRepoint(raw, xfid, storedCard, czy, text(Clock::nowText()), 20000, "2"); },
            [&](const std::string &number) { putBack(raw, before, storedCard, number); });
        printRow("bill edit: a 10-line sale re-pointed by another standard, committed durably", program, rawSide,
                 "<= 1.3x raw", peak);
    }
    {
        Snapshot before;
        std::string xfid;
        auto prepare = [&] {
            // Again ahead of the sale: after the deletion, member, stock and points rows return to
            // what they were before the bill existed.
            before = takeSnapshot(raw, storedCard, goods);
            xfid = text(saveSale());
            return xfid;
        };
        const auto [program, rawSide] = alternate(
            prepare, [&] { (void)DeleteBill(db, QString::fromStdString(xfid), share::CurrentOperator); },
            [&] { rawDelete(raw, xfid, storedCard, czy, text(Clock::nowText())); },
            [&](const std::string &number) { putBack(raw, before, storedCard, number); });
        printRow("bill deletion: a 10-line sale deleted with its stock, points and balance given back, committed "
                 "durably",
                 program, rawSide, "<= 1.3x raw", peak);
    }

    // ---- The receipt -------------------------------------------------------------
    {
        // Changes a setting that the start of the benchmark left alone; it is among those put back
        // at the end.
        WriteBaseSet(db, {{"printtype", 0}});
        const ReceiptContent content = ConsumptionReceiptContent(lastBill->receipt);
        // Laid out once beforehand, so that the raw side pays for writing the bytes but not for
        // composing them.
        const QByteArray bytes = BuildReceiptText(ReadBaseSet(db), content);
        const Timing program = medianOfSteps(
            runs, [] {}, [&] { (void)PrintReceiptText(db, ConsumptionReceiptContent(lastBill->receipt)); }, &peak);
        const Timing rawSide = medianMs(runs, [&] {
            zv::bench::Statement st = raw.prepare("SELECT * FROM baseset LIMIT 1");
            st.readRows();
            // r+b overwrites from the start of the file without emptying it and needs the file to
            // exist.
            std::FILE *f = std::fopen(portFile.toLocal8Bit().constData(), "r+b");
            if (f) {
                std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
                std::fclose(f);
            }
        });
        printRow("receipt: the sale's 10-line text receipt laid out and written to the port", program, rawSide,
                 "< 50 ms", peak);
    }

    // ---- The counter's reprint of a saved bill ----------------------------------------
    {
        const Snapshot before = takeSnapshot(raw, storedCard, goods);
        // One saved sale serves all the runs here, since each prints the same stored bill; it is
        // taken back after both sides are measured.
        const QString xfid = saveSale();
        const CurrentMember panel = *LookupCounterMember(db, stored, Clock::now()).member;
        // A first reprint outside the measurement supplies the settings, the bill and the lines
        // from which the raw side's bytes are laid out.
        const CounterReprint once = CounterReprintBill(db, xfid, panel);
        const QByteArray bytes =
            BuildReceiptText(once.settings, CounterGoodsReprintContent(once.bill, once.lines, panel));
        const Timing program = medianOfSteps(
            runs, [] {}, [&] { (void)CounterReprintBill(db, xfid, panel); }, &peak);
        const Timing rawSide = medianMs(runs, [&] {
            // The bill and the settings are read in one transaction, so both come from the same
            // state of the shop.
            raw.exec("BEGIN");
            (void)rawLoadBill(raw, text(xfid), storedCard);
            zv::bench::Statement st = raw.prepare("SELECT * FROM baseset LIMIT 1");
            st.readRows();
            raw.exec("COMMIT");
            std::FILE *f = std::fopen(portFile.toLocal8Bit().constData(), "r+b");
            if (f) {
                std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
                std::fclose(f);
            }
        });
        putBack(raw, before, storedCard, text(xfid));
        printRow("counter reprint (打印小票): a saved 10-line sale's text receipt to the port", program, rawSide,
                 "< 50 ms", peak);
    }

    // The window goes first, while the ports are still redirected and before the settings change
    // under it.
    mainWindow.reset();
    // Restores the three settings changed above from the copy read before the first change.
    WriteBaseSet(db, {{"isprintxiaopiao", settings.isprintxiaopiao},
                      {"hyxf_money_select", settings.hyxf_money_select},
                      {"printtype", settings.printtype}});
    clearPortOverrides();
    return 0;
}
