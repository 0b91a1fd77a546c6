/*
 * Exports the goods grid with TDBGridToExcel into a temporary folder and reads the workbook back
 * to compare it with what the grid holds. The fixture puts a button, the grid and the exporter
 * under one owner window and replaces the opening of the finished file by a hook that records its
 * URL. Dialog answers and the message recorder must be in place before ExportDBGridEh is called,
 * because it returns only when the export is over. It returns the number of rows written, or 0
 * when nothing was exported. Progress, modality and input are checked from slots on its work
 * signal, in the middle of that call.
 */
#include "../../core/util/xlsxread.h"
#include "gridfixture.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace DBGrid2Excel_test
{

using namespace zv;
using zv::test::readXlsx;
using zv::test::XlsxBook;

namespace
{

class GridExport : public zv::test::GridTest
{
protected:
    void SetUp() override
    {
        // Comes first because the lines below use the grid that the base fixture provides.
        GridTest::SetUp();
        owner = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(owner.get());
        refresh = new QPushButton(QStringLiteral("刷新(&R)"), owner.get());
        refresh->setObjectName(QStringLiteral("TBtnRefresh"));
        QObject::connect(refresh, &QPushButton::clicked, [this] { ++refreshClicks; });
        layout->addWidget(refresh);
        grid->setParent(owner.get());
        layout->addWidget(grid.get());
        exporter = new TDBGridToExcel(owner.get());
        // The hook stands in for the desktop, so no test starts a real application. It captures
        // this and therefore must be cleared before the fixture goes.
        TDBGridToExcel::setOpenFileHook([this](const QUrl &url) {
            opened << url;
            return applicationOpens;
        });
    }
    void TearDown() override
    {
        TDBGridToExcel::setOpenFileHook({});
        // The fixture's smart pointer owns the grid. Were it still a child of owner, deleting
        // owner would delete it as well and it would be freed twice.
        grid->setParent(nullptr);
        owner.reset();
        GridTest::TearDown();
    }
    QString file(const QString &name = QStringLiteral("goods.xlsx")) const { return dir.filePath(name); }

    void addGoods(int n)
    {
        // One transaction around all inserts, so thousands of rows need a single commit.
        Transaction t(db());
        // The number is padded to five digits, so the codes sort as text in the order of their
        // numbers: i = 7 gives G00007. The stock is 1000 + i, which makes it differ from row to
        // row.
        for (int i = 0; i < n; ++i)
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, ?, ?)"),
                     {QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i), 1000 + i,
                      qlonglong(10000)});
        t.commit();
    }

    // QTemporaryDir deletes the folder with its content when the fixture is destroyed, so each
    // test starts with an empty one.
    QTemporaryDir dir;
    std::unique_ptr<QWidget> owner;
    QPushButton *refresh = nullptr;
    int refreshClicks = 0;
    TDBGridToExcel *exporter = nullptr;
    QList<QUrl> opened;
    bool applicationOpens = true; // what the desktop answers to the written file
};

// A workbook stores a date as a count of days. Counting from 30 December 1899 matches Excel for
// dates from March 1900 on, because Excel also counts a 29 February 1900 that never was. 5 January
// 2024 gives 45296.
double serial(const QDate &d)
{
    return QDate(1899, 12, 30).daysTo(d);
}

} // namespace

TEST_F(GridExport, VisibleBoundColumnsInGridOrderAndTheShownRows)
{
    openGoods();
    grid->titleClick(2); // 库存数量 descending: 0003, 0012, a2, A1
    FileDialogs::Script files;
    files.answer(dir.filePath(QStringLiteral("goods"))); // the extension is added
    Msg::Recorder rec;

    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 4);
    EXPECT_EQ(files.asked(), QStringList{QStringLiteral("导出到Excel文件")});
    EXPECT_TRUE(rec.shown().isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(file()));

    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 1);
    const auto &s = book.sheets[0];
    const QStringList header = {"商品编号", "商品名称", "库存数量", "售价", "最近进货"};
    // The header is row 0 of the sheet, so grid row r is found in sheet row r + 1 throughout these
    // tests.
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(s.text(0, c), header[c]);
    EXPECT_FALSE(s.cells.contains({0, 5})) << "hidden or unbound column exported";

    const QStringList bh = {"0003", "0012", "a2", "A1"};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(s.text(r + 1, 0), bh[r]);
    // "@" is the text format. With it a code such as 0012 keeps its leading zeros and is not
    // turned into the number 12.
    EXPECT_EQ(book.numFmt(s.cell(2, 0)), QStringLiteral("@"));
    EXPECT_EQ(s.text(1, 2).toInt(), 10);
    EXPECT_DOUBLE_EQ(s.text(2, 3).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(s.text(1, 3).toDouble(), 0.0005);
    EXPECT_FALSE(s.cell(3, 3).hasValue); // a2 has no price
    EXPECT_DOUBLE_EQ(s.text(2, 4).toDouble(), serial(QDate(2024, 1, 5)));
    EXPECT_FALSE(s.cell(1, 4).hasValue);
    EXPECT_NEAR(s.widths.value(0), 10.71, 0.01); // 70 pixels / 7

    // The grid is usable again and kept its order and current row.
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(exporter->isRunning());
    EXPECT_FALSE(exporter->progressPanel()->isVisible());
    EXPECT_EQ(grid->sortedColumn(), 2);
}

