// Goods and suppliers on the generated shop. Supplier rename: the supplier
// with the most purchase lines is renamed and renamed back, one rename per
// timed run, against the same statements replayed on the sqlite3 C API in
// one transaction (the supplier row and the eight tables that hold its name).
// Supplier query: the accounts page of every supplier (one row each, six
// sums) and the supply page as the menu opens it (every ledger line, with
// the footer's count and sums), against the same rows read straight from SQLite.
// Goods: a look-up by number, barcode and pinyin initials through the goods
// query into the catalogue's list; a modify of the goods item with the most
// bill lines in its editor (its row, log row and the five tables that keep
// copies of its texts, written beside the window) against the same statements
// replayed; the catalogue as the menu opens it, its whole list read; a sheet
// of 300 labels, data, barcodes and ten painted pages.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/goods/goodsquery.h"
#include "core/goods/goodsrecord.h"
#include "core/goods/labelsheet.h"
#include "core/goods/suppliers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/goods/ghsgh_bill_info.h"
#include "gui/goods/printbarcode.h"
#include "gui/goods/spzl.h"
#include "gui/goods/spzl_add.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace zv;
using namespace zv::bench;
using namespace zv::goods;

namespace
{

constexpr int ScreenRows = 50;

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

Timing rawAccounts(SqliteFile &raw, int runs)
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
Timing rawJournalFirstScreen(SqliteFile &raw, int runs)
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
Timing rawSummary(SqliteFile &raw, int runs)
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
    return better(plan("spzhd s"), plan("spzhd s NOT INDEXED"));
}

