// Backup of the shop's main file: how long the copy takes and whether it
// comes in steps short enough for the backup window to repaint between them;
// and the automatic backup as the main window's timer runs it, beside the
// window. The raw side copies the same file with SQLite's online backup in
// one step, synced and made self-contained as the program's copy is. The
// settings and the log row the backup writes are put back afterwards, so
// that the shop stays as it was.
//
//   bench_backup --shop FOLDER [--pages-per-step N]
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/app/backup.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/autobackup.h"
#include "gui/util/share.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

using namespace zv;
using namespace zv::bench;

int main(int argc, char **argv)
{
    // A copy of a large shop takes a while; three runs unless told otherwise.
    const BenchApp bench(argc, argv, 3);
    const QString &folder = bench.folder;
    int pagesPerStep = BackupPagesPerStep;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--pages-per-step")
            pagesPerStep = std::max(1, QByteArray(argv[i + 1]).toInt());
    const int runs = bench.runs;

    TDM dm(folder);
    DM = &dm;
    share::CurrentOperator = texts::Administrator;
    const QSqlDatabase db = dm.ADOC1();
    const BaseSet before = ReadBaseSet(db);
    const qint64 lastLogId = scalar(db, QStringLiteral("select coalesce(max(id), 0) from rzinfo")).toLongLong();
    const double mib = QFileInfo(dm.mainPath()).size() / 1048576.0;

    // Beside the shop, so that the copy stays on the same disk.
    QTemporaryDir out(QDir(folder).filePath(QStringLiteral("backup-bench-XXXXXX")));
    std::vector<double> times;
    qint64 longestGap = 0;
    int reports = 0;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        const QString target = QDir(out.path()).filePath(QString::number(i)) + QLatin1Char('/');
        QDir().mkpath(target);
        QElapsedTimer clock;
        qint64 last = 0;
        reports = 0;
        clock.start();
        const QString file = MakeManualBackup(
            db, {target, before.zdbf, std::max(1, before.zdbf_hours), texts::Administrator},
            [&](int) {
                const qint64 now = clock.nsecsElapsed();
                longestGap = std::max(longestGap, now - last);
                last = now;
                ++reports;
            },
            pagesPerStep);
        const qint64 total = clock.nsecsElapsed();
        longestGap = std::max(longestGap, total - last);
        times.push_back(total / 1e6);
        QFile::remove(file);
    }
    const double peak = peakResidentMiB();

    const std::string rawTarget = QDir(out.path()).filePath(QStringLiteral("raw.bak")).toStdString();
    const Timing raw = medianMs(runs, [&] {
        SqliteFile source(dm.mainPath().toStdString(), SQLITE_OPEN_READONLY);
        {
            SqliteFile target(rawTarget, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            sqlite3_backup *b = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
            if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) {
                std::fprintf(stderr, "bench_backup: raw copy failed: %s\n", sqlite3_errmsg(target.handle()));
                std::exit(1);
            }
            sqlite3_backup_finish(b);
            target.exec("PRAGMA journal_mode=DELETE");
        }
        QFile::remove(QString::fromStdString(rawTarget));
    });

    // The timer's backup into a folder of its own, beside the window.
    const QString automatic = QDir(out.path()).filePath(QStringLiteral("auto/"));
    QDir().mkpath(automatic);
    WriteBaseSet(db, {{"BackPath", automatic}, {"zdbf", 1}, {"zdbf_hours", 1}});
    std::vector<double> autoTimes;
    // The timer belongs to the main window, which is on the screen when it
    // fires: the backup's bar is not the first window this process shows.
    QWidget mainWindow;
    mainWindow.setWindowTitle(texts::AppTitle);
    mainWindow.resize(1024, 768);
    mainWindow.show();
    mainWindow.activateWindow();
    QCoreApplication::processEvents();
    resetPeakResident();
    TurnWatch::reset();
    for (int i = 0; i < runs; ++i) {
        {
            TurnWatch::Counting counting;
            QElapsedTimer clock;
            clock.start();
            TurnWatch::turn([] { AutomaticBackup(); });
            autoTimes.push_back(clock.nsecsElapsed() / 1e6);
        }
        // Removing the copy is the benchmark's (freeing a file of gigabytes
        // takes the kernel a while), not a turn of the window thread.
        for (const QString &f : QDir(automatic).entryList(QDir::Files))
            QFile::remove(QDir(automatic).filePath(f));
    }
    const double autoPeak = peakResidentMiB();
    const TurnFigures autoTurns = TurnWatch::take();

    // Back to the settings and log the shop had.
    WriteBaseSet(db, {{"BackPath", before.BackPath},
                      {"LastBackDate", before.LastBackDate},
                      {"zdbf", before.zdbf ? 1 : 0},
                      {"zdbf_hours", before.zdbf_hours}});
    runQuery(db, QStringLiteral("delete from rzinfo where id > ?"), {lastLogId});

    char what[96];
    std::snprintf(what, sizeof what, "backup of the main file (%.0f MiB)", mib);
    printRow(what, median(times), raw, "-", peak);
    TurnWatch::keep(autoTurns);
    std::snprintf(what, sizeof what, "automatic backup beside the window (%.0f MiB)", mib);
    printRow(what, median(autoTimes), raw, "window thread <= 50 ms a turn", autoPeak);
    printNote("backup: " + std::to_string(pagesPerStep) + " pages per step, " + std::to_string(reports) +
              " progress reports, longest gap " + std::to_string(longestGap / 1000000) + " ms");
    DM = nullptr;
    return 0;
}
