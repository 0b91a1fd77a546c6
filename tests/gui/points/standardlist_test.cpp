/*
 * Runs one set of tests on two windows that keep point standards, one for the amount spent per
 * point and one for the points given per purchase. A table of designs supplies the texts and
 * values in which they differ, and the test parameter decides which window is built and which
 * table is read back. Each test queues what to do in the modal dialog, presses a toolbar button,
 * and then compares messages, grid and stored rows. The expectations start from a single delivered
 * standard that is marked as the default.
 */
#include "gui/points/standardlist.h"

#include "../../core/points/pointsfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace standardlist_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// The two windows are one design: each case runs on both.
struct Design {
    const char *target; // command opener
    // Selects the window class, the query in stored() and the expectations that differ between the
    // two designs.
    StandardTable table;
    QString caption, title, dialogName, label1, label2;
    QString nothingToModify, empty, exists, modifiedExists, question;
    const char *firstValue; // the delivered row as shown
    const char *stored;     // "value|isselect" of a typed 10 as stored
};

// Amounts are stored multiplied by 10000 and points unscaled: a typed 10 becomes 100000 in the
// first table and 10 in the second, and the delivered ￥1.00 is 10000 there.
const Design designs[] = {
    {"Tfrmxfjf_set", StandardTable::AmountPerPoint, "消费金额积分设置", "每消费X元，积1分", "frmxfjf_set_add",
     "每消费：", "元，积1分", "没有要修改的金额标准数据！", "请填写金额！", "添加的这个金额标准已经存在！",
     "所修改的金额标准已经存在！", "确实要删除金额积分标准“每消费10元，积1分”吗？", "￥1.00", "100000"},
    {"Tfrmjfcs_set", StandardTable::PointsPerUse, "消费次数积分设置", "每消费1次，积X分", "frmjfcs_set_add",
     "每消费1次，积：", "分", "没有要修改的积分标准数据！", "请填写积分标准！", "添加的这个积分标准已经存在！",
     "所修改的积分标准已经存在！", "确实要删除积分标准“每消费1次，积10分”吗？", "1", "10"},
};

class StandardWindows : public zv::test::PointsTest, public ::testing::WithParamInterface<Design>
{
protected:
    // Builds the window that matches the parameter and hands it over through the common base
    // class; the caller owns it.
    std::unique_ptr<PointsStandardList> window() const
    {
        if (GetParam().table == StandardTable::AmountPerPoint)
            return std::make_unique<Tfrmxfjf_set>();
        return std::make_unique<Tfrmjfcs_set>();
    }
    // Returns "value|isselect" strings in id order, so the delivered standard comes first and
    // later ones follow as they were added.
    QStringList stored() const
    {
        return rowsOf(db(), GetParam().table == StandardTable::AmountPerPoint
                                ? QStringLiteral("select jfmoney, isselect from jfmoney order by id")
                                : QStringLiteral("select jfcs, isselect from jfcs order by id"));
    }
    static void press(QWidget &w, const char *name) { child<QToolButton>(w, name)->click(); }
    // Makes one complete save attempt. The box is cleared first and the tick set explicitly, so
    // nothing carries over from an earlier attempt in the same dialog; an empty value sends no
    // keys and saves an empty box.
    static void save(QDialog &d, const QString &value, bool isDefault)
    {
        // Several saves may run in one dialog, so activation is awaited only when it is still
        // needed; focus and the Enter key depend on it.
        if (!d.isActiveWindow()) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        }
        auto *box = child<QLineEdit>(d, "Edtjf");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, value);
        child<QCheckBox>(d, "CheckBox1")->setChecked(isDefault);
        // Enter saves: the save button is the default.
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace

TEST_P(StandardWindows, ListAndAddDialogStayingOpen)
{
    const Design &p = GetParam();
    auto w = window();
    w->show();
    EXPECT_EQ(w->windowTitle(), p.caption);
    EXPECT_EQ(w->grid()->gridColumns()[0].title, p.title);
    EXPECT_EQ(w->grid()->gridColumns()[1].title, QStringLiteral("是否为默认积分标准"));
    EXPECT_EQ(w->grid()->cellText(0, 0), QString::fromUtf8(p.firstValue));
    EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共1条记录"));
    EXPECT_FALSE(child<QToolButton>(*w, "TBtnSearch")->isVisible());

    Msg::Recorder rec;
    ModalScript script;
    QStringList seen;
    bool open = false;
    script.next([&](QDialog &d) {
        seen << d.objectName() << d.windowTitle() << child<QLabel>(d, "Label1")->text()
             << child<QLabel>(d, "Label2")->text();
        // Four attempts: the empty one is refused, 10 is stored, the second 10 is a duplicate, and
        // 20 fails because the delivered row already is the default. Only the second leaves a row,
        // so two remain at the end.
        save(d, QStringLiteral(""), false);
        save(d, QStringLiteral("10"), false);
        // Read between the saves, to show that the box is emptied and the list behind grows to two
        // records while the dialog is still open.
        seen << child<QLineEdit>(d, "Edtjf")->text() << w->grid()->footerText(0);
        save(d, QStringLiteral("10"), false);
        save(d, QStringLiteral("20"), true);
        open = d.isVisible();
    });
    press(*w, "TBtnAdd");
    EXPECT_EQ(seen, (QStringList{p.dialogName, "新增", p.label1, p.label2, "", "共2条记录"}));
    EXPECT_TRUE(open);
    EXPECT_EQ(rec.texts(), (QStringList{p.empty, p.exists, "默认的积分标准只能有一个！"}));
    EXPECT_EQ(stored(), (QStringList{p.table == StandardTable::AmountPerPoint ? "10000|1" : "1|1",
                                     QString::fromLatin1(p.stored) + "|0"}));
}

