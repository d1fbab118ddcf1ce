#pragma once

// How a test program reports its run, through its exit status alone: it passes only when the filter
// selected at least one test and every selected test ran and passed. Nothing in this project skips by
// design, so a test that skips itself (its machine lacks what it needs) ends failed with its reason,
// and a filter that selects nothing fails too, in a listing as well: a runner that discovers no tests
// is told so instead of running none.

namespace testing_support
{
    /** Call once after InitGoogleTest: from then on a test that skips itself ends failed. */
    void reportSkippedTestsAsFailed();

    /** The exit status for a run whose RUN_ALL_TESTS returned runResult. */
    int strictVerdict (int runResult);
}
