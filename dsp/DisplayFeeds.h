#pragma once

#include <array>
#include <atomic>
#include <cstdint>

//==============================================================================
/** The largest |x| of n samples, skipping NaN samples; 0 when the result is infinite. */
float peakLevel (const float* samples, int n) noexcept;

//==============================================================================
/**
    One spectrum tap: a ring of 8192 samples written by the audio thread and read by the display
    without a lock.

    The writer pushes the chunk's single channel, or the mean of left and right, and publishes its
    position once per chunk with release order. The reader copies the 4096 samples before the last
    published position. The position is an unsigned counter, so it wraps without overflow.
*/
class AnalyserRing
{
public:
    static constexpr int kSize = 8192;
    static constexpr int kReadLength = 4096;
    static constexpr std::uint32_t kMask = (std::uint32_t) kSize - 1;

    AnalyserRing() noexcept;

    /** Switched on by the interface while it shows the spectrum. */
    std::atomic<bool> enabled { false };

    /** Audio thread: appends n samples of one channel, or the mean of two. Nothing when disabled. */
    void push (const float* const* channels, int numChannels, int n) noexcept;

    /** Reader: copies the kReadLength samples before the writer's position into destination,
        oldest first, and returns true; returns false when nothing was written since the last call. */
    bool readLatest (float* destination) noexcept;

    /** The number of samples written so far, modulo 2^32. */
    std::uint32_t getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }

    /** Moves the writer and reader to a position; for a ring that continues an earlier count. */
    void setPosition (std::uint32_t position) noexcept;

private:
    std::array<std::atomic<float>, kSize> samples;
    std::atomic<std::uint32_t> writeIndex { 0 };
    std::uint32_t readIndex = 0;
};

//==============================================================================
/**
    One peak feed for a level meter: the largest |sample| per channel since the reader last took it.
    The writer only raises the values (compare-exchange), the reader takes them with an exchange,
    so no peak is lost between a read and the next write.
*/
class PeakLatch
{
public:
    /** Switched on by the interface while the meters exist. */
    std::atomic<bool> enabled { false };

    /** Audio thread: raises the stored peaks to the chunk's peaks. Nothing when disabled.
        A mono chunk feeds both sides with its one channel. */
    void push (const float* const* channels, int numChannels, int n) noexcept;

    /** Reader: returns the left (or right) peak and sets it back to 0. */
    float takeLeft() noexcept  { return peakLeft.exchange (0.0f); }
    float takeRight() noexcept { return peakRight.exchange (0.0f); }

private:
    static void raise (std::atomic<float>& stored, float peak) noexcept;

    std::atomic<float> peakLeft { 0.0f };
    std::atomic<float> peakRight { 0.0f };
};
