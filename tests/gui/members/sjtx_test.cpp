/*
 * Drives the member reminder list and its add, edit, search and print dialogs through their own
 * widgets, looked up by object name, then checks the grid, the recorded notices and the rows left
 * in sjtx. Every test starts from the fixture's three members and a fixed clock, and inserts the
 * reminders it needs either directly or through the add dialog. A modal dialog holds up the click
 * that opens it, so the steps to perform inside it are queued on a ModalScript beforehand, and
 * message box answers on a Msg::Recorder likewise. Row order matters throughout: the list shows
 * the newest id first.
 */
#include "core/members/reminders.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/members/sjtx.h"
#include "gui/members/sjtx_add.h"
#include "gui/members/sjtx_edit.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace sjtx_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// Friday 15 March 2024.
class ReminderWindows : public zv::test::DbTest
{
protected:
    // Runs before each test, so a test that moves the clock does not affect the next one.
    void SetUp() override
    {
        // The base class goes first because the inserts below already use db().
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // Each member covers a case: 张三 is also the start of 张三丰, so one name search finds two
        // people; A002 has no birthday; B'3 and O'Neil carry an apostrophe that would break SQL
        // built by pasting text together.
        const struct {
            const char *card, *name, *pyjm, *birthday;
        } members[] = {
            {"A001", "张三", "ZS", "1990-01-03"},
            {"A002", "张三丰", "ZSF", ""},
            {"B'3", "O'Neil", "ON", "2000-03-20"},
        };
        for (const auto &m : members)
            runQuery(db(),
                     QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyzt, hyklx, hykjb, mobile, birthday) "
                                    "values (?, ?, ?, '可用', '折扣卡', '无卡客户', ?, ?)"),
                     {QString::fromUtf8(m.card), QString::fromUtf8(m.name), QString::fromUtf8(m.pyjm),
                      QStringLiteral("139") + QString::fromUtf8(m.card), QString::fromUtf8(m.birthday)});
    }
    // Inserts an uncontacted reminder behind the windows' back and returns its id. txfs is the
    // kind: 0 one-off, 1 birthday, 2 weekly, 3 monthly, 4 yearly; it also indexes
    // ReminderKindNames(), so it must stay within that list. Only kind 1 gets txlx 0 and five days
    // ahead in birthday_ts; the others get 1 and 0. The caller must pass a txsj in the format of
    // its kind, as nothing here checks it.
    qint64 add(const char *card, int txfs, const char *txsj, const char *txsjmc, const char *txnr = "回访")
    {
        runQuery(db(),
                 QStringLiteral("insert into sjtx (hykh, txlx, txfs, txfsmc, txsj, txsjmc, txnr, txzt, ztmc, lxjg, "
                                "birthday_ts) values (?, ?, ?, ?, ?, ?, ?, 0, '未联系', '', ?)"),
                 {QString::fromUtf8(card), txfs == 1 ? 0 : 1, txfs, ReminderKindNames()[txfs], QString::fromUtf8(txsj),
                  QString::fromUtf8(txsjmc), QString::fromUtf8(txnr), txfs == 1 ? 5 : 0});
        // Ids grow with each insert, so the largest one belongs to the row just added.
        return value(QStringLiteral("select max(id) from sjtx")).toLongLong();
    }
    // Returns the ids in display order, so comparing them checks both the selection and the
    // sorting. The grid reads its rows in the background; without the wait a long list could be
    // compared half filled.
    static QList<qint64> ids(const Tfrmsjtx &w)
    {
        w.grid()->waitForReading();
        QList<qint64> out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("id")).toLongLong();
        return out;
    }
    static void press(QWidget &w, const char *name) { child<QToolButton>(w, name)->click(); }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the dialog react as it would to a real choice.
    static void chooseKind(QDialog &d, int kind)
    {
        QComboBox *c = child<QComboBox>(d, "Cmbtxfs");
        c->setCurrentIndex(kind);
        Q_EMIT c->activated(kind);
    }
    // The name of the page on top tells which kind's input fields the dialog is showing.
    static QString shownPanel(QDialog &d) { return child<QStackedWidget>(d, "Panels")->currentWidget()->objectName(); }
    // Gives one string per reminder, oldest first, with the columns joined by '|' in the order of
    // the select. The id is left out, so expected rows can be written as literals.
    QStringList stored() const
    {
        return rowsOf(db(), QStringLiteral("select hykh, txlx, txfs, txfsmc, txsj, txsjmc, txnr, txzt, ztmc, lxjg, "
                                           "birthday_ts from sjtx order by id"));
    }
};

