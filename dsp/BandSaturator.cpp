#include "dsp/BandSaturator.h"

#include <algorithm>
#include <cmath>

namespace
{
    float decibelsToGain (float dB) noexcept
    {
        return std::pow (10.0f, dB / 20.0f);
    }

    /** x - x^3/k up to the curve's maximum at |x| = sqrt(k/3), whose value it keeps beyond.
        The knee test and the ceiling are taken in double precision. */
    template <int k>
    float cubic (float x, double knee, double ceiling) noexcept
    {
        const double magnitude = std::abs ((double) x);

        if (magnitude > knee)
            return (float) ((x > 0.0f ? 1.0 : -1.0) * ceiling);

        if constexpr (k == 4)
            return x - x * x * x * 0.25f;
        else
            return x - x * x * x / (float) k;
    }
}

float levelGainFromDb (float dB) noexcept
{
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
    shape = newShape > 0.0f ? newShape : 0.0001f;
    softScale = 1.0f - shape * 0.6666667f / 10.0f;
    softNormaliser = softScale / std::atan (shape);
}

void BandSaturator::setThreshold (float newThreshold) noexcept
{
    threshold = std::isnan (newThreshold) ? 1.0e-6f : std::max (newThreshold, 1.0e-6f);
}

float BandSaturator::processSample (float x) const noexcept
{
    x *= preGain;
    float y = x;

    if (! bypassed)
    {
        switch (type)
        {
            case 1:
            {
                auto v = x * kHardInputGain;
                v = v > 0.0f ? std::min (v, threshold) : std::max (v, -threshold);
                y = (v / threshold) * kHardOutputGain;
                break;
            }
            case 2: y = std::atan (x * shape) * softNormaliser; break;
            case 3: y = cubic<3> (x, 1.0, 0.6666666667); break;
            case 4: y = cubic<4> (x, 1.1547005383, 0.7698003589); break;
            case 5: y = cubic<5> (x, 1.2909944487, 0.8606629658); break;
            case 6: y = cubic<6> (x, 1.4142135623, 0.9428090416); break;
            default: break;
        }
    }

    return y * postGain * inversePreGain;
}

void BandSaturator::processStereo (float* left, float* right, int numSamples) const noexcept
{
    processMono (left, numSamples);
    processMono (right, numSamples);
}

void BandSaturator::processMono (float* samples, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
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

    return after > 0.0 ? (float) std::sqrt (before / after) : 1.0f;
}
