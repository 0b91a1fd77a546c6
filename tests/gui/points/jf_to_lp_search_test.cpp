/*
 * Exercises the redemption records window against a small jifen table whose listed lines vary in
 * time, card, gift, quantity, points and operator. The fixture seeds the table and fixes the
 * clock; the tests then open the window directly or through its registered target, use the toolbar
 * and the search dialog, and compare grid columns with the seeded rows. The dialogs are modal, so
 * the code that operates them is handed over before they open. Expected lists follow the grid
 * order: the pending line first, then the saved ones from newest to oldest.
 */
#include "gui/points/jf_to_lp_search.h"

#include "../../core/points/redemptionfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "recordswindowtest.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace jf_to_lp_search_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::chooseCriterion;
using zv::test::pressTool;
using zv::test::searchThroughDialog;

namespace
{

// The seeded texts contain a quote, a percent sign and an underscore, so a search that pasted
// typed text into SQL or treated it as a pattern would return other rows.
class RedemptionRecordsWindow : public zv::test::RedemptionTest
{
protected:
    void SetUp() override
    {
        RedemptionTest::SetUp();
        // The search dialog's default dates depend on today. With 20 January fixed, they run from
        // seven days earlier, the 13th, up to the 20th.
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(9, 0)));
        addMember({.hykh = QStringLiteral("1001"), .hyxm = QStringLiteral("O'Neil")});
        addMember({.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("百分之100%_")});
        runQuery(db(), QStringLiteral("insert into operator (czy) values ('小王')"));
        // The times sit on day boundaries: 23:59:59 on the 14th is just outside a search that
        // starts on the 15th, and 00:00:00 on the 15th is just inside.
        addLine(QStringLiteral("2024-01-14 23:59:59"), QStringLiteral("1001"), QStringLiteral("A1"),
                QStringLiteral("杯子'一"), 1, 500, QStringLiteral("小王"));
        addLine(QStringLiteral("2024-01-15 00:00:00"), QStringLiteral("1002"), QStringLiteral("B_2"),
                QStringLiteral("满100%送"), 3, 1000, operatorName());
        addLine(QStringLiteral("2024-01-16 23:59:59"), QStringLiteral("1001"), QStringLiteral("B12"),
                QStringLiteral("台灯"), 2, 1500, operatorName());
        // A card changed since: its lines are not listed.
        addLine(QStringLiteral("2024-01-16 12:00:00"), QStringLiteral("OLD-9"), QStringLiteral("A1"),
                QStringLiteral("杯子'一"), 1, 500, operatorName());
        // A batch still open: no time, no operator.
        addLine(QString(), QStringLiteral("1001"), QStringLiteral("A1"), QStringLiteral("杯子'一"), 1, 500, QString());
    }
    // Takes zjf as the line's total in whole points and stores it times 10000. The points per
    // piece, jf, are that product divided by sl as integers, so sl must not be zero: 1500 points
    // for 2 pieces are stored as 15000000 and 7500000.
    void addLine(const QString &jfid, const QString &hykh, const QString &spid, const QString &spmc, qint64 sl,
                 qint64 zjf, const QString &czy)
    {
        runQuery(db(),
                 QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, sptm, jf, sl, zjf, czy, jfid_bak) "
                                "values (?, ?, ?, ?, '', ?, ?, ?, ?, 'B')"),
                 {jfid, hykh, spid, spmc, zjf * 10000 / sl, sl, zjf * 10000, czy});
    }
    static QStringList shown(const Tfrmjf_to_lp_search &w, const char *field = "hykh")
    {
        return zv::test::shownColumn(w, field);
    }
};

} // namespace

TEST_F(RedemptionRecordsWindow, EveryMembersLinesNewestFirstWithPendingOnes)
{
    Tfrmjf_to_lp_search w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品兑换查询"));
    EXPECT_EQ(shown(w, "jfid"), (QStringList{"", "2024-01-16 23:59:59", "2024-01-15 00:00:00", "2024-01-14 23:59:59"}));
    EXPECT_EQ(shown(w, "czy"), (QStringList{"", operatorName(), operatorName(), "小王"}));
    QStringList titles;
    for (const GridColumn &c : w.grid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"兑换时间", "会员卡号", "会员姓名", "商品编号", "商品名称", "条形码", "单件积分",
                                   "兑换数量", "总兑换积分", "操作员"}));
    // The footer counts the lines under column 1 and sums columns 7 and 8: 1+2+3+1 pieces make 7,
    // and 500+1500+1000+500 points make 3500.
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("4"));
    EXPECT_EQ(w.grid()->footerText(7), QStringLiteral("7"));
    EXPECT_EQ(w.grid()->footerText(8), QStringLiteral("3500"));
    EXPECT_EQ(w.grid()->cellText(1, 2), QStringLiteral("O'Neil"));
    EXPECT_EQ(w.grid()->cellText(1, 6), QStringLiteral("750"));

    // Starting rows at -1 keeps a dialog that did not open from looking like an empty list. The
    // script has to be queued before openTarget, because its callback closes the dialog opened
    // there.
    ModalScript script;
    int rows = -1;
    script.next([&](QDialog &d) {
        rows = dynamic_cast<Tfrmjf_to_lp_search &>(d).grid()->rowCount();
        d.reject();
    });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmjf_to_lp_search")));
    EXPECT_EQ(rows, 4);
}

