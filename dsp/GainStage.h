#pragma once

/**
    A master gain in dB with an optional limiter at full scale.

    The input stage only multiplies. The output stage multiplies, limits to [-1, 1] when the limiter
    is on, and records whether any sample of the chunk exceeded full scale (limited or not); the
    processor reads that flag after each chunk for the clip indicator.
*/
class GainStage
{
public:
    /** Sets the gain; no silence floor, so very low values stay tiny but non-zero. */
    void setGainDb (float newGainDb) noexcept;

    void setLimiterOn (bool shouldLimit) noexcept { limiterOn = shouldLimit; }

    float getGainDb() const noexcept  { return gainDb; }
    float getGain() const noexcept    { return gain; }
    bool isLimiterOn() const noexcept { return limiterOn; }

    /** True when the last output call of the chunk found a sample above full scale. */
    bool hasClipped() const noexcept  { return clipped; }

    /** Multiplies every sample by the gain; never limits. */
    void processInput (float* const* channels, int numChannels, int n) const noexcept;

    /** y = x * gain, then the limiter; sets the clip flag for this chunk. */
    void processOutput (float* const* channels, int numChannels, int n) noexcept;

    /** The dry/wet blend: y = (wet * gain - dry) * mix[i] + dry, then the limiter; sets the clip flag.
        The gain applies to the wet signal only. Writes into wet. */
    void processBlend (float* const* wet, const float* const* dry, const float* mix,
                       int numChannels, int n) noexcept;

private:
    float limit (float* samples, int n) const noexcept;

    float gainDb = 0.0f;
    float gain = 1.0f;
    bool limiterOn = true;
    bool clipped = false;
};
