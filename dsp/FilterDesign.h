#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/FilterPrototypes.h"

/** Digital sections from the analog prototypes: bilinear transform with the cutoff pre-warped.
    All routines write coefficients with zero states into out, allocate nothing and are safe on the
    audio thread. A cutoff below 1 Hz designs at 1 Hz, one above 0.4995 x sampleRate at that limit. */

/** The most sections designFamilySections writes (a Linkwitz-Riley order 8 filter). */
constexpr int kMaxFamilySections = 8;

/** Converts every section of a prototype row into a low- or high-pass section at cutoffHz.
    Returns the row's section count. */
int designPrototypeSections (const PrototypeRow& row, bool highPass, double cutoffHz, double sampleRate,
                             BiquadSection* out) noexcept;

/** The low- or high-pass of a filter family (0 to 7) and order (2 to 8). Linkwitz-Riley (family 1)
    is its Butterworth row applied twice. Returns the number of sections written. */
int designFamilySections (int family, int order, bool highPass, double cutoffHz, double sampleRate,
                          BiquadSection* out) noexcept;

/** The all-pass equal to the sum of a Linkwitz-Riley low- and high-pass of the given order (with the
    high-pass inverted for orders 2 and 6): one section per section of that order's row. Returns the
    number of sections written. */
int designAllPassSections (int order, double frequencyHz, double sampleRate, BiquadSection* out) noexcept;
