/*
 * Drives the member list through its real widgets, first in the window Tfrmhygl and then in the
 * member view inside TfrmMain. Both parts share one fixture whose static helpers take a grid or
 * tree as argument, so the same reading and selecting code serves either place. A test usually
 * picks a tree node or a row, triggers a button or menu action, then reads the grid, its footer or
 * the recorded messages. Dialog handlers must be queued on a ModalScript, and a Msg::Recorder must
 * exist, before the command runs, because a modal window holds control until it is closed. Rights
 * and extra database rows are likewise set before the window or view that should see them is
 * built.
 */
#include "../../core/members/expirycases.h"
#include "../../core/members/memberlistfixture.h"
#include "../../core/util/xlsxread.h"
#include "core/util/clock.h"
#include "core/util/fieldlabels.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "gui/app/commands.h"
#include "gui/app/main.h"
#include "gui/members/hygl.h"
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberview.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace hygl_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;

namespace
{

// The helpers hold no state of their own. They report a missing node or row as a test failure
// instead of crashing, so a caller goes on with the selection it had before.
class MemberListWindow : public zv::test::MemberListAtNoon
{
protected:
    // Returns the cards in display order. Tests that care about which members are listed, not
    // their order, sort the result before comparing.
    static QStringList shownCards(const DBGridEh &grid)
    {
        QStringList cards;
        for (int r = 0; r < grid.rowCount(); ++r)
            cards << grid.value(r, QStringLiteral("hykh")).toString();
        return cards;
    }
    // Hidden columns are skipped, so an index into the result counts visible columns and may
    // differ from the grid's own column number.
    static QStringList visibleTitles(const DBGridEh &grid)
    {
        QStringList titles;
        for (int c = 0; c < grid.gridColumns().size(); ++c)
            if (grid.isColumnVisible(c))
                titles << grid.gridColumns()[c].title;
        return titles;
    }
    // Goes from field name to column number to footer text, because the window and the view show
    // different sets of columns and fixed numbers would not fit both.
    static QString footerOf(const DBGridEh &grid, const char *field)
    {
        return grid.footerText(grid.columnOfField(QString::fromLatin1(field)));
    }
    // Searches depth first in listing order and returns the first node with exactly this text. The
    // failure it adds does not stop the test, so the caller has to cope with a null result.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // Making the node current is what narrows the list, so the grid can be read straight after
    // this call. If the node is missing, the list stays as it was.
    static void select(QTreeWidget *tree, const char *text)
    {
        if (QTreeWidgetItem *n = node(tree, QString::fromUtf8(text)))
            tree->setCurrentItem(n);
    }
    // Makes the first row with this card the current one, which is the member the commands then
    // work on. The row must be in the list as it is narrowed now.
    static void selectCard(DBGridEh &grid, const char *card)
    {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == QString::fromLatin1(card)) {
                grid.setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << card;
    }
    static void press(QWidget &w, const char *button)
    {
        if (auto *b = child<QToolButton>(w, button))
            b->click();
    }
    // The action is looked up by object name among all descendants of the widget. ASSERT_TRUE
    // returns from this helper alone, so after a missing action the calling test still runs on.
    static void trigger(QWidget &w, const char *action)
    {
        QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
    // The tree as text, children indented, in listing order.
    static QStringList outline(QTreeWidget *tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            // Counts the ancestors, and each one adds two spaces: a root gets none, a group two,
            // and a group inside a group four, as "    100%_组" does below "  O'Neil组".
            for (auto *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return out;
    }

    // The caller owns the window, which closes when the pointer goes out of scope.
    std::unique_ptr<Tfrmhygl> openWindow()
    {
        auto w = std::make_unique<Tfrmhygl>();
        w->show();
        // Simulated clicks and cell positions need a window that is really on screen. EXPECT is
        // used because ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};

TEST_F(MemberListWindow, ShowsEveryMemberWithAllColumnsAndTheSums)
{
    // The rename comes before the window opens so that the new title is there when the columns are
    // built. A false result counts as success, and the apostrophe in the name shows that it
    // survives being stored through SQL.
    ASSERT_FALSE(RenameCustomField(db(), value(QStringLiteral("select id from zdsz where zd='zdy2'")).toLongLong(),
                                   QStringLiteral("爱好's")));
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("会员资料"));
    DBGridEh &grid = *w->grid();
    EXPECT_EQ(grid.objectName(), QStringLiteral("DBGridEh1"));
    EXPECT_EQ(shownCards(grid), allCards());
    const QStringList titles = visibleTitles(grid);
    // Fatal on purpose: the fixed indices below, up to 27, would run past the end of a shorter
    // list.
    ASSERT_EQ(titles.size(), 32);
    EXPECT_EQ(titles.mid(0, 16), (QStringList{"会员卡号", "姓名", "拼音简码", "性别", "会员状态", "会员卡类型",
                                              "会员分组", "会员卡级别", "优惠模式", "会员积分", "累计消费", "消费次数",
                                              "卡内余额/次数", "累计充值金额", "充值次数", "办卡日期"}));
    EXPECT_EQ(titles.mid(16, 10), (QStringList{"到期日期", "联系电话", "手机", "会员证件名称", "证件号码", "生日",
                                               "单位职业", "联系地址", "其它信息", "备注"}));
    // The two blocks above cover indices 0 to 25, so 27 is the second title after them, where the
    // renamed field zdy2 appears.
    EXPECT_EQ(titles[27], QStringLiteral("爱好's"));

    // The footer holds a label under the card, the number of rows under the name and sums under
    // the number columns. Money carries the sign and two decimals, points drop trailing zeros, and
    // the balance keeps four decimals here.
    EXPECT_EQ(footerOf(grid, "hykh"), QStringLiteral("会员合计："));
    EXPECT_EQ(footerOf(grid, "hyxm"), QStringLiteral("6"));
    EXPECT_EQ(footerOf(grid, "hyjf"), QStringLiteral("115"));
    EXPECT_EQ(footerOf(grid, "ljxf"), QStringLiteral("￥228.50"));
    EXPECT_EQ(footerOf(grid, "xfcs"), QStringLiteral("12"));
    EXPECT_EQ(footerOf(grid, "knye_cs"), QStringLiteral("64.2345"));
    EXPECT_EQ(footerOf(grid, "ljczje"), QStringLiteral("￥235.00"));
    EXPECT_EQ(footerOf(grid, "czcs"), QStringLiteral("7"));
    // A column without a sum gives an empty text, not a zero.
    EXPECT_EQ(footerOf(grid, "pyjm"), QString());
}

TEST_F(MemberListWindow, TreeShowsGroupsAndFixedBranchesAndNarrowsTheList)
{
    // A freshly opened window is needed here, since the first checks are about the state before a
    // node has been chosen.
    auto w = openWindow();
    auto *tree = child<QTreeWidget>(*w, "TreeView1");
    EXPECT_EQ(outline(tree), (QStringList{"会员分组",   "  O'Neil组", "    100%_组", "  普通组",         "会员级别",
                                          "  无卡客户", "  金卡",     "  银卡",      "  金卡%",          "  普通会员",
                                          "  空级别",   "优惠种类",   "  存款优惠",  "  消费金额转现金", "  计次卡模式",
                                          "会员状态",   "  可用",     "  挂失",      "  停用",           "性别",
                                          "  男",       "  女"}));
    // Building the tree chooses no node, so the list stays whole.
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    DBGridEh &grid = *w->grid();
    // Expected cards are written in ascending order, separated by spaces, and an empty string
    // means no rows. The names with %, _ and an apostrophe prove exact matching: if "金卡%" were
    // used as a pattern it would also bring in A001 and A003 of "金卡". "O'Neil组" gives A001 alone,
    // so a group does not include the members of the group below it.
    const struct {
        const char *node;
        const char *expected;
    } cases[] = {
        {"100%_组", "A002"},    {"O'Neil组", "A001"},
        {"普通组", ""},         {"会员分组", "0000 A001 A002 A003 A004 A005"},
        {"金卡", "A001 A003"},  {"金卡%", "A004"},
        {"计次卡模式", "A002"}, {"挂失", "A002"},
        {"女", "A002 A003"},    {"性别", "0000 A001 A002 A003 A004 A005"},
    };
    for (const auto &c : cases) {
        select(tree, c.node);
        QStringList shown = shownCards(grid);
        // The order of the list is not the subject here, so both sides are compared as sorted
        // lists.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, cards(c.expected)) << c.node;
        // The count in the footer must follow the narrowed list, for instance 2 for "女", instead
        // of staying at 6.
        EXPECT_EQ(footerOf(grid, "hyxm"), QString::number(shown.size())) << c.node;
    }

    // The member of a group that no longer exists appears under no group, only under the roots.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Climbs to the top node of the branch. For a node without a parent the loop does not run
        // and root is the node itself.
        const QTreeWidgetItem *root = *it;
        while (root->parent())
            root = root->parent();
        // Skips the inner nodes of the other branches, where A004 may rightly appear, as it does
        // under "金卡%". What remains is each top node and everything below "会员分组".
        if (root != *it && root->text(0) != QStringLiteral("会员分组"))
            continue;
        tree->setCurrentItem(*it);
        // Checks both directions at once: A004 must be listed when the node has no parent, and
        // must be absent when it has one.
        EXPECT_EQ(shownCards(grid).contains(QStringLiteral("A004")), (*it)->parent() == nullptr)
            << (*it)->text(0).toStdString();
    }
}

TEST_F(MemberListWindow, TitleClicksSortDescendingThenAscending)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    QHeaderView *head = grid.horizontalHeader();
    const int points = grid.columnOfField(QStringLiteral("hyjf"));
    const int card = grid.columnOfField(QStringLiteral("hykh"));
    // Sends a real click to the title, 5 pixels in from its left edge and at half height. The
    // position is relative to the scrolled viewport, so the column has to be scrolled into view
    // first or the click would miss it.
    auto clickTitle = [&](int column) {
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                          QPoint(head->sectionViewportPosition(column) + 5, head->height() / 2));
    };
    grid.scrollTo(grid.model()->index(0, points));
    clickTitle(points);
    // The first click puts the highest points on top: A003 with 100.5, then A001 with 12.5, then
    // A004.
    EXPECT_EQ(shownCards(grid).mid(0, 3), (QStringList{"A003", "A001", "A004"}));
    clickTitle(points);
    // The second click on the same title turns the order round, so the same three cards now fill
    // the last three of the six rows, in reverse.
    EXPECT_EQ(shownCards(grid).mid(3), (QStringList{"A004", "A001", "A003"}));
    grid.scrollTo(grid.model()->index(0, card));
    // A title that was not the sorted one starts with descending again, whatever direction the
    // previous column had.
    clickTitle(card);
    EXPECT_EQ(shownCards(grid), (QStringList{"A005", "A004", "A003", "A002", "A001", "0000"}));
}

TEST_F(MemberListWindow, RefreshListsEveryMemberAgainAndKeepsTheTree)
{
    auto w = openWindow();
    auto *tree = child<QTreeWidget>(*w, "TreeView1");
    // Narrows the list to one row first, so that the growth after the refresh cannot be mistaken
    // for a list that was whole all along.
    select(tree, "停用");
    ASSERT_EQ(shownCards(*w->grid()), QStringList{"A003"});
    // Written straight to the database, so the window can learn of the member by reading the list
    // again.
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt) values ('B1', '新', '可用')"));
    press(*w, "TBtnRefresh");
    // Six members plus the inserted one. B1 is usable, so a refresh that kept the "停用" filter
    // would show one row and not seven.
    EXPECT_EQ(w->grid()->rowCount(), 7);
    // The node stays current although the list no longer follows it.
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("停用"));
}

