/*
 * Drives samples into a waveshaping curve and scales the result back by the inverse drive and a
 * level gain. The setters turn decibels and shape into ready factors, so the sample loops need no
 * power or normalising work. Single samples and whole buffers go through the same visitCurve
 * expression, and softCompensationGain works apart from any instance, measuring the soft curve on
 * a test sine.
 */
#include "dsp/BandSaturator.h"

#include <algorithm>
#include <cmath>

namespace
{
    float decibelsToGain (float dB) noexcept
    {
        return std::pow (10.0f, dB / 20.0f);
    }
}

float levelGainFromDb (float dB) noexcept
{
    // The floor gives exact silence, where the formula would leave 0.000001 at -120 dB.
    return dB <= -120.0f ? 0.0f : decibelsToGain (dB);
}

BandSaturator::BandSaturator() noexcept
{
    setShape (shape);
}

void BandSaturator::setPreGainDb (float newDriveDb) noexcept
{
    driveDb = newDriveDb;
    preGain = decibelsToGain (newDriveDb);
    inversePreGain = decibelsToGain (-newDriveDb);
}

void BandSaturator::setPostGainDb (float newPostGainDb) noexcept
{
    setPostGain (newPostGainDb, levelGainFromDb (newPostGainDb));
}

void BandSaturator::setPostGain (float newPostGainDb, float linearGain) noexcept
{
    postGainDb = newPostGainDb;
    postGain = linearGain;
}

void BandSaturator::setType (int newType) noexcept
{
    type = newType;
}

void BandSaturator::setShape (float newShape) noexcept
{
    // Zero, negative and NaN shapes all fail this test and become 0.0001, which keeps the division
    // by atan (shape) defined.
    shape = newShape > 0.0f ? newShape : 0.0001f;
    softScale = 1.0f - shape * 0.6666667f / 10.0f;
    // An input of 1 thus leaves the curve at softScale: shape 3 gives 0.8.
    softNormaliser = softScale / std::atan (shape);
}

void BandSaturator::setThreshold (float newThreshold) noexcept
{
    // HardCurve divides by the threshold, so it must stay above 0; std::max alone would return a
    // NaN first argument.
    threshold = std::isnan (newThreshold) ? 1.0e-6f : std::max (newThreshold, 1.0e-6f);
}

float BandSaturator::processSample (float x) const noexcept
{
    return visitCurve ([this, x] (auto curve) { return curve (x * preGain) * postGain * inversePreGain; });
}

void BandSaturator::processStereo (float* left, float* right, int numSamples) const noexcept
{
    processMono (left, numSamples);
    processMono (right, numSamples);
}

void BandSaturator::processMono (float* samples, int numSamples) const noexcept
{
    // The curve is picked once per buffer, outside the loop.
    visitCurve ([this, samples, numSamples] (auto curve)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = curve (samples[i] * preGain) * postGain * inversePreGain;
    });
}

float softCompensationGain (float shape) noexcept
{
    const double a = shape <= 0.0f ? 0.0001 : (double) shape;
    const double scale = (1.0 - a * 0.6666666666 / 10.0) / std::atan (a);
    const double amplitude = std::pow (10.0, -0.75);

    // One cycle of a -15 dBFS sine in 64 steps, before and after the curve.
    double before = 0.0, after = 0.0;

    for (int i = 0; i < 64; ++i)
    {
        const double e = std::sin (i * 2.0 * 3.141592653589793 * 0.015625) * amplitude;
        before += e * e;
        const double h = std::atan (e * a) * scale;
        after += h * h;
    }

    // The RMS ratio of input to output; a NaN shape fails the comparison and yields 1.
    return after > 0.0 ? (float) std::sqrt (before / after) : 1.0f;
}
