/*
 * Drives the system log window against a test database and checks what it lists, deletes, exports
 * and prints. The fixture empties the log table and fixes the clock before a window is built; each
 * test then inserts its rows, shows the window and works its child widgets, found by object name.
 * Results are read from the grid, from the table itself or from the written workbook. Message
 * boxes, modal windows and file dialogs run through scripted recorders, which have to exist, with
 * their answers queued, before the click that needs them.
 */
#include "../../core/util/xlsxread.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/commands.h"
#include "gui/app/rzinfo.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace rzinfo_test
{

using namespace zv;
using zv::test::DbTest;
using zv::test::readXlsx;
using zv::test::XlsxBook;

namespace
{

// The same day as the fixed clock, as text. The two must agree, since rows stamped with it are
// expected in the list the window opens with.
const QString Today = QStringLiteral("2024-03-15");

class LogViewer : public DbTest
{
protected:
    // The base set-up comes first because the delete needs db(). Emptying the table lets the tests
    // compare exact lists and counts, whatever the base set-up left in it.
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        execSql(db(), QStringLiteral("delete from rzinfo"));
        // The hook keeps a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed.
        TDBGridToExcel::setOpenFileHook([this](const QUrl &u) { opened << u; });
    }
    void TearDown() override
    {
        // Each test has a fixture object of its own; a hook left in place would write to the
        // opened list of one that is gone.
        TDBGridToExcel::setOpenFileHook({});
        DbTest::TearDown();
    }

    // The date column is cut from the first ten characters of the moment, so that must be
    // "yyyy-MM-dd ..." text: "2024-03-14 23:59:59" is stored under 2024-03-14.
    void add(const QString &moment, const QString &czy, const QString &text)
    {
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                 {moment, moment.left(10), czy, text});
    }
    // One row a day from today - days back to today, the event text being the date.
    void addDays(int days, const QString &czy = QStringLiteral("甲"))
    {
        // Both ends count, so this writes days + 1 rows, oldest first: addDays(3) gives 12, 13, 14
        // and 15 March. Insertion order thus follows the date, and a list with the newest row
        // first runs backwards through the days.
        for (int back = days; back >= 0; --back) {
            const QString day = dateText(QDate(2024, 3, 15).addDays(-back));
            add(day + QStringLiteral(" 12:00:00"), czy, day);
        }
    }

    // A missing widget is reported by name but null is still returned, because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value. A caller that dereferences the
    // result then crashes right after the report.
    template <typename T> static T *child(const QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QToolButton *button(const QWidget &w, const char *name) { return child<QToolButton>(w, name); }

    // The event texts the grid shows, top to bottom.
    static QStringList shown(const Tfrmrzinfo &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("rzsx")).toString();
        return out;
    }
    // Reads the table directly, in insertion order, so a test can tell what was deleted from what
    // the window merely stopped listing.
    QStringList stored() const
    {
        QStringList out;
        QSqlQuery q = runQuery(db(), QStringLiteral("select rzsx from rzinfo order by id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Picks a preset as a user would. QComboBox emits activated only for a user's choice, not for
    // setCurrentIndex, so the signal is sent by hand. A failed assertion here leaves only this
    // helper, not the calling test.
    static void choose(Tfrmrzinfo &w, const QString &preset)
    {
        auto *cmb = child<QComboBox>(w, "Cmbrq");
        const int i = cmb->findText(preset);
        ASSERT_GE(i, 0) << preset.toStdString();
        cmb->setCurrentIndex(i);
        Q_EMIT cmb->activated(i);
    }
    // Replaces the search text and presses the button. The box is cleared first because typed keys
    // would add to what is there; an empty text takes the key click branch, types nothing and so
    // searches with an empty box.
    static void search(Tfrmrzinfo &w, const QString &text)
    {
        auto *edit = child<QLineEdit>(w, "Edtsearch");
        edit->clear();
        // Key clicks carry ASCII only; Chinese text arrives as from an input method.
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        child<QPushButton>(w, "SearchBtn")->click();
    }
    static QDate from(const Tfrmrzinfo &w) { return child<QDateEdit>(w, "DTP1")->date(); }
    static QDate to(const Tfrmrzinfo &w) { return child<QDateEdit>(w, "DTP2")->date(); }

    // File URLs passed to the export's open hook during the current test.
    QList<QUrl> opened;
};

} // namespace

TEST_F(LogViewer, WindowTextsColumnsAndCommands)
{
    Tfrmrzinfo w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统日志"));

    auto *cmb = child<QComboBox>(w, "Cmbrq");
    QStringList presets;
    for (int i = 0; i < cmb->count(); ++i)
        presets << cmb->itemText(i);
    EXPECT_EQ(presets,
              (QStringList{"今天", "昨天", "前天", "最近一周", "最近一月", "本月", "上月", "今年", "所有时间"}));
    EXPECT_FALSE(cmb->isEditable());
    EXPECT_EQ(child<QDateEdit>(w, "DTP1")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(child<QDateEdit>(w, "DTP2")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtsearch")->toolTip(), QStringLiteral("输入要查询的操作员或日志事项"));
    QStringList labels;
    for (const char *name : {"Label1", "Label2", "Label3", "Label4"})
        labels << child<QLabel>(w, name)->text();
    EXPECT_EQ(labels, (QStringList{"查看日期：", "自", "至", "操作员或日志事项："}));

    // The toolbar, as the user sees it, left to right.
    QStringList captions;
    // Walks the actions in toolbar order. Hidden actions are skipped, and the cast drops
    // separators and other widgets that are not tool buttons, so the list is exact in both content
    // and order.
    QToolBar *bar = child<QToolBar>(w, "ToolBar1");
    for (QAction *a : bar->actions())
        if (a->isVisible())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                captions << b->objectName() + QLatin1Char('=') + b->text();
    EXPECT_EQ(captions, (QStringList{"TBtnDeleteAll=清空全部(&C)", "TBtnDelete100=条件清除(&T)",
                                     "TBtnExport=导出日志(&E)", "TBtnPrint=打印(&P)", "TBtnClose=关闭(&X)"}));
    EXPECT_EQ(button(w, "TBtnDeleteAll")->toolTip(), QStringLiteral("删除所有的日志信息"));
    EXPECT_EQ(button(w, "TBtnDelete100")->toolTip(), QStringLiteral("有条件地清除日志数据"));
    QMenu *menu = button(w, "TBtnDelete100")->menu();
    // Stops the test here, because the loop below would dereference a null menu.
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(items, (QStringList{"N1=保留最后一天的日志", "N2=保留最后三天的日志", "N3=保留最后一周的日志",
                                  "N4=保留最后一月的日志"}));

    const DBGridEh *grid = w.grid();
    // Asserted rather than expected, since the loop below indexes three columns.
    ASSERT_EQ(grid->gridColumns().size(), 3);
    const QStringList fields = {"rzsj", "czy", "rzsx"};
    const QStringList titles = {"日志时间", "操作员", "日志事项"};
    const QList<int> widths = {140, 100, 376};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->gridColumns()[c].field, fields[c]);
        EXPECT_EQ(grid->gridColumns()[c].title, titles[c]);
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Closing must also close the grid's data, not just hide the window.
    button(w, "TBtnClose")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.grid()->isOpen());
}

TEST_F(LogViewer, ShowListsTodayNewestFirstWithItsCount)
{
    // Rows are written out of time order and on both sides of midnight. By time today's rows would
    // read third, first, second; by insertion they read third, second, first, which is what the
    // list must show.
    add(QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("甲"), QStringLiteral("first"));
    add(QStringLiteral("2024-03-14 23:59:59"), QStringLiteral("甲"), QStringLiteral("yesterday"));
    add(QStringLiteral("2024-03-15 00:00:00"), QStringLiteral("乙"), QStringLiteral("second"));
    add(QStringLiteral("2024-03-16 00:00:00"), QStringLiteral("乙"), QStringLiteral("tomorrow"));
    add(QStringLiteral("2024-03-15 23:59:59"), QStringLiteral("丙"), QStringLiteral("third"));

    Tfrmrzinfo w;
    w.show();
    EXPECT_EQ(child<QComboBox>(w, "Cmbrq")->currentText(), QStringLiteral("今天"));
    EXPECT_EQ(from(w), QDate(2024, 3, 15));
    EXPECT_EQ(to(w), QDate(2024, 3, 15));
    // Newest first means last written first, whatever the times say.
    EXPECT_EQ(shown(w), (QStringList{"third", "second", "first"}));
    EXPECT_EQ(w.grid()->cellText(0, 0), QStringLiteral("2024-03-15 23:59:59"));
    EXPECT_EQ(w.grid()->cellText(0, 1), QStringLiteral("丙"));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("日志数据共："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    EXPECT_EQ(w.grid()->footerText(2), QString());

    // Moving the pickers by hand waits for the search button.
    child<QDateEdit>(w, "DTP1")->setDate(QDate(2024, 3, 14));
    // Still the three rows of today, although the start date now takes in the 14th; the fourth row
    // appears only after the click below.
    EXPECT_EQ(w.grid()->rowCount(), 3);
    child<QPushButton>(w, "SearchBtn")->click();
    EXPECT_EQ(shown(w), (QStringList{"third", "second", "yesterday", "first"}));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("4"));

    // Showing the window again starts from today again.
    w.close();
    // The start picker stood at the 14th when the window was closed, so finding today here shows
    // that the range is set again on each show, not only on construction.
    w.show();
    EXPECT_EQ(from(w), QDate(2024, 3, 15));
    EXPECT_EQ(w.grid()->rowCount(), 3);
}

// 98 rows, the last selected with Ctrl+End: a lower window keeps it whole
// above the footer.
TEST_F(LogViewer, TheLastRowStaysInViewWhenTheWindowIsMadeLower)
{
    // The minutes wrap after 59, so rows 60 to 97 repeat the times 09:00 to 09:37. All of them
    // fall on today, so all 98 are listed.
    for (int i = 0; i < 98; ++i)
        add(QStringLiteral("2024-03-15 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')), QStringLiteral("甲"),
            QStringLiteral("事件%1").arg(i));
    Tfrmrzinfo w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DBGridEh *grid = w.grid();
    ASSERT_EQ(grid->rowCount(), 98);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(grid->currentRow(), 97);
    // True when row 97 lies wholly between the top of the viewport and the top of the footer. The
    // model holds rows from windowStart on, so the row number is made relative to it before asking
    // for the rectangle. QRect's bottom is the last pixel row inside, hence the strict comparison
    // with the footer's offset.
    const auto lastShownWhole = [&] {
        const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer->geometry().top() - grid->viewport()->geometry().top();
        const QRect r = grid->visualRect(grid->model()->index(97 - grid->windowStart(), 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    ASSERT_TRUE(QTest::qWaitFor(lastShownWhole, 30000));
    // The steps add up: the window ends 80, 81 and then 98 pixels lower than it began. The single
    // pixel step covers a change much smaller than a row.
    for (const int lower : {80, 1, 17}) {
        const int before = grid->height();
        w.resize(w.width(), w.height() - lower);
        // A resize may reach the grid only after events have run, so the check waits until the
        // grid has really become lower.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->height() < before; }, 30000)) << lower;
        QCoreApplication::processEvents();
        EXPECT_TRUE(lastShownWhole()) << lower;
    }
    // Keeping the row in view must not move the selection.
    EXPECT_EQ(grid->currentRow(), 97);
}

TEST_F(LogViewer, PresetsSetThePickersAndRefresh)
{
    // Days just inside and just outside the ranges, among them the leap day and both ends of 2024.
    // They are in ascending order, which the expected lists rely on, and each row's text is its
    // own date.
    const QStringList days = {"2023-12-31", "2024-01-01", "2024-02-01", "2024-02-29", "2024-03-01",
                              "2024-03-07", "2024-03-08", "2024-03-13", "2024-03-14", "2024-03-15",
                              "2024-11-30", "2024-12-01", "2024-12-31", "2025-01-01", "2025-01-10"};
    for (const QString &d : days)
        add(d + QStringLiteral(" 08:00:00"), QStringLiteral("甲"), d);

    // An empty rows list does not mean that nothing is expected; it makes the loop below work out
    // the rows from the stored days.
    struct Case {
        QDate today;
        const char *preset;
        QDate from;
        QDate to;
        QStringList rows;
    };
    const QDate d(2024, 3, 15);
    // A week reaches back seven days and counts both ends, so from 15 March it starts on the 8th
    // and leaves out the 7th. This month stops at today while this year runs to 31 December, so
    // the rows of November and December 2024 count too, 12 in all. Last month seen from January
    // must fall in the year before.
    const QList<Case> cases = {
        {d, "今天", d, d, {"2024-03-15"}},
        {d, "昨天", QDate(2024, 3, 14), QDate(2024, 3, 14), {"2024-03-14"}},
        {d, "前天", QDate(2024, 3, 13), QDate(2024, 3, 13), {"2024-03-13"}},
        {d, "最近一周", QDate(2024, 3, 8), d, {"2024-03-15", "2024-03-14", "2024-03-13", "2024-03-08"}},
        {d,
         "本月",
         QDate(2024, 3, 1),
         d,
         {"2024-03-15", "2024-03-14", "2024-03-13", "2024-03-08", "2024-03-07", "2024-03-01"}},
        {d, "上月", QDate(2024, 2, 1), QDate(2024, 2, 29), {"2024-02-29", "2024-02-01"}},
        {QDate(2025, 1, 10), "上月", QDate(2024, 12, 1), QDate(2024, 12, 31), {"2024-12-31", "2024-12-01"}},
        {d, "今年", QDate(2024, 1, 1), QDate(2024, 12, 31), {}},
        {d, "所有时间", QDate(2000, 1, 1), QDate(2099, 12, 31), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " on " + dateText(c.today).toStdString());
        // Set before the window is built, so that its presets are reckoned from the case's own
        // day.
        Clock::setFixed(QDateTime(c.today, QTime(9, 30)));
        Tfrmrzinfo w;
        w.show();
        choose(w, QString::fromUtf8(c.preset));
        EXPECT_EQ(from(w), c.from);
        EXPECT_EQ(to(w), c.to);
        QStringList expected = c.rows;
        // ISO dates compare as text in date order, so plain string comparison picks the range. The
        // walk is backwards because the list shows the last written row first.
        if (expected.isEmpty()) // every stored day inside the range
            for (auto it = days.crbegin(); it != days.crend(); ++it)
                if (*it >= dateText(c.from) && *it <= dateText(c.to))
                    expected << *it;
        EXPECT_EQ(shown(w), expected);
        EXPECT_EQ(w.grid()->footerText(1), QString::number(expected.size()));
    }
}

TEST_F(LogViewer, SearchFindsAnOperatorOrAnEventTextAndTypedTextStaysText)
{
    const QString at = Today + QStringLiteral(" 08:00:00");
    add(at, QStringLiteral("张三"), QStringLiteral("登陆系统"));
    add(at, QStringLiteral("李四"), QStringLiteral("删除会员张三的资料"));
    add(at, QStringLiteral("张三丰"), QStringLiteral("退出系统"));
    add(at, QStringLiteral("O'Hara"), QStringLiteral("100% 完成"));
    add(at, QStringLiteral("王五"), QStringLiteral("a_b"));
    add(at, QStringLiteral("王五"), QStringLiteral("axb"));
    add(at, QStringLiteral("王五"), QStringLiteral("1000 完成"));
    // Outside today's range, so the cases below must not find it although its operator matches; it
    // turns up only once the range is widened.
    add(QStringLiteral("2024-03-14 08:00:00"), QStringLiteral("张三"), QStringLiteral("昨天登陆"));

    struct Case {
        const char *typed;
        QStringList rows;
    };
    // The operator must match in full while the event text may match in part: "张" finds the event
    // that contains it but none of the operators beginning with it. The wildcards count as plain
    // characters, so "_" finds a_b but not axb, and "%" only the text with a percent sign. A lone
    // quote finds nothing, since O'Hara is an operator and matches only as a whole.
    const QList<Case> cases = {
        // An operator's exact name also finds event texts that hold it; a longer name is another operator.
        {"张三", {"删除会员张三的资料", "登陆系统"}},
        {"  张三  ", {"删除会员张三的资料", "登陆系统"}},
        {"张", {"删除会员张三的资料"}},
        {"完成", {"1000 完成", "100% 完成"}},
        {"O'Hara", {"100% 完成"}},
        {"'", {}},
        {"%", {"100% 完成"}},
        {"_", {"a_b"}},
        {"' or '1'='1", {}},
        {"张三' or czy like '%", {}},
        {"", {"1000 完成", "axb", "a_b", "100% 完成", "退出系统", "删除会员张三的资料", "登陆系统"}},
    };
    Tfrmrzinfo w;
    w.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        search(w, QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(w), c.rows);
        EXPECT_EQ(w.grid()->footerText(1), QString::number(c.rows.size()));
    }
    // All eight rows are still there, so none of the typed texts changed the table.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 8);

    // Enter in the box searches too.
    auto *edit = child<QLineEdit>(w, "Edtsearch");
    edit->setText(QStringLiteral("O'Hara"));
    edit->setFocus();
    // Enter in a QDialog can also press a default button, so the window is checked to be still
    // open afterwards.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("100% 完成")});
    EXPECT_TRUE(w.isVisible());

    // A preset keeps the typed text.
    edit->setText(QStringLiteral("李四"));
    choose(w, QStringLiteral("最近一周"));
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("删除会员张三的资料")});
    // The range is still the last week, so yesterday's row is now found as well, and it comes
    // first because it was written last.
    search(w, QStringLiteral("张三"));
    EXPECT_EQ(shown(w), (QStringList{"昨天登陆", "删除会员张三的资料", "登陆系统"}));
}

TEST_F(LogViewer, ClearAllAsksWithNoAsTheDefaultAndEmptiesTheLog)
{
    // Four rows, 12 to 15 March, of which the window lists only today's.
    addDays(3);
    Tfrmrzinfo w;
    w.show();
    search(w, QStringLiteral("nothing of the sort"));
    // The command goes by the list, not the table: with nothing listed it refuses, although four
    // rows are stored.
    ASSERT_EQ(w.grid()->rowCount(), 0);
    {
        Msg::Recorder rec;
        button(w, "TBtnDeleteAll")->click();
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("表格内没有要清除的数据！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 4);
    }

    search(w, QString());
    ASSERT_EQ(w.grid()->rowCount(), 1);
    {
        // Enter on the question (its default button) keeps every row, and so does No.
        Msg::Recorder rec;
        // No answer is queued yet, so the recorder gives the question's default; the second click
        // gets an explicit No.
        button(w, "TBtnDeleteAll")->click();
        rec.answer(Msg::Button::No);
        button(w, "TBtnDeleteAll")->click();
        ASSERT_EQ(rec.shown().size(), 2);
        const Msg::Shown &q = rec.shown()[0];
        EXPECT_EQ(q.text, QStringLiteral("确实要清空所有日志数据吗？清除之后，将无法恢复！"));
        EXPECT_EQ(q.caption, QStringLiteral("提示"));
        EXPECT_EQ(q.icon, Msg::Icon::Question);
        EXPECT_EQ(q.buttons, (QList<Msg::Button>{Msg::Button::Yes, Msg::Button::No}));
        EXPECT_EQ(q.defaultButton, Msg::Button::No);
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 4);
        EXPECT_EQ(w.grid()->rowCount(), 1);
    }
    {
        Msg::Recorder rec;
        // Only one row is listed at this point, yet all four must go.
        rec.answer(Msg::Button::Yes);
        button(w, "TBtnDeleteAll")->click();
        EXPECT_EQ(rec.shown().size(), 1);
        // Every row of every day, and no log row about it.
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
        // After clearing, the grid is closed rather than reopened on an empty result. The commands
        // below must cope with that state, and the search button must open it again.
        EXPECT_FALSE(w.grid()->isOpen());
        EXPECT_EQ(w.grid()->rowCount(), 0);
    }
    {
        Msg::Recorder rec;
        ModalScript script;
        FileDialogs::Script files;
        button(w, "TBtnExport")->click();
        button(w, "TBtnPrint")->click();
        button(w, "TBtnDeleteAll")->click();
        EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的日志数据！", "表格内没有要打印的日志信息数据！",
                                            "表格内没有要清除的数据！"}));
        for (const Msg::Shown &s : rec.shown()) {
            EXPECT_EQ(s.icon, Msg::Icon::Information);
            EXPECT_EQ(s.caption, QStringLiteral("提示"));
        }
        // Each command must stop at its message, before any preview or file dialog comes up.
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        EXPECT_TRUE(files.asked().isEmpty());
    }
    // Until the next refresh.
    add(Today + QStringLiteral(" 11:00:00"), QStringLiteral("甲"), QStringLiteral("new"));
    child<QPushButton>(w, "SearchBtn")->click();
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("new")});
}

