// The data clearing (数据初始化) on the generated shop, through its window.
//
// A month of consumption (the window's own range, ending on the shop's last
// day) and then the rest of the decade, each cleared through the window's
// button with only 会员消费数据 ticked, committed durably. The raw side does
// the least the same work needs on the sqlite3 C API in one transaction, with
// the same durability: the lines and bills deleted, each by one statement,
// with the summary triggers taking them out of the kept sums or, where the
// program sets them aside for so many rows, both summary tables summed afresh
// and the triggers put back; then the log row.
//
// Both sides work on a copy of the same file, brought to the program's schema
// first (an older shop is upgraded once, as the program's first open would).
//
// Every run works on a copy of the shop's main file made beside it (untimed)
// and removed afterwards, so the shop itself is never changed.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/reports/summaries.h"
#include "core/util/clock.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/dataclearall.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace zv;
using namespace zv::bench;

namespace
{

struct Span {
    QDate from;
    QDate to;
};

QString workFolder(const QString &folder)
{
    return folder + QStringLiteral("/bench_clearing_work");
}

// A fresh copy of the shop's main file in the work folder (nothing else of the shop).
QString copyShop(const QString &folder)
{
    const QString work = workFolder(folder);
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString target = work + QStringLiteral("/zvmember.db");
    if (!QFile::copy(shopMainFile(folder), target))
        throw std::runtime_error("cannot copy the shop's main file");
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return work;
}

QDate lastDay(const QString &mainFile)
{
    SqliteFile raw(mainFile.toStdString());
    Statement s = raw.prepare("SELECT max(sj_date) FROM rzinfo");
    const std::string day = s.step() ? s.columnText(0) : std::string();
    return QDate::fromString(QString::fromStdString(day), QStringLiteral("yyyy-MM-dd"));
}

// One clearing through the window on the shop the program has open.
double clearThroughWindow(const Span &span)
{
    Tfrmdataclearall w;
    w.resize(1024, 768);
    w.show();
    w.FormShow();
    for (QCheckBox *box : w.findChildren<QCheckBox *>())
        box->setChecked(box->objectName() == QLatin1String("Chkhyxf"));
    w.findChild<QDateEdit *>(QStringLiteral("DateFrom3"))->setDate(span.from);
    w.findChild<QDateEdit *>(QStringLiteral("DateTo3"))->setDate(span.to);
    QApplication::processEvents();
    TurnWatch::reset();
    Msg::Recorder answers;
    answers.answer(Msg::Button::Yes);
    auto *run = w.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QElapsedTimer t;
    TurnWatch::Counting counting;
    t.start();
    TurnWatch::turn([&] { run->click(); });
    const double ms = t.nsecsElapsed() / 1e6;
    if (!answers.texts().contains(QStringLiteral("数据清除成功！")))
        throw std::runtime_error("the clearing did not succeed: " +
                                 answers.texts().join(QLatin1Char(' ')).toStdString());
    return ms;
}

// The same clearings on the sqlite3 C API, each one statement per table over
// its whole range. Like the program, a clearing that takes out so many bills
// that summing the kept tables afresh costs less than their triggers (at least
// ten bills, and eight times as many as stay) sets the triggers aside and sums
// afresh; a smaller one lets the triggers take its rows out of the sums.
std::vector<double> clearRaw(const QString &work, const std::vector<Span> &spans)
{
    std::vector<double> times;
    SqliteFile raw(shopMainFile(work).toStdString());
    matchProgramDurability(raw);
    raw.exec("PRAGMA journal_mode=WAL");
    const std::vector<reports::SummaryTable> tables =
        reports::summaryTablesOf({QStringLiteral("xfsp"), QStringLiteral("xfxx")});
    for (const Span &span : spans) {
        const std::string from =
            (span.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toStdString();
        const std::string to =
            (span.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")).toStdString();
        QElapsedTimer t;
        t.start();
        raw.exec("BEGIN IMMEDIATE");
        Statement going = raw.prepare("SELECT count(*) FROM xfxx WHERE xfrq BETWEEN ? AND ?");
        going.bind(1, from);
        going.bind(2, to);
        const std::int64_t leaving = going.step() ? going.columnInt(0) : 0;
        going.reset();
        const std::int64_t all = raw.scalar("SELECT count(*) FROM xfxx");
        const bool bulk = leaving >= 10 && leaving * 8 >= all - leaving;
        if (bulk)
            for (const reports::SummaryTable &table : tables)
                for (const QString &name : reports::summaryTriggerNames(table))
                    raw.exec("DROP TRIGGER IF EXISTS " + name.toStdString());
        Statement lines =
            raw.prepare("DELETE FROM xfsp WHERE xfid IN (SELECT xfid FROM xfxx WHERE xfrq BETWEEN ? AND ?)");
        lines.insert(from, to);
        Statement bills = raw.prepare("DELETE FROM xfxx WHERE xfrq BETWEEN ? AND ?");
        bills.insert(from, to);
        if (bulk) {
            for (const reports::SummaryTable &table : tables)
                for (const QString &s : reports::RebuildSummaryStatements(table))
                    raw.exec(s.toStdString());
            for (const reports::SummaryTable &table : tables)
                for (const QString &s : reports::summaryTriggerStatements(table))
                    raw.exec(s.toStdString());
        }
        const QDateTime now = Clock::now();
        Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
        log.insert(momentText(now).toStdString(), dateText(now.date()).toStdString(),
                   texts::Administrator.toStdString(), std::string("操作了数据初始化"));
        raw.exec("COMMIT");
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv, 3);
    const QString &folder = bench.folder;
    const int runs = bench.runs;
    // --only TEXT: only the rows whose operation holds TEXT (e.g. "a month").
    QString only;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--only"))
            only = QString::fromLocal8Bit(argv[i + 1]);
    const QString monthRow = QStringLiteral("data clearing: a month of consumption through the window");
    const QString decadeRow = QStringLiteral("data clearing: the rest of the decade's consumption");
    const bool month = only.isEmpty() || monthRow.contains(only);
    const bool decade = only.isEmpty() || decadeRow.contains(only);

    // The program's first open brings an older shop to its schema; both sides
    // then start from copies of the same file.
    {
        const BenchShop upgraded(folder);
    }
    const QDate last = lastDay(shopMainFile(folder));
    const qint64 bills = [&] {
        SqliteFile raw(shopMainFile(folder).toStdString());
        return raw.scalar("SELECT count(*) FROM xfxx");
    }();
    const qint64 lines = [&] {
        SqliteFile raw(shopMainFile(folder).toStdString());
        return raw.scalar("SELECT count(*) FROM xfsp");
    }();
    // The decade's clearing starts where the month's would have left it.
    std::vector<Span> spans;
    if (month)
        spans.push_back({last.addDays(-30), last});
    if (decade)
        spans.push_back({QDate(2000, 1, 1), last});

    std::vector<double> monthProgram, decadeProgram, monthRaw, decadeRaw;
    std::vector<TurnFigures> monthTurns, decadeTurns;
    double peak = 0;
    for (int i = 0; i < runs; ++i) {
        {
            const QString work = copyShop(folder);
            {
                SqliteFile raw(shopMainFile(work).toStdString());
                fixTodayAtLastLog(raw);
            }
            BenchShop shop(work);
            resetPeakResident();
            if (month) {
                monthProgram.push_back(clearThroughWindow(spans.front()));
                monthTurns.push_back(TurnWatch::take());
            }
            if (decade) {
                decadeProgram.push_back(clearThroughWindow(spans.back()));
                decadeTurns.push_back(TurnWatch::take());
            }
            peak = std::max(peak, peakResidentMiB());
        }
        {
            const QString work = copyShop(folder);
            const std::vector<double> t = clearRaw(work, spans);
            if (month)
                monthRaw.push_back(t.front());
            if (decade)
                decadeRaw.push_back(t.back());
        }
        QDir(workFolder(folder)).removeRecursively();
    }

    auto worstTurn = [](const std::vector<TurnFigures> &all) {
        TurnFigures worst;
        for (const TurnFigures &f : all)
            if (f.worstCpuMs >= worst.worstCpuMs)
                worst = f;
        return worst;
    };
    if (month) {
        TurnWatch::keep(worstTurn(monthTurns));
        printRow(monthRow.toStdString(), median(monthProgram), median(monthRaw), "window thread <= 50 ms a turn", peak);
    }
    if (decade) {
        TurnWatch::keep(worstTurn(decadeTurns));
        printRow(decadeRow.toStdString() + " (" + std::to_string(bills) + " bills, " + std::to_string(lines) +
                     " lines in the shop) through the window",
                 median(decadeProgram), median(decadeRaw), "window thread <= 50 ms a turn", peak);
    }
    return 0;
}
