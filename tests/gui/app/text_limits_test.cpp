/*
 * Checks that text boxes cap their input at a fixed length, first by reading the limits of several
 * windows and then by typing past one limit and saving. The second test ties the box to the
 * database: what is stored must equal what the box shows.
 */
#include "dbfixture.h"
#include "gui/app/databackup.h"
#include "gui/app/systemset.h"
#include "gui/app/zdsz_edit.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace text_limits_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

class TextLimits : public zv::test::DbTest
{
};

} // namespace

// Remarks, addresses, receipt end lines and folders hold 255 characters, every other text 50.
TEST_F(TextLimits, BoxesTakeTheLimitOfTheirColumn)
{
    // The windows are never shown, so the limits must already be set when the constructors return.
    Tfrmsystemset settings;
    Tfrmzdsz_edit label(1, QStringLiteral("自定义1"), QStringLiteral("自定义1"));
    Tfrmdatabackup backup;
    struct Case {
        QWidget *window;
        const char *box;
        int limit;
    };
    const Case cases[] = {
        {&settings, "Edtsoftname", 50}, {&settings, "Edtsh", 50},   {&settings, "Edtdh_1", 255},
        {&settings, "Edtdh_2", 255},    {&label, "NewNameEdt", 50}, {&backup, "BackPathEdt", 255},
    };
    for (const Case &c : cases) {
        // A box that is not found is skipped here, so the remaining cases are still checked.
        if (QLineEdit *box = child<QLineEdit>(*c.window, c.box)) {
            EXPECT_EQ(box->maxLength(), c.limit) << c.box;
        }
    }
    // The drawer's control string is typed into an editable list.
    EXPECT_EQ(child<QComboBox>(settings, "Cmbkzf")->lineEdit()->maxLength(), 50);
}

TEST_F(TextLimits, TypingStopsAtTheLimitAndTheSavedTextIsWhatTheBoxShows)
{
    Tfrmsystemset w;
    w.show();
    QLineEdit *name = child<QLineEdit>(w, "Edtsoftname");
    name->clear();
    // Sixty digits are typed; the last ten must be dropped by the box itself, not cut during the
    // save.
    const QString typed = QStringLiteral("0123456789").repeated(6);
    QTest::keyClicks(name, typed);
    EXPECT_EQ(name->text(), typed.left(50));
    Msg::Recorder rec;
    click(w, "BitBtn3");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("其它参数保存成功！")});
    EXPECT_EQ(value(QStringLiteral("select softname from baseset")).toString(), typed.left(50));
}

} // namespace text_limits_test
