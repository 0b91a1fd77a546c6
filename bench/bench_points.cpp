// Stored value and points on the generated shop. Recharge: one recharge of a
// stored-value member under a deposit offer, earning points, saved through
// the recharge's own save (the member and its offer read again, the member
// row, the points-history, recharge and log rows in one transaction,
// synchronous=FULL), against the same reads and writes on the sqlite3 C API in
// one transaction; each run's rows are taken out again, untimed. Recharge
// records: the records window opened on every row until its first screen is
// shown, against the keys and rows of that screen read straight from SQLite.
// Redemption: three pending lines of a batch saved through the redemption's own
// save, against the same statements on the sqlite3 C API; the lines are
// written before and the rows taken out after each run, untimed. Redemption
// records: as the recharge records.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/points/recharge.h"
#include "core/points/redemption.h"
#include "core/util/clock.h"
#include "core/util/zvdata.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/points/jf_to_lp_search_search.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <xlsxwriter.h>

using namespace zv;
using namespace zv::bench;
using namespace zv::points;

namespace
{

// Limits the key query on the raw side of both records windows, so the "first screen" there means
// at most 50 keys and the rows behind them, whatever number of rows the real window fits on a
// screen.
constexpr int ScreenRows = 50;
// Written to bz by the program's save and by rawRecharge alike, and used by undo to find the
// recharge rows it deletes, so all three have to keep using this one constant.
const char *const Remark = "bench recharge";

// ---------------------------------------------------------------- recharge

struct Recharged {
    std::string card;
    std::string name;
    std::string offer;
    // The member's totals before the runs, put back after each.
    std::int64_t knye_cs = 0, ljczje = 0, czcs = 0, hyjf = 0;
};

// A usable stored-value member under a deposit offer: the newest such card.
std::optional<Recharged> pickMember(SqliteFile &raw)
{
    // The join drops members whose czjcyhms names no row of czjcset, so the offer name returned
    // exists when it is read again later. With no match the function returns nullopt, and
    // recharge() prints a note and measures nothing.
    Statement st = raw.prepare("SELECT h.hykh, h.hyxm, h.czjcyhms, h.knye_cs, h.ljczje, h.czcs, h.hyjf FROM hyxx h "
                               "JOIN czjcset c ON c.yhmc = h.czjcyhms WHERE h.hyklx = '储值卡' AND h.hyzt = '可用' "
                               "AND c.yhzl_type = 0 AND h.hyxm <> '无卡客户' ORDER BY h.id DESC LIMIT 1");
    if (!st.step())
        return std::nullopt;
    Recharged m{st.columnText(0), st.columnText(1), st.columnText(2), st.columnInt(3),
                st.columnInt(4),  st.columnInt(5),  st.columnInt(6)};
    // The columns are copied into m before this reset, because SQLite's column values belong to
    // the current row and are gone once the statement is reset.
    st.reset();
    return m;
}

// Takes a run's rows out and puts the member's totals back.
void undo(SqliteFile &raw, const Recharged &m, const std::string &logText)
{
    // One transaction for all the clean-up, so the next run finds either everything back or
    // nothing changed. The totals are written as the absolute values kept in m, not subtracted,
    // which gives the same result however much the save had added.
    raw.exec("BEGIN");
    Statement member = raw.prepare("UPDATE hyxx SET knye_cs=?, ljczje=?, czcs=?, hyjf=? WHERE hykh=?");
    member.insert(m.knye_cs, m.ljczje, m.czcs, m.hyjf, m.card);
    Statement rows = raw.prepare("DELETE FROM chongzhi WHERE hykh=? AND bz=?");
    rows.insert(m.card, Remark);
    // Matches the history row by the start of its text. The comma after 100 keeps other amounts
    // out: a remark for 1000 has a further 0 at that place. The 100 must stay equal to the amount
    // in recharge()'s input and in rawRecharge.
    Statement points = raw.prepare("DELETE FROM hyjfinfo WHERE hykh=? AND remark LIKE '会员充值，充入金额：100，%'");
    points.insert(m.card);
    // Compares the whole log text, so the string built in recharge() must equal, character for
    // character, what both saves write to rzsx; otherwise each run would leave a log row behind.
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE rzsx=?");
    log.insert(logText);
    raw.exec("COMMIT");
}

// What the save does, as plain statements.
void rawRecharge(SqliteFile &raw, const Recharged &m, const std::string &now)
{
    raw.exec("BEGIN");
    // Reads the whole member row as the save does. The value is thrown away, since the update
    // below works on the columns in place and needs none of them.
    Statement member = raw.prepare("SELECT * FROM hyxx WHERE hykh=?");
    member.bind(1, m.card);
    while (member.step())
        (void)member.columnText(2);
    member.reset();
    Statement offer =
        raw.prepare("SELECT id, yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs FROM czjcset WHERE yhmc=? ORDER BY id");
    offer.bind(1, m.offer);
    std::int64_t yhl = 0;
    if (offer.step())
        yhl = offer.columnInt(5);
    offer.reset();
    // Money and points are whole numbers of ten-thousandths, so 100 yuan is 1000000. The offer's
    // yhl has the same scale: with yhl 12000 the credit is 1000000 * 12000 / 10000 = 1200000, or
    // 120 yuan, and the row's yhje is 200000, or 20 yuan. If the offer is not found, yhl stays 0
    // and so does the credit.
    const std::int64_t amount = 1000000; // 100 yuan
    const std::int64_t credit = amount * yhl / 10000;
    // The balance grows by the credit, while the recharged total and the points grow by the amount
    // paid: 1000000 added to hyjf is 100 points, the figure in the history text below.
    Statement update =
        raw.prepare("UPDATE hyxx SET knye_cs=knye_cs+?, ljczje=ljczje+?, czcs=czcs+1, hyjf=hyjf+? WHERE hykh=?");
    update.insert(credit, amount, amount, m.card);
    Statement points =
        raw.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    points.insert(now, "增加积分", amount, m.card, "系统管理员", "会员充值，充入金额：100，增加【100】个积分");
    Statement row =
        raw.prepare("INSERT INTO chongzhi (czid, hykh, czje, yhje, sjczje, czy, bz) VALUES (?, ?, ?, ?, ?, ?, ?)");
    row.insert(now, m.card, amount, credit - amount, credit, "系统管理员", Remark);
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    // The one text in now serves as jfid, czid and rzsj, and its first ten characters fill
    // sj_date, so the rows of one recharge carry the same moment.
    log.insert(now, now.substr(0, 10), "系统管理员", "会员〖" + m.name + "〗充值：100元");
    raw.exec("COMMIT");
}

// Picks one member, then runs both saves on it in turn, with undo after each, so every save meets
// the same totals and the same number of rows. The medians of the two lists are compared at the
// end.
void recharge(TDM &dm, SqliteFile &raw, int runs)
{
    const std::optional<Recharged> m = pickMember(raw);
    if (!m) {
        printNote("recharge: the shop has no usable stored-value member under a deposit offer");
        return;
    }
    const std::string logText = "会员〖" + m->name + "〗充值：100元";
    // The amount 100 is repeated in logText, in undo's LIKE pattern and in rawRecharge's constant.
    // Changing it here alone would make the two sides do different work and leave rows that undo
    // does not find.
    const RechargeInput input{QString::fromStdString(m->card), QStringLiteral("100"), QStringLiteral("1"),
                              QString::fromLatin1(Remark), false};
    const qint64 rows = raw.scalar("SELECT count(*) FROM chongzhi");
    // Program and raw saves take turns, each starting on an empty write-ahead log.
    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        // Copies the pages of the last undo into the database and cuts the log to zero length.
        // Without it one side's commit could also carry the cost of an automatic checkpoint caused
        // by earlier writes. It runs before the timer starts.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        const RechargeResult r = SaveRecharge(dm.ADOC1(), input, share::CurrentOperator);
        program.push_back(t.nsecsElapsed() / 1e6);
        // A refused save is reported but its time stays in the sample, so a note of this kind
        // means the median printed below is not that of a full recharge.
        if (!r.saved())
            printNote("recharge: refused with " + r.refusal->text.toStdString());
        undo(raw, *m, logText);

        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawRecharge(raw, *m, Clock::nowText().toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        undo(raw, *m, logText);
    }
    // Read after the loop, in which the two sides alternate, so this peak covers the raw saves as
    // well as the program's.
    const double peak = peakResidentMiB();
    printRow("recharge committed (deposit offer, points, " + std::to_string(rows) + " recharge rows)", median(program),
             median(replay), "<= 1.5x raw", peak);
}

// ---------------------------------------------------------------- records window

// The first screen as a records window shows it: the newest keys of rows
// whose card has a member (keysSql), then those rows with the member's
// columns (rowsSql, ending in "IN (", the keys go after it).
Timing rawFirstScreen(SqliteFile &raw, int runs, const std::string &keysSql, const std::string &rowsSql, int columns)
{
    return medianMs(runs, [&] {
        // Both statements are prepared inside the timed part, so each run pays for parsing and
        // planning as well as for reading.
        Statement keys = raw.prepare(keysSql + " LIMIT " + std::to_string(ScreenRows));
        std::string in;
        while (keys.step()) {
            if (!in.empty())
                in += ',';
            in += std::to_string(keys.columnInt(0));
        }
        keys.reset();
        // The keys are joined into the text: 9, 8 and 7 give "IN (9,8,7)". With no keys it ends in
        // "IN ()", which SQLite accepts and which matches nothing. The rows may come back in
        // another order than the keys, which does not matter as they are only read. Column 0 is
        // the key already known, so the loop starts at 1, and the columns argument has to count
        // it.
        Statement rows = raw.prepare(rowsSql + in + ")");
        while (rows.step())
            for (int c = 1; c < columns; ++c)
                (void)rows.columnText(c);
        rows.reset();
    });
}

// The footer's count and sums over every listed row.
Timing rawTotals(SqliteFile &raw, int runs, const std::string &sql)
{
    return medianMs(runs, [&] {
        // An aggregate without GROUP BY gives exactly one row, even over an empty table, and
        // SQLite works out the count and the sums together before it returns that row. Reading the
        // first column is therefore enough to have paid for all of them.
        Statement st = raw.prepare(sql);
        while (st.step())
            (void)st.columnInt(0);
        st.reset();
    });
}

// Opens a records window `runs` times: until its first screen shows, and
// until every key and the footer are read. The last window stays open in w.
struct OpenTimes {
    Timing firstScreen;
    // Measured from the same start as firstScreen, so it includes that time; the timer is not
    // restarted between the two.
    Timing everything;
    double peak = 0;
};

// The callback must put a new window into the same w that is passed here, as w is shown and asked
// for its grid right after the call. Window needs show() and a grid() that has waitForReading().
template <class Window> OpenTimes timeOpen(int runs, std::unique_ptr<Window> &w, const std::function<void()> &open)
{
    std::vector<double> firstScreen, everything;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        // Destroys the window of the run before while no timer is running, so closing it is not
        // counted and two windows never stand open together.
        w.reset();
        QElapsedTimer t;
        {
            // The menu command's turns, up to the first screen; the wait for
            // the rest below is the benchmark's, not the window's.
            TurnWatch::Counting counting;
            t.start();
            open();
            w->show();
            // show() only makes the window visible and queues its painting; handling the pending
            // events here brings that work into the first-screen time.
            QApplication::processEvents();
        }
        firstScreen.push_back(t.nsecsElapsed() / 1e6);
        w->grid()->waitForReading();
        everything.push_back(t.nsecsElapsed() / 1e6);
    }
    return {median(firstScreen), median(everything), peakResidentMiB()};
}

