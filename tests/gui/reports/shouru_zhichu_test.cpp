/*
 * Drives the window that books incomes and expenses and the window that lists, searches and
 * deletes them, checking the messages, the rows left in the database and the log. Booking tests go
 * through the controls of the window, while the listing tests write szjl rows directly and then
 * open the window over them. A Msg::Recorder stands in for the user: it collects the messages and
 * gives the answers queued for the questions, so an answer has to be queued before the click that
 * asks.
 */
#include "gui/reports/shouru_zhichu.h"
#include "gui/reports/shouru_zhichu_info.h"

#include "../points/recordswindowtest.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace shouru_zhichu_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;
using zv::test::chooseCriterion;
using zv::test::pressTool;
using zv::test::rowsOf;
using zv::test::searchThroughDialog;
using zv::test::shownColumn;

namespace
{

// Adds 房租 (an expense) and 杂项收入 (an income) to the item 会员卡工本费 that the test database already
// holds, so both amount columns can be tested.
class EntryWindows : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // szid is the time of booking, so the journal rows can be compared as fixed text only
        // while the clock stands still.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(9, 15, 0)));
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values ('房租', '支出'), ('杂项收入', '收入')"));
    }
    void TearDown() override
    {
        // The fixed time is shared by the whole program and would stay on for the tests that
        // follow.
        Clock::reset();
        DbTest::TearDown();
    }
    static void choose(Tfrmshouru_zhichu &w, const QString &item)
    {
        auto *c = child<QComboBox>(w, "Cmbszxm");
        c->setCurrentIndex(c->findText(item));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        Q_EMIT c->activated(c->currentIndex());
    }
    // Writes a row past the window, so neither the question nor the log is involved. Amounts are
    // in ten-thousandths of a yuan (100000 is 10.00), and the column that does not apply gets a
    // null QVariant.
    void addEntry(const QString &szid, const QString &szxm, const QString &szlx, const QVariant &srje,
                  const QVariant &zcje, const QString &czy, const QString &bz)
    {
        runQuery(
            db(),
            QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) values (?, ?, ?, ?, ?, ?, ?)"),
            {szid, szxm, szlx, srje, zcje, czy, bz});
    }
    QStringList journal() const
    {
        return rowsOf(db(), QStringLiteral("select szid, szxm, szlx, srje, zcje, czy, bz from szjl order by id"));
    }
};

} // namespace

TEST_F(EntryWindows, EntryIsBookedAfterTheQuestionAndTheWindowResets)
{
    Tfrmshouru_zhichu w;
    w.show();
    auto *items = child<QComboBox>(w, "Cmbszxm");
    QStringList offered;
    for (int i = 0; i < items->count(); ++i)
        offered << items->itemText(i);
    EXPECT_EQ(offered, (QStringList{"会员卡工本费", "房租", "杂项收入"}));
    EXPECT_TRUE(child<QLineEdit>(w, "Edtszlx")->isReadOnly());

    Msg::Recorder rec;
    zv::test::click(w, "Btnok");
    choose(w, QStringLiteral("房租"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtszlx")->text(), QStringLiteral("支出"));
    zv::test::click(w, "Btnok");
    EXPECT_EQ(rec.texts(), (QStringList{"请选择收支项目！", "请输入收支金额！"}));

    child<QLineEdit>(w, "Edtje")->setText(QStringLiteral("800"));
    // The spaces at both ends must be gone from the stored note, and the quote in the middle must
    // reach the table unchanged.
    child<QPlainTextEdit>(w, "Edtbz")->setPlainText(QStringLiteral(" 三月'房租 "));
    rec.clear();
    rec.answer(Msg::Button::No);
    zv::test::click(w, "Btnok");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("收支项目【房租】，收支金额〖800〗元，确认吗？")});
    EXPECT_TRUE(journal().isEmpty());

    rec.clear();
    rec.answer(Msg::Button::Yes);
    zv::test::click(w, "Btnok");
    EXPECT_EQ(rec.texts().last(), QStringLiteral("操作成功！"));
    // An expense fills zcje and leaves srje null: 800 yuan times 10000 is stored as 8000000.
    EXPECT_EQ(journal(),
              QStringList{QStringLiteral("2024-03-10 09:15:00|房租|支出|<null>|8000000|系统管理员|三月'房租")});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
              QStringList{QStringLiteral("收支项目《房租》，收支金额：800元")});
    EXPECT_EQ(items->currentIndex(), -1);
    EXPECT_TRUE(child<QLineEdit>(w, "Edtszlx")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "Edtje")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(w, "Edtbz")->toPlainText().isEmpty());

    // An income item books srje; an amount of 0 is an entry too.
    choose(w, QStringLiteral("杂项收入"));
    child<QLineEdit>(w, "Edtje")->setText(QStringLiteral("0"));
    zv::test::click(w, "Btnok");
    // Zero is stored as 0 and not as null. The row has the same szid as the one before it, which
    // is why journal() sorts by id.
    EXPECT_EQ(journal().last(), QStringLiteral("2024-03-10 09:15:00|杂项收入|收入|0|<null>|系统管理员|"));
}

