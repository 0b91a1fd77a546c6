/*
 * Exercises the window that lists the custom field labels and the dialog that renames one,
 * checking both the widgets and the zdsz table behind them. A test usually prepares rows by SQL,
 * builds the window, finds its widgets by object name and sends clicks or keys, then reads the
 * table back. Steps for a modal dialog are queued in a ModalScript before the click that opens it,
 * because they run while that click is still being handled. Msg::Recorder collects the messages
 * shown in its scope, so it has to exist before the action whose messages are checked.
 */
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/zdsz.h"
#include "gui/app/zdsz_edit.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "widgettest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace zdsz_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

// Shared ground for the tests: the table starts with the rows zdy1 to zdy6, whose new names equal
// the default labels, and each test changes it from there.
class CustomFieldLabels : public zv::test::DbTest
{
protected:
    // Sorting by zd fixes the positions, so index 0 is zdy1 and index 2 is zdy3. The expected
    // lists rely on this.
    QStringList newNames() const
    {
        QStringList out;
        QSqlQuery q = runQuery(db(), QStringLiteral("select new_name from zdsz order by zd"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Writes straight to the table without telling an open window. The tests therefore call it
    // before they build the window that should show the name.
    void rename(const char *zd, const QString &name)
    {
        runQuery(db(), QStringLiteral("update zdsz set new_name=? where zd=?"), {name, QString::fromLatin1(zd)});
    }
    // The texts the grid shows, row by row: visible columns only.
    static QStringList shown(QTableView *grid)
    {
        QStringList out;
        const QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << m->index(r, c).data().toString();
            // A row renamed to 生日 reads "自定义2|生日", old name first, so one string checks both the
            // texts and the order of the columns.
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Entry i belongs to zdy(i+1). Tests copy this list and overwrite the entries they expect to
    // change, so the comparison also proves that the other rows were left alone.
    const QStringList defaults{QStringLiteral("自定义1"), QStringLiteral("自定义2"), QStringLiteral("自定义3"),
                               QStringLiteral("自定义4"), QStringLiteral("自定义5"), QStringLiteral("自定义6")};
};

} // namespace

TEST_F(CustomFieldLabels, ListShowsOldAndNewNamesInTableOrder)
{
    // One row needs differing names; with equal names throughout, two swapped columns would go
    // unnoticed.
    rename("zdy2", QStringLiteral("生日"));
    Tfrmzdsz w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("自定义字段设置"));
    QTableView *grid = child<QTableView>(w, "DBGrid1");
    EXPECT_EQ(grid->toolTip(), QStringLiteral("双击表格内的项目，进行修改！"));
    EXPECT_EQ(shown(grid), (QStringList{QStringLiteral("自定义1|自定义1"), QStringLiteral("自定义2|生日"),
                                        QStringLiteral("自定义3|自定义3"), QStringLiteral("自定义4|自定义4"),
                                        QStringLiteral("自定义5|自定义5"), QStringLiteral("自定义6|自定义6")}));
    QStringList titles;
    // Hidden columns are skipped, so the loop checks exactly the columns a user sees, and the
    // titles collected here must come to two.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) {
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(grid->columnWidth(c), 150);
            EXPECT_EQ(grid->model()->index(0, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        }
    // The hint shows over the rows as well, not only beside them.
    const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
    // Item views receive help events through their viewport, so the event goes there, with the
    // position in viewport coordinates and again in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, cell, grid->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("双击表格内的项目，进行修改！"));
    // The tip belongs to the whole application, so it is taken down here rather than left for what
    // follows.
    QToolTip::hideText();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("原字段名称"), QStringLiteral("现字段名称")}));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

// At its opening size the list shows its six rows whole, without a scroll bar.
TEST_F(CustomFieldLabels, OpensTallEnoughForItsRows)
{
    ModalScript script;
    // Both flags start at the failing value. If the step never runs, or its row count assertion
    // leaves the lambda early, the checks after runModal still fail.
    bool whole = false;
    bool scrollBar = true;
    script.next([&](QDialog &w) {
        // Lets pending layout and resize events finish, so that the geometry read below is the
        // final one.
        QCoreApplication::processEvents();
        auto *grid = child<QTableView>(w, "DBGrid1");
        const QAbstractItemModel *m = grid->model();
        ASSERT_EQ(m->rowCount(), 6);
        const QRect last = grid->visualRect(m->index(m->rowCount() - 1, 1));
        // The last row must lie inside the viewport completely; a row cut at the lower edge has a
        // valid rectangle too, but is not contained.
        whole = last.isValid() && grid->viewport()->rect().contains(last);
        scrollBar = grid->verticalScrollBar()->isVisible();
    });
    Tfrmzdsz w;
    runModal(w);
    EXPECT_TRUE(whole);
    EXPECT_FALSE(scrollBar);
}

TEST_F(CustomFieldLabels, ModifyEditsTheCurrentRowAndTheListShowsIt)
{
    Tfrmzdsz w;
    w.show();
    QTableView *grid = child<QTableView>(w, "DBGrid1");
    // Row 2 is zdy3, which is why index 2 of the expected names changes below.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("自定义字段名称修改"));
        EXPECT_EQ(child<QLabel>(d, "OldNameLbl")->text(), QStringLiteral("自定义3"));
        QLineEdit *edit = child<QLineEdit>(d, "NewNameEdt");
        EXPECT_EQ(edit->text(), QStringLiteral("自定义3"));
        edit->clear();
        // The outer blanks must be trimmed, while the quote, the percent sign and the underscore
        // must reach the table unchanged. The stored text is "会员's 50%_爱好".
        edit->insert(QStringLiteral("  会员's 50%_爱好  "));
        Msg::Recorder rec;
        click(d, "SureBtn");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("新字段名称修改成功！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    click(w, "ModifyBtn");
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmzdsz_edit")});
    QStringList expected = defaults;
    expected[2] = QStringLiteral("会员's 50%_爱好");
    EXPECT_EQ(newNames(), expected);
    // Column 2 of the model holds the new name. The open list must show it without being rebuilt,
    // and keep row 2 current.
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), QStringLiteral("会员's 50%_爱好"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Renaming touches new_name; the old name stays as the fixed reference for the field.
    EXPECT_EQ(value(QStringLiteral("select old_name from zdsz where zd='zdy3'")).toString(), QStringLiteral("自定义3"));
}

TEST_F(CustomFieldLabels, DoubleClickOpensTheEditorAndNamesMayRepeat)
{
    // zdy1 gets the name that the dialog will give to zdy5, so the save has to accept a duplicate.
    rename("zdy1", QStringLiteral("爱好"));
    Tfrmzdsz w;
    w.show();
    QTableView *grid = child<QTableView>(w, "DBGrid1");
    ModalScript script;
    script.next([&](QDialog &d) {
        QLineEdit *edit = child<QLineEdit>(d, "NewNameEdt");
        edit->setText(QStringLiteral("爱好"));
        Msg::Recorder rec;
        click(d, "SureBtn");
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("新字段名称修改成功！")});
    });
    const QRect cell = grid->visualRect(grid->model()->index(4, 1));
    // A plain click comes before the double click, as with a real mouse, and makes row 4, that is
    // zdy5, the current one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmzdsz_edit")});
    QStringList expected = defaults;
    expected[0] = QStringLiteral("爱好");
    expected[4] = QStringLiteral("爱好");
    EXPECT_EQ(newNames(), expected);
}