// The printed table's cells, row by row.
QList<QStringList> tableRows(const QTextDocument &doc)
{
    QList<QStringList> rows;
    // Walking the root frame yields plain text blocks as well as child frames. For a block
    // currentFrame() is null, the cast gives null too, and the block is skipped.
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto *table = qobject_cast<QTextTable *>(it.currentFrame());
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                // Stretches the selection from the start to the end of the cell so that
                // selectedText() returns the whole content, even when it is made of several text
                // fragments.
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            rows << cells;
        }
    }
    return rows;
}

TEST_F(MemberListWindow, PrintedListFollowsTheGridAndItsFooter)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    select(child<QTreeWidget>(*w, "TreeView1"), "会员级别");
    // Sorted after the node was chosen, since the printout has to take over the order the grid has
    // at the moment of printing.
    grid.sortRows(grid.columnOfField(QStringLiteral("ljxf")), Qt::DescendingOrder);

    // The print time is passed in, so the expected heading can be a fixed text. The single-digit
    // values check the padding: 8:05:09 must print as 08:05:09.
    const ReportTemplate report = PrintMemberList(grid, QDateTime(QDate(2024, 3, 10), QTime(8, 5, 9)));
    const auto doc = report.document();
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("会员资料表")));
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("打印时间：2024-03-10 08:05:09")));
    const QList<QStringList> rows = tableRows(*doc);
    // One heading row, six members and one sums row. The check is fatal because the rows are
    // indexed below.
    ASSERT_EQ(rows.size(), 1 + 6 + 1);
    EXPECT_EQ(rows[0], (QStringList{"会员卡号", "姓名", "会员积分", "累计消费金额", "消费次数", "累计充值金额",
                                    "充值次数", "卡内余额/次数", "到期日期"}));
    // The members in the grid's order, with the grid's values.
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList &line = rows[1 + r];
        EXPECT_EQ(line[0], grid.value(r, QStringLiteral("hykh")).toString()) << r;
        EXPECT_EQ(line[1], grid.value(r, QStringLiteral("hyxm")).toString()) << r;
        EXPECT_EQ(line[8], grid.value(r, QStringLiteral("dqrq")).toString()) << r;
    }
    // With total spending in descending order A003 (100.50) comes just before A001 (100.00). Money
    // prints with two decimals and without the currency sign, while points and balance keep their
    // short form.
    EXPECT_EQ(rows[1], (QStringList{"A003", "张_三", "100.5", "100.50", "7", "0.00", "0", "0", "2099-01-01"}));
    EXPECT_EQ(rows[2], (QStringList{"A001", "O'Neil", "12.5", "100.00", "3", "200.00", "2", "50", "2099-12-31"}));
    EXPECT_EQ(rows[3][1], QStringLiteral("100%_张"));

    // The sums row equals the grid's footer.
    const QStringList &sums = rows.last();
    EXPECT_EQ(sums[0], QStringLiteral("合    计"));
    EXPECT_EQ(sums[1], QStringLiteral("---"));
    EXPECT_EQ(sums[8], QStringLiteral("---"));
    // Pairs each summed cell of the printed row with its grid field, because the report has its
    // own column order: the balance is cell 7 here.
    const struct {
        int cell;
        const char *field;
    } summed[] = {{2, "hyjf"}, {3, "ljxf"}, {4, "xfcs"}, {5, "ljczje"}, {6, "czcs"}, {7, "knye_cs"}};
    for (const auto &s : summed) {
        QString footer = footerOf(grid, s.field);
        // The grid writes "￥228.50" and the report "228.50". Removing the sign and parsing both as
        // Currency compares the amounts, so a difference in trailing zeros does not matter.
        footer.remove(QStringLiteral("￥"));
        EXPECT_EQ(Currency::parse(sums[s.cell]), Currency::parse(footer)) << s.field;
    }
    // The comparison above ignores formatting, so this one fixes the printed text, two decimals
    // included.
    EXPECT_EQ(sums[3], QStringLiteral("228.50"));
}

