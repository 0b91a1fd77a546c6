#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/gsxx.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace gsxx_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

using CompanyWindow = zv::test::DbTest;

// Types text the way Chinese is typed, one character at a time committed by
// the input method (key events carry Latin-1 characters only).
void typeCommitted(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(box, &event);
    }
}

// Whether the box shows its whole text at once: the cursor after the last
// character stands inside the box, as far from the first as the text is wide
// (nothing scrolled away, nothing beyond the frame).
bool showsWhole(QLineEdit *box)
{
    const auto cursorX = [box](int position) {
        box->setCursorPosition(position);
        box->repaint();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int home = cursorX(0);
    const int end = cursorX(int(box->text().size()));
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    return end - home >= box->fontMetrics().horizontalAdvance(box->text()) - 1 && end < box->width() - frame;
}

} // namespace

TEST_F(CompanyWindow, TheBoxesStopAtTheirColumnsAndAnOrdinaryAddressShowsWhole)
{
    const struct {
        const char *box;
        int limit;
    } cases[] = {{"GsNameEdt", 50}, {"FrEdt", 50}, {"PhoneEdt", 50}, {"AddressEdt", 255}};
    const QString address = QStringLiteral("北京市朝阳区建国路八十八号现代城商业街南区三号楼一层一零八室");
    ASSERT_EQ(address.size(), 30);
    ModalScript script;
    script.next([&](QDialog &d) {
        // As the window opens, at its own size.
        auto *addressBox = child<QLineEdit>(d, "AddressEdt");
        addressBox->setText(address);
        EXPECT_TRUE(showsWhole(addressBox));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.box);
            auto *box = child<QLineEdit>(d, c.box);
            box->clear();
            typeCommitted(box, QString(c.limit + 5, QChar(0x5E97)));
            EXPECT_EQ(box->text(), QString(c.limit, QChar(0x5E97)));
        }
    });
    Tfrmgsxx w;
    runModal(w);
}

TEST_F(CompanyWindow, ATextStoredLongerThanItsColumnIsShownAndSavedWhole)
{
    // Stored before the boxes had a limit; saving the window again must not cut it.
    const QString name = QString(60, QChar(0x91D1));
    const QString address = QString(300, QChar(0x8DEF));
    runQuery(db(), QStringLiteral("update baseset set gs_name=?, gs_dz=?"), {name, address});
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "GsNameEdt")->text(), name);
        EXPECT_EQ(child<QLineEdit>(d, "AddressEdt")->text(), address);
        click(d, "SureBtn");
    });
    Tfrmgsxx w;
    EXPECT_EQ(runModal(w), QDialog::Accepted);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("公司信息修改成功！"));
    const BaseSet s = ReadBaseSet(db());
    EXPECT_EQ(s.gs_name, name);
    EXPECT_EQ(s.gs_dz, address);

    // Once edited it is a new text, and a new text is kept within its column.
    script.next([&](QDialog &d) {
        // The box holds no more than the stored text: its last character is replaced.
        auto *address = child<QLineEdit>(d, "AddressEdt");
        address->setFocus();
        address->end(false);
        QTest::keyClick(address, Qt::Key_Backspace);
        typeCommitted(address, QStringLiteral("号"));
        click(d, "SureBtn");
    });
    Tfrmgsxx w2;
    EXPECT_EQ(runModal(w2), QDialog::Accepted);
    EXPECT_EQ(ReadBaseSet(db()).gs_name, name);
    EXPECT_EQ(ReadBaseSet(db()).gs_dz, address.left(255));
    EXPECT_EQ(rec.texts().last(), QStringLiteral("公司信息修改成功！"));
}

} // namespace gsxx_test
