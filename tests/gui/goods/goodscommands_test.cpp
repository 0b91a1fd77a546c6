#include "dbfixture.h"
#include "goodswindowtest.h"

namespace goodscommands_test
{

using namespace zv;
using zv::test::goodswindows::expectCommandsOpen;

namespace
{
class GoodsCommands : public zv::test::DbTest
{
};
} // namespace

// The menu commands of categories, sizes, units, suppliers and the
// supplier query open their windows.
TEST_F(GoodsCommands, OpenTheirWindows)
{
    expectCommandsOpen({});
}

} // namespace goodscommands_test