TEST_F(MemberListWindow, ExportWritesTheShownRowsAndColumns)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("members.xlsx"));
    // After an export the finished file would be handed to this hook to be opened. An empty
    // function keeps the test from starting another program.
    TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
    auto w = openWindow();
    select(child<QTreeWidget>(*w, "TreeView1"), "金卡");
    {
        // The script answers the file dialog with the path in the temporary directory. It must
        // exist before the button is pressed, and the block ends its effect before the file is
        // read.
        FileDialogs::Script files;
        files.answer(file);
        Msg::Recorder rec;
        press(*w, "TBtnExport");
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    }
    // The hook is static and outlives this test, so it is cleared for the tests that follow.
    TDBGridToExcel::setOpenFileHook({});
    const auto book = zv::test::readXlsx(file);
    ASSERT_TRUE(book.ok);
    const auto &sheet = book.sheets.first();
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("会员卡号"));
    EXPECT_EQ(sheet.text(0, 1), QStringLiteral("姓名"));
    EXPECT_EQ(sheet.text(1, 0), QStringLiteral("A001"));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("O'Neil"));
    EXPECT_EQ(sheet.text(2, 0), QStringLiteral("A003"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("张_三"));
    // Counts heading cells up to the first empty one. The result must equal the 32 visible columns
    // of the window, hidden ones not being exported.
    int columns = 0;
    while (!sheet.text(0, columns).isEmpty())
        ++columns;
    EXPECT_EQ(columns, 32);
}

