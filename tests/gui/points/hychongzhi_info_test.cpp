/*
 * Checks the recharge record window Tfrmhychongzhi_info over four seeded chongzhi rows and a fixed
 * clock. The window is opened for all members or for one card, and narrowed through its search
 * dialog; the czid or hykh column is then compared with the expected rows in order. The seeded
 * texts hold quotes and LIKE wildcards, and the times lie on day borders, so a search that treats
 * either loosely returns a different list. Scripted dialogs must be queued before the button or
 * command that opens them.
 */
#include "gui/points/hychongzhi_info.h"

#include "../../core/points/pointsfixture.h"
#include "core/util/clock.h"
#include "gui/points/hychongzhi_info_search.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "recordswindowtest.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace hychongzhi_info_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::chooseCriterion;
using zv::test::pressTool;
using zv::test::searchThroughDialog;

namespace
{

class RechargeRecordsWindow : public zv::test::PointsTest
{
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        // The search dialog's proposed dates are counted from this day, so the date test can
        // expect fixed values.
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(9, 0)));
        addMember({.hykh = QStringLiteral("1001"), .hyxm = QStringLiteral("O'Neil")});
        addMember(
            {.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("百分之100%_"), .hyklx = QStringLiteral("计次卡")});
        // Amounts are stored in ten-thousandths: 500000 is 50.00. This row lies one second before
        // the 15th and the next exactly at its start.
        addRow(QStringLiteral("2024-01-14 23:59:59"), QStringLiteral("1001"), 500000, QStringLiteral("备注'一"));
        addRow(QStringLiteral("2024-01-15 00:00:00"), QStringLiteral("1002"), 1000000, QStringLiteral("满100%送_"));
        // This remark differs from the one above by the percent sign, which tells a literal search
        // for 100% from a wildcard one.
        addRow(QStringLiteral("2024-01-16 23:59:59"), QStringLiteral("1001"), 2000000, QStringLiteral("满100送10"));
        // No member has the card OLD-9, and the lists below leave the row out. Its 300.00 is not
        // in the footer's sum either.
        addRow(QStringLiteral("2024-01-16 12:00:00"), QStringLiteral("OLD-9"), 3000000, QString());
    }
    // Stores the same figure as paid and credited amount. The values are bound, so quotes in the
    // remark need no escaping here.
    void addRow(const QString &czid, const QString &hykh, qint64 czje, const QString &bz)
    {
        runQuery(db(),
                 QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values (?, ?, ?, ?, ?, ?)"),
                 {czid, hykh, czje, czje, operatorName(), bz});
    }
    static QStringList shown(const Tfrmhychongzhi_info &w, const char *field = "czid")
    {
        return zv::test::shownColumn(w, field);
    }
};

} // namespace

