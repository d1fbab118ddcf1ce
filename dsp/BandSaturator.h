#pragma once

#include "dsp/Arctangent.h"

#include <cmath>

/** One band's transfer curve: drive, one of the seven curves, and the band level.

    This is the only definition of the curves. The engine runs it per sample, and the transfer
    view and the saturation card call processSample on a local instance of their own, so what
    they draw is what is heard. processSample is a pure function of the settings.

    Drive scales the signal into the curve and back out again, so below the curve's knee the
    band keeps its level whatever the drive.
*/
class BandSaturator
{
public:
    BandSaturator() noexcept;

    /** Drive into the curve in dB; the inverse gain is applied after it. */
    void setPreGainDb (float newDriveDb) noexcept;

    /** The band level in dB; -120 dB or less is silence. */
    void setPostGainDb (float newPostGainDb) noexcept;

    /** Sets the level directly, for a caller that carries part of it in a ramp of its own. */
    void setPostGain (float newPostGainDb, float linearGain) noexcept;

    /** The curve (DistortionType); values outside 1 to 6 pass the signal unchanged. */
    void setType (int newType) noexcept;

    /** The soft curve's steepness; values at or below 0 count as 0.0001. */
    void setShape (float newShape) noexcept;

    /** The hard clip's threshold, at least 1e-6 (NaN gives 1e-6). */
    void setThreshold (float newThreshold) noexcept;

    float processSample (float x) const noexcept;

    /** Calls visit with the curve in effect (the identity when bypassed) as a callable object
        float -> float for the driven signal, and returns what it returns. Each curve has its own
        type, so a loop written in visit is compiled (and vectorised) for each curve on its own.
        processSample is curve (x * preGain) * postGain * inversePreGain. */
    template <typename Visitor>
    auto visitCurve (Visitor&& visit) const noexcept
    {
        if (bypassed)
            return visit (IdentityCurve {});

        switch (type)
        {
            case 1:  return visit (HardCurve { threshold });
            case 2:  return visit (SoftCurve { shape, softNormaliser });
            case 3:  return visit (CubicCurve<3> {});
            case 4:  return visit (CubicCurve<4> {});
            case 5:  return visit (CubicCurve<5> {});
            case 6:  return visit (CubicCurve<6> {});
            default: return visit (IdentityCurve {});
        }
    }

    void processStereo (float* left, float* right, int numSamples) const noexcept;
    void processMono (float* samples, int numSamples) const noexcept;

    float getDriveDb() const noexcept         { return driveDb; }
    float getPreGain() const noexcept         { return preGain; }
    float getInversePreGain() const noexcept  { return inversePreGain; }
    float getPostGainDb() const noexcept      { return postGainDb; }
    float getPostGain() const noexcept        { return postGain; }
    int getType() const noexcept              { return type; }
    float getShape() const noexcept           { return shape; }
    float getThreshold() const noexcept       { return threshold; }

    /** A bypassed band keeps its drive and level but not its curve. */
    bool bypassed = false;

    /** The hard clip's fixed gains around the threshold: +18 dB in, -18 dB out. */
    static constexpr float kHardInputGain = 7.943282347242815f;
    static constexpr float kHardOutputGain = 0.12589254117941673f;

private:
    /** b where choice holds, else c; by masks, so that loops over it need no branches. */
    VORLITH_ALWAYS_INLINE static float select (bool choice, float b, float c) noexcept { return arctangentDetail::select (choice, b, c); }

    struct IdentityCurve
    {
        VORLITH_ALWAYS_INLINE float operator() (float x) const noexcept { return x; }
    };

    struct HardCurve
    {
        float threshold;

        VORLITH_ALWAYS_INLINE float operator() (float x) const noexcept
        {
            const float v = x * kHardInputGain;
            const float upper = select (threshold < v, threshold, v);     // std::min (v, threshold)
            const float lower = select (v < -threshold, -threshold, v);   // std::max (v, -threshold)
            return (select (v > 0.0f, upper, lower) / threshold) * kHardOutputGain;
        }
    };

    struct SoftCurve
    {
        float shape, normaliser;

        VORLITH_ALWAYS_INLINE float operator() (float x) const noexcept { return arctangent (x * shape) * normaliser; }
    };

    /** The largest float not above a value in [1, 2): comparing a float with it is the same as
        comparing it with the value in double precision. */
    static constexpr float floatAtOrBelow (double value) noexcept
    {
        return (double) (float) value > value ? (float) value - 0x1p-23f : (float) value;
    }

    /** x - x^3/k up to the curve's maximum at |x| = sqrt(k/3), whose value it keeps beyond. */
    template <int k>
    struct CubicCurve
    {
        static constexpr double knee = k == 3 ? 1.0 : (k == 4 ? 1.1547005383 : (k == 5 ? 1.2909944487 : 1.4142135623));
        static constexpr double ceiling = k == 3 ? 0.6666666667 : (k == 4 ? 0.7698003589 : (k == 5 ? 0.8606629658 : 0.9428090416));
        static_assert (knee >= 1.0 && knee < 2.0);

        VORLITH_ALWAYS_INLINE float operator() (float x) const noexcept
        {
            const float cubic = k == 4 ? x - x * x * x * 0.25f : x - x * x * x / (float) k;
            return select (std::abs (x) > floatAtOrBelow (knee), std::copysign ((float) ceiling, x), cubic);
        }
    };

    float driveDb = 0.0f, preGain = 1.0f, inversePreGain = 1.0f;
    float postGainDb = 0.0f, postGain = 1.0f;
    int type = 1;
    float shape = 0.0001f, softScale = 1.0f, softNormaliser = 1.0f;
    float threshold = 1.0f;
};

/** The gain that brings a -15 dBFS sine back to its level after the soft curve of this shape. */
float softCompensationGain (float shape) noexcept;

/** Linear gain of a level in dB; -120 dB or less is silence. */
float levelGainFromDb (float dB) noexcept;
