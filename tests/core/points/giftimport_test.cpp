/*
 * Imports gift workbooks into the table dhsp and compares the rows, the refusal and the reported
 * progress with what is expected. The expectations of the shared cases come from cases.json: the
 * .xls workbooks lie ready beside it, and the .xlsx ones are written from the same JSON when the
 * test runs, so both formats must lead to the same result. Further tests cover files that are no
 * workbook, a write failing halfway, the cell texts given by the reader, and texts longer than
 * their columns. After a shared case, a refused file or a failed write, the scratch tables are
 * tried out as well, since other work relies on them.
 */
#include "core/points/giftimport.h"

#include "core/points/xlsreader.h"
#include "core/util/pinyin.h"
#include "core/util/sql.h"
#include "redemptionfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <xlsxwriter.h>

namespace giftimport_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

// The build supplies the directory as a string literal, which the compiler joins with the part
// behind it. The slash at the end lets file names be appended directly.
const QString DataDir = QStringLiteral(ZV_TEST_DATA_DIR "/gifts/");

// The cases shared with the script that writes their .xls workbooks.
QJsonArray importCases()
{
    QFile f(DataDir + QStringLiteral("cases.json"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing cases.json";
        return {};
    }
    // Text that is not valid JSON also ends up as an empty array here; runCases notices that
    // through its minimum number of cases.
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("cases")).toArray();
}

// Writes a case's sheets as an .xlsx workbook: strings as text cells, numbers as number cells.
void writeXlsx(const QString &path, const QJsonArray &sheets)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    ASSERT_NE(book, nullptr);
    for (const QJsonValue &s : sheets) {
        const QByteArray name = s.toObject().value(QStringLiteral("name")).toString().toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
        const QJsonArray rows = s.toObject().value(QStringLiteral("rows")).toArray();
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray cells = rows[r].toArray();
            for (int c = 0; c < cells.size(); ++c) {
                const QJsonValue v = cells[c];
                // A cell that is neither text nor number, such as null, is not written at all, so
                // the workbook has a real gap in that place.
                if (v.isString())
                    worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
                else if (v.isDouble())
                    worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            }
        }
    }
    // Closing is what writes the file and releases the book, so the path can be read only after
    // this. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Fixture for the import tests. SetUp leaves one known gift, A100, in dhsp, so a refused import