// The label counts every row of chongzhi, while the raw queries join hyxx and leave out recharges
// whose card has no member. The footer note at the end can therefore name fewer rows than the
// label.
void records(SqliteFile &raw, int runs)
{
    const qint64 rows = raw.scalar("SELECT count(*) FROM chongzhi");
    std::unique_ptr<Tfrmhychongzhi_info> w;
    const OpenTimes open =
        timeOpen(runs, w, [&] { w = std::make_unique<Tfrmhychongzhi_info>(RechargeHistoryOfMember::No); });
    printRow("recharge records: open on every row (" + std::to_string(rows) + " rows), first screen", open.firstScreen,
             rawFirstScreen(raw, runs,
                            "SELECT chongzhi.ID FROM chongzhi JOIN hyxx ON chongzhi.hykh = hyxx.hykh "
                            "ORDER BY chongzhi.ID DESC",
                            "SELECT chongzhi.ID, chongzhi.czid, chongzhi.hykh, chongzhi.czje, chongzhi.yhje, "
                            "chongzhi.sjczje, chongzhi.czy, chongzhi.bz, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb "
                            "FROM chongzhi JOIN hyxx ON chongzhi.hykh = hyxx.hykh WHERE chongzhi.ID IN (",
                            11),
             "< 200 ms", open.peak);
    printRow("recharge records: every key and the footer's count and sums", open.everything,
             rawTotals(raw, runs,
                       "SELECT count(*), sum(chongzhi.czje), sum(chongzhi.sjczje) FROM chongzhi "
                       "JOIN hyxx ON chongzhi.hykh = hyxx.hykh"),
             "-", open.peak);
    printNote("recharge records: the footer shows " + w->grid()->footerText(1).toStdString() + " rows, " +
              w->grid()->footerText(5).toStdString() + " paid");
}