TEST_F(ReminderWindows, ListTodayAndAll)
{
    // The kinds keep their day differently in txsj: monthly is a day number, weekly is seven flags
    // starting with Sunday, one-off is month/day. In 0000010 the sixth flag is set, which is
    // Friday.
    const qint64 monthly = add("A001", 3, "15", "15号");
    const qint64 weekly = add("B'3", 2, "0000010", "五");        // Fridays
    const qint64 otherDay = add("A002", 2, "0000001", "六");     // Saturdays
    // txsj holds no year; only the text in txsjmc carries it. That is what must keep this one out
    // of today's list although 03/15 matches.
    const qint64 oneOff = add("A001", 0, "03/15", "2023-03-15"); // a year ago
    const qint64 gone = add("GONE", 3, "15", "15号");            // no member holds the card
    // Marked as contacted to show below that the state does not remove a reminder from its day.
    runQuery(db(), QStringLiteral("update sjtx set txzt=1, ztmc='已联系' where id=?"), {monthly});

    Tfrmsjtx w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("事件提醒"));
    // Four of the five rows appear, newest first; the one whose card has no member is dropped, and
    // the footer counts 4 as well.
    EXPECT_EQ(ids(w), (QList<qint64>{oneOff, otherDay, weekly, monthly}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("4"));
    EXPECT_EQ(w.grid()->value(2, QStringLiteral("hyxm")).toString(), QStringLiteral("O'Neil"));

    // A contacted reminder is still listed on its day; a one-off of another year is not.
    press(w, "TBtnToday");
    // Today is Friday the 15th, so the weekly flag for Friday and the monthly day 15 match, while
    // the Saturday one does not.
    EXPECT_EQ(ids(w), (QList<qint64>{weekly, monthly}));
    press(w, "TBtnRefresh");
    EXPECT_EQ(ids(w).size(), 4);
    Q_UNUSED(gone);
}

TEST_F(ReminderWindows, ADayOfManyRemindersShowsItsFirstRowsAtOnceAndTheRestWhileTheWindowTurns)
{
    // Ids are prepended while inserting, which yields the newest-first order the grid is expected
    // to show.
    QList<qint64> due;
    {
        // One transaction around all the inserts avoids a commit for each of the 601 rows.
        Transaction t(db());
        for (int i = 0; i < 600; ++i)
            due.prepend(add("A001", 3, "15", "15号"));
        // Due tomorrow, so a count of 601 further down would mean the day filter was lost.
        add("A002", 3, "16", "16号");
        t.commit();
    }
    Tfrmsjtx w;
    w.show();
    // The first load must be over before the click, or isReading() below could still refer to the
    // full list rather than today's.
    w.grid()->waitForReading();
    press(w, "TBtnToday");
    const DBGridEh &grid = *w.grid();
    // No events have been processed since the click, so only the first batch can be there. These
    // two checks must come before anything that waits, including ids().
    EXPECT_TRUE(grid.isReading());
    EXPECT_LT(grid.dataSet().rowCount(), 600);
    // qWaitFor keeps processing events, which lets the remaining rows arrive; it gives up after 30
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.isReading(); }, 30000));
    EXPECT_EQ(grid.dataSet().rowCount(), 600);
    EXPECT_EQ(ids(w), due);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("600"));
}

TEST_F(ReminderWindows, AddAWeeklyReminderForAMemberFoundByCard)
{
    Tfrmsjtx w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    // Queued before the click on TBtnAdd, because that click does not return until the dialog has
    // closed.
    script.next([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增提醒"));
        EXPECT_EQ(shownPanel(d), QStringLiteral("Pan_one"));
        EXPECT_EQ(child<QDateEdit>(d, "Pan_ycxtx_DTDate")->date(), QDate(2024, 3, 15));
        QLineEdit *box = child<QLineEdit>(d, "Edthykh");
        box->setText(QStringLiteral("B'3"));
        // Return starts the member lookup. An exact card number picks the member directly, with no
        // picker in between.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(child<QLabel>(d, "Lblhyname")->text(), QStringLiteral("O'Neil"));
        EXPECT_EQ(child<QLabel>(d, "Lblbirthday")->text(), QStringLiteral("2000-03-20"));
        chooseKind(d, 2);
        EXPECT_EQ(shownPanel(d), QStringLiteral("Pan_meiweek"));
        child<QCheckBox>(d, "CheckBox1")->setChecked(true); // Monday
        child<QCheckBox>(d, "CheckBox7")->setChecked(true); // Sunday
        // The outer blanks must be trimmed on saving, while % and _ must be stored as typed.
        child<QLineEdit>(d, "Edttxmemo")->setText(QStringLiteral(" 100%_回访 "));
        child<QPushButton>(d, "BtnOK")->click();
    });
    press(w, "TBtnAdd");
    EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    // Sunday is the first flag and Monday the second, hence 1100000, yet the readable text runs
    // from Monday and gives 一日.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("B'3|1|2|每周|1100000|一日|100%_回访|0|未联系||0")});
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // The list has been read again after the dialog closed, and the new reminder is the current
    // row.
    EXPECT_EQ(w.grid()->currentRow(), 0);
}

