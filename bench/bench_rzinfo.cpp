// The log viewer on the shop's log (1,000,000 rows at scale 1): opening on
// today, all time, searching by an operator and by an event text, reading
// every row (what an export or a sort needs) and a title click on the
// operator. The raw side reads what the window shows first (the first screen
// of rows and the footer's count) straight from SQLite, with the same indexes.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "app/oplogview.h"
#include "app/rzinfo.h"
#include "util/clock.h"
#include "util/dbgrideh.h"
#include "util/zvdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string_view>

using namespace zv;
using namespace zv::bench;

namespace
{

constexpr int ScreenRows = 50;

// Rows as the window lists them, newest first, and the footer's count. The
// least work is the best of three plans: the count and a screenful through
// the date index; the count and a screenful walking the table from its newest
// row (NOT INDEXED), which stops early when the range covers most of the log;
// or one walk that reads a screenful and counts the rest.
double rawFirstScreen(SqliteFile &db, int runs, const QDate &from, const QDate &to, const QString &search,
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
    auto countAndScreen = [&](const char *table) {
        Statement count = db.prepare("SELECT count(*) FROM rzinfo" + where);
        Statement rows = db.prepare("SELECT id, rzsj, sj_date, czy, rzsx" + std::string(table) + where + " ORDER BY " +
                                    order + " LIMIT " + std::to_string(ScreenRows));
        for (Statement *st : {&count, &rows}) {
            bindAll(*st);
            while (st->step())
                (void)st->columnText(st == &rows ? 4 : 0);
            st->reset();
        }
    };
    double best = medianMs(runs, [&] { countAndScreen(" FROM rzinfo"); });
    best = std::min(best, medianMs(runs, [&] { countAndScreen(" FROM rzinfo NOT INDEXED"); }));
    if (std::string_view(order) == "id DESC")
        best = std::min(best, medianMs(runs, [&] {
                            Statement all = db.prepare("SELECT id, rzsj, sj_date, czy, rzsx FROM rzinfo NOT INDEXED" +
                                                       where + " ORDER BY id DESC");
                            bindAll(all);
                            std::int64_t n = 0;
                            while (all.step())
                                if (n++ < ScreenRows)
                                    (void)all.columnText(4);
                            all.reset();
                        }));
    return best;
}

double rawEveryRow(SqliteFile &db, int runs)
{
    return medianMs(runs, [&] {
        Statement st = db.prepare("SELECT id, rzsj, sj_date, czy, rzsx FROM rzinfo ORDER BY id DESC");
        while (st.step())
            for (int c = 1; c < 5; ++c)
                (void)st.columnText(c);
        st.reset();
    });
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
    const double openToday = medianOfSteps(
        runs, [&] { win.w.reset(); }, [&] { win.open(); }, &peak);
    printRow("log viewer: open on today", openToday, rawFirstScreen(raw, runs, today, today, {}), "-", peak);

    const double allTime = medianOfSteps(
        runs, [&] { win.choose(LogPreset::Today); }, [&] { win.choose(LogPreset::AllTime); }, &peak);
    printRow("log viewer: all time (" + std::to_string(logRows) + " rows), first screen", allTime,
             rawFirstScreen(raw, runs, all.from, all.to, {}), "< 200 ms", peak);

    const double byOperator = medianOfSteps(
        runs, [&] { win.find(QString()); }, [&] { win.find(QStringLiteral("王建国")); }, &peak);
    printRow("log viewer: all time, search by an operator", byOperator,
             rawFirstScreen(raw, runs, all.from, all.to, QStringLiteral("王建国")), "-", peak);

    const double byText = medianOfSteps(
        runs, [&] { win.find(QString()); }, [&] { win.find(QStringLiteral("充值")); }, &peak);
    printRow("log viewer: all time, search by an event text", byText,
             rawFirstScreen(raw, runs, all.from, all.to, QStringLiteral("充值")), "-", peak);

    const double everyRow = medianOfSteps(
        runs, [&] { win.find(QString()); }, [&] { win.grid->dataSet().fetchAll(); }, &peak);
    printRow("log viewer: read every row (export, sort)", everyRow, rawEveryRow(raw, runs), "-", peak);

    const double titleClick = medianOfSteps(
        runs, [&] { win.find(QString()); },
        [&] {
            win.grid->titleClick(1);
            QApplication::processEvents();
        },
        &peak);
    printRow("log viewer: title click on the operator (all rows)", titleClick,
             rawFirstScreen(raw, runs, all.from, all.to, {}, "czy DESC, id DESC"), "<= 1.5x raw", peak);

    win.w.reset();
    return 0;
}
