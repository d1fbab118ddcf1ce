// A tiny test program for checking the test runs themselves: run through the same wrapper and with the
// same test properties as a real test program, a filter over these tests must give the verdict their
// results call for. Its exit status follows the same rules as the real test programs'.

#include "support/StrictVerdict.h"

#include <gtest/gtest.h>

TEST (VerdictProbe, Passes)
{
    SUCCEED();
}

TEST (VerdictProbe, Fails)
{
    ADD_FAILURE() << "fails on purpose";
}

TEST (VerdictProbe, Skips)
{
    GTEST_SKIP() << "skips on purpose";
}

TEST (VerdictProbe, Crashes)
{
    __builtin_trap();
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return testing_support::runAllTestsStrictly();
}