TEST_F(MemberListWindow, EmptyListCommandsShowTheirNotices)
{
    setAllRights(1);
    auto w = openWindow();
    // No member has this level, which gives an empty list without deleting data. The check below
    // is fatal since each case depends on there being no current member.
    select(child<QTreeWidget>(*w, "TreeView1"), "空级别");
    ASSERT_EQ(w->grid()->rowCount(), 0);
    // The flag tells how the command is reached: true for a menu action, false for a tool button.
    // An empty expected text means that no message may appear.
    const struct {
        const char *what;
        bool action;
        const char *expected;
    } cases[] = {
        {"TBtnModify", false, "没有要修改的会员数据！"},
        {"TBtnDelete", false, "没有要删除的会员数据！"},
        {"TBtnPrint", false, "表格内没有要打印的会员信息数据！"},
        {"TBtnExport", false, "表格内没有要导出的会员数据！"},
        {"TBtnChongzhi", false, "表格内没有要充值的会员数据！"},
        {"popmenu_hyztset", true, "表格内没有要设置会员状态的会员资料！"},
        {"popmenu_idchange", true, "表格内没有要换卡、补卡的会员资料！"},
        {"popmenu_hyjfchange", true, "表格内没有要进行积分兑换的会员资料！"},
        {"popmenu_hymoney_inorout", true, "表格内没有要转帐的会员资料！"},
        {"popmenu_hyjfinfo", true, "表格内没有可查看积分变化的会员！"},
        {"popmenu_hybillinfo", true, "表格内没有可查看帐务信息的会员！"},
        {"popmenu_hyjftozero_currentmember", true, "表格内没有要积分清零的会员数据！"},
        {"popmenu_knyetozero_currentmember", true, "表格内没有要卡内余额/次数清零的会员数据！"},
        {"popmenu_ljxftozero_currentmember", true, "表格内没有要累计消费金额/次数清零的会员数据！"},
        {"popmenu_ljcztozero_currentmember", true, "表格内没有要累计充值金额/次数清零的会员数据！"},
        // The commands that need no current member show nothing of the kind.
        {"popmenu_exportmobile", true, ""},
        // Zeroing every member asks at once (No by default).
        {"popmenu_hyjftozero_allmember", true, "确实要将所有会员的积分清零吗？"},
    };
    for (const auto &c : cases) {
        // Both objects are made anew for each case, so an unused handler or an earlier message
        // cannot leak into the next one. The handler rejects whatever dialog comes, which keeps a
        // modal window from waiting for input.
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        Msg::Recorder rec;
        if (c.action)
            trigger(*w, c.what);
        else
            press(*w, c.what);
        // Joining the texts checks number and wording together: a second message would show up as
        // "first|second" and fail the comparison.
        EXPECT_EQ(rec.texts().join(QLatin1Char('|')), QString::fromUtf8(c.expected)) << c.what;
        // The question about zeroing all members is a confirmation, so the icon and caption of a
        // notice do not apply to it. The string_view makes the comparison work on the text and not
        // on the pointers.
        if (!rec.shown().isEmpty() && std::string_view(c.what) != "popmenu_hyjftozero_allmember") {
            EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Information) << c.what;
            EXPECT_EQ(rec.shown().first().caption, QStringLiteral("提示")) << c.what;
        }
        // Only the mobile-number export opens its window.
        EXPECT_EQ(script.shownDialogs(), std::string_view(c.what) == "popmenu_exportmobile"
                                             ? QStringList{QStringLiteral("Tfrmhygl_exportmobile")}
                                             : QStringList())
            << c.what;
    }
    // Adding needs no current member: the editor opens.
    ModalScript script;
    script.next([](QDialog &editor) { editor.reject(); });
    press(*w, "TBtnAdd");
    EXPECT_EQ(script.shownDialogs().size(), 1);
}

TEST_F(MemberListWindow, WalkInMemberIsRefusedByTheCardCommandsButNotByRedemption)
{
    setAllRights(1);
    auto w = openWindow();
    selectCard(*w->grid(), "0000");
    // An empty expected text marks the command that goes on. Its first character is then the
    // terminating zero, which is what the check on the opened windows tests with *c.expected.
    const struct {
        const char *what;
        bool action;
        const char *expected;
    } cases[] = {
        {"TBtnModify", false, "“无卡客户”是系统默认客户，不能被修改！"},
        {"TBtnDelete", false, "“无卡客户”是系统默认客户，不能删除！"},
        {"TBtnChongzhi", false, "“无卡客户”是系统默认客户，不能充值！"},
        {"popmenu_hyztset", true, "“无卡客户”是系统默认客户，不能设置会员的状态！"},
        {"popmenu_idchange", true, "“无卡客户”是系统默认客户，不能换卡或补卡！"},
        {"popmenu_hymoney_inorout", true, "“无卡客户”是系统默认客户，不能转帐！"},
        {"popmenu_hyjfchange", true, ""},
    };
    for (const auto &c : cases) {
        // No handler is queued in this loop. A command that is refused opens nothing, and the
        // window opened by the redemption is still recorded by name.
        ModalScript script;
        Msg::Recorder rec;
        if (c.action)
            trigger(*w, c.what);
        else
            press(*w, c.what);
        EXPECT_EQ(rec.texts().join(QLatin1Char('|')), QString::fromUtf8(c.expected)) << c.what;
        if (!rec.shown().isEmpty()) {
            EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Warning) << c.what;
        }
        // Only the redemption goes on: its window opens on the walk-in member.
        EXPECT_EQ(script.shownDialogs(), *c.expected ? QStringList() : QStringList{QStringLiteral("frmjf_to_lp")})
            << c.what;
    }
    // Refused members leave the list as it was.
    EXPECT_EQ(w->grid()->currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("0000"));
    // The refused delete is the case that matters most here: all six members must still be listed.
    EXPECT_EQ(w->grid()->rowCount(), 6);

    // An expired member may be recharged from the list, not given gifts.
    runQuery(db(), QStringLiteral("update hyxx set czjcyhms='不优惠' where hykh='A004'"));
    selectCard(*w->grid(), "A004");
    {
        // One script and one recorder span both commands, so the checks after the second command
        // also count what the first one left.
        ModalScript script;
        script.next([](QDialog &recharge) {
            // The list's member, whose card the window does not let change.
            EXPECT_EQ(child<QLabel>(recharge, "Lblhykh")->text(), QStringLiteral("A004"));
            EXPECT_TRUE(child<QLineEdit>(recharge, "Edthykh")->isReadOnly());
            recharge.reject();
        });
        Msg::Recorder rec;
        press(*w, "TBtnChongzhi");
        // Checked before the redemption runs, because the recorder collects messages from both
        // commands and this one must come from the recharge alone.
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhychongzhi")});
        trigger(*w, "popmenu_hyjfchange");
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该会员已到期，不能进行积分兑换！")});
        // Still the one recharge window: the refused redemption showed its message and opened
        // nothing.
        EXPECT_EQ(script.shownDialogs().size(), 1);
    }
    EXPECT_EQ(w->grid()->currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A004"));
}