TEST_F(EntryWindows, AFailedBookingKeepsWhatWasTyped)
{
    // The trigger makes the log insert fail, so the test can see that entry and log line are
    // booked together or not at all.
    execSql(db(),
            QStringLiteral("create trigger no_log before insert on rzinfo begin select raise(abort, '日志已满'); end"));
    Tfrmshouru_zhichu w;
    w.show();
    choose(w, QStringLiteral("房租"));
    child<QLineEdit>(w, "Edtje")->setText(QStringLiteral("800"));
    Msg::Recorder rec;
    // No answer is queued, and the booking still goes on past the question; the two messages are
    // the question and then the failure with the text of the trigger.
    zv::test::click(w, "Btnok");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("日志已满")));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(child<QLineEdit>(w, "Edtje")->text(), QStringLiteral("800"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbszxm")->currentText(), QStringLiteral("房租"));
}

TEST_F(EntryWindows, JournalListsNewestFirstWithFooters)
{
    // Inserted oldest first, so a list in table order would fail the check on the order.
    addEntry(QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("房租"), QStringLiteral("支出"), QVariant(), 8000000,
             QStringLiteral("系统管理员"), QStringLiteral("三月"));
    addEntry(QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("会员卡工本费"), QStringLiteral("收入"), 100000,
             QVariant(), QStringLiteral("收银员"), QStringLiteral("换卡"));
    addEntry(QStringLiteral("2024-03-03 10:00:00"), QStringLiteral("杂项收入"), QStringLiteral("收入"), 255000,
             QVariant(), QStringLiteral("收银员"), QStringLiteral("100%_'"));
    Tfrmshouru_zhichu_info w;
    w.show();
    EXPECT_EQ(shownColumn(w, "szxm"), (QStringList{"杂项收入", "会员卡工本费", "房租"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    // 100000 + 255000 is 355000, shown as 35.50; the null income of the rent adds nothing.
    EXPECT_EQ(w.grid()->footerText(3), QStringLiteral("￥35.50"));
    EXPECT_EQ(w.grid()->footerText(4), QStringLiteral("￥800.00"));

    struct Case {
        const char *criterion;
        const char *text;
        bool exact;
        QStringList items;
    };
    // The last note is 100%_'. Taken as wildcards, % and _ would find all three rows instead of
    // that one, and a quote pasted into the SQL would end the string early.
    const Case cases[] = {
        {"收支项目", "房", false, {}}, // an item is matched whole
        {"收支项目", "房租", false, {"房租"}},
        {"收支类型", "收入", false, {"杂项收入", "会员卡工本费"}},
        {"操作员", "收银", false, {"杂项收入", "会员卡工本费"}},
        {"操作员", "收银", true, {}},
        {"备注", "%", false, {"杂项收入"}},
        {"备注", "_", false, {"杂项收入"}},
        {"备注", "'", false, {"杂项收入"}},
        {"备注", "三月", true, {"房租"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.criterion) + " " + c.text);
        searchThroughDialog(w, [&](QDialog &d) {
            chooseCriterion(d, QString::fromUtf8(c.criterion));
            // Only ever switched on: the case after an exact one relies on the dialog opening with
            // the partial match chosen.
            if (c.exact)
                child<QRadioButton>(d, "Opt2")->setChecked(true);
            if (auto *list = child<QComboBox>(d, "Cmbdjlx"); list && list->isVisible())
                list->setCurrentText(QString::fromUtf8(c.text));
            else
                child<QLineEdit>(d, "SearchStrEdt")->setText(QString::fromUtf8(c.text));
        });
        EXPECT_EQ(shownColumn(w, "szxm"), c.items);
    }

    // Whole days of the time search; an amount comparison.
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("时间"));
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 3, 2));
        child<QDateEdit>(d, "DTP2")->setDate(QDate(2024, 3, 3));
    });
    EXPECT_EQ(shownColumn(w, "szxm"), (QStringList{"杂项收入", "会员卡工本费"}));
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("收入金额"));
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">"));
        // The number is typed in yuan: the stored 255000 is 25.50 and passes, while the 100000 of
        // the card fee is exactly 10 and falls out.
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("10"));
    });
    EXPECT_EQ(shownColumn(w, "szxm"), QStringList{QStringLiteral("杂项收入")});
}

