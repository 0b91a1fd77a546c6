// The member query, account views and reminders on the generated shop: the
// query window's first page and three advanced searches, a member's points
// history, the card-fee list, the reminder window and today's reminders, the
// daily reminder window's tabs and the mobile numbers of every member written
// to a file. The raw side reads what each window shows first (its first keys
// and a screenful of rows, with the footer's totals where the window shows
// them at once, or the whole of a short list) straight from SQLite with the
// same indexes.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/util/clock.h"
#include "core/util/zvdata.h"
#include "gui/app/subsystems.h"
#include "gui/members/hygbfinfo.h"
#include "gui/members/hygl_exportmobile.h"
#include "gui/members/hyjfinfo.h"
#include "gui/members/hyxxinfo.h"
#include "gui/members/hyxxinfo_search.h"
#include "gui/members/mrsjtx_alert.h"
#include "gui/members/sjtx.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <variant>

using namespace zv;
using namespace zv::bench;
using namespace zv::members;

namespace
{

constexpr int ScreenRows = 50;
using Bind = std::variant<std::string, std::int64_t>;

// Binds the values in the order of the question marks. SQLite numbers parameters from 1, so
// binds[0] goes to parameter 1. The visit picks the overload for the type held, so a number is
// bound as an integer and not as text.
void bindAll(Statement &st, const std::vector<Bind> &binds)
{
    for (std::size_t i = 0; i < binds.size(); ++i)
        std::visit([&](const auto &v) { st.bind(int(i) + 1, v); }, binds[i]);
}

// SQLite decodes a row's columns only when they are asked for, so stepping alone would leave out
// part of the cost of a row. The caller gives the number of columns, which must not exceed what
// the statement returns.
void readRow(Statement &st, int columns)
{
    for (int c = 0; c < columns; ++c)
        (void)st.columnText(c);
}

// The first screen of a list. A list whose footer shows only its count has
// it a moment later, beside the window: its first page is the keys a keyed
// list reads when it opens (10,001, to know whether there are more) and a
// screenful of rows by them. A list shown with its footer's sums: the totals
// and a screenful, the better of two plans: two statements, or one walk that
// reads a screenful and counts the rest.
Timing rawFirstScreen(SqliteFile &raw, int runs, const std::string &from, const std::string &where,
                      const std::vector<Bind> &binds, const std::string &order, const std::string &totals, int columns)
{
    const std::string condition = where.empty() ? std::string() : " WHERE " + where;
    // The choice goes by the exact text. A longer list that merely starts with count(*), as
    // MemberSums does, takes the path with the totals below.
    if (totals == "count(*)") {
        // The first word of the order is the key: "sjtx.id DESC" gives "sjtx.id", and "id" without
        // a space is taken whole. So the order must begin with an integer column that identifies a
        // row, and must name its table where a join has two id columns.
        const std::string key = order.substr(0, order.find(' '));
        return medianMs(runs, [&] {
            Statement keys =
                raw.prepare("SELECT " + key + " FROM " + from + condition + " ORDER BY " + order + " LIMIT 10001");
            bindAll(keys, binds);
            std::vector<std::int64_t> first;
            while (keys.step())
                first.push_back(keys.columnInt(0));
            keys.reset();
            const size_t shown = std::min<size_t>(first.size(), ScreenRows);
            // With no matching key there are no rows to fetch, and the run ends with the key query
            // alone.
            if (shown == 0)
                return;
            std::string marks;
            for (size_t i = 0; i < shown; ++i)
                marks += i ? ",?" : "?";
            // The keys already stand for the condition, so neither it nor its binds are repeated
            // here; the parameters are the keys, "?,?,?" for three of them. There is no ORDER BY,
            // since only the cost of reading the rows counts and nothing is shown.
            Statement rows = raw.prepare("SELECT * FROM " + from + " WHERE " + key + " IN (" + marks + ")");
            for (size_t i = 0; i < shown; ++i)
                rows.bind(static_cast<int>(i) + 1, first[i]);
            while (rows.step())
                readRow(rows, columns);
            rows.reset();
        });
    }
    const Timing two = medianMs(runs, [&] {
        // Both statements carry the same condition, so each gets the full set of binds.
        Statement count = raw.prepare("SELECT " + totals + " FROM " + from + condition);
        Statement rows = raw.prepare("SELECT * FROM " + from + condition + " ORDER BY " + order + " LIMIT " +
                                     std::to_string(ScreenRows));
        bindAll(count, binds);
        // One column is enough here: SQLite has worked out the aggregates by the time it returns
        // their single row.
        while (count.step())
            readRow(count, 1);
        count.reset();
        bindAll(rows, binds);
        while (rows.step())
            readRow(rows, columns);
        rows.reset();
    });
    const Timing walk = medianMs(runs, [&] {
        Statement all = raw.prepare("SELECT * FROM " + from + condition + " ORDER BY " + order);
        bindAll(all, binds);
        // The test uses n before it is raised: the first row meets 0 and the fiftieth 49, so 50
        // rows have their columns read and later ones are only stepped over and counted.
        std::int64_t n = 0;
        while (all.step())
            if (n++ < ScreenRows)
                readRow(all, columns);
        all.reset();
    });
    return better(two, walk);
}

// A short list read whole.
Timing rawWhole(SqliteFile &raw, int runs, const std::string &sql, const std::vector<Bind> &binds, int columns,
                std::int64_t *rows = nullptr)
{
    // The count starts from zero in every run and overwrites *rows, so the caller gets the rows of
    // one run and not the sum over the runs. A null pointer means the count is not wanted.
    return medianMs(runs, [&] {
        Statement st = raw.prepare(sql);
        bindAll(st, binds);
        std::int64_t n = 0;
        while (st.step()) {
            readRow(st, columns);
            ++n;
        }
        st.reset();
        if (rows)
            *rows = n;
    });
}

// The footer's count and six sums. Because the text differs from a bare count(*), rawFirstScreen
// times the totals together with the screenful.
const std::string MemberSums = "count(*), sum(hyjf), sum(ljczje), sum(czcs), sum(ljxf), sum(xfcs), sum(knye_cs)";

std::string today(int plusDays = 0)
{
    // Year, month and day at fixed width sort as text in the order of the dates, which is what the
    // comparisons on dqrq below rely on.
    return Clock::today().addDays(plusDays).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// ---------------------------------------------------------------- member query

// `searchOnly`: only the advanced searches whose label holds it, without the
// rows of opening the window; empty: every row.
void memberQuery(SqliteFile &raw, int runs, const QString &searchOnly)
{
    double peak = 0;
    std::unique_ptr<Tfrmhyxxinfo> window;
    Timing t;
    if (searchOnly.isEmpty()) {
        // The old window is destroyed in the first step. Left to the assignment in the second, it
        // would still be alive while the new one is built, and its destruction would fall into the
        // same step as the opening.
        t = medianOfSteps(
            runs, [&] { window.reset(); },
            [&] {
                window = std::make_unique<Tfrmhyxxinfo>();
                window->show();
                QApplication::processEvents();
            },
            &peak);
        printRow("member query: open, tree and first page of every member", t,
                 rawFirstScreen(raw, runs, "hyxx", {}, {}, "id", "count(*)", 37), "< 200 ms", peak);
        // The same opening as before, but it goes on until the footer's totals are shown, so the
        // raw side is asked for MemberSums instead of the count. The window of the last run stays
        // open, and the searches below use it.
        t = medianOfSteps(
            runs, [&] { window.reset(); },
            [&] {
                window = std::make_unique<Tfrmhyxxinfo>();
                window->show();
                QApplication::processEvents();
                untilTotalsShown(*window->grid());
            },
            &peak);
        printRow("member query: open with the footer's sums of every member", t,
                 rawFirstScreen(raw, runs, "hyxx", {}, {}, "id", MemberSums, 37), "<= 1.5x raw", peak);
    } else {
        // The searches need an open window even when the rows for opening it are left out.
        window = std::make_unique<Tfrmhyxxinfo>();
        window->show();
        QApplication::processEvents();
    }

    // A name as a cashier would type part of it.
    std::string namePart;
    {
        // Takes the member at the middle id, by integer division. The name goes through QString
        // because right(2) must count characters: a Chinese character is three bytes in UTF-8, and
        // cutting the std::string could split one. If that id has no row, namePart stays empty and
        // the pattern becomes "%%", which matches every name that is not null.
        Statement st = raw.prepare("SELECT hyxm FROM hyxx WHERE id = (SELECT max(id) / 2 FROM hyxx)");
        if (st.step())
            namePart = QString::fromStdString(st.columnText(0)).right(2).toStdString();
        st.reset();
    }

    // One search told twice: fill enters it in the dialog, while where and binds say the same to
    // SQLite. The two must be changed together, or the two sides time different lists. indexWhere
    // is run with the same binds, so it needs the same parameters in the same order.
    struct Search {
        std::string label;
        std::function<void(QDialog &)> fill;
        std::string where;
        std::vector<Bind> binds;
        // Another plan of the same condition (the names' index): the raw side takes the better.
        std::string indexWhere = {};
    };
    const std::vector<Search> searches = {
        {"name contains two characters and status 可用",
         [&](QDialog &d) {
             d.findChild<QLineEdit *>(QStringLiteral("Edthyname"))->setText(QString::fromStdString(namePart));
             d.findChild<QComboBox *>(QStringLiteral("Edthyzt"))->setCurrentText(QStringLiteral("可用"));
         },
         "hyxm LIKE ? ESCAPE '\\' AND hyzt=?",
         {"%" + namePart + "%", std::string("可用")},
         "id IN (SELECT id FROM hyxx WHERE hyxm LIKE ? ESCAPE '\\') AND hyzt=?"},
        {"points >= 1000",
         [](QDialog &d) {
             // The dialog takes whole points, but hyjf holds ten-thousandths: 1000 typed here is
             // 1000 * 10000 = 10000000 in the raw bind.
             d.findChild<QComboBox *>(QStringLiteral("Cmbtj_jf"))->setCurrentText(QStringLiteral(">="));
             d.findChild<QLineEdit *>(QStringLiteral("Edtvalue_jf"))->setText(QStringLiteral("1000"));
         },
         "hyjf>=?",
         {std::int64_t(10000000)}},
        {"stored-value cards expiring within 30 days",
         [](QDialog &d) {
             d.findChild<QComboBox *>(QStringLiteral("Edthyklx"))->setCurrentText(QStringLiteral("储值卡"));
             d.findChild<QCheckBox *>(QStringLiteral("Chkdqrq"))->setChecked(true);
             // Must agree with today(30) in the binds below. BETWEEN includes both ends, so the
             // raw range covers 31 dates, from today to the thirtieth day after it.
             d.findChild<QDateEdit *>(QStringLiteral("dqrq_DTP2"))->setDate(Clock::today().addDays(30));
         },
         "hyklx=? AND dqrq BETWEEN ? AND ?",
         {std::string("储值卡"), today(), today(30)}},
    };
    for (const Search &s : searches) {
        if (!searchOnly.isEmpty() && !QString::fromStdString(s.label).contains(searchOnly))
            continue;
        std::unique_ptr<Tfrmhyxxinfo_search> dialog;
        t = medianOfSteps(
            runs,
            [&] {
                // The list is refreshed before every run, so that a search does not start on the
                // result of the same search in the run before.
                window->Pop_RefreshClick();
                QApplication::processEvents();
                // Nothing of the list before is still being read.
                window->grid()->waitForReading();
                dialog = std::make_unique<Tfrmhyxxinfo_search>(
                    [&](const MemberListQuery &q) { window->showMembers(q); }, window.get());
                dialog->show();
                // The form is filled in this step, which leaves the next one with the click on the
                // search button and the events that follow it.
                s.fill(*dialog);
            },
            [&] {
                dialog->SearchBtnClick();
                QApplication::processEvents();
            },
            &peak);
        // The row's label gives the number of members found, so the list must be read to its end
        // first. This wait comes after the timed runs and is not part of the first page's time.
        window->grid()->waitForReading();
        printRow("member query: advanced search, " + s.label + " (" + std::to_string(window->grid()->rowCount()) +
                     " members)",
                 t,
                 s.indexWhere.empty()
                     ? rawFirstScreen(raw, runs, "hyxx", s.where, s.binds, "id", "count(*)", 37)
                     : better(rawFirstScreen(raw, runs, "hyxx", s.where, s.binds, "id", "count(*)", 37),
                              rawFirstScreen(raw, runs, "hyxx", s.indexWhere, s.binds, "id", "count(*)", 37)),
                 "< 200 ms", peak);
        // The dialog's callback reaches the window through a reference, so the dialog is destroyed
        // while the window still exists.
        dialog.reset();
    }
    window.reset();
}

// ---------------------------------------------------------------- points history and card fees

void accountViews(SqliteFile &raw, int runs)
{
    // The member with the longest points history.
    std::string card;
    {
        // Grouping the whole history is slow, so the card is looked up once, before the timing
        // starts. With no history at all the card stays empty.
        Statement st = raw.prepare("SELECT hykh FROM hyjfinfo GROUP BY hykh ORDER BY count(*) DESC LIMIT 1");
        if (st.step())
            card = st.columnText(0);
        st.reset();
    }
    double peak = 0;
    std::unique_ptr<Tfrmhyjfinfo> points;
    Timing t = medianOfSteps(
        runs, [&] { points.reset(); },
        [&] {
            points = std::make_unique<Tfrmhyjfinfo>(QString::fromStdString(card));
            points->show();
            QApplication::processEvents();
        },
        &peak);
    points->grid()->waitForReading();
    printRow("points history of the member with the most rows (" + std::to_string(points->grid()->rowCount()) +
                 " rows), first page",
             t,
             rawFirstScreen(raw, runs, "hyjfinfo JOIN hyxx ON hyjfinfo.hykh=hyxx.hykh", "hyjfinfo.hykh=?", {card},
                            "hyjfinfo.id DESC", "count(*)", 9),
             "< 200 ms", peak);
    points.reset();

    std::unique_ptr<Tfrmhygbfinfo> fees;
    t = medianOfSteps(
        runs, [&] { fees.reset(); },
        [&] {
            fees = std::make_unique<Tfrmhygbfinfo>();
            fees->show();
            QApplication::processEvents();
        },
        &peak);
    fees->grid()->waitForReading();
    // The fees have no table of their own here: they are the rows of szjl whose szxm holds this
    // text, newest id first.
    printRow("card-fee list: first page (" + std::to_string(fees->grid()->rowCount()) + " entries)", t,
             rawFirstScreen(raw, runs, "szjl", "szxm=?", {std::string("会员卡工本费")}, "id DESC", "count(*)", 8),
             "< 200 ms", peak);
    fees.reset();
}

// ---------------------------------------------------------------- reminders

// What today's reminders are, as the statement's rule on the sqlite3 API.
const std::string DueSql =
    "SELECT sjtx.*, hyxx.hyxm, hyxx.birthday, hyxx.phone, hyxx.mobile, hyxx.dwzy, hyxx.qtxx, hyxx.dzyx "
    "FROM sjtx JOIN hyxx ON sjtx.hykh=hyxx.hykh WHERE ((sjtx.txfs=0 AND sjtx.txsjmc=?) OR "
    "((sjtx.txfs=1 OR sjtx.txfs=4) AND sjtx.txsj=?) OR (sjtx.txfs=2 AND substr(sjtx.txsj,?,1)='1') OR "
    "(sjtx.txfs=3 AND trim(sjtx.txsj)<>'' AND trim(sjtx.txsj) NOT GLOB '*[^0-9]*' AND "
    "CAST(trim(sjtx.txsj) AS INTEGER)=?)) ORDER BY sjtx.id DESC";

std::vector<Bind> dueBinds()
{
    // The four values follow the question marks of DueSql: the full date for txfs 0, month and day
    // for 1 and 4, a position in the weekday flags for 2, and the day of the month for 3. Qt
    // counts Monday as 1 and Sunday as 7, so % 7 + 1 puts Sunday at 1 and Saturday at 7. On a
    // Wednesday, 3 becomes 4, and a txsj of "0001000" is due.
    const QDate d = Clock::today();
    return {today(), d.toString(QStringLiteral("MM/dd")).toStdString(), std::int64_t(d.dayOfWeek() % 7 + 1),
            std::int64_t(d.day())};
}

void reminders(SqliteFile &raw, int runs)
{
    const std::int64_t stored = raw.scalar("SELECT count(*) FROM sjtx");
    double peak = 0;
    std::unique_ptr<Tfrmsjtx> window;
    Timing t = medianOfSteps(
        runs, [&] { window.reset(); },
        [&] {
            window = std::make_unique<Tfrmsjtx>();
            window->show();
            QApplication::processEvents();
        },
        &peak);
    printRow("event reminders: open on every reminder, first page (" + std::to_string(stored) + " stored)", t,
             rawFirstScreen(raw, runs, "sjtx JOIN hyxx ON sjtx.hykh=hyxx.hykh", {}, {}, "sjtx.id DESC", "count(*)", 19),
             "< 200 ms", peak);

    // Each run goes from the refreshed list, read to its end, to today's reminders. The timed step
    // also reads to the end, so its raw counterpart is the whole statement and not a first screen.
    t = medianOfSteps(
        runs,
        [&] {
            window->TBtnRefreshClick();
            window->grid()->waitForReading();
        },
        [&] {
            window->TBtnTodayClick();
            QApplication::processEvents();
            untilListRead(*window->grid());
        },
        &peak);
    std::int64_t due = 0;
    // Timed in a statement of its own because it also fills in due. Inside the printRow call the
    // label could be built before the count was known, as C++ does not fix the order in which
    // arguments are evaluated.
    const Timing rawDue = rawWhole(raw, runs, DueSql, dueBinds(), 19, &due);
    printRow("event reminders: today's reminders, every row (" + std::to_string(due) + " due)", t, rawDue,
             "<= 1.5x raw", peak);
    window.reset();
}

// ---------------------------------------------------------------- daily window

void dailyWindow(SqliteFile &raw, int runs)
{
    // Held in the unit the user types. knye_cs is in ten-thousandths, so the raw binds multiply
    // it: a threshold of 50 is compared as 500000.
    const std::int64_t threshold = raw.scalar("SELECT hyyetx_hyye FROM baseset");
    double peak = 0;
    std::unique_ptr<Tfrmmrsjtx_alert> window;
    Timing t = medianOfSteps(
        runs, [&] { window.reset(); },
        [&] {
            window = std::make_unique<Tfrmmrsjtx_alert>();
            window->show();
            QApplication::processEvents();
        },
        &peak);
    // The raw time is the sum of three reads, one for each tab. The first takes its condition and
    // order from DueSql, from "((sjtx.txfs=0" to the end, so dueBinds fits unchanged. That opening
    // text must stay in DueSql: if find misses it, substr throws. It names three hyxx columns
    // where DueSql names seven, hence 15 columns instead of 19.
    const Timing rawTabs = rawWhole(raw, runs,
                                    "SELECT sjtx.*, hyxx.hyxm, hyxx.phone, hyxx.mobile FROM sjtx JOIN hyxx ON "
                                    "sjtx.hykh=hyxx.hykh WHERE " +
                                        DueSql.substr(DueSql.find("((sjtx.txfs=0")),
                                    dueBinds(), 15) +
                           rawFirstScreen(raw, runs, "hyxx", "dqrq<>'' AND dqrq<?", {today()}, "id", "count(*)", 37) +
                           rawFirstScreen(raw, runs, "hyxx", "knye_cs<?", {threshold * 10000}, "id", "count(*)", 37);
    // The label below counts the rows of these tabs, so both lists must be complete before it is
    // built.
    window->tabGrid(1)->waitForReading();
    window->tabGrid(2)->waitForReading();
    printRow("daily reminder window: its three tabs (" + std::to_string(window->tabGrid(0)->rowCount()) + " due, " +
                 std::to_string(window->tabGrid(1)->rowCount()) + " expired, " +
                 std::to_string(window->tabGrid(2)->rowCount()) + " low)",
             t, rawTabs, "< 200 ms", peak);

    auto *box = window->findChild<QLineEdit *>(QStringLiteral("Edtknye_cs"));
    // The old threshold is put back before every run, because a QLineEdit signals a change only
    // when its text really differs. Without this, the second run would set the text already there
    // and nothing would be listed again.
    t = medianOfSteps(
        runs, [&] { box->setText(QString::number(threshold)); },
        [&] {
            box->setText(QString::number(threshold + 100));
            QApplication::processEvents();
        },
        &peak);
    printRow("daily reminder window: a new threshold re-lists tab 3", t,
             rawFirstScreen(raw, runs, "hyxx", "knye_cs<?", {(threshold + 100) * 10000}, "id", "count(*)", 37),
             "< 200 ms", peak);
    // The window writes its settings as it closes: the shop keeps what it had.
    box->setText(QString::number(threshold));
    window.reset();
}

// ---------------------------------------------------------------- mobile export

void mobileExport(SqliteFile &raw, int runs)
{
    QTemporaryDir dir;
    // The path has no extension, while the file removed before each run and measured afterwards is
    // this path with ".txt" added. QTemporaryDir deletes the folder with both sides' files when
    // the function ends.
    const QString path = dir.filePath(QStringLiteral("mobiles"));
    double peak = 0;
    double longestGap = 0;
    std::unique_ptr<Tfrmhygl_exportmobile> dialog;
    std::unique_ptr<FileDialogs::Script> files;
    const Timing t = medianOfSteps(
        runs,
        [&] {
            // The file of the run before is removed, so that every run writes a new one.
            QFile::remove(path + QStringLiteral(".txt"));
            dialog = std::make_unique<Tfrmhygl_exportmobile>();
            dialog->show();
            files = std::make_unique<FileDialogs::Script>();
            // The answer for the file dialog is set before the timed step clicks the export
            // button.
            files->answer(path);
        },
        [&] {
            // The time between two repaints of the progress bar.
            auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
            QElapsedTimer since;
            since.start();
            // The first gap runs from just before the click to the first change of the bar, and
            // the stretch after the last change is not counted. longestGap lives outside the runs,
            // so it keeps the longest gap of them all, in milliseconds.
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] {
                longestGap = std::max(longestGap, since.nsecsElapsed() / 1e6);
                since.restart();
            });
            Msg::Recorder rec;
            dialog->BtnExportClick();
        },
        &peak);
    const qint64 bytes = QFileInfo(path + QStringLiteral(".txt")).size();
    const std::string rawPath = dir.filePath(QStringLiteral("raw.txt")).toStdString();
    const Timing rawMs = medianMs(runs, [&] {
        Statement st = raw.prepare("SELECT mobile FROM hyxx ORDER BY id");
        std::string out;
        while (st.step()) {
            std::string m = st.columnText(0);
            // Strips spaces at both ends: for "  12 " b is 2 and e is 3, so e - b + 1 = 2
            // characters are kept. A number that is empty or only spaces gives npos and is
            // skipped, which keeps a lone semicolon out of the file.
            const auto b = m.find_first_not_of(' '), e = m.find_last_not_of(' ');
            if (b == std::string::npos)
                continue;
            out.append(m, b, e - b + 1);
            out += ';';
        }
        st.reset();
        out += "\r\n";
        // Binary mode writes the "\r\n" as it stands. The order of the calls after the write
        // matters: fsync sees only what the kernel already has, so the stdio buffer must be
        // flushed first.
        FILE *f = std::fopen(rawPath.c_str(), "wb");
        std::fwrite(out.data(), 1, out.size(), f);
        // Put on disk before it counts as written, as the program's file is.
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
    });
    printRow("mobile numbers of every member to a text file (" + std::to_string(bytes) + " bytes)", t, rawMs,
             "<= 1.5x raw", peak);
    printNote("mobile export: longest gap between two progress steps " + std::to_string(int(longestGap + 0.5)) + " ms");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;
    registerSubsystems();