TEST_F(MemberListWindow, CommandsCheckTheirRightsFirst)
{
    setAllRights(0);
    auto w = openWindow();
    // The walk-in member is chosen on purpose. With rights, editing it is refused as a system
    // default customer, so seeing the rights message instead proves that the rights are checked
    // before the member.
    selectCard(*w->grid(), "0000");
    for (const char *button : {"TBtnAdd", "TBtnModify", "TBtnDelete", "TBtnChongzhi"}) {
        ModalScript script;
        Msg::Recorder rec;
        press(*w, button);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有这个权限！")}) << button;
        EXPECT_TRUE(script.shownDialogs().isEmpty()) << button;
    }
    for (const char *action : {"popmenu_hyztset", "popmenu_idchange", "popmenu_hyjfchange", "popmenu_hymoney_inorout",
                               "popmenu_exportmobile", "popmenu_hyjfinfo", "popmenu_hyjftozero_allmember"}) {
        Msg::Recorder rec;
        trigger(*w, action);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有这个权限！")}) << action;
    }
    // The account view and the searches need no right.
    ModalScript script;
    // Handlers are used up in the order they were queued, one for each window: the first closes
    // the account view, the second the search.
    script.next([](QDialog &d) { d.reject(); });
    script.next([](QDialog &d) { d.reject(); });
    Msg::Recorder rec;
    trigger(*w, "popmenu_hybillinfo");
    press(*w, "TBtnSearch");
    press(*w, "TBtnRefresh");
    EXPECT_TRUE(rec.shown().isEmpty());
    // The names appear in the order the windows opened. The refresh, though run under the same
    // script, adds no window and no message.
    EXPECT_EQ(script.shownDialogs(),
              (QStringList{QStringLiteral("Tfrmhybillinfo"), QStringLiteral("Tfrmhyxxinfo_search")}));
}

TEST_F(MemberListWindow, ViewsOfTheCurrentMemberAndTheAdvancedSearch)
{
    setAllRights(1);
    auto w = openWindow();
    selectCard(*w->grid(), "A002");
    ModalScript script;
    // This handler runs while the account window is open, so its labels can be read there. They
    // must show the row selected in the list, A002.
    script.next([](QDialog &account) {
        EXPECT_EQ(child<QLabel>(account, "Lblhykh")->text(), QStringLiteral("A002"));
        EXPECT_EQ(child<QLabel>(account, "Lblhyname")->text(), QStringLiteral("100%_张"));
        account.reject();
    });
    script.next([](QDialog &points) { points.reject(); });
    trigger(*w, "popmenu_hybillinfo");
    trigger(*w, "popmenu_hyjfinfo");
    EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("Tfrmhybillinfo"), QStringLiteral("Tfrmhyjfinfo")}));

    // The advanced search's result becomes this window's list.
    script.next([](QDialog &search) {
        child<QLineEdit>(search, "Edthyname")->setText(QStringLiteral("张"));
        // The search button is clicked inside the handler, so the result is ready by the time the
        // tool button's click returns.
        child<QPushButton>(search, "SearchBtn")->click();
    });
    press(*w, "TBtnSearch");
    QStringList shown = shownCards(*w->grid());
    std::sort(shown.begin(), shown.end());
    // "张" stands at the end of one name, 100%_张, and at the start of the other, 张_三, so both
    // places must be found.
    EXPECT_EQ(shown, cards("A002 A003"));
}

TEST_F(MemberListWindow, EditedMemberIsShownAgainInItsRow)
{
    setAllRights(1);
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    selectCard(grid, "A003"); // a discount card: straight to the editor
    // Kept so that the position can be compared after saving, when the list may have been read
    // again.
    const int row = grid.currentRow();
    {
        ModalScript script;
        script.next([](QDialog &editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改会员信息"));
            child<QLineEdit>(editor, "Edthyname")->setText(QStringLiteral("张_三改"));
            // Catches any message shown while saving, so that no message box waits for an answer.
            Msg::Recorder rec;
            child<QPushButton>(editor, "BtnSave")->click();
        });
        // visualRect() gives viewport coordinates, which is why the clicks below go to
        // grid.viewport() and not to the grid.
        const QPoint at = grid.visualRect(grid.model()->index(row, 1)).center();
        // The single click makes the row current, then the double click opens the editor. Together
        // they must open exactly one window.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(script.shownDialogs().size(), 1);
    }
    EXPECT_EQ(grid.currentRow(), row);
    EXPECT_EQ(grid.currentValue(QStringLiteral("hyxm")).toString(), QStringLiteral("张_三改"));
    EXPECT_EQ(grid.rowCount(), 6);

    // A card that holds value asks for the member's password first.
    selectCard(grid, "A001");
    ModalScript script;
    script.next([](QDialog &password) {
        EXPECT_EQ(password.windowTitle(), QStringLiteral("会员密码验证"));
        password.reject();
    });
    press(*w, "TBtnModify");
    // Rejecting the password ends the command: one window was shown, so the editor never followed,
    // and the name below is unchanged.
    EXPECT_EQ(script.shownDialogs().size(), 1);
    EXPECT_EQ(grid.currentValue(QStringLiteral("hyxm")).toString(), QStringLiteral("O'Neil"));
}