TEST_F(RechargeRecordsWindow, AllRowsNewestFirstWithTheirFooters)
{
    Tfrmhychongzhi_info w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员充值记录查询"));
    // Newest first, although the rows were added oldest first. OLD-9 at noon on the 16th would
    // come second if it were listed.
    EXPECT_EQ(shown(w), (QStringList{"2024-01-16 23:59:59", "2024-01-15 00:00:00", "2024-01-14 23:59:59"}));
    QStringList titles;
    for (const GridColumn &c : w.grid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"充值时间", "会员卡号", "会员姓名", "会员卡类型", "会员卡级别", "充值金额",
                                   "实际金额或次数", "操作员", "备注"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("充值笔数："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    // 50.00 + 100.00 + 200.00 from the three listed rows.
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("￥350.00"));
    EXPECT_EQ(w.grid()->cellText(0, 2), QStringLiteral("O'Neil"));
    EXPECT_EQ(w.grid()->cellText(0, 5), QStringLiteral("￥200.00"));
}

TEST_F(RechargeRecordsWindow, OneMembersHistoryThenRefreshListsAll)
{
    Tfrmhychongzhi_info w(RechargeHistoryOfMember::Yes, QStringLiteral("1001"));
    w.show();
    EXPECT_EQ(shown(w, "hykh"), (QStringList{"1001", "1001"}));
    pressTool(w, "TBtnRefresh");
    // Refresh also leaves the one-member mode, so the window then counts as opened for all.
    EXPECT_EQ(w.history(), RechargeHistoryOfMember::No);
    EXPECT_EQ(shown(w, "hykh"), (QStringList{"1001", "1002", "1001"}));
    // The menu opens every row.
    ModalScript script;
    // Stays -1 if the script never runs, which no row count can equal.
    int rows = -1;
    script.next([&](QDialog &d) {
        // The cast to a reference throws when the command opened some other dialog.
        rows = dynamic_cast<Tfrmhychongzhi_info &>(d).grid()->rowCount();
        d.reject();
    });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmhychongzhi_info")));
    EXPECT_EQ(rows, 3);
}

TEST_F(RechargeRecordsWindow, SearchOverEveryMemberWithHostileTexts)
{
    Tfrmhychongzhi_info w(RechargeHistoryOfMember::Yes, QStringLiteral("1001"));
    w.show();
    QStringList criteria;
    searchThroughDialog(w, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查找"));
        auto *list = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < list->count(); ++i)
            criteria << list->itemText(i);
        chooseCriterion(d, QStringLiteral("会员姓名"));
        // Taken as a wildcard, the percent sign would match every name; as a character it occurs
        // only in the name of 1002.
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("%"));
    });
    // The columns of the recharge itself come first, then the three taken from the member.
    EXPECT_EQ(criteria, (QStringList{"充值时间", "会员卡号", "充值金额", "实际金额或次数", "操作员", "备注", "会员姓名",
                                     "会员卡类型", "会员卡级别"}));
    // The search covers every member, not only the one the window was opened for.
    EXPECT_EQ(shown(w, "hykh"), QStringList{"1002"});

    struct Case {
        const char *criterion, *text;
        bool exact;
        QStringList cards;
    };
    // Each search starts again from all rows, as the empty text after a narrow result shows. 100
    // is contained in every listed card number but equals none, so the exact search finds nothing.
    // The search for 100% in the remark would also return 满100送10 if the sign were a wildcard.
    const Case cases[] = {
        {"会员姓名", "'", false, {"1001", "1001"}},
        {"会员姓名", "O'Neil", true, {"1001", "1001"}},
        {"会员姓名", "_", false, {"1002"}},
        {"备注", "100%", false, {"1002"}},
        {"备注", "'", false, {"1001"}},
        {"会员卡号", "", false, {"1001", "1002", "1001"}},
        {"会员卡号", "100", true, {}},
        // Exact with nothing typed: only an empty card number would match.
        {"会员卡号", "", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.criterion) + " " + c.text);
        searchThroughDialog(w, [&](QDialog &d) {
            chooseCriterion(d, QString::fromUtf8(c.criterion));
            // Left untouched for the other cases: the dialog opens anew on the containing search,
            // even after an exact one.
            if (c.exact)
                child<QRadioButton>(d, "Opt2")->setChecked(true);
            child<QLineEdit>(d, "SearchStrEdt")->setText(QString::fromUtf8(c.text));
        });
        EXPECT_EQ(shown(w, "hykh"), c.cards);
    }
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("会员卡类型"));
        // For the card type the dialog offers a fixed choice in place of free text; index 2 is
        // 计次卡, the type of 1002 alone.
        auto *choice = child<QComboBox>(d, "Cmbdjlx");
        QStringList items;
        for (int i = 0; i < choice->count(); ++i)
            items << choice->itemText(i);
        EXPECT_EQ(items, (QStringList{"折扣卡", "储值卡", "计次卡"}));
        choice->setCurrentIndex(2);
    });
    EXPECT_EQ(shown(w, "hykh"), QStringList{"1002"});
}

TEST_F(RechargeRecordsWindow, TimeTakesWholeDaysAndAmountsNeedAComparison)
{
    Tfrmhychongzhi_info w;
    w.show();
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("充值时间"));
        // The proposed range runs from seven days before the fixed clock's day up to that day.
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 1, 13));
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 1, 20));
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 1, 15));
        child<QDateEdit>(d, "DTP2")->setDate(QDate(2024, 1, 16));
    });
    // Both end days count in full: 00:00:00 on the 15th and 23:59:59 on the 16th are in, and
    // 23:59:59 on the 14th is out.
    EXPECT_EQ(shown(w), (QStringList{"2024-01-16 23:59:59", "2024-01-15 00:00:00"}));

    Msg::Recorder rec;
    ModalScript script;
    // The first click is refused and must leave the dialog open, since the second click goes to
    // the same dialog with the comparison filled in.
    script.next([&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("充值金额"));
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("100"));
        zv::test::click(d, "SearchBtn");
        EXPECT_EQ(rec.texts(), QStringList{"请选择判断条件！"});
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">="));
        zv::test::click(d, "SearchBtn");
    });
    pressTool(w, "TBtnSearch");
    // The limit itself counts: the row of exactly 100.00 is kept along with 200.00, and 50.00
    // drops out.
    EXPECT_EQ(shown(w), (QStringList{"2024-01-16 23:59:59", "2024-01-15 00:00:00"}));
}

TEST_F(RechargeRecordsWindow, EmptyListRefusesExportAndPrint)
{
    // Emptied before the window is built, so it has no rows from the start.
    runQuery(db(), QStringLiteral("delete from chongzhi"));
    Tfrmhychongzhi_info w;
    w.show();
    Msg::Recorder rec;
    pressTool(w, "TBtnExport");
    pressTool(w, "TBtnPrint");
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的数据！", "表格内没有要打印的会员充值记录！"}));
    // Nothing in the toolbar deletes a record.
    EXPECT_EQ(w.findChild<QToolButton *>(QStringLiteral("TBtnDelete")), nullptr);
}

} // namespace hychongzhi_info_test
