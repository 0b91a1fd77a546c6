// Export of 100,000 rows of 10 columns from a list grid to a workbook:
// total time, and how often the progress bar moved (the window processes its
// events at each step, so the longest gap between steps is the longest time
// the window could not repaint).
#include "util/DBGrid2Excel.h"
#include "util/dbgrideh.h"
#include "util/modal.h"
#include "util/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace zv;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open the bench database\n");
            return 1;
        }
        execSql(db, QStringLiteral("create table goods (bh text, spmc text, kcsl integer, jj integer, sj integer, "
                                   "jf integer, zjjhrq text, czy text, rq text, bz text)"));
        QElapsedTimer fill;
        fill.start();
        {
            Transaction t(db);
            QSqlQuery q = prepareQuery(db, QStringLiteral("insert into goods values (?,?,?,?,?,?,?,?,?,?)"));
            for (int i = 0; i < rows; ++i) {
                q.bindValue(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
                q.bindValue(1, QStringLiteral("商品名称%1").arg(i));
                q.bindValue(2, i % 500);
                q.bindValue(3, qlonglong(i) * 37 % 1000000);
                q.bindValue(4, qlonglong(i) * 53 % 2000000);
                q.bindValue(5, qlonglong(i % 100) * 10000);
                q.bindValue(6, QDate(2024, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")));
                q.bindValue(7, QStringLiteral("操作员%1").arg(i % 7));
                q.bindValue(8, QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(i % 24, i % 60, i % 60))
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.bindValue(9, i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("备注 %1").arg(i)));
                execQuery(q);
            }
            t.commit();
        }

        QWidget owner;
        DBGridEh grid(&owner);
        grid.setColumns({
            {"bh", QStringLiteral("商品编号"), 70},
            {"spmc", QStringLiteral("商品名称"), 140},
            {"kcsl", QStringLiteral("库存数量"), 70, ColumnKind::Integer, FooterKind::Sum},
            {"jj", QStringLiteral("进价"), 80, ColumnKind::Money, FooterKind::Sum},
            {"sj", QStringLiteral("售价"), 80, ColumnKind::Money, FooterKind::Sum},
            {"jf", QStringLiteral("积分"), 60, ColumnKind::Points},
            {"zjjhrq", QStringLiteral("最近进货"), 90, ColumnKind::Date},
            {"czy", QStringLiteral("操作员"), 80},
            {"rq", QStringLiteral("时间"), 140, ColumnKind::DateTime},
            {"bz", QStringLiteral("备注"), 120},
        });
        QElapsedTimer load;
        load.start();
        grid.open(db, QStringLiteral("select * from goods"));
        const qint64 loadMs = load.elapsed();
        owner.show();

        TDBGridToExcel exporter(&owner);
        TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
        FileDialogs::Script files;
        const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
        files.answer(path);

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestGap = 0;
        int steps = 0;
        QObject::connect(&exporter, &TDBGridToExcel::work, [&](int) {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++steps;
        });
        clock.start();
        const int exported = exporter.ExportDBGridEh(&grid);
        const qint64 totalMs = clock.elapsed();

        std::printf("rows in table:           %d (filled in %lld ms)\n", rows, static_cast<long long>(fill.elapsed()));
        std::printf("grid load:               %lld ms\n", static_cast<long long>(loadMs));
        std::printf("rows exported:           %d in %d sheet(s)\n", exported, (exported + 65534) / 65535);
        std::printf("export time:             %lld ms (%.0f rows/s)\n", static_cast<long long>(totalMs),
                    totalMs > 0 ? exported * 1000.0 / totalMs : 0.0);
        std::printf("workbook size:           %lld bytes\n", static_cast<long long>(QFileInfo(path).size()));
        std::printf("progress advanced:       %d times (every %d rows; events processed at each step)\n", steps,
                    exporter.maxVarOnce());
        std::printf("longest gap between steps: %lld ms\n", static_cast<long long>(longestGap));
        TDBGridToExcel::setOpenFileHook({});
        if (exported != rows)
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