TEST_F(CustomFieldLabels, BlankNameIsRefusedAndCancelChangesNothing)
{
    Tfrmzdsz w;
    w.show();
    ModalScript script;
    script.next([&](QDialog &d) {
        QLineEdit *edit = child<QLineEdit>(d, "NewNameEdt");
        // Blanks instead of an empty text: the check has to look at the trimmed name.
        edit->setText(QStringLiteral("   "));
        Msg::Recorder rec;
        click(d, "SureBtn");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请输入现字段名称！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), edit);
        // Leaves an acceptable name in the box, so Cancel really has something to discard.
        edit->setText(QStringLiteral("不保存"));
        click(d, "CancelBtn");
        EXPECT_FALSE(d.isVisible());
    });
    click(w, "ModifyBtn");
    EXPECT_EQ(newNames(), defaults);
}

TEST_F(CustomFieldLabels, EnterInTheNameBoxMovesToTheButtonWithoutPressingIt)
{
    // Built directly and shown without a modal loop, so no ModalScript is needed. The number 1
    // leads to zdy1, as the changed entry 0 shows at the end.
    Tfrmzdsz_edit d(1, QStringLiteral("自定义1"), QStringLiteral("自定义1"));
    d.show();
    QLineEdit *edit = child<QLineEdit>(d, "NewNameEdt");
    edit->setFocus();
    edit->setText(QStringLiteral("新名"));
    Msg::Recorder rec;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), child<QPushButton>(d, "SureBtn"));
    // The first Enter moves the focus and must neither save nor report anything; a single key
    // press doing both would fail here.
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(newNames(), defaults);

    // A second Enter, now on the focused button, confirms.
    QTest::keyClick(child<QPushButton>(d, "SureBtn"), Qt::Key_Return);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("新字段名称修改成功！")});
    EXPECT_FALSE(d.isVisible());
    QStringList expected = defaults;
    expected[0] = QStringLiteral("新名");
    EXPECT_EQ(newNames(), expected);
}

