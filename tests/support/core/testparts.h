#pragma once

// A test program may run as one part of its tests (GoogleTest's shards, chosen
// by the environment variables GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX). A
// test that starts a copy of the program for one named test must not pass the
// part on: the copy would run only what falls in that part of its one test,
// nothing at all in every part but the first. Installed by each test program's
// main, this takes the variables out of the environment once the program has
// chosen its tests.
namespace zv::test
{

void keepTestPartFromChildren();

} // namespace zv::test
