#include "support/StrictVerdict.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace testing_support
{
    namespace
    {
        struct SkipEndsFailed : ::testing::EmptyTestEventListener
        {
            // End events reach the listener appended last first: the failure is recorded before the
            // result printer reports the test, so it reads as failed everywhere and never as skipped.
            void OnTestEnd (const ::testing::TestInfo& test) override
            {
                const auto& result = *test.result();

                if (! result.Skipped())
                    return;

                for (int i = 0; i < result.total_part_count(); ++i)
                {
                    const auto& part = result.GetTestPartResult (i);

                    if (part.skipped())
                        ADD_FAILURE_AT (part.file_name(), part.line_number())
                            << "the test skipped itself, and a skip is a failure here"
                            << (*part.message() != 0 ? std::string (": ") + part.message() : std::string());
                }
            }
        };
    }

    int runAllTestsStrictly()
    {
        auto& unitTest = *::testing::UnitTest::GetInstance();
        unitTest.listeners().Append (new SkipEndsFailed);

        const int result = RUN_ALL_TESTS();

        if (unitTest.test_to_run_count() == 0)
        {
            std::cerr << "No test matches the filter: nothing was tested." << std::endl;
            return 1;
        }

        return result;
    }
}