// ---------------------------------------------------------------- redemption

struct Redeeming {
    std::string card;
    std::string name;
    // Points held before the runs, in ten-thousandths, which undoRedemption writes back as they
    // were.
    std::int64_t hyjf = 0;
    struct Line {
        std::string spid, spmc, sptm;
        std::int64_t jf = 0; // ten-thousandths
    };
    std::vector<Line> lines;
};

// A usable, unexpired member holding points enough, and three gifts in stock.
std::optional<Redeeming> pickRedemption(SqliteFile &raw, const std::string &today)
{
    Redeeming r;
    // dhjf holds whole points and is scaled to ten-thousandths on reading: a gift of 50 points
    // becomes a jf of 500000. The scaled sum is what the member query below compares with hyjf.
    Statement gifts = raw.prepare("SELECT spid, spmc, sptm, dhjf FROM dhsp WHERE kcsl > 0 ORDER BY ID LIMIT 3");
    std::int64_t total = 0;
    while (gifts.step()) {
        r.lines.push_back({gifts.columnText(0), gifts.columnText(1), gifts.columnText(2), gifts.columnInt(3) * 10000});
        total += r.lines.back().jf;
    }
    gifts.reset();
    // Three lines are required, because the texts written and searched for later say 3件 in fixed
    // words.
    if (r.lines.size() < 3)
        return std::nullopt;
    // Dates are compared as text, which gives the right order only while dqrq and today share one
    // year-first format. An empty or NULL dqrq counts as no expiry, and a card that expires today
    // still qualifies.
    Statement member = raw.prepare("SELECT hykh, hyxm, hyjf FROM hyxx WHERE hyzt = '可用' AND hyjf >= ? AND "
                                   "(dqrq = '' OR dqrq IS NULL OR dqrq >= ?) AND hyxm <> '无卡客户' "
                                   "ORDER BY id DESC LIMIT 1");
    member.bind(1, total);
    member.bind(2, today);
    if (!member.step())
        return std::nullopt;
    r.card = member.columnText(0);
    r.name = member.columnText(1);
    r.hyjf = member.columnInt(2);
    member.reset();
    return r;
}

