// Member deletion and zeroing on the generated shop.
//
// Deletion: the member with the most bills (the walk-in card aside) deleted
// with its bills, lines, recharges, redemption lines and points history
// through the program's operation, committed durably, against the same
// statements on the sqlite3 C API in one transaction. Program and raw
// deletions take turns on an empty write-ahead log; after each the member's
// rows are put back (untimed) from a copy kept in a file beside the shop, so
// a run that is cut short is put back at the next start.
//
// Zeroing: one member's points (points-history row, the member's row, the
// log row), and every member's points in one transaction with a
// points-history row each, progress reported by chunk, each beside the same
// work on the sqlite3 C API; the points and histories are put back after each.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/members/memberdeletion.h"
#include "core/members/memberzeroing.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::members;

namespace
{

// The member's tables, in the order the deletion empties them.
const char *const HistoryTables[] = {"chongzhi", "hyjfinfo", "jifen", "xfsp", "xfxx"};

std::string czy()
{
    return texts::Administrator.toStdString();
}

void logRow(SqliteFile &raw, const std::string &text)
{
    const QDateTime now = Clock::now();
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(momentText(now).toStdString(), dateText(now.date()).toStdString(), czy(), text);
}

// The copy of what a run changes lives in keep.db beside the shop until it
// has been put back.
QString keepPath(const QString &folder)
{
    return folder + QStringLiteral("/bench_memberdeletion_keep.db");
}

void openKeep(SqliteFile &raw, const QString &folder)
{
    const std::string path = keepPath(folder).toStdString();
    // The shop's connection may not create files, so the copy's file is made first.
    SqliteFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).close();
    Statement attach = raw.prepare("ATTACH DATABASE ? AS keep");
    attach.insert(path);
    raw.exec("CREATE TABLE IF NOT EXISTS keep.pending (what TEXT, card TEXT, lastPoints INTEGER, lastLog INTEGER)");
    raw.exec("CREATE TABLE IF NOT EXISTS keep.points (id INTEGER PRIMARY KEY, hyjf INTEGER)");
    raw.exec("CREATE TABLE IF NOT EXISTS keep.hyxx AS SELECT * FROM main.hyxx WHERE 0");
    for (const char *t : HistoryTables)
        raw.exec(std::string("CREATE TABLE IF NOT EXISTS keep.") + t + " AS SELECT * FROM main." + t + " WHERE 0");
}

// Puts back whatever the noted run left: deleted rows, zeroed points, the rows it wrote.
void putBack(SqliteFile &raw)
{
    auto pending = [&](const char *what) {
        Statement st = raw.prepare("SELECT count(*) FROM keep.pending WHERE what=?");
        st.bind(1, what);
        return st.step() && st.columnInt(0) > 0;
    };
    const bool deletion = pending("deletion");
    const bool one = pending("zero one");
    const bool all = pending("zero all");
    raw.exec("BEGIN");
    if (deletion) {
        raw.exec("INSERT OR IGNORE INTO main.hyxx SELECT * FROM keep.hyxx");
        for (const char *t : HistoryTables)
            raw.exec(std::string("INSERT OR IGNORE INTO main.") + t + " SELECT * FROM keep." + t);
    }
    if (one)
        raw.exec("UPDATE main.hyxx SET hyjf=k.hyjf FROM keep.points AS k WHERE hyxx.id=k.id AND hyxx.hykh IN "
                 "(SELECT card FROM keep.pending WHERE what='zero one')");
    if (all)
        raw.exec("UPDATE main.hyxx SET hyjf=k.hyjf FROM keep.points AS k WHERE hyxx.id=k.id");
    raw.exec("DELETE FROM main.hyjfinfo WHERE id > (SELECT coalesce(min(lastPoints), 1e18) FROM keep.pending)");
    raw.exec("DELETE FROM main.rzinfo WHERE id > (SELECT coalesce(min(lastLog), 1e18) FROM keep.pending)");
    raw.exec("DELETE FROM keep.pending");
    raw.exec("COMMIT");
}

