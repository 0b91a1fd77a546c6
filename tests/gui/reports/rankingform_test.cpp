/*
 * Checks the ranking windows: their captions and columns, the box that sets how many places are
 * listed, the filter dialog, and the refusals on an empty list. The fixture seeds spending with
 * deliberate ties and with bills placed on the very edges of the filter's default week. Most
 * checks run on the member spending window, where pressing Enter in the box and clicking the
 * button lead to the same list but treat a bad count differently. The remaining windows are
 * checked mainly for their shape and for opening from the menu.
 */
#include "gui/reports/rankingform.h"

#include "../../core/reports/queriesfixture.h"
#include "../points/recordswindowtest.h"
#include "core/util/clock.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace rankingform_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;
using zv::test::pressTool;
using zv::test::shownColumn;

namespace
{

// All-time totals are 503 for 1003, 51 for 1001, then 12 down to 8 for 1012 to 1008, 7 for 1002
// and 1007, 6 for 1005 and 1006, and 4 for 1004. The expected rows and ties follow from these, so
// a changed amount means working them out again.
class RankingWindows : public zv::test::QueriesTest
{
protected:
    void SetUp() override
    {
        QueriesTest::SetUp();
        // With today on 10 March, the dialog's default period begins on 3 March.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        addLevel(QStringLiteral("金卡"), "0.9");
        // Twelve members spending 1..12 long ago; 1005 and 1006 tie.
        for (int i = 1; i <= 12; ++i) {
            // Padded to two digits: 1 gives 1001 and 12 gives 1012.
            const QString card = QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0'));
            // Odd numbers get 金卡 and even ones 无卡客户, so a level filter separates 1001 from 1002.
            addMember(card, QStringLiteral("会员%1").arg(i), QStringLiteral("储值卡"),
                      i % 2 ? QStringLiteral("金卡") : QStringLiteral("无卡客户"));
            const int amount = i == 5 ? 6 : i;
            addBill(QStringLiteral("XF%1").arg(i), card, QStringLiteral("2023-01-01 10:00:00"),
                    QByteArray::number(amount).constData(), QByteArray::number(amount).constData(), nullptr);
        }
        // Inside the filter's week: 1001 spends 50 on its first second, 1002 5 on its last.
        addBill(QStringLiteral("XF20"), QStringLiteral("1001"), QStringLiteral("2024-03-03 00:00:00"), "50", "50",
                nullptr);
        addBill(QStringLiteral("XF21"), QStringLiteral("1002"), QStringLiteral("2024-03-10 23:59:59"), "5", "5",
                nullptr);
        // One second before the week begins. Its 500 would top the filtered list, so a start that
        // is off by a second shows at once.
        addBill(QStringLiteral("XF22"), QStringLiteral("1003"), QStringLiteral("2024-03-02 23:59:59"), "500", "500",
                nullptr);
    }
    static QLineEdit *index(QWidget &w) { return child<QLineEdit>(w, "EdtIndex"); }
    // Return is sent as a key press because the box's own handling of Enter is being tested;
    // setText puts the value in without typing it.
    static void enterIndex(QWidget &w, const QString &text)
    {
        index(w)->setFocus();
        index(w)->setText(text);
        QTest::keyClick(index(w), Qt::Key_Return);
    }
};

} // namespace

