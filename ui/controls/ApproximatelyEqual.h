#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vl::ui
{
    /** Equality within the smallest normal float or a relative 2^-23. JUCE 7.0.5's own version
        compares against the signed maximum, which fails for negative values such as levels in dB. */
    inline bool approximatelyEqual (float a, float b) noexcept
    {
        const float difference = std::abs (a - b);
        return difference <= FLT_MIN || difference <= FLT_EPSILON * std::max (std::abs (a), std::abs (b));
    }
}