TEST_F(ReminderWindows, AddLooksUpMembersAndRefuses)
{
    Msg::Recorder rec;
    ModalScript script;
    Tfrmsjtx_add d;
    // Shown with show() rather than run modally, so the test can go on using the dialog directly;
    // only the picker it opens needs a script.
    d.show();
    QLineEdit *box = child<QLineEdit>(d, "Edthykh");

    // Nobody: the notice, nothing chosen.
    box->setText(QStringLiteral("nobody"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有该会员资料！请检查。")});
    rec.clear();
    // The search button has its own wording for an unknown member, different from the one Return
    // gives.
    child<QPushButton>(d, "BitBtn1")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有找到该会员资料！请检查。")});

    // Saving without a member.
    rec.clear();
    child<QPushButton>(d, "BtnOK")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("请输入会员资料！")});
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);

    // Two members named 张三…: the picker lists them and takes the one chosen.
    script.next([](QDialog &picker) {
        EXPECT_EQ(picker.objectName(), QStringLiteral("Tfrmsjtx_add_search"));
        DBGridEh *grid = child<DBGridEh>(picker, "DBGridEh1");
        // Choosing row 1 below makes sense only if both 张三 and 张三丰 are listed.
        ASSERT_EQ(grid->rowCount(), 2);
        grid->setCurrentRow(1);
        // F5 confirms the picker from the keyboard; the second picker further down is confirmed
        // with its button.
        QTest::keyClick(&picker, Qt::Key_F5);
    });
    box->setText(QStringLiteral("张三"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(d, "Lblhykh")->text(), QStringLiteral("A002"));
    // A member without a birthday: no birthday reminder.
    chooseKind(d, 1);
    EXPECT_EQ(child<QLineEdit>(d, "Edttxmemo")->text(), QStringLiteral("生日提醒"));
    // The number of days is valid here, so the refusal can only come from the missing birthday.
    child<QLineEdit>(d, "Pan_birthday_day")->setText(QStringLiteral("3"));
    rec.clear();
    child<QPushButton>(d, "BtnOK")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该会员没有填写生日，不能设置生日提醒！")});
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);

    // The picker's search button for a member with a birthday, then the days ahead.
    script.next([](QDialog &picker) {
        DBGridEh *grid = child<DBGridEh>(picker, "DBGridEh1");
        ASSERT_EQ(grid->rowCount(), 1);
        child<QPushButton>(picker, "BtnOK")->click();
    });
    box->setText(QStringLiteral("A001"));
    // Unlike Return, the button opens the picker even for a single match, so a script is needed
    // for A001 too.
    child<QPushButton>(d, "BitBtn1")->click();
    EXPECT_EQ(child<QLabel>(d, "Pan_birthday_birthday")->text(), QStringLiteral("1990-01-03"));
    child<QLineEdit>(d, "Pan_birthday_day")->clear();
    rec.clear();
    child<QPushButton>(d, "BtnOK")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("提前天数不能为空！")});
    // Besides giving the notice, the dialog puts the cursor in the field to be filled in.
    EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "Pan_birthday_day"));
    child<QLineEdit>(d, "Pan_birthday_day")->setText(QStringLiteral("5"));
    rec.clear();
    child<QPushButton>(d, "BtnOK")->click();
    EXPECT_TRUE(rec.shown().isEmpty());
    // Five days before 3 January is 29 December, so the count crosses the year's end and txsj
    // becomes 12/29. The number of days is kept in birthday_ts, and the content is the text filled
    // in when the kind was chosen.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("A001|0|1|生日提醒|12/29|生日前5天|生日提醒|0|未联系||5")});

    // Clearing puts everything back.
    child<QPushButton>(d, "BitBtn2")->click();
    EXPECT_TRUE(child<QLabel>(d, "Lblhykh")->text().isEmpty());
    EXPECT_EQ(child<QComboBox>(d, "Cmbtxfs")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(d, "Pan_meiyuetx_Cmbday")->currentText(), QStringLiteral("1"));
}