TEST_F(GridExport, NothingToExportOrACancelledNameWritesNothing)
{
    FileDialogs::Script files;
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0); // never opened
    // The condition is false for all rows, so the list is open and has columns but no rows, unlike
    // the never opened grid above.
    grid->open(db(), QStringLiteral("select * from kcxx where 1=0"));
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0); // empty
    EXPECT_EQ(exporter->ExportDBGridEh(nullptr), 0);
    // The three calls above must end before the save dialog: there is no point in asking for a
    // name when no row can be written.
    EXPECT_TRUE(files.asked().isEmpty());

    openGoods();
    files.answer(QString()); // cancelled
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0);
    EXPECT_EQ(files.asked().size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(rec.shown().isEmpty());
    // Hidden files are listed too, so a temporary file left behind would also be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GridExport, TwoThousandFiveHundredRowsMoveTheBarThreeTimes)
{
    // The fixture's own four goods make up the rest: 2496 + 4 = 2500.
    addGoods(2496);
    openGoods();
    ASSERT_EQ(grid->rowCount(), 2500);
    FileDialogs::Script files;
    files.answer(file());
    QSignalSpy begin(exporter, &TDBGridToExcel::workBegin);
    QSignalSpy work(exporter, &TDBGridToExcel::work);
    QSignalSpy end(exporter, &TDBGridToExcel::workEnd);

    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 2500);
    ASSERT_EQ(begin.count(), 1);
    EXPECT_EQ(begin[0][0].toInt(), 2500);
    // A step is reported after each 1000 rows, the default of maxVarOnce, and once more for the
    // remainder of 500. The argument is the total so far, not the size of the step.
    ASSERT_EQ(work.count(), 3);
    EXPECT_EQ(work[0][0].toInt(), 1000);
    EXPECT_EQ(work[1][0].toInt(), 2000);
    EXPECT_EQ(work[2][0].toInt(), 2500);
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(exporter->progressSteps(), 3);
    EXPECT_EQ(exporter->progressBar()->maximum(), 2500);
    EXPECT_EQ(exporter->progressBar()->value(), 2500);

    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].lastRow, 2500);
    // Row 0 is the header, so row 2500 holds the last of the 2500 records. The last good added has
    // i = 2495.
    EXPECT_EQ(book.sheets[0].text(2500, 0), QStringLiteral("G02495"));
}

TEST_F(GridExport, TheWindowKeepsTurningWhileTheRowsAreWrittenBesideIt)
{
    addGoods(5996);
    openGoods();
    owner->show();
    FileDialogs::Script files;
    files.answer(file());
    // A clock of the window's thread: it ticks whenever the loop turns.
    int ticks = 0;
    // Counts the gaps before the steps 2000 to 5000 in which the clock ticked. The first and the
    // last step are left out, so only gaps in the midst of writing count.
    int ticksBetweenSteps = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(exporter, &TDBGridToExcel::work, exporter, [&](int done) {
        if (done > 1000 && done < 6000)
            ticksBetweenSteps += ticks > 0 ? 1 : 0;
        ticks = 0;
    });
    // A timer with interval 0 fires on each turn of the event loop. If the export blocked the
    // window's thread, ticks would stay at 0 between two steps.
    clock.start(0);

    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 6000);
    clock.stop();
    // The loop turned between the bar's steps: rows are handed over a piece at a
    // time. Two steps reported by the writer may land in one turn on a busy
    // machine, so not every gap need show a tick.
    EXPECT_GE(ticksBetweenSteps, 1);
    EXPECT_EQ(exporter->progressSteps(), 6);
    EXPECT_EQ(exporter->progressBar()->value(), 6000);
    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].lastRow, 6000);
    // Samples from the start, the middle and the end. As the rows are handed over in pieces, a
    // piece lost, repeated or out of order would show as a wrong code in a later row.
    for (int row : {1, 257, 2049, 5000, 6000})
        EXPECT_EQ(book.sheets[0].text(row, 0), grid->value(row - 1, QStringLiteral("bh")).toString()) << row;
    EXPECT_EQ(book.sheets[0].text(6000, 0), QStringLiteral("G05995"));
}

