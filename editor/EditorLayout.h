#pragma once

/** Sizes of the editor window: the content is laid out in a fixed design space and scaled as a whole. */
namespace editorLayout
{
    constexpr int designWidth = 1040;
    constexpr int designHeight = 632;
    constexpr int minimumWidth = 780;
    constexpr int minimumHeight = 474;
    constexpr int largestWidth = 1560;
    constexpr int screenMarginX = 16;
    constexpr int screenMarginY = 48;
    constexpr int editorTimerMs = 33;
    constexpr int tooltipDelayMs = 700;

    /** The window height for a width, at the design aspect ratio. */
    int heightForWidth (int width);
}
