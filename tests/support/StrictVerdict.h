#pragma once

// How a test program reports its run, through its exit status alone: it passes only when the filter
// selected at least one test and every selected test ran and passed. Nothing in this project skips by
// design, so a test that skips itself (its machine lacks what it needs) ends failed with its reason,
// and a filter that selects nothing fails too, in a listing as well: a runner that discovers no tests
// is told so instead of running none.

namespace testing_support
{
    /** RUN_ALL_TESTS with the rules above: call once, after InitGoogleTest; returns the exit status. */
    int runAllTestsStrictly();
}