TEST_F(GridExport, RowsPastTheSheetLimitStartASheetWithItsOwnHeader)
{
    EXPECT_EQ(exporter->maxSheetRow(), 65536);
    // The limit includes the header. With 3, a sheet takes the header and two records, so four
    // records fill two sheets whose last row index is 2.
    exporter->setMaxSheetRow(3);
    openGoods();
    FileDialogs::Script files;
    files.answer(file());
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 4);
    const XlsxBook book = readXlsx(file());
    ASSERT_EQ(book.sheets.size(), 2);
    for (const auto &s : book.sheets) {
        EXPECT_EQ(s.text(0, 0), QStringLiteral("商品编号"));
        EXPECT_EQ(s.lastRow, 2);
    }
    // The first record opens the first sheet and the last record closes the second, so the order
    // runs on across the break.
    EXPECT_EQ(book.sheets[0].text(1, 0), QStringLiteral("0012"));
    EXPECT_EQ(book.sheets[1].text(2, 0), QStringLiteral("a2"));
}

TEST_F(GridExport, TheWindowTakesNoOtherCommandWhileExporting)
{
    addGoods(3000);
    openGoods();
    owner->resize(500, 400);
    owner->show();
    // Mouse clicks sent to the window need it to be on the screen, otherwise the final click could
    // fail for want of a window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));

    FileDialogs::Script files;
    files.answer(file());
    // A second answer is ready on purpose. If the nested export did go ahead, it would write
    // second.xlsx and be caught by the checks below.
    files.answer(file(QStringLiteral("second.xlsx")));
    int checks = 0;
    // Starts at -1, a value the export does not return here, so the 0 expected later proves that
    // the nested call was really made.
    int secondResult = -1;
    bool panelModal = false;
    bool gridDisabled = false;
    QObject::connect(exporter, &TDBGridToExcel::work, exporter, [&](int) {
        // Only the first step is used for probing. The 3004 rows give four steps, and repeating
        // the nested call and the click at each would add nothing.
        if (checks++ > 0)
            return;
        // A second export command returns at once, asking nothing.
        secondResult = exporter->ExportDBGridEh(grid.get());
        panelModal =
            QApplication::activeModalWidget() == exporter->progressPanel() && exporter->progressPanel()->isVisible();
        gridDisabled = !grid->isEnabled();
        // A click on another command of the window does not get through.
        QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {},
                          refresh->mapTo(owner.get(), refresh->rect().center()));
    });

    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 3004);
    EXPECT_GT(checks, 1);
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(files.asked().size(), 1);
    EXPECT_TRUE(panelModal);
    EXPECT_TRUE(gridDisabled);
    EXPECT_EQ(refreshClicks, 0);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("second.xlsx"))));

    // Afterwards the window works again.
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same click at the same place now arrives. This shows that the 0 above came from the
    // blocked window and not from a click that missed the button.
    QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, refresh->mapTo(owner.get(), refresh->rect().center()));
    EXPECT_EQ(refreshClicks, 1);
}

