#pragma once

#include <cmath>

/** Gives a linear ramp a new target, or puts it there at once with snap; non-finite targets are ignored. */
template <typename Ramp>
void setRampTarget (Ramp& ramp, float target, bool snap) noexcept
{
    if (! std::isfinite (target))
        return;

    if (snap)
        ramp.setCurrentAndTargetValue (target);
    else
        ramp.setTargetValue (target);
}