void supplierQuery(SqliteFile &raw, int runs)
{
    const qint64 ledger = raw.scalar("SELECT count(*) FROM spzhd");
    const qint64 suppliers = raw.scalar("SELECT count(*) FROM ghsxx");

    std::unique_ptr<Tfrmghsgh_bill_info> w;
    double peak = 0;
    const Timing open = medianOfSteps(
        runs, [&] { w.reset(); },
        [&] {
            w = std::make_unique<Tfrmghsgh_bill_info>();
            w->show();
            QApplication::processEvents();
        },
        &peak);
    printRow("supplier query: open from the menu (" + std::to_string(ledger) + " ledger lines), first screen", open,
             rawJournalFirstScreen(raw, runs), "< 200 ms", peak);

    const Timing summary = medianOfSteps(
        runs, [&] { w->Rdo1Click(); },
        [&] {
            w->Rdo2Click();
            QApplication::processEvents();
        },
        &peak);
    printRow("supplier query: summary per goods item of every supplier", summary, rawSummary(raw, runs), "< 200 ms",
             peak);

    auto *accounts = w->findChild<DBGridEh *>(QStringLiteral("DBGridEh3"));
    const Timing page = medianOfSteps(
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

// ---------------------------------------------------------------- goods

struct GoodsRow {
    qint64 id = 0;
    GoodsForm form;
    qint64 billLines = 0;
};

GoodsRow goodsRow(const QSqlDatabase &db, const QString &bh)
{
    GoodsRow g;
    g.form = LoadGoodsForm(db, bh);
    g.id = scalar(db, QStringLiteral("select ID from kcxx where bh=?"), {bh}).toLongLong();
    g.billLines = scalar(db, QStringLiteral("select count(*) from xfsp where spid=?"), {bh}).toLongLong();
    return g;
}

// Look-ups as a user makes them: each typed into the goods query and shown in
// the catalogue's list (its statement built, the list opened and read to its
// end, the footer's count shown, the window painted), a different goods item
// each time; against the same look-up prepared, bound and read on the C API.
// The raw side paints nothing and takes a few microseconds, so the goal is the
// time a user waits for the list, not a ratio.
void goodsLookups(const QSqlDatabase &db, SqliteFile &raw)
{
    struct Sample {
        QString bh, sptm, pyjm;
    };
    std::vector<Sample> samples;
    QSqlQuery pick = runQuery(db, QStringLiteral("select bh, sptm, pyjm from kcxx where sptm<>'' and pyjm<>'' and "
                                                 "ID % 97 = 0 order by ID limit 100"));
    while (pick.next())
        samples.push_back({pick.value(0).toString(), pick.value(1).toString(), pick.value(2).toString()});
    if (samples.empty()) {
        printNote("goods look-up: the shop has no goods with a barcode");
        return;
    }
    enum class By { Number, Barcode, Initials };
    struct Case {
        std::string name;
        By by;
        std::string condition;
        size_t lookUps;
    };
    const std::vector<Case> cases = {
        {"by number", By::Number, " WHERE bh=?", samples.size()},
        {"by barcode", By::Barcode, " WHERE sptm=?", samples.size()},
        {"by pinyin initials (contained)", By::Initials, " WHERE pyjm LIKE ? ESCAPE '\\'",
         std::min<size_t>(samples.size(), 20)},
    };
    auto query = [](const Sample &s, By by) {
        GoodsQuery q;
        q.fuzzy = by == By::Initials;
        if (by == By::Number)
            q.bh = s.bh;
        else if (by == By::Barcode)
            q.sptm = s.sptm;
        else
            q.pyjm = s.pyjm;
        return q;
    };
    auto value = [](const Sample &s, By by) {
        if (by == By::Number)
            return s.bh.toStdString();
        if (by == By::Barcode)
            return s.sptm.toStdString();
        // Appended piece by piece: GCC 12 warns wrongly about "%" + text + "%".
        std::string pattern(1, '%');
        pattern.append(s.pyjm.toStdString());
        pattern.push_back('%');
        return pattern;
    };
    const std::string select = CatalogueStatement().sql.toStdString();
    const int columns = static_cast<int>(CatalogueStatement().sql.count(QLatin1Char(',')) + 1);

    Tfrmspzl w;
    w.show();
    QApplication::processEvents();
    for (const Case &c : cases) {
        const int lookUps = static_cast<int>(c.lookUps);
        qint64 rows = 0;
        double peak = 0;
        size_t next = 0;
        const Timing program = medianOfSteps(
            lookUps, [] {},
            [&] {
                w.applyList(GoodsQueryStatement(db, query(samples[next++], c.by)).value);
                untilListRead(*w.grid());
                QApplication::processEvents();
                rows += w.grid()->rowCount();
            },
            &peak);
        next = 0;
        const Timing rawMs = medianMs(lookUps, [&] {
            Statement st = raw.prepare(select + c.condition);
            st.bind(1, value(samples[next++], c.by));
            while (st.step())
                for (int col = 0; col < columns; ++col)
                    (void)st.columnText(col);
        });
        printRow("goods look-up " + c.name + ": " + std::to_string(c.lookUps) + " look-ups (" + std::to_string(rows) +
                     " rows), each shown in the catalogue's list",
                 program, rawMs, "< 200 ms", peak);
    }
}

// The raw replay of a goods modify that keeps the number: the category and
// row look-ups, the row, the log row and the five carry-over statements, in
// one transaction.
void rawGoodsModify(SqliteFile &raw, const GoodsRow &g, const std::string &name)
{
    const GoodsForm &f = g.form;
    const std::string bh = f.bh.toStdString(), sptm = f.sptm.toStdString(), spgg = f.spgg.toStdString(),
                      dw = f.dw.toStdString();
    std::int64_t lbid = -1;
    if (!f.lb.isEmpty()) {
        Statement category = raw.prepare("SELECT id FROM splb WHERE lb_name=?");
        category.bind(1, f.lb.toStdString());
        if (category.step())
            lbid = category.columnInt(0);
    }
    raw.exec("BEGIN");
    Statement id = raw.prepare("SELECT ID FROM kcxx WHERE bh=?");
    id.bind(1, bh);
    id.step();
    id.reset();
    Statement row = raw.prepare("UPDATE kcxx SET bh=?, spmc=?, lbid=?, sptm=?, pyjm=?, spgg=?, dw=?, kcsx=?, kcxx=?, "
                                "jj=?, sj=?, zdsj=?, bz=? WHERE ID=?");
    row.insert(bh, name, lbid, sptm, f.pyjm.toStdString(), spgg, dw, static_cast<std::int64_t>(f.kcsx.toLongLong()),
               static_cast<std::int64_t>(f.kcxx.toLongLong()),
               static_cast<std::int64_t>(Currency::parse(f.jj).value_or(Currency()).raw()),
               static_cast<std::int64_t>(Currency::parse(f.sj).value_or(Currency()).raw()),
               static_cast<std::int64_t>(Currency::parse(f.zdsj).value_or(Currency()).raw()), f.bz.toStdString(),
               static_cast<std::int64_t>(g.id));
    const QDateTime now = QDateTime::currentDateTime();
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
               now.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), texts::Administrator.toStdString(),
               "修改商品基本资料《" + bh + "》，〖" + name + "〗");
    Statement rk = raw.prepare("UPDATE rkinfo SET spmc=?, sptm=?, spgg=?, dw=? WHERE spid=?");
    rk.insert(name, sptm, spgg, dw, bh);
    Statement sp = raw.prepare("UPDATE sprkinfo SET spmc=?, spgg=?, dw=?, sptm=? WHERE spid=?");
    sp.insert(name, spgg, dw, sptm, bh);
    Statement zh = raw.prepare("UPDATE spzhd SET spmc=?, spgg=?, dw=?, sptm=? WHERE spid=?");
    zh.insert(name, spgg, dw, sptm, bh);
    Statement th = raw.prepare("UPDATE thinfo SET spmc=?, sptm=?, dw=?, spgg=? WHERE spid=?");
    th.insert(name, sptm, dw, spgg, bh);
    Statement xf = raw.prepare("UPDATE xfsp SET spmc=?, lbid=? WHERE spid=?");
    xf.insert(name, lbid, bh);
    raw.exec("COMMIT");
}