TEST_F(LogViewer, KeepLastDaysDeletesByDateWhateverTheListShowed)
{
    struct Case {
        const char *item;
        int days;
        const char *question;
    };
    // days is how far the first kept day lies before today, and today is kept as well. N2 with 2
    // keeps 13 to 15 March, N3 with 7 keeps eight days from the 8th, and N4 with 30 keeps 31 days
    // from 14 February.
    const QList<Case> cases = {
        {"N1", 0, "确实只保留最后一天的日志数据吗？其它的日志数据都将被删除！"},
        {"N2", 2, "确实只保留最后三天的日志数据吗？其它的日志数据都将被删除！"},
        {"N3", 7, "确实只保留最后一周的日志数据吗？其它的日志数据都将被删除！"},
        {"N4", 30, "确实只保留最后一月的日志数据吗？其它的日志数据都将被删除！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // Each case deletes rows, so each starts from a full table: 41 days from 4 February for
        // each of two operators, 82 rows.
        execSql(db(), QStringLiteral("delete from rzinfo"));
        addDays(40, QStringLiteral("甲"));
        addDays(40, QStringLiteral("乙"));
        const QStringList all = stored();

        Tfrmrzinfo w;
        w.show();
        QAction *item = child<QAction>(w, c.item);

        // Nothing on screen: nothing is deleted, although the command deletes by date.
        search(w, QStringLiteral("nobody"));
        {
            Msg::Recorder rec;
            item->trigger();
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要清除的日志数据！")});
            ASSERT_EQ(rec.shown().size(), 1);
            EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
            EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
            EXPECT_EQ(stored(), all);
        }

        // Only 乙's rows of the day before yesterday on screen.
        child<QDateEdit>(w, "DTP1")->setDate(QDate(2024, 3, 13));
        child<QDateEdit>(w, "DTP2")->setDate(QDate(2024, 3, 13));
        search(w, QStringLiteral("乙"));
        ASSERT_EQ(w.grid()->rowCount(), 1);
        {
            Msg::Recorder rec;
            // The trigger comes before any answer is queued, so the default is used.
            item->trigger(); // the default button: No
            rec.answer(Msg::Button::No);
            item->trigger();
            ASSERT_EQ(rec.shown().size(), 2);
            EXPECT_EQ(rec.shown()[0].text, QString::fromUtf8(c.question));
            EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
            EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
            EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::No);
            EXPECT_EQ(stored(), all);
            // A refused question must leave the pickers alone as well as the rows.
            EXPECT_EQ(from(w), QDate(2024, 3, 13));
        }
        {
            Msg::Recorder rec;
            rec.answer(Msg::Button::Yes);
            item->trigger();
            EXPECT_EQ(rec.shown().size(), 1);
        }
        // Both operators' rows of the kept days remain, and nothing else.
        const QDate first = QDate(2024, 3, 15).addDays(-c.days);
        QStringList kept;
        for (const QString &day : all)
            if (day >= dateText(first))
                kept << day;
        EXPECT_EQ(stored(), kept);
        // The deletion ignores the search text: 甲's rows of the kept days survive although only 乙
        // was listed.
        EXPECT_EQ(value(QStringLiteral("select count(distinct czy) from rzinfo")).toInt(), 2);
        // The pickers show the kept range, listed with the search text still in the box.
        EXPECT_EQ(from(w), first);
        EXPECT_EQ(to(w), QDate(2024, 3, 15));
        // One row a day, because the box still holds 乙: three rows for N2 out of the six stored.
        EXPECT_EQ(w.grid()->rowCount(), c.days + 1);
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            EXPECT_EQ(w.grid()->value(r, QStringLiteral("czy")).toString(), QStringLiteral("乙"));
    }
}

