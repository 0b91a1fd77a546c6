#include "dbfixture.h"
#include "util/commandregistry.h"
#include "util/modal.h"

#include <QDialog>

using namespace zv;

namespace
{
class StoredDocumentCommands : public zv::test::DbTest
{
};
} // namespace

// The menu commands of the document managers, the supplier accounts, the
// stock alert and the stock statistics open their windows.
TEST_F(StoredDocumentCommands, OpenTheirWindows)
{
    const struct {
        const char *command;
        QString window;
    } cases[] = {
        {"Menu_spgl_cgrkmanage", QStringLiteral("frmcgrk_manage")},
        {"Menu_spgl_cgthmanage", QStringLiteral("frmcgth_manage")},
        {"Menu_Bill_ghsyfk", QStringLiteral("frmghsyfk")},
        {"Menu_Bill_ghsytk", QStringLiteral("frmghsysk")},
        {"Menu_spgl_kcalert", QStringLiteral("frmspzl_alert")},
        {"Menu_spgl_kctj", QStringLiteral("frmkctj")},
    };
    for (const auto &c : cases) {
        const Command *command = findCommand(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr) << c.command;
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        EXPECT_TRUE(openTarget(command->target)) << c.command;
        EXPECT_EQ(script.shownDialogs(), QStringList{c.window}) << c.command;
    }
}
