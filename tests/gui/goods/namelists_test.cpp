/*
 * Runs the same add, modify, search and delete steps against two list windows that differ in
 * table, texts and box names. nameLists() describes each window as data; a test loops over the
 * entries, empties the table, seeds it by SQL, opens the window and then compares messages, stored
 * rows and footer. Dialog steps are queued on a ModalScript before the button press that opens the
 * dialog, because the press does not return while the dialog is open.
 */
#include "gui/goods/ggmc.h"
#include "gui/goods/jldw.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace namelists_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

// What differs between the unit list and the size list.
struct NameList {
    const char *what;
    // Returns the base class, so the tests can drive either window; a new one is made for each
    // round, after the table is filled.
    std::function<std::unique_ptr<MaintenanceListForm>()> create;
    // Table and column names go into the SQL text through arg(), since a placeholder can bind only
    // values.
    QString table;
    QString column;
    QString title;
    const char *edit;       // the dialog's name box
    const char *searchEdit; // the search dialog's box
    QString addDuplicate;
    QString modifyDuplicate;
    QString duplicateCaption;
    Msg::Icon duplicateIcon;
    QString deleteQuestion; // for the name "箱"
};

QList<NameList> nameLists()
{
    // The first entry has separate texts for adding and modifying, the second the same text for
    // both. Its edit and search boxes also share a name, which works because a box is looked up
    // inside the dialog at hand.
    return {
        {"units", [] { return std::make_unique<Tfrmjldw>(); }, QStringLiteral("jldw"), QStringLiteral("dwmc"),
         QStringLiteral("计量单位设置"), "Edtjldw", "EdtSearchStr", QStringLiteral("添加的计量单位名称重复！"),
         QStringLiteral("所修改的计量单位名称重复！"), QStringLiteral("提醒"), Msg::Icon::Information,
         QStringLiteral("确实要删除计量单位〖箱〗吗？")},
        {"specifications", [] { return std::make_unique<Tfrmggmc>(); }, QStringLiteral("ggdw"), QStringLiteral("ggmc"),
         QStringLiteral("商品规格名称设置"), "Edtggmc", "Edtggmc", QStringLiteral("商品规格名称重复！请检查。"),
         QStringLiteral("商品规格名称重复！请检查。"), QStringLiteral("提示"), Msg::Icon::Error,
         QStringLiteral("确实要删除商品规格〖箱〗吗？")},
    };
}

class NameListWindows : public zv::test::DbTest
{
protected:
    void add(const NameList &l, const QStringList &names)
    {
        for (const QString &n : names)
            runQuery(db(), QStringLiteral("insert into %1 (%2) values (?)").arg(l.table, l.column), {n});
    }
    // Reads the table, not the grid, so a save that only changed the display would show up; id
    // order is the order of adding.
    QStringList stored(const NameList &l) const
    {
        return rowsOf(db(), QStringLiteral("select %1 from %2 order by id").arg(l.column, l.table));
    }
    static QStringList shown(const MaintenanceListForm &w, const NameList &l)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, l.column).toString();
        return out;
    }
    static void press(MaintenanceListForm &w, const char *name) { child<QToolButton>(w, name)->click(); }
};

} // namespace

TEST_F(NameListWindows, DuplicatesAreRefusedWithTheListsOwnTextAndIcon)
{
    for (const NameList &l : nameLists()) {
        SCOPED_TRACE(l.what);
        execSql(db(), QStringLiteral("delete from %1").arg(l.table));
        add(l, {QStringLiteral("个"), QStringLiteral("箱")});
        auto w = l.create();
        w->show();
        EXPECT_EQ(w->windowTitle(), l.title);
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共2条记录"));

        Msg::Recorder rec;
        ModalScript script;
        // The refused 箱 leaves the dialog open, so setText can replace it by 瓶; after that save
        // the dialog is still open and BtnExit ends it.
        script.next([&](QDialog &d) {
            child<QLineEdit>(d, l.edit)->insert(QStringLiteral("箱"));
            click(d, "BtnSave");
            child<QLineEdit>(d, l.edit)->setText(QStringLiteral("瓶"));
            click(d, "BtnSave");
            click(d, "BtnExit");
        });
        press(*w, "TBtnAdd");
        w->grid()->setCurrentRow(0);
        script.next([&](QDialog &d) {
            child<QLineEdit>(d, l.edit)->setText(QStringLiteral("箱"));
            click(d, "BtnSave");
            // Its own name again: saved without the duplicate test.
            child<QLineEdit>(d, l.edit)->setText(QStringLiteral("个"));
            click(d, "BtnSave");
        });
        press(*w, "TBtnModify");

        // Two messages exactly: saving 个 under its own name must add none. The ASSERT guards the
        // indexing below.
        ASSERT_EQ(rec.shown().size(), 2);
        EXPECT_EQ(rec.shown()[0].text, l.addDuplicate);
        EXPECT_EQ(rec.shown()[1].text, l.modifyDuplicate);
        for (const Msg::Shown &s : rec.shown()) {
            EXPECT_EQ(s.caption, l.duplicateCaption);
            EXPECT_EQ(s.icon, l.duplicateIcon);
        }
        EXPECT_EQ(stored(l), (QStringList{"个", "箱", "瓶"}));
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共3条记录"));
    }
}

TEST_F(NameListWindows, SearchAndDelete)
{
    for (const NameList &l : nameLists()) {
        SCOPED_TRACE(l.what);
        execSql(db(), QStringLiteral("delete from %1").arg(l.table));
        // 100% and 1000 tell a literal % from a wildcard: as a pattern, 0% between wildcards would
        // match both.
        add(l, {QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("100%"), QStringLiteral("1000")});
        auto w = l.create();
        w->show();

        auto search = [&](const QString &text) {
            ModalScript script;
            script.next([&](QDialog &d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
                child<QLineEdit>(d, l.searchEdit)->setText(text);
                click(d, "BtnSearch");
            });
            press(*w, "TBtnSearch");
            return shown(*w, l);
        };
        EXPECT_EQ(search(QStringLiteral("0%")), QStringList{"100%"}); // % is a character
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共1条记录"));
        EXPECT_EQ(search(QStringLiteral("无")), QStringList{});
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共0条记录"));
        // An empty search brings back the full list, which the row number used for the delete
        // relies on: row 1 is 箱 only there.
        EXPECT_EQ(search(QString()), (QStringList{"个", "箱", "100%", "1000"}));

        w->grid()->setCurrentRow(1);
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        press(*w, "TBtnDelete");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, l.deleteQuestion);
        EXPECT_EQ(stored(l), (QStringList{"个", "100%", "1000"}));
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共3条记录"));
    }
}

} // namespace namelists_test