TEST_F(ReminderWindows, AddRefusalsOfThePanels)
{
    // Each case chooses a kind, fills its panel wrongly and names the one notice expected. The
    // boxes are set with setEditText because a user can type values that are not in their lists,
    // such as 32 or nothing.
    const struct {
        int kind;
        std::function<void(QDialog &)> fill;
        const char *message;
        const char *focus;
    } cases[] = {
        {2, [](QDialog &) {}, "请选择星期几提醒！", ""},
        {3, [](QDialog &d) { child<QComboBox>(d, "Pan_meiyuetx_Cmbday")->setEditText(QString()); },
         "提醒的日期只能是从1~31日！", ""},
        {3, [](QDialog &d) { child<QComboBox>(d, "Pan_meiyuetx_Cmbday")->setEditText(QStringLiteral("32")); },
         "提醒的日期只能是从1~31日！", ""},
        {4, [](QDialog &d) { child<QComboBox>(d, "Pan_meiyear_month")->setEditText(QString()); },
         "请选择每年提醒的月份！", ""},
        {4,
         [](QDialog &d) {
             // Both numbers are within their own ranges; only the combination 30 February is
             // impossible.
             child<QComboBox>(d, "Pan_meiyear_month")->setEditText(QStringLiteral("2"));
             child<QComboBox>(d, "Pan_meiyear_day")->setEditText(QStringLiteral("30"));
         },
         "2月份最多只有29天！", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Msg::Recorder rec;
        // A fresh dialog for each case keeps the input of one from hiding the refusal of the next.
        Tfrmsjtx_add d;
        d.show();
        QLineEdit *box = child<QLineEdit>(d, "Edthykh");
        box->setText(QStringLiteral("A001"));
        QTest::keyClick(box, Qt::Key_Return);
        chooseKind(d, c.kind);
        c.fill(d);
        child<QPushButton>(d, "BtnOK")->click();
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.message)});
        // A refusal leaves the dialog open so the input can be corrected.
        EXPECT_TRUE(d.isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("sjtx")), 0);

    // 29 February is saved whatever the year.
    Tfrmsjtx_add d;
    d.show();
    child<QLineEdit>(d, "Edthykh")->setText(QStringLiteral("A001"));
    QTest::keyClick(child<QLineEdit>(d, "Edthykh"), Qt::Key_Return);
    chooseKind(d, 4);
    child<QComboBox>(d, "Pan_meiyear_month")->setEditText(QStringLiteral("2"));
    child<QComboBox>(d, "Pan_meiyear_day")->setEditText(QStringLiteral("29"));
    // 2025 has no 29 February. Moving the clock there before saving would expose a check made
    // against the current year instead of the fixed limit of 29 days.
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    Msg::Recorder rec;
    child<QPushButton>(d, "BtnOK")->click();
    EXPECT_TRUE(rec.shown().isEmpty());
    // txsj is padded to two digits, 02/29, while the readable text is not, 2月29号.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("A001|1|4|每年|02/29|2月29号||0|未联系||0")});
}

