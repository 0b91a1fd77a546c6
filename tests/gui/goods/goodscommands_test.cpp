#include "dbfixture.h"
#include "util/commandregistry.h"
#include "util/modal.h"

#include <QDialog>

using namespace zv;

namespace
{
class GoodsCommands : public zv::test::DbTest
{
};
} // namespace

// The menu commands of categories, specifications, units, suppliers and the
// supplier query open their windows.
TEST_F(GoodsCommands, OpenTheirWindows)
{
    struct Case {
        const char *command;
        QString window;
    };
    const QList<Case> cases = {
        {"Menu_base_splb", QStringLiteral("frmsplb")},
        {"Menu_base_spgg", QStringLiteral("frmggmc")},
        {"Menu_base_jldw", QStringLiteral("frmjldw")},
        {"Menu_base_ghs", QStringLiteral("frmghsxx")},
        {"Menu_tj_ghsbill", QStringLiteral("frmghsgh_bill_info")},
    };
    for (const Case &c : cases) {
        const Command *command = findCommand(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr) << c.command;
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        EXPECT_TRUE(openTarget(command->target)) << c.command;
        EXPECT_EQ(script.shownDialogs(), QStringList{c.window}) << c.command;
    }
}
