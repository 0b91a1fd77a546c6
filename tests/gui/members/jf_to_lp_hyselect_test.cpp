/*
 * Tests the member picker Tfrmjf_to_lp_hyselect: its tree, its search boxes, and the rules by
 * which each purpose accepts or refuses a member. The members come from the shared fixture, and
 * the picker is mostly shown without a modal loop so that a test can inspect it after each action.
 * A double-click on a row either accepts the dialog and fills pickedCard and pickedMember, or
 * shows one message and leaves the picker open. Messages are caught by a Msg::Recorder, which has
 * to exist before the double-click.
 */
#include "../../core/members/memberlistfixture.h"
#include "core/util/clock.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>

namespace jf_to_lp_hyselect_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;

namespace
{

// Adds ways to open the picker and act on its rows by card number, so the tests don't depend on
// where a member stands in the grid.
class MemberPicker : public zv::test::MemberListAtNoon
{
protected:
    // The caller owns the picker and can still read its result after it has been accepted and
    // hidden. Waiting for exposure matters because the double-clicks use on-screen positions.
    std::unique_ptr<Tfrmjf_to_lp_hyselect> open(MemberPickPurpose purpose)
    {
        auto w = std::make_unique<Tfrmjf_to_lp_hyselect>(purpose);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Sorted, so the checks compare which members are listed and say nothing about the order in
    // the grid.
    static QStringList shownCards(const DBGridEh &grid)
    {
        QStringList cards;
        for (int r = 0; r < grid.rowCount(); ++r)
            cards << grid.value(r, QStringLiteral("hykh")).toString();
        std::sort(cards.begin(), cards.end());
        return cards;
    }
    // A double-click on the member's row, as the system delivers it.
    static void doubleClickCard(DBGridEh &grid, const QString &card)
    {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == card) {
                // Aims at the middle of the cell in column 1 of the matching row.
                const QPoint at = grid.visualRect(grid.model()->index(r, 1)).center();
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "no row " << card.toStdString();
    }
};

// Checks the picker as first opened, then that choosing a group in the tree narrows the list.
TEST_F(MemberPicker, OpensOnEveryMemberBesideTheTree)
{
    auto w = open(MemberPickPurpose::PickMemberForRecharge);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("会员资料选择"));
    DBGridEh &grid = *w->grid();
    EXPECT_EQ(shownCards(grid), allCards());
    // Fatal, because the next check reads column 12.
    ASSERT_EQ(grid.gridColumns().size(), 26);
    EXPECT_EQ(grid.gridColumns()[12].title, QStringLiteral("固定电话"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("会员合计："));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("6"));
    EXPECT_TRUE(child<QPushButton>(*w, "BtnSearch")->isDefault());

    // The group's name contains % and _, which must be matched literally. If the node were missing
    // the list would stay complete, and the comparison after the loop would fail.
    auto *tree = child<QTreeWidget>(*w, "TreeView1");
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == QStringLiteral("100%_组"))
            tree->setCurrentItem(*it);
    EXPECT_EQ(shownCards(grid), QStringList{"A002"});
}

// Filled boxes are combined with "and": A002 with 张 finds that member, while A001 with 张 finds
// nobody.
TEST_F(MemberPicker, SearchBoxesMatchTogether)
{
    auto w = open(MemberPickPurpose::PickMemberForStatus);
    // The card must match as a whole, though not by case: A00 finds nothing and a001 finds A001.
    // Names match in part, and % and _ count as plain characters in both the name and the
    // initials, so Z% finds nothing.
    const struct {
        const char *card, *name, *initials, *expected;
    } cases[] = {
        {"", "", "", "0000 A001 A002 A003 A004 A005"},
        {"A00", "", "", ""},
        {"a001", "", "", "A001"},
        {"", "_", "", "A002 A003"},
        {"", "%", "", "A002 A005"},
        {"", "O'N", "", "A001"},
        {"", "", "Z_S", "A003"},
        {"", "", "Z%", ""},
        {"A002", "张", "", "A002"},
        {"A001", "张", "", ""},
    };
    auto *card = child<QLineEdit>(*w, "Edthykh");
    auto *name = child<QLineEdit>(*w, "Edtxm");
    auto *initials = child<QLineEdit>(*w, "Edtpyjm");
    // Rotates the box that receives Enter: card for case 0, name for 1, initials for 2, then card
    // again for 3.
    int i = 0;
    for (const auto &c : cases) {
        card->setText(QString::fromUtf8(c.card));
        name->setText(QString::fromUtf8(c.name));
        initials->setText(QString::fromUtf8(c.initials));
        // Enter in any box searches, as the button does.
        QLineEdit *box = std::array{card, name, initials}[i++ % 3];
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(shownCards(*w->grid()), cards(c.expected)) << c.card << "|" << c.name << "|" << c.initials;
    }
    // Enter must only search; it must not accept or close the picker.
    EXPECT_TRUE(w->isVisible());
}

