// The log viewer on a log of 1,000,000 rows (or the count given as the first
// argument): time to fill the table, to open the window on today and on all
// time, to search by an operator and by an event text, and to read every row
// (what an export or a title click on the whole log costs). The list reads
// only the keys of its rows when it opens and the rows as they are shown.
#include "app/oplogview.h"
#include "app/rzinfo.h"
#include "util/clock.h"
#include "util/dbgrideh.h"
#include "util/share.h"
#include "util/sql.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <functional>

using namespace zv;

namespace
{

// Resident memory of the process, in MiB (0 where /proc is not there).
double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

qint64 timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

void report(const char *what, qint64 ms, const DBGridEh &grid)
{
    std::printf("%-32s %7lld ms %8d rows  footer \"%s%s\"  rss %.0f MiB\n", what, static_cast<long long>(ms),
                grid.rowCount(), qPrintable(grid.footerText(0)), qPrintable(grid.footerText(1)), residentMiB());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;

    QTemporaryDir dir;
    TDM dm(dir.path());
    DM = &dm;
    const QSqlDatabase db = dm.ADOC1();

    // A thousand days of log up to today, about a thousand rows a day, eight operators.
    // Counted in UTC: local-time arithmetic would consult the time zone for every row.
    const QDateTime now = Clock::now();
    const QDateTime end(now.date(), now.time(), QTimeZone::utc());
    const qint64 span = 1000LL * 24 * 3600;
    const QStringList operators = {QStringLiteral("系统管理员"), QStringLiteral("张三"), QStringLiteral("李四"),
                                   QStringLiteral("王五"),       QStringLiteral("赵六"), QStringLiteral("收银员1"),
                                   QStringLiteral("收银员2"),    QStringLiteral("店长")};
    const QStringList events = {QStringLiteral("登陆系统"),
                                QStringLiteral("退出系统"),
                                QStringLiteral("会员消费，单号：XF"),
                                QStringLiteral("会员充值，卡号："),
                                QStringLiteral("修改会员资料，卡号："),
                                QStringLiteral("商品入库，单号：RK")};
    const qint64 fillMs = timed([&] {
        Transaction t(db);
        QSqlQuery q =
            prepareQuery(db, QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            const QDateTime at = end.addSecs(-(span - span * i / rows));
            const QString moment = momentText(at);
            q.bindValue(0, moment);
            q.bindValue(1, moment.left(10));
            q.bindValue(2, operators[i % operators.size()]);
            q.bindValue(3, events[(i / 3) % events.size()] + QString::number(100000 + i));
            execQuery(q);
        }
        t.commit();
    });
    std::printf("%-32s %7lld ms %8d rows\n", "fill the table (one transaction)", static_cast<long long>(fillMs), rows);

    Tfrmrzinfo w;
    DBGridEh &grid = *w.grid();
    auto *preset = w.findChild<QComboBox *>(QStringLiteral("Cmbrq"));
    auto *search = w.findChild<QLineEdit *>(QStringLiteral("Edtsearch"));
    auto *searchBtn = w.findChild<QPushButton *>(QStringLiteral("SearchBtn"));

    auto choose = [&](LogPreset p) {
        preset->setCurrentIndex(static_cast<int>(p));
        w.CmbrqChange();
    };
    auto find = [&](const QString &text) {
        search->setText(text);
        searchBtn->click();
    };
    report("open the window (today)", timed([&] { w.show(); }), grid);
    report("preset all time", timed([&] { choose(LogPreset::AllTime); }), grid);
    report("all time again (search button)", timed([&] { searchBtn->click(); }), grid);
    report("scroll to the last row", timed([&] {
               grid.scrollToBottom();
               QApplication::processEvents();
           }),
           grid);
    report("search by operator", timed([&] { find(QStringLiteral("王五")); }), grid);
    report("search by text", timed([&] { find(QStringLiteral("充值")); }), grid);
    report("search by hostile text", timed([&] { find(QStringLiteral("100%_'")); }), grid);
    report("search cleared (all time)", timed([&] { find(QString()); }), grid);
    report("read every row (export, sort)", timed([&] { grid.dataSet().fetchAll(); }), grid);
    report("title click on the operator", timed([&] { grid.titleClick(1); }), grid);
    report("preset today", timed([&] { choose(LogPreset::Today); }), grid);
    w.close();
    DM = nullptr;
    return 0;
}
