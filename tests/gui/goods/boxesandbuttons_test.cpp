// Boxes wide enough for what they take, list buttons with their pictures,
// and the gift picker's search row in the order the gift list shows.
#include "gui/goods/ghsxx.h"
#include "gui/goods/ghsxx_search.h"
#include "gui/goods/jldw.h"
#include "gui/points/jf_to_lp_select.h"

#include "dbfixture.h"
#include "gui/util/modal.h"
#include "widgettest.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace boxesandbuttons_test
{

using namespace zv;
using zv::test::child;

namespace
{

using BoxesAndButtons = zv::test::DbTest;

// Sixteen Chinese characters: a supplier's name or address, a unit's name.
int sixteenCharacters(const QWidget &box)
{
    // Measured in the box's own font, so the required width follows the font in use rather than a
    // fixed number of pixels.
    return QFontMetrics(box.font()).horizontalAdvance(QString(16, QChar(0x6c49)));
}

} // namespace

// Compares each box as laid out on screen with the width of the text, so the windows are shown
// before anything is measured.
TEST_F(BoxesAndButtons, SearchAndNameBoxesTakeSixteenCharacters)
{
    goods::Tfrmghsxx list;
    goods::Tfrmghsxx_search search(list);
    search.show();
    for (const char *name : {"Edtkhmc", "Edtpyjm", "Edtlxr", "Edtphone", "Edtbankid", "Edtaddress"}) {
        auto *box = child<QLineEdit>(search, name);
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->width(), sixteenCharacters(*box)) << name;
    }

    goods::Tfrmjldw units;
    units.show();
    ModalScript script;
    int width = 0, needed = 0;
    // The dialog opened by the add button is modal, so its box is measured from inside the script.
    // The numbers are kept in outer variables, as the dialog may be gone when click() returns.
    script.next([&](QDialog &d) {
        auto *box = child<QLineEdit>(d, "Edtjldw");
        width = box->width();
        needed = sixteenCharacters(*box);
    });
    child<QToolButton>(units, "TBtnAdd")->click();
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmjldw_add"});
    EXPECT_GE(width, needed);
    // Both numbers start at 0, and 0 >= 0 would pass; this shows that the box was really measured.
    EXPECT_GT(needed, 0);
}

// Gathers the names of all buttons lacking a picture, so one failure lists them together.
TEST_F(BoxesAndButtons, ListWindowsShowPicturesOnTheirButtons)
{
    goods::Tfrmjldw units;
    QStringList without;
    for (QToolButton *b : child<QToolBar>(units, "ToolBar1")->findChildren<QToolButton *>())
        if (b->objectName().startsWith(QStringLiteral("TBtn")) && b->icon().isNull())
            without << b->objectName();
    EXPECT_TRUE(without.isEmpty()) << without.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(child<QToolButton>(units, "TBtnAdd")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(BoxesAndButtons, TheGiftPickerAsksForTheNumberFirst)
{
    points::Tfrmjf_to_lp_select picker(QStringLiteral("B1"), QStringLiteral("0000"), Currency());
    picker.show();
    auto *number = child<QLineEdit>(picker, "Edtspid");
    auto *name = child<QLineEdit>(picker, "Edtspmc");
    ASSERT_TRUE(number && name);
    // Both positions are mapped to the picker, which keeps them comparable even if the boxes sit
    // in different containers.
    EXPECT_LT(number->mapTo(&picker, QPoint()).x(), name->mapTo(&picker, QPoint()).x());
    // The Tab order has to match the order on screen, with nothing in between.
    EXPECT_EQ(number->nextInFocusChain(), name);
}

} // namespace boxesandbuttons_test
