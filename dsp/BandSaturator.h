#pragma once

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