TEST_F(LogViewer, ExportAsksThenWritesTheListedRows)
{
    add(Today + QStringLiteral(" 08:00:00"), QStringLiteral("O'Hara"), QStringLiteral("登陆系统"));
    add(Today + QStringLiteral(" 09:30:00"), QStringLiteral("甲"), QStringLiteral("100% 完成"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.xlsx"));
    Tfrmrzinfo w;
    w.show();

    Msg::Recorder rec;
    FileDialogs::Script files;
    // With No the export must end before a file name is asked for, so no file dialog is recorded
    // and no file written.
    rec.answer(Msg::Button::No);
    button(w, "TBtnExport")->click();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实导出日志数据到EXCEL文件吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_TRUE(files.asked().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));

    rec.answer(Msg::Button::Yes);
    files.answer(path);
    button(w, "TBtnExport")->click();
    EXPECT_EQ(files.asked().size(), 1);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const XlsxBook book = readXlsx(path);
    ASSERT_TRUE(book.ok);
    ASSERT_EQ(book.sheets.size(), 1);
    const auto &sheet = book.sheets[0];
    // The titles take row 0 and the data starts at row 1 in list order, so the row written last,
    // 甲's, comes before O'Hara's.
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("日志时间"));
    EXPECT_EQ(sheet.text(0, 1), QStringLiteral("操作员"));
    EXPECT_EQ(sheet.text(0, 2), QStringLiteral("日志事项"));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("甲"));
    EXPECT_EQ(sheet.text(1, 2), QStringLiteral("100% 完成"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("O'Hara"));
    EXPECT_EQ(sheet.lastRow, 2);
}

