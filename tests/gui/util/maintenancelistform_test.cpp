/*
 * Works a maintenance list the way a user does, through its tool buttons, grid and dialogs, and
 * compares what the grid shows, what its footer counts and what the table holds. UnitList sets the
 * shared form up for one table with one column, and ListShape fills and reads that table. The
 * dialogs are modal, so a click on a tool button comes back only after its dialog has closed. A
 * test therefore hands its steps to script.next before the click, and they run while the dialog is
 * open. Message boxes go to a Msg::Recorder, which keeps their texts and gives the answers set
 * beforehand.
 */
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/maintenancelistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace maintenancelistform_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// The units of measure, as their window configures the shape.
class UnitList : public MaintenanceListForm
{
public:
    UnitList()
    {
        setObjectName(QStringLiteral("frmjldw"));
        setWindowTitle(QStringLiteral("计量单位设置"));
        setTable(QStringLiteral("jldw"));
        // The tests read rows by the field name dwmc and the count by column index 0, so this
        // column has to stay first.
        setColumns({{"dwmc", QStringLiteral("计量单位名称"), 150, ColumnKind::Text, FooterKind::Code}});
        // Both values end up in the delete question: the kind, then the row's dwmc in brackets, as
        // in 计量单位〖个〗.
        setKind(QStringLiteral("计量单位"), QStringLiteral("dwmc"));
        setNothingToModify(QStringLiteral("没有要修改的计量单位数据！"));
        setNothingToDelete(QStringLiteral("没有要删除的计量单位数据！"));
        setNothingToExport(QStringLiteral("表格内没有要导出的计量单位名称数据！"));
        setCountFooter(true);
    }
    // Opens the form's own lookup to the tests, which ask for buttons by object name, such as
    // TBtnAdd.
    QToolButton *button(const QString &name) const { return toolButton(name); }
    // What each add/modify dialog was opened for, in order.
    QList<EditMode> openedFor;
    // Writes the tool bar as a list, "|" for a separator and the object name of the widget for
    // other actions, so one comparison checks both order and grouping.
    QStringList buttonOrder() const
    {
        QStringList out;
        for (QAction *a : ToolBar1->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : ToolBar1->widgetForAction(a)->objectName());
        return out;
    }

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override
    {
        // Noted before the dialog is built, so the list counts openings, not saves: two units
        // added in one dialog leave a single Add.
        openedFor << mode;
        SingleNameSpec spec;
        spec.kind = QStringLiteral("计量单位");
        spec.column = QStringLiteral("dwmc");
        // The tests find the edit by this object name; a change here must be made in their edit()
        // calls too.
        spec.editName = QStringLiteral("Edtjldw");
        spec.label = QStringLiteral("计量单位名称：");
        spec.addDuplicate = QStringLiteral("添加的计量单位名称重复！");
        spec.modifyDuplicate = QStringLiteral("所修改的计量单位名称重复！");
        auto d = std::make_unique<SingleNameDialog>(*this, spec, mode);
        // ModalScript reports dialogs by object name, so this is the name the double-click test
        // expects.
        d->setObjectName(QStringLiteral("frmjldw_add"));
        return d;
    }
    std::unique_ptr<QDialog> createSearchDialog() override
    {
        // The dialog gets the form itself to search in, one box with its label, the object name of
        // its edit, and the dwmc column the keyword is looked for in.
        auto d = std::make_unique<FixedFieldSearchDialog>(
            *this, QList<SearchBox>{{QStringLiteral("查询关键字："),
                                     QStringLiteral("EdtSearchStr"),
                                     {QStringLiteral("查询关键字"), QStringLiteral("dwmc")}}});
        d->setObjectName(QStringLiteral("frmjldw_search"));
        return d;
    }
};

