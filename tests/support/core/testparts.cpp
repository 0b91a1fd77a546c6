#include "testparts.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace zv::test
{
namespace
{

class ForgetTestPart : public ::testing::EmptyTestEventListener
{
    // Called after the tests of the run are chosen, before the first starts.
    void OnTestIterationStart(const ::testing::UnitTest &, int) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

} // namespace

void keepTestPartFromChildren()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetTestPart);
}

} // namespace zv::test
