#include "dbfixture.h"
#include "goodswindowtest.h"

namespace storeddocs_commands_test
{

using namespace zv;
using zv::test::goodswindows::expectCommandsOpen;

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
    expectCommandsOpen({
        {"Menu_spgl_cgrkmanage", QStringLiteral("frmcgrk_manage")},
        {"Menu_spgl_cgthmanage", QStringLiteral("frmcgth_manage")},
        {"Menu_Bill_ghsyfk", QStringLiteral("frmghsyfk")},
        {"Menu_Bill_ghsytk", QStringLiteral("frmghsysk")},
        {"Menu_spgl_kcalert", QStringLiteral("frmspzl_alert")},
        {"Menu_spgl_kctj", QStringLiteral("frmkctj")},
    });
}

} // namespace storeddocs_commands_test