// Notes what a run is about to change.
void keep(SqliteFile &raw, const std::string &what, const std::string &card)
{
    raw.exec("BEGIN");
    Statement p = raw.prepare("INSERT INTO keep.pending VALUES (?, ?, (SELECT coalesce(max(id),0) FROM "
                              "main.hyjfinfo), (SELECT coalesce(max(id),0) FROM main.rzinfo))");
    p.insert(what, card);
    raw.exec("COMMIT");
}

// ---------------------------------------------------------------- deletion

std::string busiestMember(SqliteFile &raw)
{
    Statement st = raw.prepare("SELECT x.hykh FROM xfxx x JOIN hyxx h ON h.hykh=x.hykh WHERE h.hyxm<>'无卡客户' "
                               "GROUP BY x.hykh ORDER BY count(*) DESC LIMIT 1");
    return st.step() ? st.columnText(0) : std::string();
}

void keepMember(SqliteFile &raw, const std::string &card)
{
    raw.exec("BEGIN");
    raw.exec("DELETE FROM keep.hyxx");
    Statement m = raw.prepare("INSERT INTO keep.hyxx SELECT * FROM main.hyxx WHERE hykh=?");
    m.insert(card);
    for (const char *t : HistoryTables) {
        raw.exec(std::string("DELETE FROM keep.") + t);
        Statement h = raw.prepare(std::string("INSERT INTO keep.") + t + " SELECT * FROM main." + t + " WHERE hykh=?");
        h.insert(card);
    }
    raw.exec("COMMIT");
}

void rawDelete(SqliteFile &raw, const std::string &card)
{
    raw.exec("BEGIN");
    Statement m = raw.prepare("SELECT * FROM hyxx WHERE hykh=?");
    m.bind(1, card);
    std::int64_t id = 0;
    std::string name;
    if (m.step()) {
        id = m.columnInt(0);
        name = m.columnText(2);
    }
    m.reset();
    for (const char *t : HistoryTables) {
        Statement d = raw.prepare(std::string("DELETE FROM ") + t + " WHERE hykh=?");
        d.insert(card);
    }
    logRow(raw, "删除了会员〖" + name + "〗资料");
    Statement h = raw.prepare("DELETE FROM hyxx WHERE id=?");
    h.insert(id);
    raw.exec("COMMIT");
}

void memberDeletion(const QSqlDatabase &db, SqliteFile &raw, const QString &folder, int runs)
{
    const std::string card = busiestMember(raw);
    if (card.empty()) {
        printNote("member deletion: the shop has no member with bills");
        return;
    }
    keepMember(raw, card);
    std::int64_t rows = 0;
    for (const char *t : HistoryTables)
        rows += raw.scalar(std::string("SELECT count(*) FROM keep.") + t);

    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        keep(raw, "deletion", card);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        DeleteMemberCascade(db, QString::fromStdString(card), texts::Administrator, folder);
        program.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);

        keep(raw, "deletion", card);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawDelete(raw, card);
        replay.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);
    }
    const double peak = peakResidentMiB();
    printRow("member deletion with its history (" + std::to_string(rows) + " rows), committed durably", median(program),
             median(replay), "<= 1.5x raw", peak);
}

// ---------------------------------------------------------------- zeroing

std::string pointsRemark(const std::string &card, const std::string &name, std::int64_t points)
{
    return "会员《" + card + "，" + name + "》积分清零，扣减【" + Currency::fromRaw(points).toShortest().toStdString() +
           "】个积分";
}

void rawZeroOne(SqliteFile &raw, const std::string &card)
{
    raw.exec("BEGIN");
    Statement m = raw.prepare("SELECT id, hyxm, hyjf FROM hyxx WHERE hykh=?");
    m.bind(1, card);
    std::int64_t id = 0, points = 0;
    std::string name;
    if (m.step()) {
        id = m.columnInt(0);
        name = m.columnText(1);
        points = m.columnInt(2);
    }
    m.reset();
    Statement h = raw.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    h.insert(Clock::nowText().toStdString(), "减少积分", -points, card, czy(), pointsRemark(card, name, points));
    Statement z = raw.prepare("UPDATE hyxx SET hyjf=0 WHERE id=?");
    z.insert(id);
    logRow(raw, "会员《" + card + "》，〖" + name + "〗的积分清零");
    raw.exec("COMMIT");
}