TEST_F(MemberListWindow, AddedMemberBecomesTheCurrentRow)
{
    setAllRights(1);
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    // The list is narrowed to stopped members so that the new, usable one does not fit the filter.
    // It must appear all the same.
    select(child<QTreeWidget>(*w, "TreeView1"), "停用");
    ModalScript script;
    script.next([](QDialog &editor) {
        child<QLineEdit>(editor, "Edthykh")->setText(QStringLiteral("N1"));
        child<QLineEdit>(editor, "Edthyname")->setText(QStringLiteral("新'人"));
        // Holds back the messages of saving, which would otherwise come up on top of the open
        // editor.
        Msg::Recorder rec;
        child<QPushButton>(editor, "BtnSave")->click();
        editor.reject(); // adding stays open for the next member
    });
    press(*w, "TBtnAdd");
    // A usable new member is shown after the list's own (stopped) members.
    EXPECT_EQ(shownCards(grid), (QStringList{"A003", "N1"}));
    // The new row is the current one, and the apostrophe in the name came through saving and
    // reading back unchanged.
    EXPECT_EQ(grid.currentValue(QStringLiteral("hyxm")).toString(), QStringLiteral("新'人"));
}

TEST_F(MemberListWindow, RowsAreRedWhenNotUsableOrExpired)
{
    // One extra member for each case, with the case label as card, inserted before the window
    // opens so that the list contains them. All are usable, so the expiry date alone decides their
    // colour.
    for (const auto &c : zv::test::expiryCases())
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, dqrq) values (?, ?, '可用', ?)"),
                 {QString::fromLatin1(c.label), QStringLiteral("x"), c.dqrq});
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    for (const auto &c : zv::test::expiryCases()) {
        // The clock moves after the list was loaded. The colour therefore has to be worked out
        // from the time at the moment of the call, not from a value kept at loading.
        Clock::setFixed(c.now);
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == QString::fromLatin1(c.label)) {
                // Compares two truth values, so a row that is red too early fails as well as one
                // that is red too late.
                EXPECT_EQ(MemberRowColour(grid, r) == QColor(Qt::red), c.expired) << c.label;
            }
    }
    // The loop left the clock at the time of the last case. The fixed members need a known noon
    // again before their colours are checked.
    Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0)));
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QString card = grid.value(r, QStringLiteral("hykh")).toString();
        // Each is red for its own reason: A002 is reported lost, A003 is stopped although it runs
        // until 2099, and A004 has expired.
        if (card == QLatin1String("A002") || card == QLatin1String("A003") || card == QLatin1String("A004")) {
            EXPECT_EQ(MemberRowColour(grid, r), QColor(Qt::red)) << card.toStdString();
        } else if (card == QLatin1String("A001") || card == QLatin1String("0000")) {
            // An invalid colour means that the row keeps the grid's normal colours.
            EXPECT_FALSE(MemberRowColour(grid, r).isValid()) << card.toStdString();
        }
    }
}

// ---------------------------------------------------------------- the member view

class MemberViewTest : public MemberListWindow
{
protected:
    // The order matters: the base sets up first, the rights are granted before the main window is
    // built, and the member view is brought up before it is fetched. If the cast fails, the fatal
    // check keeps the test body from running with a null view.
    void SetUp() override
    {
        MemberListWindow::SetUp();
        setAllRights(1);
        m_main = std::make_unique<TfrmMain>();
        m_main->BtnhyglClick();
        m_view = qobject_cast<MemberView *>(m_main->viewContent(MainView::Members));
        ASSERT_TRUE(m_view);
    }
    // The main window goes before the base is torn down, so that it does not outlive what it was
    // built on. After the reset m_view must not be used.
    void TearDown() override
    {
        m_main.reset();
        MemberListWindow::TearDown();
    }
    std::unique_ptr<TfrmMain> m_main;
    // Fetched from m_main in SetUp and not owned here.
    MemberView *m_view = nullptr;
};

TEST_F(MemberViewTest, ShowsEveryMemberWithItsColumnsAndCount)
{
    EXPECT_TRUE(m_main->memberListLoaded());
    DBGridEh &grid = *m_view->grid();
    EXPECT_EQ(grid.objectName(), QStringLiteral("DBGridEh3"));
    EXPECT_EQ(shownCards(grid), allCards());
    const QStringList titles = visibleTitles(grid);
    // The view shows 24 columns where the window shows 32. Mobile number and other information are
    // among those left out.
    EXPECT_EQ(titles.size(), 24);
    EXPECT_FALSE(titles.contains(QStringLiteral("手机")));
    EXPECT_FALSE(titles.contains(QStringLiteral("其它信息")));
    EXPECT_TRUE(titles.contains(QStringLiteral("累计充值")));
    EXPECT_EQ(footerOf(grid, "hykh"), QStringLiteral("会员合计："));
    EXPECT_EQ(footerOf(grid, "hyxm"), QStringLiteral("6"));
    // Unlike the window, which sums the points to 115, the view gives the number of members and no
    // sum here.
    EXPECT_EQ(footerOf(grid, "hyjf"), QString());
    // The 22 nodes equal the length of the full outline expected in the window's tree test.
    EXPECT_EQ(outline(child<QTreeWidget>(*m_view, "TreeView1")).size(), 22);
}

