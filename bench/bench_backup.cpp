// Backup of a large database: how long the copy takes and whether it comes
// in steps short enough for the backup window to repaint between them.
//
//   bench_backup [--size-mb N] [--pages-per-step N]
//
// Builds a main file of about N MiB (default 1024) in a temporary folder with
// bulk inserts in one transaction, then makes a manual backup of it and
// reports the time, the number of progress reports and the longest gap
// between two of them.

#include "app/backup.h"
#include "util/share.h"
#include "util/sql.h"
#include "util/texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zv;

namespace
{

qint64 databaseBytes(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("PRAGMA main.page_count")).toLongLong() *
           scalar(db, QStringLiteral("PRAGMA main.page_size")).toLongLong();
}

// Fills the log and the bill lines with rows of about a kilobyte until the main file reaches target bytes.
qint64 fill(const QSqlDatabase &db, qint64 target)
{
    execSql(db, QStringLiteral("PRAGMA synchronous=OFF"));
    QRandomGenerator rng(20240131);
    const QString alphabet =
        QStringLiteral("会员积分储值消费充值商品采购退货供货商备份恢复abcdefghijklmnopqrstuvwxyz0123456789");
    auto text = [&](int length) {
        QString s;
        s.reserve(length);
        for (int i = 0; i < length; ++i)
            s += alphabet.at(rng.bounded(alphabet.size()));
        return s;
    };

    Transaction tx(db);
    QSqlQuery log =
        prepareQuery(db, QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"));
    QSqlQuery line = prepareQuery(db, QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, dj, sl, zhdj, "
                                                     "hjje, mxbz) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    qint64 rows = 0;
    while (true) {
        for (int i = 0; i < 5000; ++i, ++rows) {
            const QString day = QStringLiteral("2024-%1-%2")
                                    .arg(1 + rows % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + rows % 28, 2, 10, QLatin1Char('0'));
            if (rows % 2 == 0) {
                log.bindValue(0, day + QStringLiteral(" 12:00:00"));
                log.bindValue(1, day);
                log.bindValue(2, texts::Administrator);
                log.bindValue(3, text(300));
                execQuery(log);
            } else {
                line.bindValue(0, QStringLiteral("XF%1").arg(rows));
                line.bindValue(1, day + QStringLiteral(" 12:00:00"));
                line.bindValue(2, QStringLiteral("%1").arg(rows % 5000, 6, 10, QLatin1Char('0')));
                line.bindValue(3, QStringLiteral("%1").arg(rows % 800, 4, 10, QLatin1Char('0')));
                line.bindValue(4, text(20));
                line.bindValue(5, 125000);
                line.bindValue(6, 2);
                line.bindValue(7, 112500);
                line.bindValue(8, 225000);
                line.bindValue(9, text(250));
                execQuery(line);
            }
        }
        if (databaseBytes(db) >= target)
            break;
    }
    tx.commit();
    execSql(db, QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    execSql(db, QStringLiteral("PRAGMA synchronous=FULL"));
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a manual backup of a large database."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size-mb"),
                                        QStringLiteral("Size of the database in MiB (default 1024)."),
                                        QStringLiteral("N"), QStringLiteral("1024"));
    const QCommandLineOption stepOption(QStringLiteral("pages-per-step"),
                                        QStringLiteral("Pages copied per step (default %1).").arg(BackupPagesPerStep),
                                        QStringLiteral("N"), QString::number(BackupPagesPerStep));
    parser.addOption(sizeOption);
    parser.addOption(stepOption);
    parser.process(app);
    const qint64 sizeMb = parser.value(sizeOption).toLongLong();
    const int pagesPerStep = parser.value(stepOption).toInt();
    if (sizeMb <= 0 || pagesPerStep <= 0) {
        std::fprintf(stderr, "size and pages per step must be above 0\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        TDM dm(dir.path());
        DM = &dm;
        share::CurrentOperator = texts::Administrator;
        const QSqlDatabase db = dm.ADOC1();

        std::printf("building a database of %lld MiB in %s ...\n", sizeMb, qPrintable(dir.path()));
        std::fflush(stdout);
        QElapsedTimer build;
        build.start();
        const qint64 rows = fill(db, sizeMb * 1024 * 1024);
        const qint64 bytes = QFileInfo(dm.mainPath()).size();
        std::printf("built: %lld rows, %.1f MiB, %.1f s\n", rows, bytes / 1048576.0, build.elapsed() / 1000.0);

        const QString folder = QDir(dir.path()).filePath(QStringLiteral("backup/"));
        QDir().mkpath(folder);
        std::vector<qint64> reports; // nanoseconds since the start, one per progress report
        QElapsedTimer timer;
        timer.start();
        const QString file = MakeManualBackup(
            db, {folder, false, 24, texts::Administrator}, [&](int) { reports.push_back(timer.nsecsElapsed()); },
            pagesPerStep);
        const qint64 total = timer.nsecsElapsed();

        // Gaps the window would see: start to first report, between reports, last report to the end.
        std::vector<qint64> marks{0};
        marks.insert(marks.end(), reports.begin(), reports.end());
        marks.push_back(total);
        qint64 longest = 0;
        size_t longestAt = 0;
        for (size_t i = 1; i < marks.size(); ++i) {
            if (marks[i] - marks[i - 1] > longest) {
                longest = marks[i] - marks[i - 1];
                longestAt = i;
            }
        }

        const double seconds = total / 1e9;
        std::printf("backup: %s\n", qPrintable(file));
        std::printf("  size            %.1f MiB\n", QFileInfo(file).size() / 1048576.0);
        std::printf("  time            %.2f s (%.0f MiB/s)\n", seconds, bytes / 1048576.0 / seconds);
        std::printf("  pages per step  %d (%d KiB)\n", pagesPerStep,
                    pagesPerStep * scalar(db, QStringLiteral("PRAGMA main.page_size")).toInt() / 1024);
        std::printf("  progress calls  %zu\n", reports.size());
        std::printf("  longest gap     %.1f ms (%s)\n", longest / 1e6,
                    longestAt == 1                  ? "before the first report"
                    : longestAt == marks.size() - 1 ? "after the last report: commit, sync and rename"
                                                    : "between two reports");
        std::printf("  mean gap        %.1f ms\n", total / 1e6 / double(marks.size() - 1));
        DM = nullptr;
    } catch (const std::exception &e) {
        DM = nullptr;
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