void rawZeroAll(SqliteFile &raw)
{
    raw.exec("BEGIN");
    (void)raw.scalar("SELECT count(*) FROM hyxx");
    Statement all = raw.prepare("SELECT hykh, hyxm, hyjf FROM hyxx ORDER BY id");
    Statement h = raw.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    const std::string moment = Clock::nowText().toStdString();
    const std::string op = czy();
    while (all.step()) {
        const std::string card = all.columnText(0);
        const std::int64_t points = all.columnInt(2);
        h.insert(moment, "减少积分", -points, card, op, pointsRemark(card, all.columnText(1), points));
    }
    all.reset();
    raw.exec("UPDATE hyxx SET hyjf=0");
    logRow(raw, "所有会员的积分清零");
    raw.exec("COMMIT");
}

void keepPoints(SqliteFile &raw)
{
    raw.exec("BEGIN");
    raw.exec("DELETE FROM keep.points");
    raw.exec("INSERT INTO keep.points SELECT id, hyjf FROM main.hyxx WHERE hyjf<>0");
    raw.exec("COMMIT");
}

void zeroing(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    keepPoints(raw);
    const std::int64_t members = raw.scalar("SELECT count(*) FROM hyxx");
    std::string card;
    {
        Statement st = raw.prepare("SELECT hykh FROM hyxx WHERE hyjf>0 AND id >= (SELECT max(id)/2 FROM hyxx) "
                                   "ORDER BY id LIMIT 1");
        if (st.step())
            card = st.columnText(0);
    }

    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs && !card.empty(); ++i) {
        keep(raw, "zero one", card);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        ZeroMemberCounter(db, MemberCounter::Points, QString::fromStdString(card), texts::Administrator);
        program.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);

        keep(raw, "zero one", card);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawZeroOne(raw, card);
        replay.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);
    }
    double peak = peakResidentMiB();
    if (!program.empty())
        printRow("zeroing one member's points, committed durably", median(program), median(replay), "<= 1.5x raw",
                 peak);

    // Every member: a million rows written each way, so fewer runs.
    const int allRuns = std::min(runs, 2);
    program.clear();
    replay.clear();
    int reports = 0;
    double longestGap = 0;
    resetPeakResident();
    for (int i = 0; i < allRuns; ++i) {
        keep(raw, "zero all", std::string());
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t, gap;
        t.start();
        gap.start();
        reports = 0;
        ZeroMemberCounter(db, MemberCounter::Points, std::nullopt, texts::Administrator, [&](qint64, qint64) {
            ++reports;
            longestGap = std::max(longestGap, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        program.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);

        keep(raw, "zero all", std::string());
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawZeroAll(raw);
        replay.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw);
    }
    peak = peakResidentMiB();
    printRow("zeroing the points of all " + std::to_string(members) + " members, committed durably", median(program),
             median(replay), "shows progress", peak);
    printNote("zeroing all points: " + std::to_string(allRuns) + " runs, " + std::to_string(reports) +
              " progress reports, longest gap between reports " + std::to_string(static_cast<int>(longestGap)) + " ms");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;

    SqliteFile raw(shopMainFile(folder).toStdString());
    matchProgramDurability(raw);
    openKeep(raw, folder);
    // A run cut short left its changes noted: the shop is made whole first.
    if (raw.scalar("SELECT count(*) FROM keep.pending") > 0) {
        printNote("member deletion: the shop was put back from an earlier run cut short");
        putBack(raw);
    }

    BenchShop shop(folder);
    TDM &dm = shop.dm();

    memberDeletion(dm.ADOC1(), raw, folder, runs);
    zeroing(dm.ADOC1(), raw, runs);

    // Everything is back in place: the copy goes, so that no stale copy meets
    // a shop generated later.
    if (raw.scalar("SELECT count(*) FROM keep.pending") == 0) {
        raw.exec("DETACH DATABASE keep");
        QFile::remove(keepPath(folder));
    }
    return 0;
}