// Tries every purpose with every member, 6 by 6, each time in a new picker, because an accepted
// one is closed.
TEST_F(MemberPicker, EachPurposeRefusesItsMembers)
{
    const char *const walkInStatus = "“无卡客户”是系统默认客户，不能设置会员的状态！";
    const char *const walkInChange = "“无卡客户”是系统默认客户，不能换卡或补卡！";
    const char *const stoppedOrLost = "该会员已经停用或挂失，不能换卡或补卡！";
    const char *const walkInTransfer = "“无卡客户”是系统默认客户，不能转帐！";
    const char *const storedOnly = "必须是储值卡才能转帐！";
    const char *const unusable = "该会员不可用，不能进行积分兑换！";
    // Members: 0000 walk-in discount card, A001 stored value, A002 lost count card, A003 stopped
    // discount card, A004 expired stored value, A005 count card.
    const char *const order[] = {"0000", "A001", "A002", "A003", "A004", "A005"};
    // The messages stand in the same order as the cards in order[], and an empty one means the
    // member is accepted. Expired A004, for instance, is refused for redemption but accepted for
    // recharge.
    const struct {
        MemberPickPurpose purpose;
        const char *expected[6];
    } purposes[] = {
        {MemberPickPurpose::PickMemberForRedemption,
         {"", "", unusable, unusable, "该会员已到期，不能进行积分兑换！", ""}},
        {MemberPickPurpose::PickMemberForStatus, {walkInStatus, "", "", "", "", ""}},
        {MemberPickPurpose::PickMemberForCardChange, {walkInChange, "", stoppedOrLost, stoppedOrLost, "", ""}},
        {MemberPickPurpose::PickMemberForRecharge,
         {"“无卡客户”是系统默认客户，不能充值！", "", "该会员卡已挂失，不能充值！", "“折扣卡”不能充值！", "", ""}},
        {MemberPickPurpose::PickMemberForTransferOut,
         {walkInTransfer, "", "“计次卡”不能转帐！", "“折扣卡”不能转帐！", "", "“计次卡”不能转帐！"}},
        {MemberPickPurpose::PickMemberForTransferIn, {walkInTransfer, "", storedOnly, storedOnly, "", storedOnly}},
    };
    for (const auto &p : purposes)
        for (int m = 0; m < 6; ++m) {
            const QString card = QString::fromLatin1(order[m]);
            const QString expected = QString::fromUtf8(p.expected[m]);
            // Names the purpose and card in a failure, since one loop covers all 36 pairs.
            const std::string label = std::to_string(int(p.purpose)) + " " + order[m];
            auto w = open(p.purpose);
            Msg::Recorder rec;
            doubleClickCard(*w->grid(), card);
            if (expected.isEmpty()) {
                EXPECT_TRUE(rec.shown().isEmpty()) << label << rec.texts().join(QLatin1Char('|')).toStdString();
                EXPECT_FALSE(w->isVisible()) << label;
                EXPECT_EQ(w->result(), QDialog::Accepted) << label;
                EXPECT_EQ(w->pickedCard(), card) << label;
                // Fatal, because the member is dereferenced in the next check.
                ASSERT_TRUE(w->pickedMember()) << label;
                EXPECT_EQ(w->pickedMember()->hyxm,
                          value(QStringLiteral("select hyxm from hyxx where hykh=?"), {card}).toString());
            } else {
                EXPECT_EQ(rec.texts(), QStringList{expected}) << label;
                ASSERT_EQ(rec.shown().size(), 1) << label;
                EXPECT_EQ(rec.shown().first().caption, QStringLiteral("提示"));
                // Only the refusal shared by stopped and lost cards uses the information icon; the
                // others are warnings.
                EXPECT_EQ(rec.shown().first().icon,
                          expected == QString::fromUtf8(stoppedOrLost) ? Msg::Icon::Information : Msg::Icon::Warning)
                    << label;
                // The picker stays open for another member.
                EXPECT_TRUE(w->isVisible()) << label;
                EXPECT_FALSE(w->pickedMember()) << label;
            }
        }
}

// A refusal must not spoil the picker: the same window has to accept a valid member afterwards.
TEST_F(MemberPicker, RefusedMemberLeavesThePickerOpenForAnother)
{
    auto w = open(MemberPickPurpose::PickMemberForRecharge);
    {
        Msg::Recorder rec;
        doubleClickCard(*w->grid(), QStringLiteral("0000"));
        EXPECT_EQ(rec.shown().size(), 1);
    }
    doubleClickCard(*w->grid(), QStringLiteral("A005"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->pickedCard(), QStringLiteral("A005"));
}

// Neither a double-click on a column title nor a rejected dialog may count as a pick.
TEST_F(MemberPicker, TitleDoubleClickOrClosingPicksNothing)
{
    auto w = open(MemberPickPurpose::PickMemberForRedemption);
    DBGridEh &grid = *w->grid();
    // Gives the grid a current row, so a handler that looked only at the current row, and not at
    // where the click fell, would wrongly pick it.
    grid.setCurrentRow(1);
    QHeaderView *head = grid.horizontalHeader();
    // A point 5 pixels inside column 1's title, halfway down the header.
    const QPoint title(head->sectionViewportPosition(1) + 5, head->height() / 2);
    Msg::Recorder rec;
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseDClick(head->viewport(), Qt::LeftButton, {}, title);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->pickedMember());
    EXPECT_TRUE(rec.shown().isEmpty());

    // Closing without a pick leaves the opener's member as it was.
    Tfrmjf_to_lp_hyselect picker(MemberPickPurpose::PickMemberForRecharge);
    ModalScript script;
    script.next([](QDialog &d) { d.reject(); });
    EXPECT_EQ(runModal(picker), QDialog::Rejected);
    EXPECT_TRUE(picker.pickedCard().isEmpty());
}

} // namespace

} // namespace jf_to_lp_hyselect_test