TEST_F(LogViewer, PrintPreviewsTheListUnderItsHeader)
{
    add(Today + QStringLiteral(" 08:00:00"), QStringLiteral("甲"), QStringLiteral("登陆系统"));
    Tfrmrzinfo w;
    w.show();
    ModalScript script;
    QString title;
    // Queued before the click, because the preview is modal and its title has to be read while it
    // is open.
    script.next([&](QDialog &d) { title = d.windowTitle(); });
    Msg::Recorder rec;
    button(w, "TBtnPrint")->click();
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("GridPrintPreview")});
    EXPECT_EQ(title, QStringLiteral("系统日志信息"));
    EXPECT_TRUE(rec.shown().isEmpty());
}

// The log can run to millions of rows, so the list reads them a block at a
// time as they are needed: these lists span several blocks.
TEST_F(LogViewer, LongListsShowSortAndExportEveryRow)
{
    const int rows = 1000;
    {
        // One transaction and one prepared statement, so that a thousand inserts do not each pay
        // for a commit and a parse.
        Transaction t(db());
        QSqlQuery q =
            prepareQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            q.bindValue(0, Today + QStringLiteral(" 08:00:00"));
            q.bindValue(1, Today);
            // Even numbers go to 乙 and odd ones to 甲, 500 rows each.
            q.bindValue(2, i % 2 ? QStringLiteral("甲") : QStringLiteral("乙"));
            // Padded to four digits so that text order equals number order; unpadded, "999" would
            // sort after "1000" and "99" after "100".
            q.bindValue(3, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            execQuery(q);
        }
        t.commit();
    }
    Tfrmrzinfo w;
    w.show();
    const DBGridEh &grid = *w.grid();
    ASSERT_EQ(grid.rowCount(), rows);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("1000"));
    // Row r holds the number 999 - r: row 0 shows 0999, row 255 shows 0744 and row 999 shows 0000.
    // Reading at scattered places makes the grid fetch rows far apart.
    for (int r : {0, 255, 256, 511, 700, 999})
        EXPECT_EQ(grid.cellText(r, 2), QStringLiteral("%1").arg(rows - 1 - r, 4, 10, QLatin1Char('0'))) << r;
    EXPECT_EQ(grid.record(999).value(QStringLiteral("czy")).toString(), QStringLiteral("乙"));

    // A title click orders every row, not only those already read.
    Q_EMIT w.grid()->titleBtnClick(2);
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("0999"));
    Q_EMIT w.grid()->titleBtnClick(2);
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("0000"));
    EXPECT_EQ(grid.cellText(999, 2), QStringLiteral("0999"));

    search(w, QStringLiteral("甲"));
    ASSERT_EQ(grid.rowCount(), 500);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    Msg::Recorder rec;
    FileDialogs::Script files;
    rec.answer(Msg::Button::Yes);
    files.answer(path);
    button(w, "TBtnExport")->click();
    const XlsxBook book = readXlsx(path);
    ASSERT_TRUE(book.ok);
    const auto &sheet = book.sheets[0];
    // The title row is row 0, so the last row number equals the number of data rows.
    EXPECT_EQ(sheet.lastRow, 500);
    // The search lists the newest rows first again, not in the ascending order left by the second
    // title click, and the file follows it from 0999 down to 0001.
    EXPECT_EQ(sheet.text(1, 2), QStringLiteral("0999"));
    EXPECT_EQ(sheet.text(500, 2), QStringLiteral("0001"));
    for (int r = 1; r <= 500; ++r)
        ASSERT_EQ(sheet.text(r, 1), QStringLiteral("甲")) << r;
}