TEST_F(EntryWindows, DeleteNeedsItsRightAndTheQuestion)
{
    addEntry(QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("会员卡工本费"), QStringLiteral("收入"), 100000,
             QVariant(), QStringLiteral("收银员"), QStringLiteral("换卡"));
    addEntry(QStringLiteral("2024-03-03 10:00:00"), QStringLiteral("杂项收入"), QStringLiteral("收入"), 255000,
             QVariant(), QStringLiteral("收银员"), QString());
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('收银员', '')"));
    loginAs(QStringLiteral("收银员"));
    Tfrmshouru_zhichu_info w;
    w.show();
    Msg::Recorder rec;
    pressTool(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有这个权限！")});
    EXPECT_EQ(count(QStringLiteral("szjl")), 2);

    // The right is given while the window is open, and the next press already goes by it.
    runQuery(db(), QStringLiteral("update operator set cwgl_qtsr_zc_search_delete=1 where czy='收银员'"));
    w.grid()->setCurrentRow(1); // the card fee
    rec.clear();
    rec.answer(Msg::Button::No);
    pressTool(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除当前选中的这条收支金额数据吗？")});
    EXPECT_EQ(count(QStringLiteral("szjl")), 2);
    rec.answer(Msg::Button::Yes);
    pressTool(w, "TBtnDelete");
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select szxm from szjl")), QStringList{QStringLiteral("杂项收入")});
    EXPECT_EQ(shownColumn(w, "szxm"), QStringList{QStringLiteral("杂项收入")});
    // Unlike a booking, a deletion leaves no line in the log.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);

    rec.answer(Msg::Button::Yes);
    pressTool(w, "TBtnDelete");
    rec.clear();
    pressTool(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要删除的收支数据！")});
    pressTool(w, "TBtnPrint");
    EXPECT_EQ(rec.texts().last(), QStringLiteral("表格内没有要打印的收支数据！"));
}

TEST_F(EntryWindows, TheMenuOpensBothWindows)
{
    for (const QString &target : {QStringLiteral("Tfrmshouru_zhichu"), QStringLiteral("Tfrmshouru_zhichu_info")}) {
        ModalScript script;
        QString opened;
        // Queued before openTarget, since the handler has to be there when the window comes up.
        script.next([&](QDialog &d) { opened = d.objectName(); });
        ASSERT_TRUE(openTarget(target));
        EXPECT_EQ(opened, target);
    }
}

} // namespace shouru_zhichu_test