TEST_F(RankingWindows, EachWindowShowsItsShape)
{
    struct Case {
        // A factory instead of a window, so that each form is built, shown and destroyed within
        // its own turn of the loop.
        std::function<std::unique_ptr<RankingForm>()> make;
        const char *caption, *label, *hint;
        QStringList titles;
    };
    const Case cases[] = {
        {[] { return std::make_unique<Tfrmspxfsl_index>(); },
         "商品消费数量排行榜",
         "消费数量排行前",
         "点击查询消费数量前X名的商品",
         {"商品编号", "商品名称", "商品类别", "消费数量", "消费总金额"}},
        {[] { return std::make_unique<Tfrmhyxfje_index>(); },
         "会员消费金额(次数)排行榜",
         "消费金额排行前",
         "点击查询消费金额(次数)前X名的会员",
         {"会员卡号", "会员姓名", "会员卡类型", "会员卡级别", "消费金额/次数", "现金支付", "充值卡支付"}},
        {[] { return std::make_unique<Tfrmspdhsl_index>(); },
         "商品兑换数量排行榜",
         "兑换数量排行前",
         "点击查询兑换数量前X名的商品",
         {"商品编号", "商品名称", "兑换数量", "兑换总积分"}},
        {[] { return std::make_unique<Tfrmhyjfdh_index>(); },
         "会员积分兑换排行榜",
         "积分兑换排行前",
         "点击查询积分兑换前X名的会员",
         {"会员卡号", "会员姓名", "会员卡类型", "会员卡级别", "兑换数量", "兑换总积分"}},
        {[] { return std::make_unique<Tfrmhyljcz_index>(); },
         "会员累计充值金额排行榜",
         "累计充值排行前",
         "点击查询累计充值金额前X名的会员",
         {"会员卡号", "会员姓名", "会员卡类型", "会员卡级别", "充值金额", "优惠金额"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<RankingForm> w = c.make();
        w->show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QLabel>(*w, "Label1")->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(child<QPushButton>(*w, "BtnSearch")->toolTip(), QString::fromUtf8(c.hint));
        // Ten places is the count a new window starts with.
        EXPECT_EQ(index(*w)->text(), QStringLiteral("10"));
        QStringList titles;
        for (const GridColumn &g : w->grid()->gridColumns())
            titles << g.title;
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("合计："));
    }
}

TEST_F(RankingWindows, RankCountBoxAndTopN)
{
    Msg::Recorder rec;
    Tfrmhyxfje_index w;
    w.show();
    // All time: 1003 (503), 1001 (51), 1012 (12) ... 1002 and 1007 share the
    // eighth place, 1005 and 1006 the tenth: eleven rows.
    EXPECT_EQ(shownColumn(w, "hykh").size(), 11);
    EXPECT_EQ(shownColumn(w, "hykh").first(), QStringLiteral("1003"));

    enterIndex(w, QStringLiteral("3"));
    // Nobody ties for third place, so three places give exactly three rows: 503, 51 and 12.
    EXPECT_EQ(shownColumn(w, "hykh"), (QStringList{"1003", "1001", "1012"}));
    // Groups tied with the eighth place stay.
    enterIndex(w, QStringLiteral("8"));
    EXPECT_EQ(shownColumn(w, "hykh").mid(7), (QStringList{"1002", "1007"}));
    // 503 + 51 + 12 + 11 + 10 + 9 + 8 + 7 + 7 = 618: the footer includes both tied rows.
    EXPECT_EQ(w.grid()->footerText(4), QStringLiteral("618"));

    // Enter on an empty box and two zeros are refused; the list stays.
    const QStringList before = shownColumn(w, "hykh");
    enterIndex(w, QString());
    enterIndex(w, QStringLiteral("00"));
    EXPECT_EQ(rec.texts(), (QStringList{RankCountEmpty, RankCountZero}));
    EXPECT_EQ(rec.shown().at(0).icon, Msg::Icon::Information);
    EXPECT_EQ(shownColumn(w, "hykh"), before);

    // The button leaves the box first: empty or "0" becomes 10.
    rec.clear();
    index(w)->setText(QString());
    zv::test::click(w, "BtnSearch");
    // The button corrects an empty box silently, whereas Enter refuses it with a message.
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(index(w)->text(), QStringLiteral("10"));
    EXPECT_EQ(shownColumn(w, "hykh").size(), 11);
    index(w)->setText(QStringLiteral("0"));
    zv::test::click(w, "BtnSearch");
    EXPECT_EQ(index(w)->text(), QStringLiteral("10"));

    // Keys other than digits never reach the box.
    index(w)->clear();
    // Sent as key events, since setText would not pass through the filtering of keys.
    QTest::keyClicks(index(w), QStringLiteral("1a;'2"));
    EXPECT_EQ(index(w)->text(), QStringLiteral("12"));
    // N above the number of groups lists them all.
    QTest::keyClick(index(w), Qt::Key_Return);
    // The twelfth row is 1004, whose total of 4 kept it out of the top ten.
    EXPECT_EQ(shownColumn(w, "hykh").size(), 12);

    // First title click sorts descending.
    Q_EMIT w.grid()->titleBtnClick(1);
    EXPECT_EQ(w.grid()->sortedOrder(), Qt::DescendingOrder);
    // Names compare as text, character by character, so 会员9 comes ahead of 会员12.
    EXPECT_EQ(shownColumn(w, "hyxm").first(), QStringLiteral("会员9"));
}

TEST_F(RankingWindows, FilterDialogRanksTheWeekAndRefreshGoesBack)
{
    Tfrmhyxfje_index w;
    w.show();
    enterIndex(w, QStringLiteral("2"));
    QStringList levels;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 3, 3));
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 3, 10));
        auto *kinds = child<QComboBox>(d, "Edthyklx");
        EXPECT_FALSE(kinds->isEditable());
        // No card type is chosen, and saving the dialog like this does not limit the list.
        EXPECT_EQ(kinds->currentIndex(), -1);
        auto *level = child<QComboBox>(d, "Edthykjb");
        for (int i = 0; i < level->count(); ++i)
            levels << level->itemText(i);
        zv::test::click(d, "BtnSave");
    });
    pressTool(w, "TBtnSearch");
    EXPECT_EQ(levels, (QStringList{"无卡客户", "金卡"}));
    // The week from 7 days ago to today, both day ends in, the second before out.
    EXPECT_EQ(shownColumn(w, "hykh"), (QStringList{"1001", "1002"}));
    // The count entered earlier survives a filter; it takes the refresh further down to reset it
    // to 10.
    EXPECT_EQ(index(w)->text(), QStringLiteral("2"));

    script.next([&](QDialog &d) {
        // 会员10, 会员11 and 会员12 begin with the same text, but their bills are from 2023 and lie
        // outside the week, so 1001 alone is expected.
        child<QLineEdit>(d, "Edthyxm")->setText(QStringLiteral("会员1"));
        child<QComboBox>(d, "Edthykjb")->setEditText(QStringLiteral("金卡"));
        zv::test::click(d, "BtnSave");
    });
    pressTool(w, "TBtnSearch");
    EXPECT_EQ(shownColumn(w, "hykh"), QStringList{"1001"});

    pressTool(w, "TBtnRefresh");
    EXPECT_EQ(index(w)->text(), QStringLiteral("10"));
    // All-time totals again, with the tie at tenth place making eleven rows.
    EXPECT_EQ(shownColumn(w, "hykh").size(), 11);

    // Goods dialog: number exactly, name in part.
    Tfrmspxfsl_index g;
    g.show();
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QLabel>(d, "Label5")->text(), QStringLiteral("↑“商品名称”支持模糊查找"));
        zv::test::click(d, "BtnExit");
    });
    pressTool(g, "TBtnSearch");
}

TEST_F(RankingWindows, EmptyListsRefuseExportAndPrintAndTheMenuOpensEach)
{
    Msg::Recorder rec;
    Tfrmspdhsl_index w;
    w.show();
    // The set-up adds bills but no goods exchanges, which leaves this ranking without rows.
    EXPECT_EQ(w.grid()->rowCount(), 0);
    pressTool(w, "TBtnExport");
    pressTool(w, "TBtnPrint");
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的数据！", "没有要打印的数据！"}));

    for (const char *target :
         {"Tfrmspxfsl_index", "Tfrmhyxfje_index", "Tfrmspdhsl_index", "Tfrmhyjfdh_index", "Tfrmhyljcz_index"}) {
        SCOPED_TRACE(target);
        ModalScript script;
        QString caption;
        // Takes the title and rejects the window, so that openTarget can return and the loop go
        // on.
        script.next([&](QDialog &d) {
            caption = d.windowTitle();
            d.reject();
        });
        ASSERT_TRUE(openTarget(QString::fromLatin1(target)));
        EXPECT_FALSE(caption.isEmpty());
    }
}

} // namespace rankingform_test