TEST_F(ReminderWindows, EditKeepsLeadingZerosAndRecordsTheContact)
{
    // The month is written as 03 in both columns, unlike the unpadded text the add dialog
    // produces, to see whether editing changes it.
    const qint64 yearly = add("A001", 4, "03/15", "03月15号");
    // Five days before O'Neil's birthday on 20 March is the 15th, which agrees with the 5 that
    // add() stores in birthday_ts.
    const qint64 birthday = add("B'3", 1, "03/15", "生日前5天", "生日提醒");
    Tfrmsjtx w;
    w.show();
    ASSERT_EQ(ids(w), (QList<qint64>{birthday, yearly}));

    // The birthday reminder is newer and sits in row 0, so the yearly one is row 1.
    w.grid()->setCurrentRow(1);
    ModalScript script;
    script.next([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("提醒修改"));
        EXPECT_EQ(shownPanel(d), QStringLiteral("Pan_meiyear"));
        EXPECT_EQ(child<QComboBox>(d, "Pan_meiyear_month")->currentText(), QStringLiteral("03"));
        EXPECT_EQ(child<QComboBox>(d, "Pan_meiyear_day")->currentText(), QStringLiteral("15"));
        EXPECT_TRUE(child<QComboBox>(d, "Cmbtxfs")->isEnabled());
        EXPECT_EQ(child<QLabel>(d, "Lblhyname")->text(), QStringLiteral("张三"));
        // The second entry is 已联系; saving must write both txzt 1 and its text in ztmc.
        child<QComboBox>(d, "Cmbsflx")->setCurrentIndex(1);
        child<QLineEdit>(d, "Edtlxjg")->setText(QStringLiteral(" 已约好 "));
        child<QPushButton>(d, "BtnOK")->click();
    });
    press(w, "TBtnModify");
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select txsj, txsjmc, txzt, ztmc, lxjg from sjtx where id=") +
                               QString::number(yearly)),
              QStringList{QStringLiteral("03/15|03月15号|1|已联系|已约好")});
    // The list is refreshed after the edit but must keep the same row selected.
    EXPECT_EQ(w.grid()->currentRow(), 1);
    EXPECT_EQ(w.grid()->currentValue(QStringLiteral("ztmc")).toString(), QStringLiteral("已联系"));

    // A birthday reminder keeps its kind; its days come back into the box.
    w.grid()->setCurrentRow(0);
    script.next([](QDialog &d) {
        // The kind box is locked for a birthday reminder, whereas the yearly one above could still
        // be changed.
        EXPECT_FALSE(child<QComboBox>(d, "Cmbtxfs")->isEnabled());
        EXPECT_EQ(shownPanel(d), QStringLiteral("Pan_birthday"));
        EXPECT_EQ(child<QLineEdit>(d, "Pan_birthday_day")->text(), QStringLiteral("5"));
        child<QLineEdit>(d, "Pan_birthday_day")->setText(QStringLiteral("20"));
        child<QPushButton>(d, "BtnOK")->click();
    });
    // Double-clicking a data row opens the same dialog.
    const QModelIndex cell = w.grid()->model()->index(0, 1);
    // The signal is emitted directly in place of a mouse double click; the index points at row 0,
    // the birthday reminder.
    Q_EMIT w.grid()->doubleClicked(cell);
    // 20 days before 20 March 2000: 29 February.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select txsj, txsjmc, birthday_ts from sjtx where id=") +
                               QString::number(birthday)),
              QStringList{QStringLiteral("02/29|生日前20天|20")});
}

TEST_F(ReminderWindows, DeleteAsksAndEmptyListsGiveNotices)
{
    const qint64 first = add("A001", 3, "1", "1号");
    const qint64 second = add("A002", 3, "2", "2号");
    Tfrmsjtx w;
    w.show();
    Msg::Recorder rec;
    // The answer has to be set before the click, since the question is asked while the click is
    // being handled.
    rec.answer(Msg::Button::No);
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除当前事件提醒记录吗？")});
    EXPECT_EQ(count(QStringLiteral("sjtx")), 2);
    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    // The current row on opening is the newest reminder, so the second one goes and the first
    // remains, both in the grid and in the table.
    EXPECT_EQ(ids(w), QList<qint64>{first});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select id from sjtx")), QStringList{QString::number(first)});
    Q_UNUSED(second);

    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    EXPECT_EQ(count(QStringLiteral("sjtx")), 0);
    rec.clear();
    // With no rows left, each button gives only its notice: no question is asked and no dialog
    // opens, so neither an answer nor a script is prepared. The recorder collects the four texts
    // in click order.
    press(w, "TBtnDelete");
    press(w, "TBtnModify");
    press(w, "TBtnExport");
    press(w, "TBtnPrint");
    EXPECT_EQ(
        rec.texts(),
        (QStringList{QStringLiteral("没有要删除的事件提醒！"), QStringLiteral("表格内没有要修改的事件提醒数据！"),
                     QStringLiteral("表格内没有要导出的数据！"), QStringLiteral("表格内没有要打印的事件提醒数据！")}));
}

