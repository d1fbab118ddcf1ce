#pragma once

/** Level offsets of the band sum per filter family (rows, 0 to 7) and order (columns 2, 4, 6, 8), dB. */
extern const float kLevelCompensationDb[8][4];

/** Linear gain that makes up for the level change of the summed bands at the given family and
    order. With the 12 dB/oct level of the first release (classic12Level), Butterworth keeps its
    uncompensated level. 1 for a 0 dB cell, 0 at -100 dB or below. */
float levelCompensationGain (int family, int order, bool classic12Level) noexcept;