TEST_F(CustomFieldLabels, EnterOnTheFocusedCancelButtonClosesWithoutChange)
{
    Tfrmzdsz_edit d(2, QStringLiteral("自定义2"), QStringLiteral("自定义2"));
    d.show();
    child<QLineEdit>(d, "NewNameEdt")->setText(QStringLiteral("不要"));
    QPushButton *cancel = child<QPushButton>(d, "CancelBtn");
    cancel->setFocus();
    Msg::Recorder rec;
    // Key_Enter is the key of the number pad, while the test above uses Key_Return; a focused
    // button has to react to this one too.
    QTest::keyClick(cancel, Qt::Key_Enter);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(newNames(), defaults);
}

TEST_F(CustomFieldLabels, RestoreDefaultsWithoutAskingAndEmptyTableStillReportsSuccess)
{
    rename("zdy2", QStringLiteral("生日"));
    rename("zdy6", QStringLiteral("职业"));
    {
        Tfrmzdsz w;
        w.show();
        Msg::Recorder rec;
        click(w, "MorenBtn");
        // Exactly one message, the report of success: a question beforehand would make it two.
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("所有的字段名称已恢复为默认值！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        EXPECT_EQ(newNames(), defaults);
        EXPECT_EQ(child<QTableView>(w, "DBGrid1")->model()->index(1, 2).data().toString(), QStringLiteral("自定义2"));
    }

    // The earlier window is gone by now, and the next one is built over a table without rows.
    runQuery(db(), QStringLiteral("delete from zdsz"));
    Tfrmzdsz w;
    w.show();
    // No step is queued, since no dialog may open; the script is here to prove that.
    ModalScript script;
    Msg::Recorder rec;
    click(w, "ModifyBtn");
    // A double click on the empty grid is the same command.
    QTableView *grid = child<QTableView>(w, "DBGrid1");
    // There is no row to aim at, so the click lands in the middle of the empty viewport.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
    click(w, "MorenBtn");
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("表格内没有要修改的数据！"), QStringLiteral("表格内没有要修改的数据！"),
                           QStringLiteral("所有的字段名称已恢复为默认值！")}));
    // Restoring resets the rows that exist and does not create missing ones, so the emptied table
    // stays empty.
    EXPECT_EQ(count(QStringLiteral("zdsz")), 0);
}

TEST_F(CustomFieldLabels, ClosingAsksTheMemberEditorToReloadOnlyWhenItOpenedTheList)
{
    // The same closing by Cancel is run for both origins, so the origin alone decides whether the
    // signal is sent.
    for (ZdszOpenedFrom from : {ZdszOpenedFrom::CustomFieldsFromMemberForm, ZdszOpenedFrom::Menu}) {
        SCOPED_TRACE(static_cast<int>(from));
        Tfrmzdsz w(from);
        int reloads = 0;
        QObject::connect(&w, &Tfrmzdsz::LoadCustomFieldCaptions, [&] { ++reloads; });
        ModalScript script;
        script.next([&](QDialog &d) { click(d, "CancelBtn"); });
        runModal(w);
        // Exactly one signal for the member form: a second one would make it reload twice, and
        // from the menu there is no form to reload.
        EXPECT_EQ(reloads, from == ZdszOpenedFrom::CustomFieldsFromMemberForm ? 1 : 0);
    }
}

} // namespace zdsz_test