void goodsModify(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    // The goods item whose bill lines are the most (through the goods-number index).
    const QString bh =
        scalar(db, QStringLiteral("select spid from xfsp group by spid order by count(*) desc limit 1")).toString();
    if (bh.isEmpty()) {
        printNote("goods modify: the shop has no bill lines");
        return;
    }
    const GoodsRow g = goodsRow(db, bh);
    const qint64 firstLog = scalar(db, QStringLiteral("select coalesce(max(id), 0) from rzinfo")).toLongLong();
    const QString original = g.form.spmc;
    const QString other = original + QStringLiteral("（新）");
    QString current = original;
    auto flip = [&](const QString &from) { return from == original ? other : original; };

    std::vector<double> program, replay;
    resetPeakResident();
    TurnWatch::reset();
    TurnFigures turns;
    for (int i = 0; i < runs; ++i) {
        // The editor as the catalogue opens it, the name typed, 保存 pressed;
        // its message answered at once.
        Tfrmspzl_add editor(GoodsEditMode::Modify, bh);
        editor.show();
        QApplication::processEvents();
        editor.findChild<QLineEdit *>(QStringLiteral("Edtspmc"))->setText(flip(current));
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        TurnWatch::reset();
        QElapsedTimer t;
        {
            Msg::Recorder answered;
            TurnWatch::Counting counting;
            t.start();
            TurnWatch::turn([&] { editor.BtnSaveClick(); });
            program.push_back(t.nsecsElapsed() / 1e6);
            if (answered.texts() != QStringList{QStringLiteral("商品资料修改成功！")}) {
                printNote("goods modify: the editor said " + answered.texts().join(QLatin1Char('/')).toStdString());
                return;
            }
        }
        TurnWatch::keep(turns);
        turns = TurnWatch::take();
        current = flip(current);

        const QString to = flip(current);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawGoodsModify(raw, g, to.toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        current = to;
    }
    const double peak = peakResidentMiB();
    // An even number of saves has brought the name back; the log rows they wrote go again.
    runQuery(db, QStringLiteral("delete from rzinfo where id>?"), {firstLog});
    TurnWatch::keep(turns);
    printRow("goods modify in its editor, with its five carry-over statements beside the window (" +
                 std::to_string(g.billLines) + " bill lines)",
             median(program), median(replay), "<= 1.3x raw", peak);
}

// The catalogue as the menu opens it: the category tree and the first rows of
// its list, shown at once (the rest arrives at the next turns of the loop).
void catalogueFirstPage(SqliteFile &raw, int runs)
{
    const qint64 goods = raw.scalar("SELECT count(*) FROM kcxx");
    std::unique_ptr<Tfrmspzl> w;
    double peak = 0;
    const Timing open = medianOfSteps(
        runs, [&] { w.reset(); },
        [&] {
            w = std::make_unique<Tfrmspzl>();
            w->show();
            QApplication::processEvents();
        },
        &peak);
    w.reset();
    const Timing rawMs = medianMs(runs, [&] {
        Statement tree = raw.prepare("SELECT * FROM splb ORDER BY id");
        while (tree.step())
            (void)tree.columnText(2);
        // The catalogue shows its first rows at once and reads the others
        // at the next turns (its count and stock sum once they are in).
        Statement rows = raw.prepare("SELECT * FROM kcxx ORDER BY ID LIMIT 256");
        const int columns = sqlite3_column_count(rows.handle());
        while (rows.step())
            for (int c = 0; c < columns; ++c)
                (void)rows.columnText(c);
    });
    printRow("goods catalogue: open from the menu (" + std::to_string(goods) + " goods), first screen", open, rawMs,
             "< 200 ms", peak);
}

// 300 marked goods printed through 打印条形码 as its 打印 button runs it: the
// print data read and the barcodes encoded beside the window, then the print
// preview shown with its pages painted; the raw side reads the print data only.
void labelSheet(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    constexpr int Labels = 300;
    ClearAllMarks(db);
    auto window = std::make_unique<Tfrmprintbarcode>();
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
    untilListRead(*window->grid());
    const auto mark = [&] {
        // As a user finds it: the list read to its end since the last 打印.
        if (window)
            untilListRead(*window->grid());
        runQuery(db,
                 QStringLiteral("update kcxx set tmselect=1 where ID in (select ID from kcxx where sptm<>'' order by "
                                "ID limit %1)")
                     .arg(Labels));
    };
    int pages = 0;
    double peak = 0;
    Msg::Recorder quiet;
    const Timing program = medianOfSteps(
        runs, mark,
        [&] {
            ModalScript script;
            script.next([&](QDialog &preview) {
                auto *view = preview.findChild<QPrintPreviewWidget *>();
                pages = view ? view->pageCount() : 0;
                // The pages on screen painted, as the dialog's next turn paints
                // them, and closed at a turn after that, as a user closes it.
                QEventLoop painted;
                QTimer::singleShot(0, &painted, [&] { preview.repaint(); });
                QTimer::singleShot(0, &painted, [&] {
                    preview.reject();
                    painted.quit();
                });
                painted.exec();
            });
            window->BtnprintClick();
        },
        &peak);
    window.reset(); // clears the marks
    const Timing rawMs = medianMs(runs, [&] {
        mark();
        Statement st = raw.prepare("SELECT bh, sptm, spmc FROM kcxx WHERE sptm<>'' AND tmselect<>0 ORDER BY ID");
        while (st.step())
            for (int c = 0; c < 3; ++c)
                (void)st.columnText(c);
    });
    ClearAllMarks(db);
    printRow("label sheet: 打印 of " + std::to_string(Labels) + " labels in the window, its preview of " +
                 std::to_string(pages) + " pages shown",
             program, rawMs, "window thread <= 50 ms a turn", peak);
    printNote("label sheet: the raw side reads the print data only; the program also encodes the barcodes with "
              "libzint, lays out the pages and shows them in its print preview");
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder = shopFolder(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchedApplication app(argc, argv);
    const int runs = benchRuns(5);

    TDM dm(folder);
    DM = &dm;
    share::CurrentOperator = texts::Administrator;
    SqliteFile raw(shopMainFile(folder).toStdString());
    // The same durability as the program's connection.
    raw.exec("PRAGMA synchronous=FULL");
    raw.exec("PRAGMA busy_timeout=5000");

    // ZV_BENCH_PARTS=catalogue,labels (for example) measures those parts alone.
    const QStringList parts = qEnvironmentVariable("ZV_BENCH_PARTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&](const char *part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    if (wanted("suppliers")) {
        supplierRename(dm.ADOC1(), raw, runs);
        supplierQuery(raw, runs);
    }
    if (wanted("lookups"))
        goodsLookups(dm.ADOC1(), raw);
    if (wanted("modify"))
        goodsModify(dm.ADOC1(), raw, runs);
    if (wanted("catalogue"))
        catalogueFirstPage(raw, runs);
    if (wanted("labels"))
        labelSheet(dm.ADOC1(), raw, runs);

    DM = nullptr;
    return 0;
}