TEST_F(LogViewer, RowsDeletedElsewhereAfterListingShowBlank)
{
    for (int i = 0; i < 600; ++i)
        add(Today + QStringLiteral(" 08:00:00"), QStringLiteral("甲"), QString::number(i));
    Tfrmrzinfo w;
    w.show();
    // The count is taken when the list is opened, so it stays at 600 through the deletion below
    // until the next search.
    ASSERT_EQ(w.grid()->rowCount(), 600);
    // Another workstation keeps less of the log meanwhile; rows not read yet are gone.
    execSql(db(), QStringLiteral("delete from rzinfo where id <= 100"));
    // Row r stands for the text 599 - r. With ids starting at 1 the deletion takes the texts 0 to
    // 99, so row 499 with "100" is the last that can still be read and row 599 comes back blank
    // instead of failing.
    EXPECT_EQ(w.grid()->cellText(0, 2), QStringLiteral("599"));
    EXPECT_EQ(w.grid()->cellText(599, 2), QString());
    EXPECT_EQ(w.grid()->cellText(499, 2), QStringLiteral("100"));
    child<QPushButton>(w, "SearchBtn")->click();
    EXPECT_EQ(w.grid()->rowCount(), 500);

    // Rows half read hold no statement open that would stop the log being cleared.
    EXPECT_EQ(w.grid()->cellText(0, 2), QStringLiteral("599"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    button(w, "TBtnDeleteAll")->click();
    EXPECT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(LogViewer, TheMenuCommandOpensTheWindow)
{
    ModalScript script;
    // Tells a handler that never ran, which leaves -1, from a window that opened on an empty list,
    // which gives 0.
    int rowsShown = -1;
    // Must be queued before openTarget, since the window is modal. The row is added after this but
    // before the window opens, and reject ends the modal loop so that the call can return.
    script.next([&](QDialog &d) {
        rowsShown = static_cast<Tfrmrzinfo &>(d).grid()->rowCount();
        d.reject();
    });
    add(Today + QStringLiteral(" 08:00:00"), QStringLiteral("甲"), QStringLiteral("登陆系统"));
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrmrzinfo")));
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmrzinfo")});
    EXPECT_EQ(rowsShown, 1);
}

} // namespace rzinfo_test