TEST_P(StandardWindows, ModifyChecksAndCloses)
{
    const Design &p = GetParam();
    auto w = window();
    w->show();
    ModalScript script;
    script.next([&](QDialog &d) { save(d, QStringLiteral("10"), false); });
    press(*w, "TBtnAdd");
    w->grid()->setCurrentRow(1);
    // Created after the row was added, so it holds only the messages of the modification.
    Msg::Recorder rec;
    QStringList seen;
    script.next([&](QDialog &d) {
        seen << d.windowTitle() << child<QLineEdit>(d, "Edtjf")->text()
             << (child<QCheckBox>(d, "CheckBox1")->isChecked() ? "ticked" : "not ticked");
        // 1 is the delivered row's value and is refused. 10 with the tick collides with the
        // existing default, and 10 without it is accepted although it equals the row's own value;
        // that last save closes the dialog.
        save(d, QStringLiteral("1"), false);
        save(d, QStringLiteral("10"), true);
        seen << (d.isVisible() ? "open" : "closed");
        save(d, QStringLiteral("10"), false);
        seen << (d.isVisible() ? "open" : "closed");
    });
    press(*w, "TBtnModify");
    EXPECT_EQ(seen, (QStringList{"修改", "10", "not ticked", "open", "closed"}));
    EXPECT_EQ(rec.texts(), (QStringList{p.modifiedExists, "默认的积分标准只能有一个！"}));

    // Double-clicking the default row: unticking it leaves no default.
    w->grid()->setCurrentRow(0);
    // Saves the value the dialog already shows, so that only the tick changes.
    script.next([&](QDialog &d) { save(d, child<QLineEdit>(d, "Edtjf")->text(), false); });
    press(*w, "TBtnModify");
    // The part after "|" is isselect; 0 shows that the default mark is gone.
    EXPECT_EQ(stored()[0].section(QLatin1Char('|'), 1), QStringLiteral("0"));
}

TEST_P(StandardWindows, TheLastRowStaysAndTheDefaultMayGo)
{
    const Design &p = GetParam();
    auto w = window();
    w->show();
    Msg::Recorder rec;
    // With a single row left the notice comes instead of the question, and the row stays.
    press(*w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{"至少要保留一个积分标准！"});
    ModalScript script;
    script.next([&](QDialog &d) { save(d, QStringLiteral("10"), false); });
    press(*w, "TBtnAdd");
    w->grid()->setCurrentRow(1);
    // Drops the earlier notice, so the comparison below sees the question alone.
    rec.clear();
    rec.answer(Msg::Button::No);
    press(*w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{p.question});
    EXPECT_EQ(stored().size(), 2);
    // The default row goes after the question.
    w->grid()->setCurrentRow(0);
    rec.clear();
    press(*w, "TBtnDelete");
    // The remaining row keeps its 0: deleting the default does not pass the mark on to another
    // standard.
    EXPECT_EQ(stored(), QStringList{QString::fromLatin1(p.stored) + "|0"});
    EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("共1条记录"));
}

TEST_P(StandardWindows, OpensFromItsMenuCommand)
{
    ModalScript script;
    QString name;
    // Closing the dialog lets openTarget return; the name is saved first for the check afterwards.
    script.next([&](QDialog &d) {
        name = d.objectName();
        d.reject();
    });
    ASSERT_TRUE(openTarget(QString::fromLatin1(GetParam().target)));
    EXPECT_EQ(name, GetParam().table == StandardTable::AmountPerPoint ? "frmxfjf_set" : "frmjfcs_set");
}

// The same input has two outcomes: as an amount 0 is refused and only the delivered row remains,
// while as points per use it is stored without a message.
TEST_P(StandardWindows, ZeroIsRefusedForMoneyButStoredPerUse)
{
    auto w = window();
    w->show();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) { save(d, QStringLiteral("0"), false); });
    press(*w, "TBtnAdd");
    if (GetParam().table == StandardTable::AmountPerPoint) {
        EXPECT_EQ(rec.texts(), QStringList{"金额不能为0！"});
        EXPECT_EQ(stored().size(), 1);
    } else {
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(stored().last(), QStringLiteral("0|0"));
    }
}

// GoogleTest requires parameter names to be unique and made of letters and digits. The table gives
// such a name as long as no two designs share one.
INSTANTIATE_TEST_SUITE_P(BothTables, StandardWindows, ::testing::ValuesIn(designs),
                         [](const ::testing::TestParamInfo<Design> &info) {
                             return info.param.table == StandardTable::AmountPerPoint ? std::string("AmountPerPoint")
                                                                                      : std::string("PointsPerUse");
                         });

} // namespace standardlist_test