TEST_F(GridExport, AFileThatCannotBeWrittenIsReported)
{
    openGoods();
    FileDialogs::Script files;
    // The folders in this path do not exist, so the failure comes only after the name has been
    // given.
    files.answer(dir.filePath(QStringLiteral("missing/folder/goods.xlsx")));
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("路径不存在或者文件不可写(其它程序已经打开了此文件！)"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    // A failed export must not try to open a file, and it has to release the grid and the running
    // state just as a successful one does.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(exporter->isRunning());
}

TEST_F(GridExport, TooManyColumnsAreRefusedBeforeAskingForAName)
{
    QList<GridColumn> columns;
    // All 256 columns show the same field, so it is their number alone that is refused. They are
    // set before the list is opened.
    for (int i = 0; i < 256; ++i)
        columns.append({"bh", QStringLiteral("c%1").arg(i), 40});
    grid->setColumns(columns);
    openGoods();
    FileDialogs::Script files;
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("字段太多或者字段开始行太大"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(files.asked().isEmpty());
}

TEST(GridExportSettings, RowsPerStepAreKeptBetweenOneHundredAndFiveThousand)
{
    TDBGridToExcel e(nullptr);
    EXPECT_EQ(e.maxVarOnce(), 1000);
    // A value out of range is not clamped to the nearer limit, and the previous value is not kept
    // either: 5001 follows 5000 and gives 1000, the default. Both limits, 100 and 5000, are
    // themselves accepted.
    const QList<QPair<int, int>> cases = {{99, 1000}, {100, 100}, {2500, 2500}, {5000, 5000}, {5001, 1000}, {-1, 1000}};
    for (const auto &[given, kept] : cases) {
        e.setMaxVarOnce(given);
        EXPECT_EQ(e.maxVarOnce(), kept) << given;
    }
    EXPECT_EQ(e.objectName(), QStringLiteral("DBGridToExcel1"));
}

namespace
{

// Runs the export with the real save dialog; once it is up, notes the folder
// and the file name it offers and cancels it.
struct Offered {
    // Both fields stay empty if no dialog came up, so the comparisons in the test fail.
    QString folder;
    QString name;
};

Offered offeredByTheSaveDialog(TDBGridToExcel &exporter, DBGridEh *grid)
{
    Offered offered;
    // The export sits inside the dialog's own event loop until the dialog closes, so only
    // something driven by that loop can look at it. The timer has to be started before the export
    // is called.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is on the screen; the next tick then tries again.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is closed, so no further tick can handle it a second time.
        poll.stop();
        offered.folder = dialog->directory().absolutePath();
        // The dialog gives a full path, of which only the name is wanted. value(0) yields an empty
        // string if nothing is selected, where an index would be out of range.
        offered.name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    poll.start(10);
    EXPECT_EQ(exporter.ExportDBGridEh(grid), 0);
    return offered;
}

// A home folder of the test's own, with or without a documents folder in it.
class ScopedHome
{
public:
    // The old values are taken in the initializer list, before the body overwrites the variables.
    ScopedHome() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        // On Linux, Qt looks in this folder for the user's settings on where the documents folder
        // lies. Pointing it into the temporary home keeps the settings of the account running the
        // tests out of the result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".config"))));
    }
    ~ScopedHome()
    {
        qputenv("HOME", m_home);
        // An empty value is treated as a variable that was not set, so it is removed again and not
        // left behind as an empty one.
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    // The temporary folder may be reached through a symbolic link. The resolved path is used, so
    // that it can be compared with the folder the dialog reports.
    QString path() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

} // namespace

TEST_F(GridExport, SaveDialogOffersTheListsTitleInTheDocumentsFolderElseTheHomeFolder)
{
    openGoods();
    owner->setWindowTitle(QStringLiteral("系统日志"));
    ScopedHome home;
    // The first half of the test rests on this: without a documents folder the dialog has to fall
    // back to the home folder.
    ASSERT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Documents")));

    Offered offered = offeredByTheSaveDialog(*exporter, grid.get());
    EXPECT_EQ(offered.folder, home.path());
    EXPECT_EQ(offered.name, QStringLiteral("系统日志.xlsx"));

    // The exporter is the same as before, so the new folder must be found at the next export and
    // not only when the exporter is created.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    offered = offeredByTheSaveDialog(*exporter, grid.get());
    EXPECT_EQ(offered.folder, home.path() + QStringLiteral("/Documents"));
    EXPECT_EQ(offered.name, QStringLiteral("系统日志.xlsx"));

    // A title holding a character that a file name cannot hold still gives one file name.
    owner->setWindowTitle(QStringLiteral("采购/退货"));
    // The slash would otherwise split the title into a folder and a file name. It is replaced by
    // an underscore, which leaves one name in the same folder.
    offered = offeredByTheSaveDialog(*exporter, grid.get());
    EXPECT_EQ(offered.folder, home.path() + QStringLiteral("/Documents"));
    EXPECT_EQ(offered.name, QStringLiteral("采购_退货.xlsx"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GridExport, WhenNoApplicationOpensTheWorkbookTheUserIsToldWhereItIs)
{
    openGoods();
    // Makes the hook return false, as if the desktop had no application for the workbook.
    applicationOpens = false;
    FileDialogs::Script files;
    files.answer(file());
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 4);
    // The export itself succeeded: all four rows are counted and the file stays. The message is
    // therefore information with the path, not an error.
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("数据已导出到：") + QDir::toNativeSeparators(file()));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_EQ(readXlsx(file()).sheets.size(), 1);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(exporter->isRunning());
}

namespace
{

// The same goods as a keyed list (every key, the rows read by key as they are
// needed) and as a list read whole, in the same order.
const QString GoodsRows = QStringLiteral("select ID, bh, spmc, kcsl, case when bh='a2' then null else sj end as sj, "
                                         "zjjhrq, bz from kcxx order by ID desc");

// Every cell of a workbook with its value kind and format, sheet by sheet.
QStringList cellsOf(const XlsxBook &book)
{
    // Turns the workbook into a flat list, so that one comparison of two lists covers position,
    // type, value, number format and bold type, and a failure points at the cell.
    QStringList out;
    for (qsizetype s = 0; s < book.sheets.size(); ++s)
        for (auto it = book.sheets[s].cells.cbegin(); it != book.sheets[s].cells.cend(); ++it)
            out << QStringLiteral("%1:%2,%3 %4 %5 [%6] %7")
                       .arg(s)
                       .arg(it.key().first)
                       .arg(it.key().second)
                       .arg(it->type, it->value, book.numFmt(*it))
                       .arg(book.bold(*it));
    return out;
}

} // namespace

TEST_F(GridExport, AKeyedListIsWrittenAsTheSameListReadWholeWithoutTheWindowReadingItsRows)
{
    addGoods(4996);
    // The header takes one row of the limit, so the 5000 records are split into 3000 on the first
    // sheet and 2000 on the second.
    exporter->setMaxSheetRow(3001); // two sheets
    grid->open(db(), GoodsRows);
    FileDialogs::Script files;
    files.answer(file(QStringLiteral("whole.xlsx")));
    files.answer(file(QStringLiteral("keyed.xlsx")));
    ASSERT_EQ(exporter->ExportDBGridEh(grid.get()), 5000);

    grid->openKeyed(db(), GoodsRows, QStringLiteral("ID"));
    // The row count is known only once the keys have been read, so the checks below must wait for
    // it.
    grid->waitForReading();
    ASSERT_EQ(grid->rowCount(), 5000);
    // The first rows are held by the grid; one of them as the window changed it.
    grid->setCurrentRow(1);
    // Takes a copy of the second row as the grid holds it. The assertion guards the rest: if the
    // grid did not hold this row, there would be no held version to change.
    QVariantList changed = grid->dataSet().rowsByKey().held.value(grid->dataSet().keyAt(1));
    ASSERT_FALSE(changed.isEmpty());
    const int spmc = grid->dataSet().fieldIndex(QStringLiteral("spmc"));
    changed[spmc] = QStringLiteral("改过的名称");
    grid->replaceCurrentRow(changed);
    // Taken after the grid has read what it needed for the change, so any later increase would be
    // due to the export.
    const qint64 readBefore = grid->dataSet().rowsRead();

    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 5000);
    EXPECT_TRUE(rec.shown().isEmpty());
    // The rows were read beside the window, not by the grid.
    EXPECT_EQ(grid->dataSet().rowsRead(), readBefore);

    const XlsxBook whole = readXlsx(file(QStringLiteral("whole.xlsx")));
    XlsxBook keyed = readXlsx(file(QStringLiteral("keyed.xlsx")));
    ASSERT_EQ(keyed.sheets.size(), 2);
    // Grid row 1 is sheet row 2 and the name is column 1. The changed text exists in the grid's
    // row, so finding it here shows that held rows take precedence over those read by key.
    EXPECT_EQ(keyed.sheets[0].text(2, 1), QStringLiteral("改过的名称"));
    // Apart from the row the window changed, the same workbook.
    keyed.sheets[0].cells[{2, 1}].value = whole.sheets[0].text(2, 1);
    EXPECT_EQ(cellsOf(keyed), cellsOf(whole));
    // The list runs by descending ID, so the first of the fixture's goods, 0012, comes last:
    // record 5000 is row 2000 of the second sheet.
    EXPECT_EQ(keyed.sheets[1].text(2000, 0), QStringLiteral("0012"));
    EXPECT_EQ(keyed.sheets[0].widths, whole.sheets[0].widths);
}

TEST_F(GridExport, AKeyedListRowDeletedSinceItsKeyWasReadIsWrittenBlankAsTheGridShowsIt)
{
    addGoods(996);
    grid->openKeyed(db(), GoodsRows, QStringLiteral("ID"));
    grid->waitForReading();
    ASSERT_EQ(grid->rowCount(), 1000);
    // Deleted after the keys were read, so the list still counts 1000 rows and has a key that no
    // longer leads to a record.
    runQuery(db(), QStringLiteral("delete from kcxx where bh = ?"), {QStringLiteral("A1")});
    FileDialogs::Script files;
    files.answer(file());
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 1000);
    // value(0) returns the sheet by value, and binding it to the const reference keeps it alive
    // after the workbook is gone.
    const auto &s = readXlsx(file()).sheets.value(0);
    // By descending ID the fixture's goods close the list as a2, A1, 0003, 0012, in sheet rows 997
    // to 1000. The neighbours of the blank row 998 show that the rows after it have not moved up.
    EXPECT_EQ(s.text(997, 0), QStringLiteral("a2"));
    EXPECT_FALSE(s.cell(998, 0).hasValue);
    EXPECT_FALSE(s.cell(998, 2).hasValue);
    EXPECT_EQ(s.text(999, 0), QStringLiteral("0003"));
    EXPECT_TRUE(grid->value(997, QStringLiteral("bh")).isNull());
}

TEST_F(GridExport, TheWindowTakesInputWhileAKeyedListIsWritten)
{
    addGoods(5996);
    grid->openKeyed(db(), GoodsRows, QStringLiteral("ID"));
    owner->resize(500, 400);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    FileDialogs::Script files;
    files.answer(file());
    int ticks = 0;
    int ticksBetweenSteps = 0;
    int keys = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(exporter, &TDBGridToExcel::work, exporter, [&](int done) {
        if (done > 1000 && done < 6000)
            ticksBetweenSteps += ticks > 0 ? 1 : 0;
        ticks = 0;
        // A key typed meanwhile is taken (by the bar, which holds the window's input).
        if (QWidget *panel = exporter->progressPanel(); panel && panel->windowHandle())
            QTest::keyClick(panel->windowHandle(), Qt::Key_Shift);
    });
    // Counts key presses for the whole application and returns false, so that the events go on to
    // their receivers unchanged.
    struct Keys : QObject {
        int *count;
        explicit Keys(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } filter(&keys);
    qApp->installEventFilter(&filter);
    clock.start(0);
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 6000);
    clock.stop();
    // The filter is a local object, so it is taken off before the function ends.
    qApp->removeEventFilter(&filter);
    EXPECT_GE(ticksBetweenSteps, 1);
    // One press may pass the filter more than once, at the window and then at the widget, so only
    // a lower bound is asked for.
    EXPECT_GE(keys, 1);
    EXPECT_EQ(exporter->progressSteps(), 6);
    EXPECT_EQ(readXlsx(file()).sheets.value(0).text(6000, 0), QStringLiteral("0012"));
}

TEST_F(GridExport, AFailedExportOfAKeyedListLeavesNoFileAndSaysSo)
{
    addGoods(996);
    // A copy of the table, so that it can be dropped later in the test while the fixture's own
    // table stays.
    runQuery(db(), QStringLiteral("create table goods_copy as select * from kcxx"));
    grid->openKeyed(db(), QString(GoodsRows).replace(QStringLiteral("from kcxx"), QStringLiteral("from goods_copy")),
                    QStringLiteral("ID"));
    grid->waitForReading();
    ASSERT_EQ(grid->rowCount(), 1000);
    // Taken before the folder goods.xlsx is made. The filter lists files only, so that folder does
    // not upset the comparisons below.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    // The folder holds a folder of the file's name: the workbook cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("goods.xlsx")));
    FileDialogs::Script files;
    files.answer(file());
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("路径不存在或者文件不可写(其它程序已经打开了此文件！)"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    // The rows can no longer be read: nothing is written, and the user is told.
    runQuery(db(), QStringLiteral("drop table goods_copy"));
    files.answer(file(QStringLiteral("lost.xlsx")));
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 0);
    ASSERT_EQ(rec.shown().size(), 2);
    // Only the beginning is fixed; the text of the error that follows it is not compared.
    EXPECT_TRUE(rec.shown()[1].text.startsWith(QStringLiteral("读取数据出错，没有导出：")))
        << rec.shown()[1].text.toStdString();
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("错误"));
    // The failure comes while the export is under way, so this also checks that no half-written
    // workbook is left, hidden or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(exporter->isRunning());
}

} // namespace DBGrid2Excel_test