TEST_F(ReminderWindows, SearchByTextStateKindAndTime)
{
    // The four reminders differ in kind, date and content so that each search below picks a
    // different set. Two contents contain 100%, but only the monthly one has an underscore after
    // it.
    const qint64 yearly = add("A001", 4, "03/18", "3月18号", "O'Neil 100%");
    const qint64 monthly = add("B'3", 3, "20", "20号", "100%_x");
    const qint64 weekly = add("A002", 2, "0000010", "五");
    const qint64 oneOff = add("A001", 0, "03/16", "2024-03-16");
    runQuery(db(), QStringLiteral("update sjtx set txzt=1, ztmc='已联系' where id=?"), {monthly});
    Tfrmsjtx w;
    w.show();
    // Opens the search dialog, chooses a criterion by its label, lets the caller fill in the value
    // and starts the search. A label that does not exist makes findText return -1, which clears
    // the choice.
    auto search = [&](const char *criterion, const std::function<void(QDialog &)> &fill) {
        ModalScript script;
        script.next([&](QDialog &d) {
            QComboBox *c = child<QComboBox>(d, "TiaoJianCmb");
            c->setCurrentIndex(c->findText(QString::fromUtf8(criterion)));
            fill(d);
            child<QPushButton>(d, "SearchBtn")->click();
        });
        press(w, "TBtnSearch");
    };
    search("提醒内容", [](QDialog &d) { child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("100%")); });
    EXPECT_EQ(ids(w), (QList<qint64>{monthly, yearly}));
    // As SQL wildcards, 0%_ would also match "O'Neil 100%". Finding only 100%_x shows that the
    // characters are taken literally.
    search("提醒内容", [](QDialog &d) { child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("0%_")); });
    EXPECT_EQ(ids(w), (QList<qint64>{monthly}));
    search("是否联系", [](QDialog &d) {
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        child<QComboBox>(d, "Cmbdjlx")->setCurrentText(QStringLiteral("未联系"));
    });
    EXPECT_EQ(ids(w), (QList<qint64>{oneOff, weekly, yearly}));
    search("提醒方式", [](QDialog &d) { child<QComboBox>(d, "Cmbdjlx")->setCurrentText(QStringLiteral("每周")); });
    EXPECT_EQ(ids(w), (QList<qint64>{weekly}));
    // Part of the card number is enough, and the apostrophe must not end the SQL text.
    search("会员卡号", [](QDialog &d) { child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("B'")); });
    EXPECT_EQ(ids(w), (QList<qint64>{monthly}));
    // Both pickers start today; the range runs to the 20th; today is a Friday.
    search("提醒时间", [](QDialog &d) {
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 3, 15));
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 3, 15));
        child<QDateEdit>(d, "DTP2")->setDate(QDate(2024, 3, 20));
    });
    // Between the 15th and the 20th fall the one-off on the 16th, the yearly on the 18th, the
    // monthly on the 20th and the weekly on Friday the 15th.
    EXPECT_EQ(ids(w), (QList<qint64>{oneOff, weekly, monthly, yearly}));
    // Only the first picker is moved here, to the 17th; the three reminders tied to a date drop
    // out and the weekly one stays.
    search("提醒时间", [](QDialog &d) { child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 3, 17)); });
    EXPECT_EQ(ids(w), (QList<qint64>{weekly}));

    Msg::Recorder rec;
    ModalScript script;
    script.next([](QDialog &d) { child<QPushButton>(d, "SearchBtn")->click(); });
    press(w, "TBtnSearch");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("请选择查询依据！")});
}

TEST_F(ReminderWindows, PrintShowsTheEightColumnsInTheListsOrder)
{
    add("A001", 3, "1", "1号");
    add("B'3", 3, "2", "2号");
    Tfrmsjtx w;
    w.show();
    // Sorts the list by member name first, so that the printout has an order of its own to follow.
    w.grid()->titleClick(w.grid()->columnOfField(QStringLiteral("hyxm")));
    ModalScript script;
    QStringList printed;
    script.next([&](QDialog &d) {
        DBGridEh *grid = w.printGrid();
        // Hidden columns are skipped, so the titles collected are the ones that would appear on
        // paper, from left to right.
        for (int c = 0; c < grid->gridColumns().size(); ++c)
            if (grid->isColumnVisible(c))
                printed << grid->gridColumns()[c].title;
        for (int r = 0; r < grid->rowCount(); ++r)
            printed << grid->value(r, QStringLiteral("hyxm")).toString();
        // Closes the preview; until then the click on TBtnPrint does not return.
        d.reject();
    });
    press(w, "TBtnPrint");
    // Eight titles come first, then one name per row. The names are read from the list itself, so
    // the check is that both grids agree, whichever direction the title click sorted in.
    EXPECT_EQ(printed, (QStringList{"会员卡号", "会员姓名", "生日", "是否联系", "提醒方式", "提醒时间", "提醒内容",
                                    "联系结果", w.grid()->value(0, QStringLiteral("hyxm")).toString(),
                                    w.grid()->value(1, QStringLiteral("hyxm")).toString()}));
}

} // namespace

} // namespace sjtx_test