TEST_F(RedemptionRecordsWindow, OneMembersHistoryThenRefreshListsAll)
{
    Tfrmjf_to_lp_search w(RedemptionHistoryOfMember::Yes, QStringLiteral("1001"));
    w.show();
    EXPECT_EQ(shown(w), (QStringList{"1001", "1001", "1001"}));
    // Refresh does more than reload: it drops the restriction to one member, so the mode changes
    // along with the list.
    pressTool(w, "TBtnRefresh");
    EXPECT_EQ(w.history(), RedemptionHistoryOfMember::No);
    EXPECT_EQ(shown(w), (QStringList{"1001", "1001", "1002", "1001"}));
}

TEST_F(RedemptionRecordsWindow, SearchCoversEveryMemberAndBindsTypedTexts)
{
    // The window starts in the history of 1002, so a result made of 1001 lines shows that a search
    // leaves the member restriction behind.
    Tfrmjf_to_lp_search w(RedemptionHistoryOfMember::Yes, QStringLiteral("1002"));
    w.show();
    QStringList criteria;
    QStringList names;
    searchThroughDialog(w, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
        EXPECT_TRUE(child<QRadioButton>(d, "Opt1")->isChecked());
        auto *list = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < list->count(); ++i)
            criteria << list->itemText(i);
        chooseCriterion(d, QStringLiteral("会员姓名"));
        auto *choice = child<QComboBox>(d, "Cmbdjlx");
        for (int i = 0; i < choice->count(); ++i)
            names << choice->itemText(i);
        choice->setCurrentText(QStringLiteral("'"));
    });
    EXPECT_EQ(criteria, (QStringList{"商品编号", "商品名称", "条形码", "兑换时间", "兑换数量", "总兑换积分", "会员卡号",
                                     "会员姓名", "操作员"}));
    EXPECT_EQ(names, (QStringList{"无卡客户", "O'Neil", "百分之100%_"}));
    EXPECT_EQ(shown(w), (QStringList{"1001", "1001", "1001"}));

    struct Case {
        const char *criterion, *text;
        bool exact;
        QStringList cards;
    };
    // Read as wildcards, % and _ would match further lines instead of the one whose text holds
    // that character. Exact B finds nothing although B_2 and B12 contain it, and an empty text
    // without exact restricts nothing.
    const Case cases[] = {
        {"会员姓名", "%", false, {"1002"}},
        {"会员姓名", "_", false, {"1002"}},
        {"会员姓名", "O'Neil", true, {"1001", "1001", "1001"}},
        {"商品编号", "_", false, {"1002"}},
        {"商品编号", "B", true, {}},
        {"商品名称", "'", false, {"1001", "1001"}},
        {"商品名称", "100%", false, {"1002"}},
        {"会员卡号", "", false, {"1001", "1001", "1002", "1001"}},
        {"操作员", "小王", true, {"1001"}},
        // Exact with nothing chosen: the lines without an operator, the open batch's.
        {"操作员", "", true, {"1001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.criterion) + " " + c.text);
        searchThroughDialog(w, [&](QDialog &d) {
            chooseCriterion(d, QString::fromUtf8(c.criterion));
            if (c.exact)
                child<QRadioButton>(d, "Opt2")->setChecked(true);
            const QString text = QString::fromUtf8(c.text);
            // The criterion decides whether a text box or a list takes the value, so it has to be
            // chosen before this check.
            if (auto *box = child<QLineEdit>(d, "SearchStrEdt"); box->isVisibleTo(&d))
                box->setText(text);
            else
                child<QComboBox>(d, "Cmbdjlx")->setCurrentText(text);
        });
        EXPECT_EQ(shown(w), c.cards);
    }
}

TEST_F(RedemptionRecordsWindow, TimeTakesWholeDaysAndNumbersNeedAComparison)
{
    Tfrmjf_to_lp_search w;
    w.show();
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("兑换时间"));
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 1, 13));
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 1, 20));
        // Both end days count in full: midnight on the 15th and 23:59:59 on the 16th are found.
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 1, 15));
        child<QDateEdit>(d, "DTP2")->setDate(QDate(2024, 1, 16));
    });
    // The pending line has no time and never matches.
    EXPECT_EQ(shown(w, "jfid"), (QStringList{"2024-01-16 23:59:59", "2024-01-15 00:00:00"}));

    Msg::Recorder rec;
    ModalScript script;
    // The first search is refused for lack of a comparison, and the dialog has to stay open so
    // that the same callback can correct it and search again.
    script.next([&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("总兑换积分"));
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("1000"));
        zv::test::click(d, "SearchBtn");
        EXPECT_EQ(rec.texts(), QStringList{"请选择判断条件！"});
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">="));
        zv::test::click(d, "SearchBtn");
    });
    pressTool(w, "TBtnSearch");
    // The typed 1000 means points, while the column holds points times 10000; the two 500-point
    // lines fall below the limit.
    EXPECT_EQ(shown(w, "zjf"), (QStringList{"15000000", "10000000"}));
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("兑换数量"));
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral("<"));
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("2"));
    });
    EXPECT_EQ(shown(w, "sl"), (QStringList{"1", "1"}));
    pressTool(w, "TBtnRefresh");
    EXPECT_EQ(w.grid()->rowCount(), 4);
}

TEST_F(RedemptionRecordsWindow, EmptyListRefusesExportAndPrintAndNothingDeletes)
{
    runQuery(db(), QStringLiteral("delete from jifen"));
    Tfrmjf_to_lp_search w;
    w.show();
    Msg::Recorder rec;
    pressTool(w, "TBtnExport");
    pressTool(w, "TBtnPrint");
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的数据！", "表格内没有要打印的数据！"}));
    // findChild returns nullptr when there is no such child, so the window has no delete button
    // under this name.
    EXPECT_EQ(w.findChild<QToolButton *>(QStringLiteral("TBtnDelete")), nullptr);
}

} // namespace jf_to_lp_search_test
