/*
 * Works the window that keeps the list of income and expense items: adding, modifying, deleting
 * and searching them. The press on a tool button runs the whole dialog before it returns, so a
 * test queues a ModalScript handler first, and the handler fills in the dialog and clicks its
 * buttons. Results are read from the grid the user sees and from the szlx table, since a change
 * can reach one without the other.
 */
#include "gui/reports/szlx_set.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace szlx_set_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

class ItemWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values ('房租', '支出'), ('杂项收入', '收入')"));
    }
    static QStringList shown(const Tfrmszlx_set &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("szxm")).toString() + QLatin1Char('|') +
                       w.grid()->value(r, QStringLiteral("lx")).toString();
        return out;
    }
    static void press(QWidget &w, const char *name) { child<QToolButton>(w, name)->click(); }
    // A kind that is not in the list, such as a null string, gives index -1 and so clears the
    // choice.
    static void fill(QDialog &d, const QString &name, const QString &kind)
    {
        child<QLineEdit>(d, "Edtszxm")->setText(name);
        auto *k = child<QComboBox>(d, "Edtszlx");
        k->setCurrentIndex(k->findText(kind));
    }
    // When no row has the name, the current row stays as it was and the caller is not told.
    void selectRow(Tfrmszlx_set &w, const QString &name)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->value(r, QStringLiteral("szxm")).toString() == name)
                w.grid()->setCurrentRow(r);
    }
    QStringList items() const { return rowsOf(db(), QStringLiteral("select szxm, lx from szlx order by id")); }
};

} // namespace

TEST_F(ItemWindow, AddsSeveralItemsWhileTheDialogStaysOpen)
{
    Tfrmszlx_set w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收支类型设置"));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共3条记录"));
    EXPECT_EQ(w.findChild<QToolButton *>(QStringLiteral("TBtnPrint")), nullptr);

    Msg::Recorder rec;
    QStringList afterEach;
    ModalScript script;
    // One handler covers five saves, because the dialog stays open after a refusal and after a
    // success alike; it is the reject at the end that closes it.
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增收支项目"));
        click(d, "BtnSave"); // nothing typed
        fill(d, QStringLiteral("工资"), QString());
        click(d, "BtnSave"); // no kind
        fill(d, QStringLiteral("房租"), QStringLiteral("支出"));
        click(d, "BtnSave"); // a duplicate
        fill(d, QStringLiteral("工资"), QStringLiteral("支出"));
        click(d, "BtnSave");
        // Read right after the first good save: both fields must be empty for the next item, which
        // gives a bare "|".
        afterEach << child<QLineEdit>(d, "Edtszxm")->text() + QLatin1Char('|') +
                         child<QComboBox>(d, "Edtszlx")->currentText();
        fill(d, QStringLiteral("押金收入"), QStringLiteral("收入"));
        click(d, "BtnSave");
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    press(w, "TBtnAdd");
    // Three refusals and two saves. An ASSERT, as the lines below index into the list.
    ASSERT_EQ(rec.shown().size(), 5);
    EXPECT_EQ(rec.texts(), (QStringList{"请填写收支项目名称！", "请填写收支类型！", "收支项目名称重复！请检查。",
                                        "保存成功！", "保存成功！"}));
    EXPECT_EQ(rec.shown()[2].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[3].caption, QStringLiteral("成功"));
    EXPECT_EQ(afterEach, QStringList{QStringLiteral("|")});
    EXPECT_EQ(shown(w).mid(3), (QStringList{"工资|支出", "押金收入|收入"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共5条记录"));
}

TEST_F(ItemWindow, TheCardFeeItemIsNeitherModifiedNorDeleted)
{
    Tfrmszlx_set w;
    w.show();
    selectRow(w, QStringLiteral("会员卡工本费"));
    Msg::Recorder rec;
    ModalScript script;
    press(w, "TBtnModify");
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), (QStringList{"“会员卡工本费”为系统默认项目，不能被修改！",
                                        "“会员卡工本费”为系统默认项目，不能被删除！"}));
    // No handler was queued, and no dialog may come up: the item is refused before the modify
    // dialog opens.
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_EQ(items().size(), 3);
}

TEST_F(ItemWindow, ModifiesTheCurrentItemAndDeletesAfterTheQuestion)
{
    Tfrmszlx_set w;
    w.show();
    selectRow(w, QStringLiteral("房租"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改收支项目"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtszxm")->text(), QStringLiteral("房租"));
        EXPECT_EQ(child<QComboBox>(d, "Edtszlx")->currentText(), QStringLiteral("支出"));
        fill(d, QStringLiteral("会员卡工本费"), QStringLiteral("支出"));
        click(d, "BtnSave"); // another item's name
        // The check for duplicates must leave out the item being modified, or a change of the kind
        // alone would be refused.
        fill(d, QStringLiteral("房租"), QStringLiteral("收入"));
        click(d, "BtnSave"); // its own name, another kind
    });
    press(w, "TBtnModify");
    EXPECT_EQ(rec.texts(), (QStringList{"收支项目名称重复！请检查。", "修改成功！"}));
    EXPECT_EQ(shown(w)[1], QStringLiteral("房租|收入"));

    rec.clear();
    rec.answer(Msg::Button::No);
    // The row was not selected again: the item just modified is still the current one.
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除收支项目〖房租〗吗？")});
    EXPECT_EQ(items().size(), 3);
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    EXPECT_EQ(items(), (QStringList{"会员卡工本费|收入", "杂项收入|收入"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共2条记录"));
}

TEST_F(ItemWindow, SearchByNameAndKind)
{
    Tfrmszlx_set w;
    w.show();
    struct Case {
        QString name;
        QString kind;
        QStringList found;
    };
    // The name is matched by part, and name and kind must both hold: 租 finds 房租, which is an
    // expense, so with 收入 nothing is left. Blanks alone count as no name, and % is an ordinary
    // character that no item holds.
    const QList<Case> cases = {
        {QStringLiteral("收入"), QString(), {"杂项收入|收入"}},
        {QString(), QStringLiteral("收入"), {"会员卡工本费|收入", "杂项收入|收入"}},
        {QStringLiteral("  "), QString(), {"会员卡工本费|收入", "房租|支出", "杂项收入|收入"}},
        {QStringLiteral("%"), QString(), {}},
        {QStringLiteral("租"), QStringLiteral("收入"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.kind.toStdString());
        ModalScript script;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
            child<QLineEdit>(d, "Edtszxm")->setText(c.name);
            auto *k = child<QComboBox>(d, "Cmblx");
            // The dialog starts without a kind each time, so the kind of the case before does not
            // carry over.
            EXPECT_EQ(k->currentIndex(), -1);
            k->setCurrentIndex(k->findText(c.kind));
            click(d, "SearchBtn");
        });
        press(w, "TBtnSearch");
        EXPECT_EQ(shown(w), c.found);
        // The footer counts the rows found and not the whole table.
        EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共%1条记录").arg(c.found.size()));
    }
}

TEST_F(ItemWindow, TheMenuOpensTheWindow)
{
    ModalScript script;
    QString opened;
    script.next([&](QDialog &d) { opened = d.objectName(); });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmszlx_set")));
    EXPECT_EQ(opened, QStringLiteral("Tfrmszlx_set"));
}

} // namespace szlx_set_test