class ListShape : public DbTest
{
protected:
    // Inserts one row at a time, so ids follow the order of the list and stored() can be compared
    // with it. The names are bound, so one with a quote, such as O'x, goes in unchanged.
    void addUnits(const QStringList &names)
    {
        for (const QString &n : names)
            runQuery(db(), QStringLiteral("insert into jldw (dwmc) values (?)"), {n});
    }
    // Reads the rows through the grid, so a search or a missed reload shows up here, while
    // stored() asks the table itself.
    QStringList shown(const UnitList &w) const
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("dwmc")).toString();
        return out;
    }
    QStringList stored() const
    {
        QStringList out;
        QSqlQuery q = runQuery(db(), QStringLiteral("select dwmc from jldw order by id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Gives null for a name the dialog lacks, and callers use the result directly, so names must match
// those set on the widgets.
QLineEdit *edit(QDialog &d, const char *name)
{
    return d.findChild<QLineEdit *>(QString::fromLatin1(name));
}
QPushButton *button(QDialog &d, const char *name)
{
    return d.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(ListShape, ShowListsTheTableWithItsCountAndTheToolbar)
{
    // The rows go in before the form is shown, which is when it is expected to load them.
    addUnits({QStringLiteral("个"), QStringLiteral("箱")});
    UnitList w;
    w.show();
    EXPECT_EQ(shown(w), (QStringList{"个", "箱"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共2条记录"));
    EXPECT_EQ(w.buttonOrder(), (QStringList{"|", "TBtnAdd", "TBtnModify", "TBtnDelete", "|", "TBtnSearch",
                                            "TBtnRefresh", "|", "TBtnExport", "TBtnClose"}));
    EXPECT_EQ(w.button(QStringLiteral("TBtnAdd"))->text(), QStringLiteral("新增(&N)"));
    EXPECT_EQ(w.button(QStringLiteral("TBtnExport"))->text(), QStringLiteral("导出(&E)"));
}

TEST_F(ListShape, AddingTwoUnitsInARowKeepsTheDialogOpen)
{
    UnitList w;
    w.show();
    ModalScript script;
    QStringList footers;
    QString caption;
    bool openAfterFirst = false;
    // Starts as a text the edit would not hold, so the empty string expected later proves the
    // steps ran and the edit was cleared.
    QString editAfterFirst = QStringLiteral("?");
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        // The blanks around the name must be gone when it is saved: stored() expects plain 个.
        edit(d, "Edtjldw")->insert(QStringLiteral("  个 ")); // typed
        button(d, "BtnSave")->click();
        openAfterFirst = d.isVisible();
        editAfterFirst = edit(d, "Edtjldw")->text();
        footers << w.grid()->footerText(0);
        // Inserted without clearing first, so anything left from the first save would turn up in
        // the second name.
        edit(d, "Edtjldw")->insert(QStringLiteral("箱"));
        QTest::keyClick(edit(d, "Edtjldw"), Qt::Key_Return); // Enter saves
        footers << w.grid()->footerText(0);
        button(d, "BtnExit")->click();
    });
    w.button(QStringLiteral("TBtnAdd"))->click();
    EXPECT_EQ(w.openedFor, QList<EditMode>{EditMode::Add});
    EXPECT_EQ(caption, QStringLiteral("新增计量单位名称"));
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(editAfterFirst, QString());
    EXPECT_EQ(footers, (QStringList{"共1条记录", "共2条记录"}));
    EXPECT_EQ(stored(), (QStringList{"个", "箱"}));
    EXPECT_EQ(shown(w), (QStringList{"个", "箱"}));
}

TEST_F(ListShape, EmptyAndDuplicateNamesAreRefused)
{
    addUnits({QStringLiteral("Box")});
    UnitList w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        // Blanks alone count as an empty name. If they stay in the edit, the next name is typed
        // after them and still has to be found a duplicate.
        QTest::keyClicks(edit(d, "Edtjldw"), QStringLiteral("   "));
        button(d, "BtnSave")->click();
        QTest::keyClicks(edit(d, "Edtjldw"), QStringLiteral("box")); // names compare regardless of case
        button(d, "BtnSave")->click();
    });
    w.button(QStringLiteral("TBtnAdd"))->click();
    // Stops here if a message is missing, since the checks below index into the list. The captions
    // differ on purpose of the check: 提示 for a missing name, 提醒 for a duplicate.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请填写计量单位名称！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("添加的计量单位名称重复！"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Information);
    EXPECT_EQ(stored(), QStringList{"Box"});
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共1条记录"));
}

TEST_F(ListShape, ModifyFromADoubleClickOnARowButNotOnTheTitles)
{
    addUnits({QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("瓶")});
    UnitList w;
    w.resize(400, 300);
    w.show();
    // Mouse events are aimed at positions inside the grid, so the window has to be up and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ModalScript script;
    // The title row sorts; it opens nothing.
    QHeaderView *head = w.grid()->horizontalHeader();
    QTest::mouseDClick(head->viewport(), Qt::LeftButton, {}, QPoint(20, head->height() / 2));
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    // The double click may have changed the order of the rows; what follows relies on 箱 standing
    // in row 1 again.
    w.button(QStringLiteral("TBtnRefresh"))->click();

    Msg::Recorder rec;
    QString caption;
    QString loaded;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        loaded = edit(d, "Edtjldw")->text();
        button(d, "BtnSave")->click(); // its own name: no duplicate message
    });
    // Rows count from 0, so index 1 is the second row, 箱.
    const QRect second = w.grid()->visualRect(w.grid()->model()->index(1, 0));
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmjldw_add")});
    EXPECT_EQ(w.openedFor, QList<EditMode>{EditMode::Modify});
    EXPECT_EQ(caption, QStringLiteral("修改计量单位名称"));
    EXPECT_EQ(loaded, QStringLiteral("箱"));
    EXPECT_TRUE(rec.shown().isEmpty());

    bool stayed = false;
    script.next([&](QDialog &d) {
        // 个 belongs to another row, so this save is refused and the dialog stays open for the next
        // name, whose quote must reach the table intact.
        edit(d, "Edtjldw")->setText(QStringLiteral("个"));
        button(d, "BtnSave")->click();
        stayed = d.isVisible();
        edit(d, "Edtjldw")->setText(QStringLiteral("O'箱"));
        button(d, "BtnSave")->click();
    });
    w.button(QStringLiteral("TBtnModify"))->click();
    EXPECT_TRUE(stayed);
    // The recorder is still the one from the first modify, so a single text also proves that the
    // accepted save raised no message.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("所修改的计量单位名称重复！")});
    EXPECT_EQ(stored(), (QStringList{"个", "O'箱", "瓶"}));
    EXPECT_EQ(shown(w), (QStringList{"个", "O'箱", "瓶"}));
    // The changed row stays current after the grid has been updated.
    EXPECT_EQ(w.grid()->currentRow(), 1);
}

TEST_F(ListShape, DeleteAsksAndTheLastRowLeavesACountOfZero)
{
    addUnits({QStringLiteral("个")});
    UnitList w;
    w.show();
    Msg::Recorder rec;
    // The answer is set before the click because the question is asked and answered within it.
    rec.answer(Msg::Button::No);
    w.button(QStringLiteral("TBtnDelete"))->click();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要删除计量单位〖个〗吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
    EXPECT_EQ(stored(), QStringList{"个"});

    rec.answer(Msg::Button::Yes);
    w.button(QStringLiteral("TBtnDelete"))->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共0条记录"));

    // An empty list only gives its notices.
    rec.clear();
    // Has no steps to run; it is here to show that no dialog opened for the empty list.
    ModalScript script;
    w.button(QStringLiteral("TBtnModify"))->click();
    w.button(QStringLiteral("TBtnDelete"))->click();
    w.button(QStringLiteral("TBtnExport"))->click();
    // The first three notices set in UnitList, in the order of the clicks.
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的计量单位数据！", "没有要删除的计量单位数据！",
                                        "表格内没有要导出的计量单位名称数据！"}));
    for (const Msg::Shown &s : rec.shown())
        EXPECT_EQ(s.icon, Msg::Icon::Information);
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

