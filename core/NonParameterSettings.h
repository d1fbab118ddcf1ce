#pragma once

#include "core/ParameterIds.h"

#include <array>
#include <vector>

/** Bits of the preset-lock mask: a set bit keeps that group's values when a preset is loaded. */
enum PresetLock : int
{
    lockInput = 0,
    lockOutput = 1,
    lockMasterFx = 2,
    lockBand1Fx = 3,            // 3 to 6: the effects of bands 1 to 4
    lockTight = 7
};

constexpr int kNumPresetLocks = 8;
constexpr int kAllBandsLockMask = 0x78;
constexpr int kAllLocksMask = 0xff;

/** The band level ranges the editor can show, in dB. */
constexpr std::array<int, 4> levelViewRanges { 3, 6, 12, 24 };

/** True for 3, 6, 12 and 24. */
constexpr bool isLevelViewRange (int db) noexcept
{
    for (auto r : levelViewRanges)
        if (r == db)
            return true;

    return false;
}

/** The parameter indices of one preset-lock group (0 to 7); empty for other numbers. */
std::vector<int> presetLockParameterIndices (int group);