// Three pending lines of the batch, as the picker's copy leaves them (untimed).
void pendLines(SqliteFile &raw, const Redeeming &r, const std::string &batch)
{
    raw.exec("BEGIN");
    // An empty jfid marks the line as pending and jfid_bak ties it to its batch; the raw save
    // looks for exactly this pair. The quantity is fixed at 1, so the line's total zjf equals its
    // jf and the same value is bound twice.
    Statement line = raw.prepare("INSERT INTO jifen (jfid, hykh, spid, spmc, sptm, jf, sl, zjf, czy, jfid_bak) "
                                 "VALUES ('', ?, ?, ?, ?, ?, 1, ?, '', ?)");
    for (const Redeeming::Line &l : r.lines)
        line.insert(r.card, l.spid, l.spmc, l.sptm, l.jf, l.jf, batch);
    raw.exec("COMMIT");
}

// Takes a run's rows out and puts points and stock back.
void undoRedemption(SqliteFile &raw, const Redeeming &r, const std::string &batch)
{
    raw.exec("BEGIN");
    // The batch is in jfid_bak both before and after the save, so this finds the lines although
    // their jfid has changed.
    Statement lines = raw.prepare("DELETE FROM jifen WHERE jfid_bak=?");
    lines.insert(batch);
    // Adds one piece per line, the quantity pendLines gives each. A different quantity there has
    // to be followed here, or the stock would drift from run to run.
    Statement stock = raw.prepare("UPDATE dhsp SET kcsl=kcsl+1 WHERE spid=?");
    for (const Redeeming::Line &l : r.lines)
        stock.insert(l.spid);
    Statement member = raw.prepare("UPDATE hyxx SET hyjf=? WHERE hykh=?");
    member.insert(r.hyjf, r.card);
    // The text alone would also match older redemptions of three gifts by this card, so only the
    // newest ids are looked at: with a highest id of 5000, rows from 4991 on. The log delete below
    // is bounded in the same way.
    Statement points = raw.prepare("DELETE FROM hyjfinfo WHERE hykh=? AND remark LIKE '会员积分兑换，兑换商品：3件，%' "
                                   "AND id > (SELECT max(id) - 10 FROM hyjfinfo)");
    points.insert(r.card);
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE rzsx LIKE ? AND id > (SELECT max(id) - 10 FROM rzinfo)");
    log.insert("会员〖" + r.name + "〗兑换商品3件%");
    raw.exec("COMMIT");
}