// On a shop's screen the member view shows an 18-character identity number
// whole among its two dozen columns, and its tree shows a long group name
// whole, scrolling sideways where the tree is narrower than the name.
TEST_F(MemberViewTest, IdentityNumbersAndLongGroupNamesShowWhole)
{
    const QString id = QStringLiteral("44010619900307123X");
    const QString group = QStringLiteral("城东零售批发客户分组（长期合作单位）");
    runQuery(db(), QStringLiteral("update hyxx set zjhm=? where hykh='A003'"), {id});
    runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (5, 3, ?, '')"), {group});
    ModalScript script;
    // A main window of its own, built after the two rows were written, so that widths are measured
    // with the long texts in place. The script is declared first and so outlives it.
    TfrmMain w(nullptr, TfrmMain::Build::LoggedIn);
    w.resize(1024, 768);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.BtnhyglClick();
    // Lets the pending layout and resize events run. Without them the widths and scroll ranges
    // read below could still be the ones from before the view was shown.
    QCoreApplication::processEvents();
    auto *view = qobject_cast<MemberView *>(w.viewContent(MainView::Members));
    ASSERT_TRUE(view);
    DBGridEh &grid = *view->grid();
    const int column = grid.columnOfField(QStringLiteral("zjhm"));
    ASSERT_GE(column, 0);
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0); // the columns are wider than the screen
    // The column must hold the number at the grid's own font plus 6 pixels, so the check does not
    // depend on which font the machine has.
    EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(id) + 6);

    auto *tree = child<QTreeWidget>(*view, "TreeView1");
    // A node inside a closed branch has no visible rectangle, and its width would not count
    // towards the column's size hint.
    tree->expandAll();
    tree->setCurrentItem(node(tree, group));
    QCoreApplication::processEvents();
    QTreeWidgetItem *deep = node(tree, group);
    ASSERT_TRUE(deep);
    const QRect shown = tree->visualItemRect(deep);
    // QTreeView redeclares sizeHintForColumn() as protected while the base class has it public.
    // The cast makes the call possible, and being virtual it still runs the tree's version.
    const int needed = static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0);
    EXPECT_GE(tree->columnWidth(0), needed);
    EXPECT_GE(shown.width(), tree->fontMetrics().horizontalAdvance(group));
    // Compares two truth values: the tree scrolls sideways when the text is wider than its
    // viewport and does not when it fits, so the check holds for any font.
    EXPECT_EQ(tree->horizontalScrollBar()->maximum() > 0, needed > tree->viewport()->width());
}

TEST_F(MemberViewTest, QuickSearchFindsTypedTextAnywhere)
{
    auto *box = child<QLineEdit>(*m_view, "Edthykh_1");
    // Typed characters are taken literally. As wildcards, "%" or "_" would match all six members,
    // but "%" finds A002 and A005, and "_" finds A002 and A003. An empty box lists everyone.
    const struct {
        const char *typed;
        const char *expected;
    } cases[] = {{"张", "A002 A003"},
                 {"_", "A002 A003"},
                 {"%", "A002 A005"},
                 {"'", "A001"},
                 {"", "0000 A001 A002 A003 A004 A005"}};
    for (const auto &c : cases) {
        box->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        QStringList shown = shownCards(*m_view->grid());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, cards(c.expected)) << c.typed;
    }
    box->setText(QStringLiteral("LS"));
    // The button has to run the same search as the Return key used above.
    child<QPushButton>(*m_view, "BtnSearch")->click();
    EXPECT_EQ(shownCards(*m_view->grid()), QStringList{"A004"});

    // A search's list: the members in key order with their count, and sorted
    // by a title over the same members; a refresh lists every member again.
    box->setText(QStringLiteral("a00"));
    QTest::keyClick(box, Qt::Key_Return);
    DBGridEh &grid = *m_view->grid();
    // The lower-case "a00" finds the cards written with a capital A, while 0000 stays out. The
    // result is compared unsorted, since its order is part of the check.
    EXPECT_EQ(shownCards(grid), cards("A001 A002 A003 A004 A005"));
    EXPECT_EQ(footerOf(grid, "hyxm"), QStringLiteral("5"));
    EXPECT_EQ(grid.value(1, QStringLiteral("hyxm")).toString(), QStringLiteral("100%_张"));
    // Sorting must work on the result of the search: five rows in reverse order, without bringing
    // 0000 back.
    grid.sortRows(grid.columnOfField(QStringLiteral("hykh")), Qt::DescendingOrder);
    EXPECT_EQ(shownCards(grid), (QStringList{"A005", "A004", "A003", "A002", "A001"}));
    m_view->pop4_member_refreshClick();
    EXPECT_EQ(shownCards(grid), allCards());
}