// can be recognised by that row standing alone. Tests that import more than once call restart() in
// between.
class GiftImport : public zv::test::RedemptionTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, as restart() already works on the fixture's database.
        RedemptionTest::SetUp();
        restart();
    }
    // The catalogue every case starts from.
    void restart()
    {
        // Without emptying the table, gifts from an earlier import would count as duplicates in
        // the next one.
        runQuery(db(), QStringLiteral("delete from dhsp"));
        addGift(QStringLiteral("A100"), QStringLiteral("旧礼品"), 3, 30);
    }
    // Gives one string per gift with the columns joined by "|". Ordering by ID puts A100 first and
    // the imported gifts after it in the order they were inserted.
    QStringList gifts() const
    {
        return rowsOf(db(), QStringLiteral("select spid, spmc, pyjm, sptm, kcsl, dhjf, bz from dhsp order by ID"));
    }
    // The scratch tables still answer after an import, as the counter and the pickers need them.
    void expectScratchUsable()
    {
        // A depth other than 0 would mean that the import left its transaction open.
        EXPECT_EQ(Transaction::openDepth(db()), 0);
        runQuery(db(), QStringLiteral("insert into templssp (spid, sl) values ('X', 1)"));
        runQuery(db(), QStringLiteral("insert into tempxfsp (spid) values ('X')"));
        // Exactly 1 also proves that the import left no rows of its own in templssp.
        EXPECT_EQ(count(QStringLiteral("templssp")), 1);
        runQuery(db(), QStringLiteral("delete from templssp"));
        runQuery(db(), QStringLiteral("delete from tempxfsp"));
    }

    // Runs the shared cases in one format. A case with a "message" must be refused with that text
    // and leave dhsp as it was; the others must add as many gifts as "imported" says.
    void runCases(bool xlsx)
    {
        const QJsonArray cases = importCases();
        // Keeps the test from passing without having checked anything when the case list is empty
        // or cut short.
        ASSERT_GE(cases.size(), 10);
        for (const QJsonValue &v : cases) {
            const QJsonObject c = v.toObject();
            const QString name = c.value(QStringLiteral("name")).toString();
            SCOPED_TRACE(name.toStdString());
            restart();
            QString path = DataDir + name + QStringLiteral(".xls");
            if (xlsx) {
                path = folder() + QStringLiteral("/") + name + QStringLiteral(".xlsx");
                writeXlsx(path, c.value(QStringLiteral("sheets")).toArray());
            }
            // Taken after restart() and the writing of the workbook, so that a difference
            // afterwards can only come from the import.
            const QStringList before = gifts();
            QList<QPair<int, int>> steps;
            const GiftImportResult r = ImportGifts(db(), path, [&steps](int done, int total) {
                steps.append({done, total});
            });
            if (c.contains(QStringLiteral("message"))) {
                ASSERT_TRUE(r.refusal);
                EXPECT_EQ(r.refusal->text, c.value(QStringLiteral("message")).toString());
                EXPECT_EQ(r.refusal->caption, QStringLiteral("提示"));
                EXPECT_EQ(r.imported, 0);
                EXPECT_EQ(gifts(), before);
            } else {
                // The message behind << is evaluated only when the assertion fails, which is when
                // a refusal exists to be read.
                ASSERT_FALSE(r.refusal) << r.refusal->text.toStdString();
                const int imported = c.value(QStringLiteral("imported")).toInt();
                EXPECT_EQ(r.imported, imported);
                EXPECT_EQ(gifts().size(), before.size() + imported);
                // The callback is expected once per imported gift, and its last call must report
                // done equal to total. A case may import 0 gifts; the steps are then empty and
                // last() must not be called.
                ASSERT_EQ(steps.size(), imported);
                if (imported > 0) {
                    EXPECT_EQ(steps.last(), qMakePair(imported, imported));
                }
            }
            expectScratchUsable();
        }
    }

    // The good workbook's gifts, texts taken as written and numbers as their digits.
    void expectGoodGifts()
    {
        restart();
        // The expected code comes from the same function the import is measured against, so this
        // compares the stored value with that function and not with fixed letters.
        const auto py = [](const char *name) { return GetPinyinCode(QString::fromUtf8(name), PinyinInitial); };
        EXPECT_EQ(gifts(), (QStringList{QStringLiteral("A100|旧礼品|||3|30|")}));
        // Needs m_good to be set by the caller. The expected rows show that a number cell such as
        // 1002 arrives as plain digits and that the remark keeps its outer spaces.
        ASSERT_TRUE(ImportGifts(db(), m_good).saved());
        EXPECT_EQ(gifts(),
                  (QStringList{QStringLiteral("A100|旧礼品|||3|30|"),
                               QStringLiteral("G001|小熊玩偶|%1|6901234567890|10|500|赠品").arg(py("小熊玩偶")),
                               QStringLiteral("1002|保温杯|%1||5|1200|").arg(py("保温杯")),
                               QStringLiteral("G003|雨伞|%1||0|0|  前后空格  ").arg(py("雨伞"))}));
        // If the function gave an empty code, both sides of the comparison above would be empty
        // and still agree.
        EXPECT_FALSE(py("小熊玩偶").isEmpty());
    }

    // Path of the workbook that expectGoodGifts imports; a test sets it before each call.
    QString m_good;
};

// Reads the ready-made workbooks, each named after its case.
TEST_F(GiftImport, EachCaseOfAnXlsWorkbook)
{
    runCases(false);
}

// Writes each case into the test's own folder first, so the data directory stays untouched.
TEST_F(GiftImport, EachCaseOfAnXlsxWorkbook)
{
    runCases(true);
}

// Both formats are held to the same rows. The .xlsx gets a Chinese file name, so a path outside
// ASCII is covered on writing and on reading.
TEST_F(GiftImport, AGoodWorkbookOfEitherKind)
{
    m_good = DataDir + QStringLiteral("good.xls");
    expectGoodGifts();
    for (const QJsonValue &v : importCases())
        if (v.toObject().value(QStringLiteral("name")).toString() == QLatin1String("good")) {
            m_good = folder() + QStringLiteral("/商品.xlsx");
            writeXlsx(m_good, v.toObject().value(QStringLiteral("sheets")).toArray());
        }
    expectGoodGifts();
}

