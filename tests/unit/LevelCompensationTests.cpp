#include <gtest/gtest.h>

#include "dsp/LevelCompensation.h"

#include <cmath>

TEST (LevelCompensation, GainPerFamilyAndOrder)
{
    struct Case { int family, order; bool classic; double db; };
    const Case cases[] {
        { 0, 2, false, 4.0 }, { 0, 2, true, 0.0 },   // the first release's level leaves Butterworth alone
        { 0, 4, false, 0.0 }, { 1, 2, false, 0.0 }, { 2, 2, false, 2.5 }, { 3, 2, true, 3.5 },
        { 4, 2, false, 2.5 }, { 5, 2, true, 3.5 }, { 5, 4, false, 3.5 }, { 5, 6, false, 0.0 },
        { 6, 2, false, 4.0 }, { 7, 2, false, 3.0 }, { 7, 4, true, 5.0 }, { 7, 6, false, 1.5 },
        { 7, 8, false, 0.0 },
        { 7, 3, false, 3.0 }, { 7, 12, false, 0.0 }, { 7, 0, false, 3.0 }   // orders clamp to the table
    };

    for (const auto& c : cases)
        EXPECT_NEAR (levelCompensationGain (c.family, c.order, c.classic), std::pow (10.0, c.db / 20.0), 1e-6)
            << c.family << " " << c.order << " " << c.classic;

    EXPECT_EQ (levelCompensationGain (1, 8, false), 1.0f);   // exactly 1, so the chain can skip it
}
