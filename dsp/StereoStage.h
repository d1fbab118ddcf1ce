#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** The stereo image of the four wet bands: width, spread and source mono below, and the matching
    phase treatment of the dry path so that bands, dry signal and spread stay aligned.

    The spread is a quadrature copy of a band's mono signal (or of its spread feed), high-passed at
    "Mono Below", added to the left and subtracted from the right. In standard quality it comes from
    two IIR all-pass chains 90 degrees apart (no latency); in high quality from a linear-phase FIR
    Hilbert transformer, and then every path is delayed by hqLength samples.

    All filtering and state is in double precision. The high-quality switch and length are read
    by the latency computation on the message thread too, so they are atomics.
*/
class StereoStage
{
public:
    StereoStage();

    /** Redesigns, resizes and resets for a new rate; equal rates and rates <= 0 are ignored. */
    void setSampleRate (double rate);

    void setBandWidth (float value, int band) noexcept;
    void setBandSpread (float value, int band) noexcept;
    void setMonoBelow (float value) noexcept;
    void setSourceMonoBelow (float value) noexcept;

    /** Switches the FIR spread and the matching delay; a change resets the stage. */
    void setHighQuality (bool shouldBeOn) noexcept;

    /** Stereo chunks: the four two-channel bands in place. spreadFeeds may be null, and so may
        each of its four entries; a band without a feed spreads its own mid signal. */
    void processBands (juce::AudioBuffer<float>* bands, int numSamples, const float* const* spreadFeeds) noexcept;

    /** The dry path of a stereo chunk; always after processBands of the same chunk. */
    void processDryStereo (float* left, float* right, int numSamples) noexcept;

    /** Mono chunks: only the high-quality delay. */
    void delayMono (float* samples, int numSamples) noexcept;
    void delayDryMono (float* samples, int numSamples) noexcept;

    void resetDryPath() noexcept;
    void reset() noexcept;

    bool isHighQuality() const noexcept       { return highQuality.load (std::memory_order_relaxed); }
    int getHqLength() const noexcept          { return hqLength.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept     { return sampleRate; }
    float getMonoBelowHz() const noexcept     { return monoBelowHz; }
    float getSourceMonoBelowHz() const noexcept { return sourceMonoBelowHz; }
    float getSpreadTarget (int band) const noexcept { return spreadTarget[(size_t) clampBand (band)]; }
    float getWidth (int band) const noexcept  { return width[(size_t) clampBand (band)]; }

    /** High-quality delay for a rate: 5 ms rounded half away from zero, at least 8 samples. */
    static int hqLengthFor (double rate) noexcept;

    struct Coefficients { double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0; };
    struct SectionState { double s1 = 0.0, s2 = 0.0; };

    /** Four second-order all-pass sections in z^-2, with an optional one-sample output delay. */
    struct HilbertBranch
    {
        double x1[4] {}, x2[4] {}, y1[4] {}, y2[4] {}, stored = 0.0;

        double process (double x, const double (&a)[4], bool delayed) noexcept;
        void clear() noexcept { *this = {}; }
    };

    /** A ring of doubles whose size is a power of two. Every sample is stored twice, one ring
        length apart, so the whole history up to the ring's size reads as one contiguous run. */
    class DelayLine
    {
    public:
        void setMaximumSize (int size);
        void clear() noexcept;

        /** Advances the write index, then stores x there. */
        void write (double x) noexcept
        {
            writeIndex = (writeIndex + 1) & mask;
            samples[(size_t) writeIndex] = samples[(size_t) (writeIndex + mask + 1)] = x;
        }

        /** The sample written delay samples ago (0 is the newest), for delay up to the size. */
        double read (int delay) const noexcept   { return newest()[-delay]; }

        /** The newest sample; older ones lie before it, up to the size back. */
        const double* newest() const noexcept    { return samples.data() + writeIndex + mask + 1; }

        int getSize() const noexcept             { return mask + 1; }

    private:
        std::vector<double> samples;
        int mask = 0;
        int writeIndex = 0;
    };

    static constexpr double hilbertA[4] { 0.47940086558884, 0.8762184935393101, 0.9765975895081993, 0.9974992559355491 };
    static constexpr double hilbertB[4] { 0.16175849836770106, 0.7330289323414905, 0.9453497003291133, 0.9905991566845292 };

private:
    static int clampBand (int band) noexcept { return band < 0 ? 0 : (band > 3 ? 3 : band); }

    void updateMonoBelowFilters() noexcept;
    void prepare();
    void clearBandFilterStates (size_t band) noexcept;
    double hilbertFirOutput (const double* centre) const noexcept;
    void hilbertFirBlock (const double* firstCentre, double* out, int numOutputs) const noexcept;

    /** The spread FIR runs over this many samples at once, whose feed is written ahead. */
    static constexpr int kFirBlock = 64;

    double sampleRate = 44100.0;
    std::array<float, 4> spreadTarget {};
    std::array<double, 4> spreadCurrent {};
    std::array<float, 4> width { 1.0f, 1.0f, 1.0f, 1.0f };
    float monoBelowHz = 120.0f;
    float sourceMonoBelowHz = 0.0f;
    std::atomic<bool> highQuality { false };

    std::array<Coefficients, 2> sourceMonoBelowSections;
    Coefficients monoBelowHighPass, monoBelowAllPass;

    struct BandState
    {
        HilbertBranch spreadBranch;                  // second chain, the spread
        std::array<HilbertBranch, 2> directBranches; // first chain, left and right
        std::array<SectionState, 2> spreadHighPass;
        std::array<SectionState, 2> allPass;         // per channel
        std::array<SectionState, 2> source;
    };

    std::array<BandState, 4> bandStates;

    std::atomic<int> hqLength { 220 };
    std::vector<double> hilbertFir;
    std::array<DelayLine, 4> leftDelay, rightDelay, spreadFeedDelay;
    DelayLine monoDelay;
    double activity = 0.0;

    std::array<HilbertBranch, 2> dryBranches;
    std::array<SectionState, 2> dryAllPass;
    DelayLine dryLeftDelay, dryRightDelay, dryMonoDelay;
    double dryActivity = 0.0;
    double dryActivityTarget = 0.0;
    bool dryIdle = true;

    JUCE_DECLARE_NON_COPYABLE (StereoStage)
};