// What the save does, as plain statements.
void rawRedemption(SqliteFile &raw, const Redeeming &r, const std::string &batch, const std::string &now)
{
    raw.exec("BEGIN");
    Statement member = raw.prepare("SELECT * FROM hyxx WHERE hykh=?");
    member.bind(1, r.card);
    while (member.step())
        (void)member.columnText(2);
    member.reset();
    Statement pending = raw.prepare("SELECT ID, spid, sl, zjf FROM jifen WHERE jfid_bak=? AND coalesce(jfid, '')='' "
                                    "ORDER BY ID");
    pending.bind(1, batch);
    struct Row {
        std::int64_t id;
        std::string spid;
        std::int64_t sl, zjf;
    };
    // The lines are collected and the query reset before anything is updated. The updates fill
    // jfid, the column the query filters on, and SQLite does not define whether a running SELECT
    // still sees rows changed under it.
    std::vector<Row> rows;
    while (pending.step())
        rows.push_back({pending.columnInt(0), pending.columnText(1), pending.columnInt(2), pending.columnInt(3)});
    pending.reset();
    Statement line = raw.prepare("UPDATE jifen SET jfid=?, hykh=?, czy=?, jfid_bak=? WHERE ID=?");
    Statement stock = raw.prepare("UPDATE dhsp SET kcsl=kcsl-? WHERE spid=?");
    std::int64_t total = 0;
    for (const Row &row : rows) {
        line.insert(now, r.card, "系统管理员", batch, row.id);
        stock.insert(row.sl, row.spid);
        total += row.zjf;
    }
    // total is the sum of zjf in ten-thousandths. With 1500000 the member loses that amount, the
    // history row stores it as -1500000, and both texts divide it by 10000 to read 150.
    Statement points = raw.prepare("UPDATE hyxx SET hyjf=hyjf-? WHERE hykh=?");
    points.insert(total, r.card);
    Statement history =
        raw.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    history.insert(now, "减少积分", -total, r.card, "系统管理员",
                   "会员积分兑换，兑换商品：3件，扣减【" + std::to_string(total / 10000) + "】个积分");
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(now, now.substr(0, 10), "系统管理员",
               "会员〖" + r.name + "〗兑换商品3件，花费积分：" + std::to_string(total / 10000) + "分");
    raw.exec("COMMIT");
}

// Each side needs lines of its own to save, so every run writes the batch twice: pended, saved by
// the program and undone, then pended again under the same batch number for the raw statements.
void redemption(TDM &dm, SqliteFile &raw, int runs)
{
    const std::optional<Redeeming> r = pickRedemption(raw, Clock::todayText().toStdString());
    if (!r) {
        printNote("redemption: the shop has no usable member with points enough for three gifts in stock");
        return;
    }
    const qint64 lines = raw.scalar("SELECT count(*) FROM jifen");
    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        const QString batch = NewRedemptionBatch(dm.ADOC1(), Clock::now(), QStringLiteral("BENCH"));
        pendLines(raw, *r, batch.toStdString());
        // Comes after pendLines, so the pages written for the pending lines are out of the log too
        // before the save is timed. The same order is kept for the raw side.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        const RedemptionResult saved =
            SaveRedemption(dm.ADOC1(), batch, QString::fromStdString(r->card), share::CurrentOperator);
        program.push_back(t.nsecsElapsed() / 1e6);
        if (!saved.saved())
            printNote("redemption: refused with " + saved.refusal->text.toStdString());
        undoRedemption(raw, *r, batch.toStdString());

        pendLines(raw, *r, batch.toStdString());
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawRedemption(raw, *r, batch.toStdString(), Clock::nowText().toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        undoRedemption(raw, *r, batch.toStdString());
    }
    const double peak = peakResidentMiB();
    printRow("redemption of three lines committed (" + std::to_string(lines) + " redemption lines)", median(program),
             median(replay), "<= 1.5x raw", peak);
}