TEST_F(GiftImport, AFileThatIsNoWorkbookIsRefusedClearly)
{
    const QString text = folder() + QStringLiteral("/礼品.xls");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("商品编号,商品名称\nG1,杯子\n");
    f.close();
    // A compound document that is no workbook, and a zip package without one.
    const QString broken = folder() + QStringLiteral("/broken.xls");
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The leading eight bytes only make it look like a compound document; the 600 zero bytes
    // behind them hold no workbook to find.
    b.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    b.close();
    const QString zip = folder() + QStringLiteral("/empty.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(zip).constData());
    workbook_add_worksheet(book, nullptr);
    workbook_close(book);
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::ReadWrite));
    QByteArray bytes = z.readAll();
    // File names stand uncompressed in a zip's headers, so replacing the raw bytes renames the
    // entry. The new name has the same length, which keeps the offsets inside the package right;
    // the package still opens but has no workbook part.
    bytes.replace("xl/workbook.xml", "xl/workbook.xmX");
    // Reading moved the position to the end, so without going back the changed bytes would be
    // appended instead of replacing the old ones.
    z.seek(0);
    z.write(bytes);
    z.close();

    struct Case {
        QString path;
        QString message;
    };
    // An unreadable file is named without its folder, whereas a file that does not exist is
    // reported with the full path that was tried.
    const Case cases[] = {
        {text, QStringLiteral("无法读取EXCEL文件“礼品.xls”，请检查该文件是否为EXCEL工作簿！")},
        {broken, QStringLiteral("无法读取EXCEL文件“broken.xls”，请检查该文件是否为EXCEL工作簿！")},
        {zip, QStringLiteral("无法读取EXCEL文件“empty.xlsx”，请检查该文件是否为EXCEL工作簿！")},
        {folder() + QStringLiteral("/没有这个文件.xls"),
         QStringLiteral("找不到要导入的EXCEL文件：") + folder() + QStringLiteral("/没有这个文件.xls")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const GiftImportResult r = ImportGifts(db(), c.path);
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, c.message);
        EXPECT_EQ(r.refusal->icon, RefusalIcon::Error);
        EXPECT_EQ(r.refusal->field, GiftImportProblem::Workbook);
        EXPECT_EQ(gifts(), QStringList{QStringLiteral("A100|旧礼品|||3|30|")});
        expectScratchUsable();
    }
}

// G003 is the last of the three gifts in the good workbook, so two rows have already been inserted
// when the trigger fails. Both must be rolled back, and the failure arrives as a DbError and not
// as a refusal.
TEST_F(GiftImport, AFailedWriteKeepsNothing)
{
    failOn(QStringLiteral("before insert on dhsp when new.spid='G003'"));
    EXPECT_THROW(ImportGifts(db(), DataDir + QStringLiteral("good.xls")), DbError);
    EXPECT_EQ(gifts(), QStringList{QStringLiteral("A100|旧礼品|||3|30|")});
    expectScratchUsable();
}

TEST_F(GiftImport, TheReaderGivesEveryCellAsText)
{
    const QString path = folder() + QStringLiteral("/cells.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *first = workbook_add_worksheet(book, "第一");
    lxw_worksheet *second = workbook_add_worksheet(book, "Sheet1");
    lxw_format *day = workbook_add_format(book);
    // A workbook stores a date as a plain number; only the cell's format tells the reader to give
    // it back as a date.
    format_set_num_format(day, "yyyy-mm-dd");
    lxw_format *moment = workbook_add_format(book);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");
    // This format displays 7 as 7.00, but the reader is expected to give the value and not the
    // display, hence 7.
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    worksheet_write_string(first, 0, 0, "文字", nullptr);
    worksheet_write_number(first, 0, 1, 12.5, nullptr);
    worksheet_write_number(first, 0, 2, 7, money);
    // Column 3 is skipped on purpose, so that the row has a gap between filled cells.
    worksheet_write_number(first, 0, 4, 1e20, nullptr);
    lxw_datetime d = {2024, 3, 5, 0, 0, 0};
    worksheet_write_datetime(first, 2, 0, &d, day);
    lxw_datetime t = {2024, 3, 5, 8, 30, 0};
    worksheet_write_datetime(first, 2, 1, &t, moment);
    worksheet_write_boolean(first, 2, 2, 1, nullptr);
    // The library does not calculate formulas; the result is passed along and stored with the
    // cell. The reader must return that stored result, 2 here and ab for the next one, and not the
    // formula.
    worksheet_write_formula_num(first, 2, 3, "=1+1", nullptr, 2);
    worksheet_write_formula_str(first, 2, 4, "=\"a\"&\"b\"", nullptr, "ab");
    worksheet_write_string(second, 0, 0, "第二张", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const Worksheet s = ReadFirstWorksheet(path);
    EXPECT_EQ(s.name, QStringLiteral("第一"));
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0].number, 1);
    EXPECT_EQ(s.rows[0].cell(0), QStringLiteral("文字"));
    EXPECT_EQ(s.rows[0].cell(1), QStringLiteral("12.5"));
    EXPECT_EQ(s.rows[0].cell(2), QStringLiteral("7"));
    EXPECT_EQ(s.rows[0].cell(3), std::nullopt);
    EXPECT_EQ(s.rows[0].cell(4), QStringLiteral("1e+20"));
    // A column beyond the last filled cell answers just like a gap, so callers need not check the
    // row's length.
    EXPECT_EQ(s.rows[0].cell(9), std::nullopt);
    // Row 2 is blank and left out; the third keeps its number.
    EXPECT_EQ(s.rows[1].number, 3);
    EXPECT_EQ(s.rows[1].cell(0), QStringLiteral("2024-03-05"));
    EXPECT_EQ(s.rows[1].cell(1), QStringLiteral("2024-03-05 08:30:00"));
    EXPECT_EQ(s.rows[1].cell(2), QStringLiteral("TRUE"));
    EXPECT_EQ(s.rows[1].cell(3), QStringLiteral("2"));
    EXPECT_EQ(s.rows[1].cell(4), QStringLiteral("ab"));

    // The .xls of the two-sheet case: the first sheet by position, whatever its name.
    const Worksheet x = ReadFirstWorksheet(DataDir + QStringLiteral("first_sheet_by_position.xls"));
    EXPECT_EQ(x.name, QStringLiteral("礼品"));
    ASSERT_EQ(x.rows.size(), 2);
    EXPECT_EQ(x.rows[1].cell(0), QStringLiteral("P01"));
    EXPECT_EQ(x.rows[1].cell(3), QStringLiteral("3"));

    EXPECT_EQ(NumberCellText(-3), QStringLiteral("-3"));
    // As a double, 0.1 + 0.2 is 0.30000000000000004; the text must not show that error. Yet the 13
    // digits of a barcode, as below, must all remain and not turn into an exponent.
    EXPECT_EQ(NumberCellText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(NumberCellText(6901234567890.0), QStringLiteral("6901234567890"));
}

} // namespace

