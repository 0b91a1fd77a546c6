#pragma once

// Tests that repeat one check over many cases of the same kind take an even
// sample of those cases when the environment variable ZV_TEST_SAMPLE is set
// (to anything but 0). The sanitizer builds set it: there every repetition
// costs several times as much, and the sanitizers look at the code a case runs,
// which the sample still runs. Without it every case runs.
namespace zv::test
{

bool sampledRun();

} // namespace zv::test
