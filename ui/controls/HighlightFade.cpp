/*
 * Mouse events set the targets, and a timer moves two linear amounts towards them. Each tick
 * measures the time really passed, moves both amounts and repaints the owner, or stops the timer
 * once neither changes. Controls read the blended result through emphasis when they paint. The
 * destructor still uses the owner, so the owner has to outlive this object.
 */
#include "ui/controls/HighlightFade.h"

#include "ui/look/Drawing.h"

namespace vl::ui
{
HighlightFade::HighlightFade (juce::Component& ownerToWatch)
    : owner (ownerToWatch)
{
    owner.addMouseListener (this, false);
}

HighlightFade::~HighlightFade()
{
    owner.removeMouseListener (this);
}

void HighlightFade::restart()
{
    // Mouse moves call this constantly; restarting each time would keep postponing the tick and
    // stall the fade.
    if (isTimerRunning())
        return;

    // Without a fresh start time the first tick would count the idle time since the last fade.
    lastTime = juce::Time::getMillisecondCounterHiRes();
    startTimer (16);
}

void HighlightFade::advance (double nowMs)
{
    // A stalled message loop advances the fade by at most 0.1 s.
    const float dt = (float) juce::jlimit (0.0, 0.1, (nowMs - lastTime) / 1000.0);
    lastTime = nowMs;

    // Moves linearly by the share of the full travel that dt covers: 16 ms of a 0.12 s rise adds
    // about 0.13.
    const auto step = [dt] (float amount, bool target, float riseSeconds, float fallSeconds)
    {
        return target ? std::min (1.0f, amount + dt / riseSeconds)
                      : std::max (0.0f, amount - dt / fallSeconds);
    };

    const float newHover = step (hoverAmount, hovered, 0.12f, 0.2f);
    const float newPress = step (pressAmount, pressed, 0.05f, 0.18f);

    // Exact comparison works because the clamps return exactly 0 or 1 at the ends.
    if (newHover == hoverAmount && newPress == pressAmount)
    {
        stopTimer();
        return;
    }

    hoverAmount = newHover;
    pressAmount = newPress;
    owner.repaint();
}

void HighlightFade::timerCallback()
{
    advance (juce::Time::getMillisecondCounterHiRes());
}

//==============================================================================
void HighlightFade::mouseMove (const juce::MouseEvent& e)
{
    if (! isOwnEvent (e))
        return;

    lastMousePosition = e.position;
    // Asked again on each move, so hover follows a change of enabled while the pointer is over the
    // owner.
    hovered = isEnabled();
    owner.repaint();
    restart();
}

void HighlightFade::mouseEnter (const juce::MouseEvent& e)
{
    if (! isOwnEvent (e))
        return;

    lastMousePosition = e.position;
    hovered = isEnabled();
    restart();
}

void HighlightFade::mouseExit (const juce::MouseEvent& e)
{
    if (! isOwnEvent (e))
        return;

    hovered = false;
    restart();
}

void HighlightFade::mouseDown (const juce::MouseEvent& e)
{
    if (! isOwnEvent (e))
        return;

    lastMousePosition = e.position;
    if (! isEnabled())
        return;

    pressed = true;
    // Jumps to full so that even a very short click shows. The repaint below is needed because
    // advance sees no change in an amount already at 1.
    pressAmount = 1.0f;
    owner.repaint();
    restart();
}

void HighlightFade::mouseUp (const juce::MouseEvent& e)
{
    if (! isOwnEvent (e))
        return;

    pressed = false;
    const auto p = e.getPosition();
    // A drag can end outside the owner, so the release position decides whether hover remains.
    hovered = isEnabled() && p.x >= 0 && p.y >= 0 && p.x < owner.getWidth() && p.y < owner.getHeight();
    restart();
}

float HighlightFade::emphasis() const
{
    // The maximum rather than the sum keeps a pressed and hovered control at 1.
    return std::max (0.55f * smoothStep (hoverAmount), smoothStep (pressAmount));
}
}