// Texts that are too long are cut and not refused: number, name, pinyin code and barcode to 50
// characters, the remark to 255.
TEST_F(GiftImport, TextsBeyondTheirColumnsAreImportedCut)
{
    const QString longName(300, QChar(0x718A));                                     // 熊
    const QString longNumber = QStringLiteral("G") + QString(60, QLatin1Char('1')); // 61 characters
    const QString longBarcode(80, QLatin1Char('6'));
    const QString longRemark(400, QLatin1Char('r'));
    const QString path = folder() + QStringLiteral("/长文字.xlsx");
    QJsonArray rows{
        QJsonArray{QStringLiteral("商品名称"), QStringLiteral("商品编号"), QStringLiteral("条形码"),
                   QStringLiteral("库存数量"), QStringLiteral("兑换积分"), QStringLiteral("备注")},
        QJsonArray{longName, longNumber, longBarcode, 5, 100, longRemark},
    };
    writeXlsx(path, QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("兑换商品")},
                                           {QStringLiteral("rows"), rows}}});
    const GiftImportResult r = ImportGifts(db(), path);
    ASSERT_FALSE(r.refusal) << r.refusal->text.toStdString();
    EXPECT_EQ(r.imported, 1);
    // The pinyin code is made from the whole name and cut afterwards.
    const QStringList stored{longNumber.left(50),  longName.left(50),   GetPinyinCode(longName, PinyinInitial).left(50),
                             longBarcode.left(50), QStringLiteral("5"), QStringLiteral("100"),
                             longRemark.left(255)};
    EXPECT_EQ(gifts().value(1), stored.join(QLatin1Char('|')));

    // A number that differs only beyond the limit is the same number once kept within it.
    restart();
    // The two numbers share their first 50 characters and differ only in the 51st, 1 against 2. As
    // the catalogue was reset, the clash is between these two rows and not with the earlier
    // import.
    rows.append(
        QJsonArray{QStringLiteral("另一只"), longNumber.left(50) + QStringLiteral("2"), QString(), 1, 1, QString()});
    writeXlsx(path, QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("兑换商品")},
                                           {QStringLiteral("rows"), rows}}});
    const GiftImportResult twice = ImportGifts(db(), path);
    ASSERT_TRUE(twice.refusal);
    // Compares only the fixed part of the message.
    EXPECT_TRUE(twice.refusal->text.contains(QStringLiteral("的商品编号在数据库中重复")))
        << twice.refusal->text.toStdString();
    // The first of the two rows is not kept either: one duplicate refuses the whole workbook.
    EXPECT_EQ(gifts(), QStringList{QStringLiteral("A100|旧礼品|||3|30|")});
}

} // namespace giftimport_test
