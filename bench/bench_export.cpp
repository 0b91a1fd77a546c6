// Export of 100,000 rows of ten columns (the shop's newest bill lines) from a
// list grid to a workbook: the time, and how often the progress bar moved
// (the window processes its events at each step, so the longest gap between
// steps is the longest time it could not repaint). The raw side reads the same
// rows with SQLite and writes the same cells with libxlsxwriter directly.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "util/DBGrid2Excel.h"
#include "util/dbgrideh.h"
#include "util/modal.h"
#include "util/share.h"
#include "util/zvdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>

using namespace zv;
using namespace zv::bench;

namespace
{

// Times loading and then exporting one query result, each against a direct counterpart, and prints
// a row for both. The two sides share this query, so its column order fixes the cell positions in
// rawExport and the loop bounds of ten. The grid must be opened first, because the exports read
// the rows its last timed load left in it. A progress handler shares a clock and two counters with
// the export loop to find the longest gap. The exit code is 0 when the last export reports the
// full row count.
const char *const Rows =
    "SELECT xfid, xfrq, hykh, spid, spmc, dj, sl, zhdj, hjje, sdjf FROM xfsp ORDER BY id DESC LIMIT ?";

// The same sheets, header and cell kinds as the program's workbook.
void rawExport(SqliteFile &db, int rows, const std::string &path)
{
    // In this mode libxlsxwriter keeps one row in memory and flushes it once a later row is
    // started, so cells must be written in row order, as the loop below does.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.c_str(), &options);
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    format_set_border(text, LXW_BORDER_THIN);
    lxw_format *number = workbook_add_format(wb);
    format_set_border(number, LXW_BORDER_THIN);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "\"￥\"###0.00");
    format_set_border(money, LXW_BORDER_THIN);
    lxw_format *moment = workbook_add_format(wb);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");
    format_set_border(moment, LXW_BORDER_THIN);
    const char *const captions[] = {"消费单号", "消费时间", "会员卡号", "商品编号", "商品名称",
                                    "单价",     "数量",     "折后单价", "合计金额", "所得积分"};
    Statement st = db.prepare(Rows);
    st.bind(1, rows);
    lxw_worksheet *ws = nullptr;
    int sheetRow = 0;
    while (st.step()) {
        // The header takes row 0 and data runs from row 1 to 65535, so a sheet holds 65,535 data
        // rows. 100,000 rows give one full sheet and a second with 34,465. The null test makes the
        // first sheet when the first row arrives.
        if (!ws || sheetRow == 65536) {
            ws = workbook_add_worksheet(wb, nullptr);
            for (int c = 0; c < 10; ++c)
                worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), captions[c], head);
            sheetRow = 1;
        }
        sqlite3_stmt *s = st.handle();
        // SQLite owns this text and may free it at the next step, so each pointer is used within
        // its own row.
        auto textAt = [&](int c) { return reinterpret_cast<const char *>(sqlite3_column_text(s, c)); };
        const lxw_row_t r = static_cast<lxw_row_t>(sheetRow++);
        worksheet_write_string(ws, r, 0, textAt(0), text);
        const char *t = textAt(1);
        lxw_datetime dt{};
        // The seconds go through %lf because that field of lxw_datetime is a double; the others
        // are ints.
        std::sscanf(t, "%d-%d-%d %d:%d:%lf", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.min, &dt.sec);
        worksheet_write_datetime(ws, r, 1, &dt, moment);
        for (int c : {2, 3, 4})
            worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), textAt(c), text);
        // Amounts are stored as integers in ten-thousandths: 125000 becomes 12.5 and shows as
        // ￥12.50. Points in column 9 are scaled the same way but get the plain format, while the
        // quantity in column 6 is a whole count.
        worksheet_write_number(ws, r, 5, sqlite3_column_int64(s, 5) / 10000.0, money);
        worksheet_write_number(ws, r, 6, static_cast<double>(sqlite3_column_int64(s, 6)), number);
        worksheet_write_number(ws, r, 7, sqlite3_column_int64(s, 7) / 10000.0, money);
        worksheet_write_number(ws, r, 8, sqlite3_column_int64(s, 8) / 10000.0, money);
        worksheet_write_number(ws, r, 9, sqlite3_column_int64(s, 9) / 10000.0, number);
    }
    st.reset();
    // Closing assembles the file and frees the workbook with its formats, so it belongs to the
    // measured time and no pointer from above may be used after it.
    workbook_close(wb);
}