    const BenchShop shop(folder);
    SqliteFile raw(shopMainFile(folder).toStdString());
    // The program's side works on the same file, so a statement that meets a lock waits up to five
    // seconds instead of failing at once.
    raw.exec("PRAGMA busy_timeout=5000");

    const std::int64_t reminderRows = raw.scalar("SELECT count(*) FROM sjtx");
    const std::int64_t pointsRows = raw.scalar("SELECT count(*) FROM hyjfinfo");
    // A smaller shop is only pointed out, and the benchmarks run all the same.
    if (reminderRows < 100000 || pointsRows < 2000000)
        printNote("the shop holds " + std::to_string(reminderRows) + " reminders and " + std::to_string(pointsRows) +
                  " points-history rows; the goals were set for 100,000 and 2,000,000");

    // --only TEXT: only the groups of rows whose name holds TEXT ("member query",
    // "points history", "event reminders", "daily reminder", "mobile numbers");
    // a TEXT none of them holds picks the member query's advanced searches
    // whose label holds it ("expiring").
    QString only;
    // The bound i + 1 < argc ignores an --only that comes last with no text after it. If the
    // option is given more than once, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--only"))
            only = QString::fromLocal8Bit(argv[i + 1]);
    const auto wanted = [&](const char *group) { return only.isEmpty() || QString::fromUtf8(group).contains(only); };
    // These names must match the texts given to wanted below. The none_of test relies on them to
    // tell whether TEXT names a group at all.
    const char *const groups[] = {"member query", "points history and card-fee list", "event reminders",
                                  "daily reminder window", "mobile numbers"};
    // Three cases: "member" runs the whole member query, with an empty filter; "mobile" belongs to
    // another group, so the member query is skipped; "expiring" is in no group name and is passed
    // on as a filter on the search labels, which leaves only the stored-value card search.
    if (wanted("member query"))
        memberQuery(raw, runs, {});
    else if (std::none_of(std::begin(groups), std::end(groups), wanted))
        memberQuery(raw, runs, only);
    if (wanted("points history and card-fee list"))
        accountViews(raw, runs);
    if (wanted("event reminders"))
        reminders(raw, runs);
    if (wanted("daily reminder window"))
        dailyWindow(raw, runs);
    if (wanted("mobile numbers"))
        mobileExport(raw, runs);

    return 0;
}