TEST_F(ListShape, AFailedDeleteIsShownAndKeepsTheRow)
{
    addUnits({QStringLiteral("个")});
    UnitList w;
    w.show();
    // Makes the database itself refuse: SQLite aborts the delete and hands back 'unit in use' as
    // the error text. The insert above is not affected, as the trigger fires on deletes only.
    runQuery(db(), QStringLiteral("create trigger keep_units before delete on jldw begin "
                                  "select raise(abort, 'unit in use'); end"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    w.button(QStringLiteral("TBtnDelete"))->click();
    // The first message is the question, the second the error, hence index 1 below.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("错误"));
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("unit in use")));
    EXPECT_EQ(shown(w), QStringList{"个"});
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共1条记录"));
}

TEST_F(ListShape, SearchBindsTheKeywordAndAnEmptyBoxListsEverything)
{
    addUnits({QStringLiteral("50%装"), QStringLiteral("500装"), QStringLiteral("a_b"), QStringLiteral("axb"),
              QStringLiteral("O'x")});
    UnitList w;
    w.show();
    // In a LIKE pattern % and _ are wildcards, so each must be matched as a plain character: an
    // unescaped % would find five rows instead of 50%装 alone, and an unescaped _ would find axb as
    // well as a_b.
    const QList<QPair<QString, QStringList>> cases = {
        {QStringLiteral("%"), {"50%装"}}, {QStringLiteral("_"), {"a_b"}},
        {QStringLiteral("'"), {"O'x"}},   {QStringLiteral("装"), {"50%装", "500装"}},
        {QStringLiteral("none"), {}},     {QString(), {"50%装", "500装", "a_b", "axb", "O'x"}},
    };
    for (const auto &[keyword, expected] : cases) {
        ModalScript script;
        // Neither Accepted (1) nor Rejected (0), so the check below fails if the steps did not
        // run.
        int result = -1;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
            edit(d, "EdtSearchStr")->insert(keyword);
            QTest::keyClick(edit(d, "EdtSearchStr"), Qt::Key_Return); // the search button is the default
            // Read inside the steps, while the dialog still exists.
            result = d.result();
        });
        w.button(QStringLiteral("TBtnSearch"))->click();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(shown(w), expected) << keyword.toStdString();
        // The footer counts the rows found, not the table's: 装 gives 2 and none gives 0.
        EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共%1条记录").arg(expected.size()));
    }
    // After a search, refresh shows the whole table again.
    ModalScript script;
    script.next([&](QDialog &d) {
        edit(d, "EdtSearchStr")->setText(QStringLiteral("%"));
        button(d, "BtnSearch")->click();
    });
    w.button(QStringLiteral("TBtnSearch"))->click();
    // Proves the search took hold, so that the five rows after the refresh mean something.
    EXPECT_EQ(w.grid()->rowCount(), 1);
    w.button(QStringLiteral("TBtnRefresh"))->click();
    EXPECT_EQ(w.grid()->rowCount(), 5);
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共5条记录"));
}

} // namespace maintenancelistform_test
