/*
 * Carries levels and spectrum samples from the audio thread to a reader without locks; both push
 * methods return at once while enabled is false. The ring publishes a whole chunk through
 * writeIndex, and the latch holds the highest peak until it is taken.
 */
#include "dsp/DisplayFeeds.h"

#include <cmath>

float peakLevel (const float* samples, int n) noexcept
{
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float magnitude = std::abs (samples[i]);

        // A NaN compares false and leaves the running maximum as it was.
        if (magnitude > peak)
            peak = magnitude;
    }

    return std::isinf (peak) ? 0.0f : peak;
}

//==============================================================================
AnalyserRing::AnalyserRing() noexcept
{
    for (auto& s : samples)
        s.store (0.0f, std::memory_order_relaxed);
}

void AnalyserRing::push (const float* const* channels, int numChannels, int n) noexcept
{
    if (! enabled.load (std::memory_order_relaxed) || n <= 0)
        return;

    auto index = writeIndex.load (std::memory_order_relaxed);

    if (numChannels >= 2)
    {
        const float* left = channels[0];
        const float* right = channels[1];

        for (int i = 0; i < n; ++i)
            samples[(index++) & kMask].store ((left[i] + right[i]) * 0.5f, std::memory_order_relaxed);
    }
    else if (numChannels == 1)
    {
        const float* mono = channels[0];

        for (int i = 0; i < n; ++i)
            samples[(index++) & kMask].store (mono[i], std::memory_order_relaxed);
    }

    // Release order makes the chunk's relaxed sample stores visible to a reader that acquires this
    // index, so it must come last.
    writeIndex.store (index, std::memory_order_release);
}

bool AnalyserRing::readLatest (float* destination) noexcept
{
    const auto index = writeIndex.load (std::memory_order_acquire);

    if (index == readIndex)
        return false;

    readIndex = index;
    // Wrap-around is harmless here, as 2^32 is a multiple of the ring size. With 100 samples
    // written, first & kMask is 4196: the copy gets 3996 start-up zeros, then the 100 samples. The
    // writer must add more than 4096 further samples during the copy before it overwrites this
    // window.
    const auto first = index - (std::uint32_t) kReadLength;

    for (std::uint32_t i = 0; i < (std::uint32_t) kReadLength; ++i)
        destination[i] = samples[(first + i) & kMask].load (std::memory_order_relaxed);

    return true;
}

// Both sides move together, so readLatest reports nothing new until the next push.
void AnalyserRing::setPosition (std::uint32_t position) noexcept
{
    writeIndex.store (position, std::memory_order_release);
    readIndex = position;
}

//==============================================================================
void PeakLatch::push (const float* const* channels, int numChannels, int n) noexcept
{
    if (! enabled.load (std::memory_order_relaxed) || numChannels <= 0)
        return;

    const float left = peakLevel (channels[0], n);
    const float right = numChannels >= 2 ? peakLevel (channels[1], n) : left;

    raise (peakLeft, left);
    raise (peakRight, right);
}

void PeakLatch::raise (std::atomic<float>& stored, float peak) noexcept
{
    float current = stored.load (std::memory_order_relaxed);

    // On failure compare_exchange_weak reloads current, so the loop ends once the stored value is not lower.
    while (peak > current && ! stored.compare_exchange_weak (current, peak))
    {
    }
}
