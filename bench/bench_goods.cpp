// Goods and suppliers on the generated shop. Supplier rename: the supplier
// with the most purchase lines is renamed and renamed back, one rename per
// timed run, against the same statements replayed on the sqlite3 C API in
// one transaction (the supplier row and the eight tables that hold its name).
// Supplier query: the accounts page of every supplier (one row each, six
// sums) and the supply page as the menu opens it (every ledger line, with
// the footer's count and sums), against the same rows read straight from SQLite.
#include "benchrow.h"
#include "sqlitewriter.h"

#include "goods/ghsgh_bill_info.h"
#include "goods/suppliers.h"
#include "util/dbgrideh.h"
#include "util/share.h"
#include "util/sql.h"
#include "util/texts.h"
#include "util/zvdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

using namespace zv;
using namespace zv::bench;
using namespace zv::goods;

namespace
{

constexpr int ScreenRows = 50;

// Times step `runs` times after an untimed prepare each; returns the median and the peak memory of the steps.
double timed(int runs, const std::function<void()> &prepare, const std::function<void()> &step, double *peak)
{
    std::vector<double> times;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    *peak = peakResidentMiB();
    return median(times);
}

// ---------------------------------------------------------------- supplier rename

struct SupplierRow {
    qint64 id = 0;
    SupplierFields fields;
    qint64 lines = 0;
};

// The supplier whose rename touches the most rows.
SupplierRow busiestSupplier(const QSqlDatabase &db)
{
    SupplierRow s;
    QSqlQuery q = runQuery(db, QStringLiteral("select g.id, g.ghsmc, g.pyjm, g.lxr, g.dh, g.cz, g.yhzh, g.lxdz, "
                                              "(select count(*) from rkinfo where rkinfo.ghs=g.ghsmc) as n "
                                              "from ghsxx g order by n desc limit 1"));
    if (q.next()) {
        s.id = q.value(0).toLongLong();
        s.fields = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
        s.lines = q.value(8).toLongLong();
    }
    return s;
}

// The rename's statements, replayed in one transaction.
void rawRename(SqliteFile &raw, const SupplierRow &s, const std::string &from, const std::string &to)
{
    const SupplierFields &f = s.fields;
    const std::string lxr = f.lxr.toStdString(), dh = f.dh.toStdString(), yhzh = f.yhzh.toStdString();
    raw.exec("BEGIN");
    Statement row = raw.prepare("UPDATE ghsxx SET ghsmc=?, pyjm=?, lxr=?, dh=?, cz=?, yhzh=?, lxdz=? WHERE id=?");
    row.insert(to, f.pyjm.toStdString(), lxr, dh, f.cz.toStdString(), yhzh, f.lxdz.toStdString(),
               static_cast<std::int64_t>(s.id));
    Statement account = raw.prepare("UPDATE ghsyfyt SET ghs=?, lxr=?, dh=?, yhzh=? WHERE ghs=?");
    account.insert(to, lxr, dh, yhzh, from);
    for (const char *table : {"ghsyfkinfo", "ghsytkinfo", "rkd", "rkinfo", "spzhd", "thd", "thinfo"}) {
        Statement st = raw.prepare(std::string("UPDATE ") + table + " SET ghs=? WHERE ghs=?");
        st.insert(to, from);
    }
    raw.exec("COMMIT");
}

void supplierRename(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    const SupplierRow s = busiestSupplier(db);
    if (s.fields.ghsmc.isEmpty()) {
        printNote("supplier rename: the shop has no supplier");
        return;
    }
    const QString original = s.fields.ghsmc;
    const QString other = original + QStringLiteral("（新）");
    QString current = original;
    auto flip = [&](const QString &from) { return from == original ? other : original; };

    // Program and raw renames take turns, each starting on an empty
    // write-ahead log, so that neither pays for a checkpoint of the other's pages.
    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        SupplierFields f = s.fields;
        f.ghsmc = flip(current);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        ModifySupplier(db, s.id, f);
        program.push_back(t.nsecsElapsed() / 1e6);
        current = f.ghsmc;

        const QString to = flip(current);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawRename(raw, s, current.toStdString(), to.toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        current = to;
    }
    const double peak = peakResidentMiB();
    // An even number of renames has brought the original name back.
    printRow("supplier rename (" + std::to_string(s.lines) + " receipt lines, eight tables)", median(program),
             median(replay), "<= 1.3x raw", peak);
}

// ---------------------------------------------------------------- supplier query

double rawAccounts(SqliteFile &raw, int runs)
{
    return medianMs(runs, [&] {
        Statement st = raw.prepare("SELECT g.ghsmc, coalesce(sum(a.yfje),0), coalesce(sum(a.yf),0), "
                                   "coalesce(sum(a.wfje),0), coalesce(sum(a.ytje),0), coalesce(sum(a.yt),0), "
                                   "coalesce(sum(a.wtje),0) FROM ghsxx g LEFT JOIN ghsyfyt a ON a.ghs=g.ghsmc "
                                   "GROUP BY g.ghsmc");
        while (st.step())
            for (int c = 0; c < 7; ++c)
                (void)st.columnText(c);
    });
}

// What the supply page shows first: the footer's count and sums, and the first screen of lines.
double rawJournalFirstScreen(SqliteFile &raw, int runs)
{
    return medianMs(runs, [&] {
        Statement sums = raw.prepare("SELECT count(*), sum(sl), sum(zje) FROM spzhd WHERE bj='rk' OR bj='tk'");
        while (sums.step())
            (void)sums.columnInt(0);
        Statement rows =
            raw.prepare("SELECT * FROM spzhd WHERE bj='rk' OR bj='tk' ORDER BY id LIMIT " + std::to_string(ScreenRows));
        while (rows.step())
            for (int c = 0; c < 17; ++c)
                (void)rows.columnText(c);
    });
}

// The summary rows with their sums, every one of them (the footer sums them
// all), by the faster of two plans: the planner's (through the goods-number
// index) and a plain scan of the ledger.
double rawSummary(SqliteFile &raw, int runs)
{
    auto plan = [&](const char *from) {
        return medianMs(runs, [&] {
            Statement st =
                raw.prepare(std::string("SELECT s.spid, s.spmc, s.sptm, s.spgg, sum(s.sl), sum(s.zje), "
                                        "(SELECT sum(kcsl) FROM kcxx WHERE bh=s.spid), "
                                        "(SELECT sum(xfsl) FROM sprkinfo WHERE spid=s.spid), s.dw FROM ") +
                            from + " WHERE s.bj='rk' OR s.bj='tk' GROUP BY s.spid, s.spmc, s.sptm, s.spgg, s.dw");
            while (st.step())
                for (int c = 0; c < 9; ++c)
                    (void)st.columnText(c);
        });
    };
    return std::min(plan("spzhd s"), plan("spzhd s NOT INDEXED"));
}

void supplierQuery(SqliteFile &raw, int runs)
{
    const qint64 ledger = raw.scalar("SELECT count(*) FROM spzhd");
    const qint64 suppliers = raw.scalar("SELECT count(*) FROM ghsxx");

    std::unique_ptr<Tfrmghsgh_bill_info> w;
    double peak = 0;
    const double open = timed(
        runs, [&] { w.reset(); },
        [&] {
            w = std::make_unique<Tfrmghsgh_bill_info>();
            w->show();
            QApplication::processEvents();
        },
        &peak);
    printRow("supplier query: open from the menu (" + std::to_string(ledger) + " ledger lines), first screen", open,
             rawJournalFirstScreen(raw, runs), "< 200 ms", peak);

    const double summary = timed(
        runs, [&] { w->Rdo1Click(); },
        [&] {
            w->Rdo2Click();
            QApplication::processEvents();
        },
        &peak);
    printRow("supplier query: summary per goods item of every supplier", summary, rawSummary(raw, runs), "< 200 ms",
             peak);

    auto *accounts = w->findChild<DBGridEh *>(QStringLiteral("DBGridEh3"));
    const double page = timed(
        runs, [&] { accounts->close(); },
        [&] {
            w->TBtnRefresh2Click();
            QApplication::processEvents();
        },
        &peak);
    printRow("supplier query: accounts page of every supplier (" + std::to_string(suppliers) + ")", page,
             rawAccounts(raw, runs), "< 200 ms", peak);
    w.reset();
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder = shopFolder(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = benchRuns(5);

    TDM dm(folder);
    DM = &dm;
    share::CurrentOperator = texts::Administrator;
    SqliteFile raw(shopMainFile(folder).toStdString());
    // The same durability as the program's connection.
    raw.exec("PRAGMA synchronous=FULL");
    raw.exec("PRAGMA busy_timeout=5000");

    supplierRename(dm.ADOC1(), raw, runs);
    supplierQuery(raw, runs);

    DM = nullptr;
    return 0;
}
