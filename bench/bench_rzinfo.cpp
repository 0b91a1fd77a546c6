// The log viewer on the shop's log (1,000,000 rows at scale 1): opening on
// today, all time, searching by an operator and by an event text, and a
// title click on the operator. The raw side reads what the window shows first
// (its first keys and the first screen of rows) straight from SQLite, with
// the same indexes.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/app/oplogview.h"
#include "core/util/clock.h"
#include "core/util/zvdata.h"
#include "gui/app/rzinfo.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/textorder.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string_view>

using namespace zv;
using namespace zv::bench;

namespace
{

constexpr int ScreenRows = 50;

// The list's first page as the window reads it, newest first: the keys a
// keyed list reads when it opens (10,001, to know whether there are more)
// and a screenful of rows by them; the footer's count and the other keys
// come later, beside the window. The least work is the better of two plans:
// through the date index, or walking the table from its newest row (NOT
// INDEXED), which stops early when the range covers most of the log.
Timing rawFirstScreen(SqliteFile &db, int runs, const QDate &from, const QDate &to, const QString &search,
                      const char *order = "id DESC")
{
    const std::string f = from.toString(Qt::ISODate).toStdString(), t = to.toString(Qt::ISODate).toStdString();
    const std::string s = search.trimmed().toStdString();
    const std::string where = s.empty() ? " WHERE sj_date BETWEEN ? AND ?"
                                        : " WHERE sj_date BETWEEN ? AND ? AND (czy = ? OR rzsx LIKE ? ESCAPE '\\')";
    auto bindAll = [&](Statement &st) {
        st.bind(1, f);
        st.bind(2, t);
        if (!s.empty()) {
            st.bind(3, s);
            st.bind(4, "%" + s + "%");
        }
    };
    auto firstPage = [&](const char *table) {
        Statement keys = db.prepare("SELECT id" + std::string(table) + where + " ORDER BY " + order + " LIMIT 10001");
        bindAll(keys);
        std::vector<std::int64_t> first;
        while (keys.step())
            first.push_back(keys.columnInt(0));
        keys.reset();
        const size_t shown = std::min<size_t>(first.size(), ScreenRows);
        if (shown == 0)
            return;
        std::string marks;
        for (size_t i = 0; i < shown; ++i)
            marks += i ? ",?" : "?";
        Statement rows = db.prepare("SELECT id, rzsj, sj_date, czy, rzsx FROM rzinfo WHERE id IN (" + marks + ")");
        for (size_t i = 0; i < shown; ++i)
            rows.bind(static_cast<int>(i) + 1, first[i]);
        while (rows.step())
            for (int c = 1; c < 5; ++c)
                (void)rows.columnText(c);
        rows.reset();
    };
    return better(medianMs(runs, [&] { firstPage(" FROM rzinfo"); }),
                  medianMs(runs, [&] { firstPage(" FROM rzinfo NOT INDEXED"); }));
}

struct Window {
    std::unique_ptr<Tfrmrzinfo> w;
    DBGridEh *grid = nullptr;
    QComboBox *preset = nullptr;
    QLineEdit *search = nullptr;
    QPushButton *searchBtn = nullptr;

    void open()
    {
        w = std::make_unique<Tfrmrzinfo>();
        grid = w->grid();
        preset = w->findChild<QComboBox *>(QStringLiteral("Cmbrq"));
        search = w->findChild<QLineEdit *>(QStringLiteral("Edtsearch"));
        searchBtn = w->findChild<QPushButton *>(QStringLiteral("SearchBtn"));
        w->show();
        QApplication::processEvents();
    }
    void choose(LogPreset p)
    {
        preset->setCurrentIndex(static_cast<int>(p));
        w->CmbrqChange();
        QApplication::processEvents();
    }
    void find(const QString &text)
    {
        search->setText(text);
        searchBtn->click();
        QApplication::processEvents();
    }
};

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;

    const BenchShop shop(folder);
    SqliteFile raw(shopMainFile(folder).toStdString(), SQLITE_OPEN_READONLY);
    fixTodayAtLastLog(raw);
    const QDate today = Clock::today();
    const DateRange all = logPresetRange(LogPreset::AllTime, today);
    const qint64 logRows = raw.scalar("SELECT count(*) FROM rzinfo");

    Window win;
    double peak = 0;
    const Timing openToday = medianOfSteps(
        runs, [&] { win.w.reset(); }, [&] { win.open(); }, &peak);
    printRow("log viewer: open on today", openToday, rawFirstScreen(raw, runs, today, today, {}), "-", peak);

    const Timing allTime = medianOfSteps(
        runs, [&] { win.choose(LogPreset::Today); }, [&] { win.choose(LogPreset::AllTime); }, &peak);
    printRow("log viewer: all time (" + std::to_string(logRows) + " rows), first screen", allTime,
             rawFirstScreen(raw, runs, all.from, all.to, {}), "< 200 ms", peak);

    const Timing byOperator = medianOfSteps(
        runs, [&] { win.find(QString()); }, [&] { win.find(QStringLiteral("王建国")); }, &peak);
    printRow("log viewer: all time, search by an operator", byOperator,
             rawFirstScreen(raw, runs, all.from, all.to, QStringLiteral("王建国")), "-", peak);

    const Timing byText = medianOfSteps(
        runs, [&] { win.find(QString()); }, [&] { win.find(QStringLiteral("充值")); }, &peak);
    printRow("log viewer: all time, search by an event text", byText,
             rawFirstScreen(raw, runs, all.from, all.to, QStringLiteral("充值")), "-", peak);

    // Timed until the first page of the new order has arrived and is painted.
    const Timing titleClick = medianOfSteps(
        runs, [&] { win.find(QString()); },
        [&] {
            win.grid->titleClick(1);
            while (win.grid->dataSet().awaitsOrder())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            win.grid->viewport()->repaint();
        },
        &peak);
    // The same order as the grid's (by reading, newest first among equals):
    // the first 256 keys of it and a screenful of rows by them.
    registerListTextCollation(raw.handle());
    // The bound texts must outlive the statement's steps.
    const std::string allFrom = all.from.toString(Qt::ISODate).toStdString();
    const std::string allTo = all.to.toString(Qt::ISODate).toStdString();
    const Timing rawSorted = medianMs(runs, [&] {
        Statement keys = raw.prepare("SELECT id FROM rzinfo WHERE sj_date BETWEEN ? AND ? ORDER BY czy COLLATE zvtext "
                                     "DESC, id DESC LIMIT 256");
        keys.bind(1, allFrom);
        keys.bind(2, allTo);
        std::vector<std::int64_t> first;
        while (keys.step())
            first.push_back(keys.columnInt(0));
        keys.reset();
        const size_t shown = std::min<size_t>(first.size(), ScreenRows);
        std::string marks;
        for (size_t i = 0; i < shown; ++i)
            marks += i ? ",?" : "?";
        if (shown == 0)
            return;
        Statement rows = raw.prepare("SELECT id, rzsj, sj_date, czy, rzsx FROM rzinfo WHERE id IN (" + marks + ")");
        for (size_t i = 0; i < shown; ++i)
            rows.bind(static_cast<int>(i) + 1, first[i]);
        while (rows.step())
            for (int c = 1; c < 5; ++c)
                (void)rows.columnText(c);
        rows.reset();
    });
    printRow("log viewer: title click on the operator (all rows), first sorted page", titleClick, rawSorted,
             "<= 1.5x raw", peak);

    win.w.reset();
    return 0;
}