// ---------------------------------------------------------------- redemption records

// Every row of a statement into a workbook of sheets of 65,535 rows under a
// header, numbers as numbers and the rest as text, as the program writes them.
void rawWorkbook(SqliteFile &raw, const std::string &sql, const std::string &path)
{
    lxw_workbook_options options{};
    // Makes libxlsxwriter write each finished row to disk instead of holding the sheet in memory.
    // Rows must then be written in rising order, as the loop below does; a cell of an earlier row
    // could no longer be added.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.c_str(), &options);
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    Statement st = raw.prepare(sql);
    sqlite3_stmt *s = st.handle();
    const int columns = sqlite3_column_count(s);
    lxw_worksheet *ws = nullptr;
    int sheetRow = 0;
    while (st.step()) {
        // Row 0 is the header and data fills rows 1 to 65535, so reaching 65536 means the sheet is
        // full. The 65,536th record thus lands in row 1 of a second sheet, under a header of its
        // own.
        if (!ws || sheetRow == 65536) {
            ws = workbook_add_worksheet(wb, nullptr);
            for (int c = 0; c < columns; ++c)
                worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sqlite3_column_name(s, c), head);
            sheetRow = 1;
        }
        const lxw_row_t r = static_cast<lxw_row_t>(sheetRow++);
        for (int c = 0; c < columns; ++c) {
            // The type is asked for each value, not each column, since SQLite stores it with the
            // value. Integers are taken as ten-thousandths, so 1500000 is written as 150.
            if (sqlite3_column_type(s, c) == SQLITE_INTEGER)
                worksheet_write_number(ws, r, static_cast<lxw_col_t>(c), sqlite3_column_int64(s, c) / 10000.0, nullptr);
            else
                worksheet_write_string(ws, r, static_cast<lxw_col_t>(c),
                                       reinterpret_cast<const char *>(sqlite3_column_text(s, c)), text);
        }
    }
    st.reset();
    // Closing assembles the file on disk and frees the workbook with its sheets and formats, so
    // this is part of the cost being timed and none of those pointers may be used afterwards.
    workbook_close(wb);
}