TEST_F(MemberViewTest, TakesOverTheListTheWindowLeft)
{
    auto *viewTree = child<QTreeWidget>(*m_view, "TreeView1");
    // Gives the view a choice and a list of its own, both different from what the window will
    // leave behind.
    select(viewTree, "女");
    ASSERT_EQ(m_view->grid()->rowCount(), 2);

    ModalScript script;
    QStringList left;
    // Runs while openTarget() is waiting for the window, so whatever it sets up is what the window
    // leaves on closing. The cast holds because that target opens a Tfrmhygl.
    script.next([&](QDialog &dialog) {
        auto &w = static_cast<Tfrmhygl &>(dialog);
        select(child<QTreeWidget>(w, "TreeView1"), "可用");
        DBGridEh &grid = *w.grid();
        // Two sorts in a row, of which the points come last. The resulting order is stored in
        // left, and the view has to match that whole order, not just the first rows.
        grid.sortRows(grid.columnOfField(QStringLiteral("mobile")), Qt::AscendingOrder);
        grid.sortRows(grid.columnOfField(QStringLiteral("hyjf")), Qt::DescendingOrder);
        selectCard(grid, "A004");
        left = shownCards(grid);
        dialog.reject();
    });
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrmhygl"), {m_main.get()}));
    ASSERT_EQ(script.shownDialogs().size(), 1);

    DBGridEh &grid = *m_view->grid();
    // Four members are usable. A001 with 12.5 points leads and A004 follows, while A003, the
    // highest of all, is stopped and so left out.
    EXPECT_EQ(left.mid(0, 2), (QStringList{"A001", "A004"}));
    EXPECT_EQ(shownCards(grid), left);
    EXPECT_EQ(grid.currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A004"));
    EXPECT_EQ(grid.sortedColumn(), grid.columnOfField(QStringLiteral("hyjf")));
    EXPECT_EQ(footerOf(grid, "hyxm"), QStringLiteral("4"));
    // The view's own tree keeps its choice.
    EXPECT_EQ(viewTree->currentItem()->text(0), QStringLiteral("女"));

    // A list the window sorted by a column the view does not show keeps its order too.
    script.next([&](QDialog &dialog) {
        auto &w = static_cast<Tfrmhygl &>(dialog);
        // No node is chosen in this second window, so it leaves all six members and replaces the
        // four handed over before.
        w.grid()->sortRows(w.grid()->columnOfField(QStringLiteral("zdy1")), Qt::DescendingOrder);
        dialog.reject();
    });
    openTarget(QStringLiteral("Tfrmhygl"), {m_main.get()});
    // The view must therefore know the field zdy1 even though the column is hidden there.
    EXPECT_EQ(grid.sortedColumn(), grid.columnOfField(QStringLiteral("zdy1")));
    EXPECT_EQ(grid.rowCount(), 6);
}

TEST_F(MemberViewTest, MenusAndKeysWorkOnTheViewsCurrentMember)
{
    DBGridEh &grid = *m_view->grid();
    selectCard(grid, "0000");
    {
        // The menu's edit runs on the view's row; the walk-in member is refused.
        Msg::Recorder rec;
        // RunCommand() returns true although the member is refused: the result says that the
        // command was carried out, not that an edit took place.
        EXPECT_TRUE(RunCommand(QStringLiteral("Menu_base_member_edit"), m_main.get()));
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("“无卡客户”是系统默认客户，不能被修改！")});
    }
    {
        // F8 recharges the view's current member, whichever view shows.
        m_main->BtnhyxfClick();
        Msg::Recorder rec;
        QTest::keyClick(m_main.get(), Qt::Key_F8);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("“无卡客户”是系统默认客户，不能充值！")});
    }
    {
        // Del only in the member view, and never from a text box.
        Msg::Recorder rec;
        // The consumption view is still showing from the block above, so the key must do nothing
        // at all.
        QTest::keyClick(m_main.get(), Qt::Key_Delete);
        EXPECT_TRUE(rec.shown().isEmpty());
        m_main->BtnhyglClick();
        selectCard(grid, "0000");
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Delete);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("“无卡客户”是系统默认客户，不能删除！")});
        // Drops the refusal just recorded, so that the empty check below speaks for the text box
        // alone.
        rec.clear();
        auto *box = child<QLineEdit>(*m_view, "Edthykh_1");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_TRUE(rec.shown().isEmpty());
    }
    {
        // F5: every member listed again, then the editor in add mode.
        select(child<QTreeWidget>(*m_view, "TreeView1"), "停用");
        ModalScript script;
        script.next([](QDialog &editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("新增会员信息"));
            editor.reject();
        });
        // Leaves the member view, so that F5 is pressed from elsewhere and has to reach the list
        // all the same.
        m_main->BtnhyxfClick();
        QTest::keyClick(m_main.get(), Qt::Key_F5);
        EXPECT_EQ(script.shownDialogs().size(), 1);
        EXPECT_EQ(grid.rowCount(), 6);
    }
    {
        // An empty list: the view's own wording of the recharge notice.
        select(child<QTreeWidget>(*m_view, "TreeView1"), "空级别");
        Msg::Recorder rec;
        child<QPushButton>(*m_view, "Btnchongzhi")->click();
        // This wording ends in 会员资料 while the window's notice for the same command ends in 会员数据,
        // so the two texts must not be merged.
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要充值的会员资料！")});
    }
}

// Alt+S is both the view's 查询(&S) and the main menu's 系统管理(&S): wherever
// the focus is inside the view, the view's button takes it; with the counter
// view showing, the menu opens.
TEST_F(MemberViewTest, AltSSearchesFromEveryPartOfTheView)
{
    ModalScript script;
    TfrmMain w(nullptr, TfrmMain::Build::LoggedIn);
    w.show();
    w.activateWindow();
    // Keyboard focus and Alt shortcuts work in the active window only, so going on without it
    // would give meaningless results.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.BtnhyglClick();
    auto *view = qobject_cast<MemberView *>(w.viewContent(MainView::Members));
    ASSERT_TRUE(view);
    auto *systemMenu = w.findChild<QMenu *>(QStringLiteral("Menu_system"));
    ASSERT_TRUE(systemMenu);
    auto *box = child<QLineEdit>(*view, "Edthykh_1");
    for (const char *focused : {"Edthykh_1", "TreeView1", "DBGridEh3"}) {
        // Undoes the search of the previous pass. Otherwise the single row A004 could be left over
        // and would prove nothing about this pass.
        view->pop4_member_refreshClick();
        ASSERT_EQ(view->grid()->rowCount(), 6);
        box->setText(QStringLiteral("LS"));
        auto *target = child<QWidget>(*view, focused);
        target->setFocus();
        // Focus can arrive with a delay, so the test waits for it, and a key sent too early would
        // be tried from the wrong widget.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 30000)) << focused;
        QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
        EXPECT_FALSE(systemMenu->isVisible()) << focused;
        // Closes the menu in case it did open, so that one failed pass does not spoil the next.
        systemMenu->hide();
        EXPECT_EQ(shownCards(*view->grid()), QStringList{"A004"}) << focused;
        // The shortcut must not reach the box as typed text, which would change the search.
        EXPECT_EQ(box->text(), QStringLiteral("LS")) << focused;
    }

    w.BtnhyxfClick();
    // The key is sent to whichever widget has the focus in that view. It must not be null, since
    // keyClick() needs a widget to send to.
    QWidget *counterFocus = QApplication::focusWidget();
    ASSERT_TRUE(counterFocus);
    QTest::keyClick(counterFocus, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return systemMenu->isVisible(); }, 30000));
    systemMenu->hide();
    // Neither the searches nor the menu may have opened a modal window along the way.
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

} // namespace

} // namespace hygl_test
