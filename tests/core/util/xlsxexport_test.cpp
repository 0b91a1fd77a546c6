/*
 * Writes workbooks with writeWorkbook into a temporary folder and reads them back with readXlsx,
 * so the checks are made on the finished file. The writer pulls each value from a callback by row
 * and column and reports progress through another. The tests cover cell types and formats, chunked
 * progress, splitting over several sheets, limits, and what remains on disk after a failure. In
 * the files read back, row 0 is the header, so data row n of a sheet is at index n.
 */
#include "core/util/currency.h"
#include "core/util/errors.h"
#include "core/util/xlsxexport.h"
#include "xlsxread.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xlsxexport_test
{

using namespace zv;
using namespace zv::xlsx;
using zv::test::readXlsx;
using zv::test::XlsxBook;

namespace
{

// Spreadsheets store a date as a day count. Counting from 30 December 1899 matches their numbering
// for dates from March 1900 on; 2024-01-05 gives 45296.
double serial(const QDate &d)
{
    return QDate(1899, 12, 30).daysTo(d);
}

// Each test gets its own folder, which is removed with the fixture, so files of one test cannot
// affect another.
class XlsxExport : public ::testing::Test
{
protected:
    QString file(const QString &name = QStringLiteral("out.xlsx")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// One column of numbered text rows: "r1", "r2", ...
Result writeNumbered(const QString &path, qsizetype rows, const Options &options, QList<qsizetype> *reports = nullptr)
{
    return writeWorkbook(
        path, {{QStringLiteral("行"), 8, CellKind::Text, {}}}, rows,
        [](qsizetype r, int) { return QVariant(QStringLiteral("r%1").arg(r + 1)); },
        [reports](qsizetype done) {
            // The callback is always passed, even when the caller wants no reports; the pointer is
            // then null and the call does nothing.
            if (reports)
                reports->append(done);
        },
        options);
}

} // namespace

TEST_F(XlsxExport, HeaderAndEveryKindOfCell)
{
    // 100 / 7 is an integer division and gives 14. With five pixels of padding at seven pixels a
    // character, the stored width is 14 + 5/7, about 14.71.
    const QList<Column> columns = {
        {QStringLiteral("会员卡号"), 100 / 7, CellKind::Text, {}},
        {QStringLiteral("数量"), 8, CellKind::Number, {}},
        {QStringLiteral("金额"), 10, CellKind::Money, {}},
        {QStringLiteral("日期"), 12, CellKind::Date, {}},
        {QStringLiteral("时间"), 20, CellKind::DateTime, {}},
        {QStringLiteral("积分"), 8, CellKind::Fixed, {}},
        {QStringLiteral("到期"), 12, CellKind::Date, QStringLiteral("yyyy/MM/dd")},
    };
    const QList<QVariantList> rows = {
        {QStringLiteral("0012"), 3, Currency::fromRaw(125000).toDb(), QStringLiteral("2024-01-05"),
         QStringLiteral("2024-01-05 18:00:00"), qlonglong(15000), QDate(2025, 2, 28)},
        // Nulls give empty cells; a text that is no date stays as written.
        {QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("不详"), QVariant(), QVariant()},
        {QStringLiteral("O'Neil 100%_x"), QStringLiteral("7"), QVariant::fromValue(Currency::fromRaw(-5)),
         QDate(2023, 12, 31), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), qlonglong(0), QStringLiteral("")},
    };
    const Result r = writeWorkbook(file(), columns, rows.size(), [&](qsizetype row, int c) { return rows[row][c]; });
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.sheets, 1);

    const XlsxBook book = readXlsx(file());
    // Assertions stop the test here, since the following lines index into the sheet list.
    ASSERT_TRUE(book.ok);
    ASSERT_EQ(book.sheets.size(), 1);
    const auto &s = book.sheets[0];
    for (int c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(s.text(0, c), columns[c].caption);
        EXPECT_TRUE(book.bold(s.cell(0, c)));
        EXPECT_EQ(book.font(s.cell(0, c)), QStringLiteral("宋体"));
    }
    // 100 pixels / 7 = 14 characters; the file stores it with the sheet's cell padding.
    EXPECT_NEAR(s.widths.value(0), 14.71, 0.01);

    // Text stays text, in a column formatted as text.
    EXPECT_EQ(s.text(1, 0), QStringLiteral("0012"));
    // A non-empty type marks a string cell. As a number, "0012" would lose its leading zeros.
    EXPECT_NE(s.cell(1, 0).type, QString());
    EXPECT_EQ(book.numFmt(s.cell(1, 0)), QStringLiteral("@"));
    EXPECT_FALSE(book.bold(s.cell(1, 0)));
    EXPECT_EQ(s.text(3, 0), QStringLiteral("O'Neil 100%_x"));

    EXPECT_EQ(s.cell(1, 1).type, QString());
    EXPECT_EQ(s.text(1, 1).toDouble(), 3);
    // The source value was the string "7"; a number column has to turn it into a number.
    EXPECT_EQ(s.text(3, 1).toDouble(), 7);

    // The raw amount counts ten-thousandths, so 125000 is 12.5 and the -5 below is -0.0005.
    EXPECT_DOUBLE_EQ(s.text(1, 2).toDouble(), 12.5);
    EXPECT_TRUE(book.numFmt(s.cell(1, 2)).contains(QStringLiteral("￥")));
    EXPECT_DOUBLE_EQ(s.text(3, 2).toDouble(), -0.0005);

    EXPECT_DOUBLE_EQ(s.text(1, 3).toDouble(), serial(QDate(2024, 1, 5)));
    EXPECT_EQ(book.numFmt(s.cell(1, 3)), QStringLiteral("yyyy-mm-dd"));
    // The time is the fraction of a day: 18 of 24 hours is 0.75.
    EXPECT_DOUBLE_EQ(s.text(1, 4).toDouble(), serial(QDate(2024, 1, 5)) + 0.75);
    EXPECT_EQ(book.numFmt(s.cell(1, 4)), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // 23:59:59 on 31 December is one second, 1/86400 of a day, before 1 January. The tolerance is
    // far smaller than a second.
    EXPECT_NEAR(s.text(3, 4).toDouble(), serial(QDate(2024, 1, 1)) - 1.0 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(s.text(1, 6).toDouble(), serial(QDate(2025, 2, 28)));
    EXPECT_EQ(book.numFmt(s.cell(1, 6)), QStringLiteral("yyyy/mm/dd"));
    // A fixed value is an integer scaled by 10000, so 15000 is written as 1.5.
    EXPECT_DOUBLE_EQ(s.text(1, 5).toDouble(), 1.5);

    // Empty cells: no value, but still part of the bordered block.
    for (int c : {0, 1, 2, 3, 5, 6}) {
        EXPECT_FALSE(s.cell(2, c).hasValue) << c;
        // A lookup of an absent cell also yields one without a value, so only this check tells a
        // blank cell from a missing one. Column 4 is left out because it holds text in this row.
        EXPECT_TRUE(s.cells.contains({2, c})) << c;
    }
    EXPECT_EQ(s.text(2, 4), QStringLiteral("不详"));
    EXPECT_EQ(s.text(3, 6), QString());
    EXPECT_EQ(s.lastRow, 3);
}

TEST_F(XlsxExport, TwoThousandFiveHundredRowsInChunksOfOneThousand)
{
    QList<qsizetype> reports;
    const Result r = writeNumbered(file(), 2500, {}, &reports);
    EXPECT_EQ(r.rows, 2500);
    EXPECT_EQ(r.sheets, 1);
    // Reports carry the running total, not the chunk size, and the last chunk of 500 rows is
    // reported as well.
    EXPECT_EQ(reports, (QList<qsizetype>{1000, 2000, 2500}));

    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 1);
    const auto &s = book.sheets[0];
    EXPECT_EQ(s.text(0, 0), QStringLiteral("行"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("r1"));
    EXPECT_EQ(s.text(1000, 0), QStringLiteral("r1000"));
    EXPECT_EQ(s.text(1001, 0), QStringLiteral("r1001"));
    EXPECT_EQ(s.text(2500, 0), QStringLiteral("r2500"));
    EXPECT_EQ(s.lastRow, 2500);
    // The header counts as a row here, while lastRow is an index from 0; hence 2501 against 2500.
    EXPECT_EQ(s.rows, 2501);
}

TEST_F(XlsxExport, RowsBeyondTheSheetLimitContinueOnANewSheetWithItsOwnHeader)
{
    // maxSheetRow includes the header, so 4 leaves room for 3 data rows, and 7 rows split into 3,
    // 3 and 1.
    struct Case {
        int maxSheetRow;
        qsizetype rows;
        QList<int> perSheet;
    };
    const QList<Case> cases = {
        {4, 3, {3}},       // exactly full
        {4, 4, {3, 1}},    // one over
        {4, 7, {3, 3, 1}}, // three sheets
        {2, 2, {1, 1}},    // one data row per sheet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        Options o;
        o.maxSheetRow = c.maxSheetRow;
        const Result r = writeNumbered(file(), c.rows, o);
        EXPECT_EQ(r.sheets, c.perSheet.size());
        const XlsxBook book = readXlsx(file());
        ASSERT_EQ(book.sheets.size(), c.perSheet.size());
        // Runs on across the sheets, so a row lost or repeated at a sheet change shifts every
        // later comparison.
        int next = 1;
        for (int i = 0; i < c.perSheet.size(); ++i) {
            const auto &s = book.sheets[i];
            EXPECT_EQ(s.text(0, 0), QStringLiteral("行"));
            EXPECT_TRUE(book.bold(s.cell(0, 0)));
            EXPECT_EQ(s.lastRow, c.perSheet[i]);
            for (int row = 1; row <= c.perSheet[i]; ++row)
                EXPECT_EQ(s.text(row, 0), QStringLiteral("r%1").arg(next++));
        }
    }
}

TEST_F(XlsxExport, TheRealSheetLimitHoldsSixtyFiveThousandFiveHundredThirtyFiveDataRows)
{
    EXPECT_EQ(DefaultMaxSheetRow, 65536);
    EXPECT_EQ(dataRowsPerSheet(DefaultMaxSheetRow), 65535);
    EXPECT_EQ(DefaultChunkRows, 1000);

    // One row more than the first sheet can hold, so the second has its header and a single data
    // row.
    const Result r = writeNumbered(file(), 65536, {});
    EXPECT_EQ(r.sheets, 2);
    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 2);
    EXPECT_EQ(book.sheets[0].lastRow, 65535);
    EXPECT_EQ(book.sheets[0].text(65535, 0), QStringLiteral("r65535"));
    EXPECT_EQ(book.sheets[1].text(0, 0), QStringLiteral("行"));
    EXPECT_EQ(book.sheets[1].text(1, 0), QStringLiteral("r65536"));
    EXPECT_EQ(book.sheets[1].lastRow, 1);
}

TEST_F(XlsxExport, TooManyColumnsIsRefusedAndWritesNothing)
{
    QList<Column> columns;
    for (int i = 0; i < 256; ++i)
        columns.append({QStringLiteral("c%1").arg(i), 8, CellKind::Text, {}});
    try {
        writeWorkbook(file(), columns, 1, [](qsizetype, int) { return QVariant(1); });
        FAIL() << "256 columns were accepted";
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("字段太多或者字段开始行太大"));
    }
    // The refusal must come before anything is created at the target path.
    EXPECT_FALSE(QFile::exists(file()));

    // With one column fewer there are 255, the largest count accepted, and the last has index 254.
    columns.removeLast();
    EXPECT_EQ(writeWorkbook(file(), columns, 1, [](qsizetype, int) { return QVariant(1); }).rows, 1);
    EXPECT_EQ(readXlsx(file()).sheets[0].text(0, 254), QStringLiteral("c254"));
}

TEST_F(XlsxExport, AnUnwritablePlaceIsReportedAndAnOldFileSurvivesAFailure)
{
    // The writer is not expected to create missing folders; it reports the path instead.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
    try {
        writeNumbered(missing, 3, {});
        FAIL();
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("路径不存在或者文件不可写(其它程序已经打开了此文件！)"));
    }

    // A failure while rows are produced leaves the file the user had, and no stray part file.
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    EXPECT_THROW(writeWorkbook(file(), {{QStringLiteral("a"), 8, CellKind::Text, {}}}, 10,
                               [](qsizetype r, int) -> QVariant {
                                   // Fails at the sixth row, when earlier values have already been
                                   // handed over. The exception must reach the caller unchanged,
                                   // not turned into a UserError.
                                   if (r == 5)
                                       throw std::runtime_error("source failed");
                                   return QStringLiteral("x");
                               }),
                 std::runtime_error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("keep me"));
    old.close();
    // Hidden files are listed too, so a leftover part file with a leading dot would also show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});

    // A successful export replaces it.
    writeNumbered(file(), 2, {});
    EXPECT_EQ(readXlsx(file()).sheets[0].text(2, 0), QStringLiteral("r2"));
}

TEST_F(XlsxExport, NoRowsGivesAHeaderOnly)
{
    QList<qsizetype> reports;
    const Result r = writeNumbered(file(), 0, {}, &reports);
    EXPECT_EQ(r.rows, 0);
    // Even an empty export reports once, with 0.
    EXPECT_EQ(reports, QList<qsizetype>{0});
    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].lastRow, 0);
}

// Qt tells months from minutes by case, but sheet formats write both as mm and go by position:
// next to hours or seconds it means minutes.
TEST(XlsxDateFormat, QtFormatsBecomeSheetFormats)
{
    EXPECT_EQ(excelDateFormat(QStringLiteral("yyyy-MM-dd")), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(excelDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
}

} // namespace xlsxexport_test