// The window left open by timeOpen serves all the later parts: the export needs it listing every
// line, the print narrows it by a search and then refreshes it, and the search dialogs are built
// on it. The order of the blocks matters for that reason.
void redemptionRecords(SqliteFile &raw, int runs)
{
    const qint64 rows = raw.scalar("SELECT count(*) FROM jifen");
    std::unique_ptr<Tfrmjf_to_lp_search> w;
    const OpenTimes open =
        timeOpen(runs, w, [&] { w = std::make_unique<Tfrmjf_to_lp_search>(RedemptionHistoryOfMember::No); });
    printRow("redemption records: open on every line (" + std::to_string(rows) + " lines), first screen",
             open.firstScreen,
             rawFirstScreen(raw, runs,
                            "SELECT jifen.ID FROM jifen JOIN hyxx ON jifen.hykh = hyxx.hykh ORDER BY jifen.ID DESC",
                            "SELECT jifen.ID, jifen.jfid, jifen.hykh, hyxx.hyxm, jifen.spid, jifen.spmc, "
                            "jifen.sptm, jifen.jf, jifen.sl, jifen.zjf, jifen.czy, jifen.jfid_bak FROM jifen "
                            "JOIN hyxx ON jifen.hykh = hyxx.hykh WHERE jifen.ID IN (",
                            12),
             "< 200 ms", open.peak);
    printRow("redemption records: every key and the footer's count and sums", open.everything,
             rawTotals(raw, runs,
                       "SELECT count(*), sum(jifen.sl), sum(jifen.zjf) FROM jifen JOIN hyxx ON jifen.hykh = hyxx.hykh"),
             "-", open.peak);
    printNote("redemption records: the footer shows " + w->grid()->footerText(1).toStdString() + " lines, " +
              w->grid()->footerText(8).toStdString() + " points");

    // 导出Excel of the whole list through the window's own button: every key,
    // every row read and written, the workbook closed beside the window.
    {
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(QStringLiteral("redemptions.xlsx"));
        // Replaces the opening of the finished workbook with a function that does nothing, so no
        // spreadsheet program starts during the runs. The hook is global to the class and is
        // cleared at the end of the block.
        TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
        auto *button = w->findChild<QToolButton *>(QStringLiteral("TBtnExport"));
        std::vector<double> times;
        int exported = 0;
        resetPeakResident();
        TurnWatch::reset();
        // Without the button nothing is clicked, and the row printed below reports 0 exported
        // rows.
        for (int i = 0; i < runs && button; ++i) {
            FileDialogs::Script files;
            files.answer(path);
            Msg::Recorder answers;
            // Four confirmations are laid in beforehand, so a question asked during the export is
            // answered without a person. The recorder and the file script live for one run only,
            // and each run starts with a full set.
            for (int a = 0; a < 4; ++a)
                answers.answer(Msg::Button::Yes);
            QElapsedTimer t;
            TurnWatch::Counting counting;
            t.start();
            // The click is called straight from this loop, not from the event loop, so it is
            // wrapped by hand to be counted as a turn of the window thread.
            TurnWatch::turn([&] { button->click(); });
            times.push_back(t.nsecsElapsed() / 1e6);
            exported = w->grid()->rowCount();
            QFile::remove(path);
        }
        const double peak = peakResidentMiB();
        // Taken before the raw workbooks are written and handed back by keep() just before
        // printRow, so the raw runs in between cannot alter the figures of the export.
        const TurnFigures turns = TurnWatch::take();
        const std::string rawPath = QDir(out.path()).filePath(QStringLiteral("raw.xlsx")).toStdString();
        const Timing rawMs = medianMs(runs, [&] {
            rawWorkbook(raw,
                        "SELECT jifen.jfid, jifen.hykh, hyxx.hyxm, jifen.spid, jifen.spmc, jifen.sptm, jifen.jf, "
                        "jifen.sl, jifen.zjf, jifen.czy, jifen.jfid_bak FROM jifen JOIN hyxx ON jifen.hykh = hyxx.hykh "
                        "ORDER BY jifen.ID DESC",
                        rawPath);
            QFile::remove(QString::fromStdString(rawPath));
        });
        TurnWatch::keep(turns);
        printRow("redemption records: 导出Excel of every line (" + std::to_string(exported) +
                     " rows) through the window",
                 median(times), rawMs, "window thread <= 50 ms a turn", peak);
        TDBGridToExcel::setOpenFileHook({});
    }

    // 打印 of a search's result of PrintedLines lines through the window's own
    // button, until its preview shows the pages: the rows read, laid out and
    // painted; the preview closed at the turn after it painted.
    {
        constexpr int PrintedLines = 3000;
        // Finds the lowest ID among the newest 3000 lines, so gaps in the numbering do not matter;
        // a shorter table gives its first ID. Lines whose card has no member are counted here but
        // dropped by the joins, which is why the label uses the number the grid really lists.
        const qint64 from = raw.scalar("SELECT min(ID) FROM (SELECT ID FROM jifen ORDER BY ID DESC LIMIT " +
                                       std::to_string(PrintedLines) + ")");
        const QString keys = QStringLiteral("SELECT jifen.ID FROM jifen JOIN hyxx ON jifen.hykh = hyxx.hykh "
                                            "WHERE jifen.ID >= ? ORDER BY jifen.ID DESC");
        auto *button = w->findChild<QToolButton *>(QStringLiteral("TBtnPrint"));
        w->applySearch({keys, {from}});
        // The row count is taken only after the list has been read to its end, and the reading of
        // the keys stays out of the print timings.
        untilListRead(*w->grid());
        const int listed = w->grid()->rowCount();
        int pages = 0;
        double peak = 0;
        Msg::Recorder quiet;
        const Timing program = medianOfSteps(
            runs, [] {},
            [&] {
                ModalScript script;
                // The click below does not return while the preview is open, so what happens
                // inside it has to be laid down beforehand. This handler gets the dialog, notes
                // its page count and closes it.
                script.next([&](QDialog &preview) {
                    auto *view = preview.findChild<QPrintPreviewWidget *>();
                    pages = view ? view->pageCount() : 0;
                    // The two zero timers fire in the order they were set: the first paints the
                    // preview, the second closes it and ends the loop. Without the inner loop the
                    // preview would be closed before it had painted, and without quit() exec()
                    // would not return.
                    QEventLoop painted;
                    QTimer::singleShot(0, &painted, [&] { preview.repaint(); });
                    QTimer::singleShot(0, &painted, [&] {
                        preview.reject();
                        painted.quit();
                    });
                    painted.exec();
                });
                if (button)
                    button->click();
            },
            &peak);
        const Timing rawMs = medianMs(runs, [&] {
            Statement st =
                raw.prepare("SELECT jifen.jfid, jifen.hykh, hyxx.hyxm, jifen.spid, jifen.spmc, jifen.sptm, jifen.jf, "
                            "jifen.sl, jifen.zjf, jifen.czy FROM jifen JOIN hyxx ON jifen.hykh = hyxx.hykh "
                            "WHERE jifen.ID >= " +
                            std::to_string(from) + " ORDER BY jifen.ID DESC");
            while (st.step())
                for (int c = 0; c < 10; ++c)
                    (void)st.columnText(c);
            st.reset();
        });
        printRow("redemption records: 打印 of a search's " + std::to_string(listed) +
                     " lines through the window, its preview of " + std::to_string(pages) + " pages shown",
                 program, rawMs, "window thread <= 50 ms a turn", peak);
        // Drops the search's list, and the wait lets the new reading finish, so that it does not
        // run into the timings of the search dialog below.
        w->TBtnRefreshClick();
        untilListRead(*w->grid());
    }

    // The search's member-name list offers the name of every member; the
    // list reads them as it scrolls, the first block when it is chosen.
    const qint64 members = raw.scalar("SELECT count(*) FROM hyxx");
    std::vector<double> names;
    for (int i = 0; i < runs; ++i) {
        // A new dialog for every run, so the name list is chosen for the first time each time and
        // nothing read by an earlier run helps.
        Tfrmjf_to_lp_search_search d(*w);
        d.FormShow();
        auto *criterion = d.findChild<QComboBox *>(QStringLiteral("TiaoJianCmb"));
        // findText gives -1 if the entry is missing, and the choice below would then clear the box
        // instead of loading names.
        const int index = criterion->findText(QStringLiteral("会员姓名"));
        QElapsedTimer t;
        t.start();
        criterion->setCurrentIndex(index);
        QApplication::processEvents();
        names.push_back(t.nsecsElapsed() / 1e6);
    }
    const Timing rawNames = medianMs(runs, [&] {
        // Only one block of 256 names is read, to match the first block the list fetches when it
        // is chosen, so the time does not depend on the number of members in the label.
        Statement st = raw.prepare("SELECT hyxm FROM hyxx ORDER BY rowid LIMIT 256");
        while (st.step())
            (void)st.columnText(0);
        st.reset();
    });
    printRow("redemption records search: the member-name list of " + std::to_string(members) + " members chosen",
             median(names), rawNames, "< 200 ms", peakResidentMiB());
}

} // namespace

// Both recharge and redemption take their rows out again, so the records windows opened after them
// list the shop as it was generated.
int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    // A reference into bench, which therefore has to live until the end of main, as it does by
    // being declared first.
    const QString &folder = bench.folder;
    const int runs = bench.runs;

    BenchShop shop(folder);
    TDM &dm = shop.dm();
    // A second connection to the file the program has open. It sees the program's rows once they
    // are committed, which is what lets the undo functions remove them, and SQLite allows one
    // writer at a time, so the two sides have to take turns.
    SqliteFile raw(shopMainFile(folder).toStdString());
    // Has to come before the first timing: a commit's cost is mostly the flush to disk, and the
    // raw figures are comparable only if both connections flush alike.
    matchProgramDurability(raw);

    recharge(dm, raw, runs);
    records(raw, runs);
    redemption(dm, raw, runs);
    redemptionRecords(raw, runs);

    return 0;
}
