/*
 * Turns a filter family and order into a linear make-up gain through a fixed table of decibel
 * offsets.
 */
#include "dsp/LevelCompensation.h"

#include <algorithm>
#include <cmath>

const float kLevelCompensationDb[8][4] =
{
    { 4.0f, 0.0f, 0.0f, 0.0f },   // Butterworth
    { 0.0f, 0.0f, 0.0f, 0.0f },   // Linkwitz-Riley
    { 2.5f, 0.0f, 0.0f, 0.0f },   // Chebyshev I
    { 3.5f, 0.0f, 0.0f, 0.0f },   // Chebyshev II
    { 2.5f, 0.0f, 0.0f, 0.0f },   // Elliptic
    { 3.5f, 3.5f, 0.0f, 0.0f },   // Bessel
    { 4.0f, 0.0f, 0.0f, 0.0f },   // Legendre
    { 3.0f, 5.0f, 1.5f, 0.0f }    // Gaussian
};

float levelCompensationGain (int family, int order, bool classic12Level) noexcept
{
    if (classic12Level && family == 0)
        return 1.0f;

    // Orders 2, 4, 6 and 8 map to columns 0 to 3; family 7 at order 4 reads 5 dB, a gain of
    // 10^0.25, about 1.78.
    const float db = kLevelCompensationDb[std::clamp (family, 0, 7)][std::clamp (order / 2 - 1, 0, 3)];

    if (db == 0.0f)
        return 1.0f;

    if (db <= -100.0f)
        return 0.0f;

    return std::pow (10.0f, db * 0.05f);
}