// Preparing inside the timed body counts the statement's compilation in every run. Reading each
// column as text makes SQLite convert the integers too.
double rawLoad(SqliteFile &db, int rows, int runs)
{
    return medianMs(runs, [&] {
        Statement st = db.prepare(Rows);
        st.bind(1, rows);
        while (st.step())
            for (int c = 0; c < 10; ++c)
                (void)sqlite3_column_text(st.handle(), c);
        st.reset();
    });
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;
    const int rows = 100000;

    const BenchShop shop(folder);
    SqliteFile raw(shopMainFile(folder).toStdString(), SQLITE_OPEN_READONLY);
    QTemporaryDir out;

    QWidget owner;
    // Declared after its owner so that it is destroyed first; in the other order the owner would
    // delete a child that lives on the stack.
    DBGridEh grid(&owner);
    grid.setColumns({
        {"xfid", QStringLiteral("消费单号"), 110},
        {"xfrq", QStringLiteral("消费时间"), 140, ColumnKind::DateTime},
        {"hykh", QStringLiteral("会员卡号"), 80, ColumnKind::Text, FooterKind::Count},
        {"spid", QStringLiteral("商品编号"), 70},
        {"spmc", QStringLiteral("商品名称"), 160},
        {"dj", QStringLiteral("单价"), 80, ColumnKind::Money},
        {"sl", QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {"zhdj", QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {"hjje", QStringLiteral("合计金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {"sdjf", QStringLiteral("所得积分"), 70, ColumnKind::Points, FooterKind::Sum},
    });
    // The grid takes finished SQL text, so the limit is written in where the raw side binds it.
    const QString sql = QString::fromLatin1(Rows).replace(QStringLiteral("?"), QString::number(rows));
    resetPeakResident();
    const double load = medianMs(runs, [&] { grid.open(DM->ADOC1(), sql); });
    printRow("list grid: load 100,000 bill lines", load, rawLoad(raw, rows, runs), "-", peakResidentMiB());
    owner.show();

    TDBGridToExcel exporter(&owner);
    TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    // The handler runs directly inside the export call. With steps at 3 and 9 ms and the end at 20
    // ms, the gaps are 3, 6 and 11, and 11 is kept.
    QObject::connect(&exporter, &TDBGridToExcel::work, [&](int) {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    int exported = 0;
    std::vector<double> times;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        const QString path = QDir(out.path()).filePath(QStringLiteral("bills%1.xlsx").arg(i));
        FileDialogs::Script files;
        files.answer(path);
        // The clock restarts for each run, so a value left from the previous run would make the
        // first gap negative and hide it.
        last = 0;
        clock.start();
        exported = exporter.ExportDBGridEh(&grid);
        const qint64 total = clock.nsecsElapsed();
        // The stretch from the last step to the return counts as a gap as well.
        longestGap = std::max(longestGap, total - last);
        times.push_back(total / 1e6);
        QFile::remove(path);
    }
    // Read before the raw exports start, so their memory stays out of the program's figure.
    const double peak = peakResidentMiB();
    const std::string rawPath = QDir(out.path()).filePath(QStringLiteral("raw.xlsx")).toStdString();
    const double rawMs = medianMs(runs, [&] { rawExport(raw, rows, rawPath); });
    printRow("export 100,000 rows of 10 columns to a workbook", median(times), rawMs, "-", peak);
    printNote("export: " + std::to_string(exported) + " rows, progress every " + std::to_string(exporter.maxVarOnce()) +
              " rows, " + std::to_string(exporter.progressSteps()) + " steps, longest gap between steps " +
              std::to_string(longestGap / 1000000) + " ms");
    TDBGridToExcel::setOpenFileHook({});
    DM = nullptr;
    return exported == rows ? 0 : 1;
}
