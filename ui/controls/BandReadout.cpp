/*
 * Shows either the last touched control or two idle values, chosen by one number: idle, 0 for the
 * touched face and 1 for the idle one. showItem sets it to 0 and renews lastTouch; the timer
 * raises it step by step once the hold time has passed, and paint derives the faces' opacity from
 * it. An open editor freezes the fade and hides both faces. hideEditor is the common way out of
 * editing, whether the text is written or dropped.
 */
#include "ui/controls/BandReadout.h"

#include "ui/controls/ParameterGesture.h"
#include "ui/controls/WindowFocus.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    constexpr double holdSeconds = 3.0;
    // Twelve timer steps of 33 ms, so the fade takes about 0.4 s.
    constexpr float fadeStep = 1.0f / 12.0f;

    juce::String valueTextOf (const ReadoutItem& item)
    {
        if (item.parameter == nullptr)
            return item.text;

        return item.format.toText ? item.format.toText (plainValueOf (*item.parameter)) : juce::String();
    }

    int nearest (float v) { return juce::roundToInt (v); }
}

// idleItems is declared before shown and so is filled first; shown copies from it because left has
// already been moved from.
BandReadout::BandReadout (ReadoutItem left, ReadoutItem right, juce::Colour bandColour)
    : idleItems { std::move (left), std::move (right) },
      shown (idleItems[0]),
      colour (bandColour)
{
    setTitle ("Readout");
    setDescription ("The control last touched; click to type its value. When idle: Drive and Level (click to type).");
    setWantsKeyboardFocus (false);
    startTimer (33);
}

BandReadout::~BandReadout()
{
    stopTimer();

    // The editor is destroyed only after this body, with the members. Detaching first keeps a late
    // focus loss from calling back into hideEditor.
    if (editor != nullptr)
        editor->removeListener (this);
}

//==============================================================================
void BandReadout::showItem (const ReadoutItem& item)
{
    // Renewed before the early return, so repeated touches of the same control keep extending the
    // hold.
    lastTouch = nowSeconds();

    // The same control touched again in mid-fade does not return here, so it goes back to full
    // strength.
    if (item.isSameControl (shown) && idle == 0.0f)
        return;

    shown = item;
    idle = 0.0f;
    repaint();
}

void BandReadout::setIdleText (const juce::String& text)
{
    if (text == idleText)
        return;

    idleText = text;
    repaint();
}

void BandReadout::showEditor (int index)
{
    if (editor != nullptr)
        return;

    index = juce::jlimit (0, 1, index);
    // The index counts only once the fade has finished; until then the touched item is the one
    // edited.
    const auto& target = idle >= 1.0f ? idleItems[index] : shown;
    if (target.parameter == nullptr)
        return;

    // The card replaces the shown item while the pointer moves; what was typed belongs to the
    // control the editor was opened for.
    editItem = target;

    editor = makeCmdPassingTextEditor();
    editor->setFont (monoFont (10.5f));
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, palette::controlFill);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, palette::textBright);
    editor->setText (editItem.format.toEditText ? editItem.format.toEditText (plainValueOf (*editItem.parameter)) : juce::String(), false);
    editor->selectAll();
    editor->addListener (this);

    editor->setBounds (editorBounds());
    addAndMakeVisible (*editor);

    grabKeyboardFocusAndKeep (*editor);

    lastTouch = nowSeconds();
    repaint();
}

void BandReadout::hideEditor (bool commit)
{
    if (editor == nullptr)
        return;

    // Emptying the member first makes a nested call, such as one from a focus loss while the
    // editor is being removed, return at the null check above.
    auto closing = std::move (editor);
    closing->removeListener (this);

    if (commit && editItem.parameter != nullptr && editItem.format.fromText)
    {
        // Text the format cannot read gives no value, and the parameter stays as it was.
        if (const auto typed = editItem.format.fromText (closing->getText()))
        {
            auto& parameter = *editItem.parameter;
            const auto& range = parameter.getNormalisableRange();
            // Typed values are limited to the parameter's range: with a range of -24 to 24, typing
            // 40 writes 24.
            writeAsOneGesture (parameter, juce::jlimit (range.start, range.end, *typed));
            repaint();
        }
    }

    removeChildComponent (closing.get());

    // Closing counts as a touch of the control typed into, so that is the one shown for the next
    // 3 s, not whichever control the face showed before.
    shown = std::move (editItem);
    // Moving from the item leaves its raw parameter pointer in place, so it is cleared here.
    editItem = {};
    lastTouch = nowSeconds();
    repaint();
}

// The lower limit of 0 keeps the size from going negative while the readout is smaller than its
// margins.
juce::Rectangle<int> BandReadout::editorBounds() const
{
    return { 3, 4, juce::jmax (getWidth() - 6, 0), juce::jmax (getHeight() - 8, 0) };
}

//==============================================================================
void BandReadout::mouseDown (const juce::MouseEvent& e)
{
    const bool rightHalf = e.position.x >= (float) getWidth() / 2.0f;
    showEditor (idle >= 1.0f && rightHalf ? 1 : 0);
}

void BandReadout::resized()
{
    if (editor != nullptr)
        editor->setBounds (editorBounds());
}

void BandReadout::timerCallback()
{
    ++tick;
    // lastTouch starts far in the past, so a new readout stays on the idle face until something is
    // touched.
    const float target = nowSeconds() - lastTouch >= holdSeconds ? 1.0f : 0.0f;

    if (editor != nullptr || idle == target)
    {
        // Live values still refresh about every 100 ms, but a face whose texts stayed the same is
        // not drawn again: an idle editor repaints nothing.
        if (tick % 3 == 0)
        {
            auto texts = shownValueTexts();

            if (texts != lastShownValueTexts)
            {
                lastShownValueTexts = std::move (texts);
                repaint();
            }
        }

        return;
    }

    if (target > idle)
    {
        idle += fadeStep;
        // Adding 1/12 twelve times may not give exactly 1. Snapping makes the idle == target test
        // above succeed, which ends the repainting on each tick.
        if (idle > 0.999f)
            idle = 1.0f;
    }
    else
    {
        // Reached when an editor opened from the idle face closes: hideEditor renews lastTouch but
        // leaves idle at 1. The touched face then returns at once, without a fade.
        idle = 0.0f;
    }

    lastShownValueTexts = shownValueTexts();
    repaint();
}

// Uses the same idle limits as paint, so the timer compares the texts really drawn; the two must
// change together.
juce::String BandReadout::shownValueTexts() const
{
    if (editor != nullptr)
        return {};

    juce::String texts;

    if (idle < 0.5f)
        texts << valueTextOf (shown);

    if (idle > 0.5f)
        texts << '\n' << (idleText.isNotEmpty() ? idleText : valueTextOf (idleItems[0])) << '\n' << valueTextOf (idleItems[1]);

    return texts;
}

//==============================================================================
void BandReadout::paint (juce::Graphics& g)
{
    // One pixel less than the component, with a half-pixel offset, puts the 1 px outline on pixel
    // centres and inside the bounds.
    const float w = (float) juce::jmax (getWidth() - 1, 0);
    const float h = (float) juce::jmax (getHeight() - 1, 0);
    const bool tall = h >= 34.0f;
    const float top = (tall ? 4.0f : 2.0f) + 0.5f;
    const auto box = juce::Rectangle<float> (0.5f, 0.5f, w, h);

    g.setColour (palette::controlFill);
    g.fillRoundedRectangle (box, 4.5f);
    // The outline goes from 85 % band colour on the touched face to the plain track colour on the
    // idle face.
    g.setColour (palette::track.interpolatedWith (colour, (1.0f - idle) * 0.85f));
    g.drawRoundedRectangle (box, 4.5f, 1.0f);

    if (editor != nullptr)
        return;

    const float labelHeight = juce::jmax ((tall ? 0.3f : 0.42f) * h, 0.0f);

    if (idle < 0.5f && (shown.parameter != nullptr || shown.text.isNotEmpty()))
    {
        // The touched face is gone by idle 0.5, where the idle face starts to appear, so the two
        // never overlap: at 0.25 this one has half its opacity, at 0.75 the other has.
        const float alpha = 1.0f - 2.0f * idle;

        g.setColour (colour.withMultipliedAlpha (alpha));
        g.setFont (sansFont (tall ? 10.5f : 10.0f, FontWeight::semiBold).withExtraKerningFactor (0.04f));
        g.drawText (shown.label.toUpperCase(), juce::Rectangle<float> (0.5f, top, w, labelHeight), juce::Justification::centred, false);

        g.setColour (palette::textBright.withMultipliedAlpha (alpha));
        g.setFont (monoFont (tall ? 12.5f : 10.5f, true));
        // The value takes the part below 0.4 of the height: at h = 39 it starts at y = 16 and is
        // 20 high. Long text is squeezed to no less than 80 % of its width on a single line.
        g.drawFittedText (valueTextOf (shown),
                          4, nearest (0.4f * h + 0.5f), nearest (juce::jmax (w - 6.0f, 0.0f)),
                          nearest (juce::jmax (h - 0.4f * h - (tall ? 3.0f : 0.0f), 0.0f)),
                          juce::Justification::centred, 1, 0.8f);
    }

    if (idle > 0.5f)
    {
        const float alpha = 2.0f * idle - 1.0f;
        const float half = w / 2.0f;
        paintIdleItem (g, idleItems[0], idleText, 0.5f, top, half, h, tall, alpha);
        paintIdleItem (g, idleItems[1], {}, half + 0.5f, top, half, h, tall, alpha);
    }
}

void BandReadout::paintIdleItem (juce::Graphics& g, const ReadoutItem& item, const juce::String& valueOverride,
                                 float x, float top, float half, float h, bool tall, float alpha) const
{
    g.setColour (palette::textDim.withMultipliedAlpha (alpha));
    g.setFont (sansFont (10.0f, FontWeight::semiBold).withExtraKerningFactor (0.04f));
    g.drawText (item.label.toUpperCase(), juce::Rectangle<float> (x, top, half, juce::jmax ((tall ? 0.3f : 0.42f) * h, 0.0f)),
                juce::Justification::centred, false);

    // The idle face is too narrow for the unit.
    auto value = valueOverride.isNotEmpty() ? valueOverride : valueTextOf (item);
    // Turns "-6.0 dB" into "-6.0"; an override text is drawn unchanged.
    if (valueOverride.isEmpty() && value.contains (" dB"))
        value = value.upToFirstOccurrenceOf (" dB", false, false);

    g.setColour (juce::Colour (0xff8f99a8).withMultipliedAlpha (alpha));
    g.setFont (monoFont (tall ? 11.5f : 10.5f));
    g.drawFittedText (value, nearest (x), nearest (top + 0.4f * h), nearest (half), nearest (juce::jmax (0.6f * h - 2.0f, 0.0f)),
                      juce::Justification::centred, 1, 0.7f);
}

//==============================================================================
void BandReadout::textEditorReturnKeyPressed (juce::TextEditor&) { hideEditor (true); }
void BandReadout::textEditorEscapeKeyPressed (juce::TextEditor&) { hideEditor (false); }
// Losing focus writes the text as Return does, but only when the editor reports the loss as final.
void BandReadout::textEditorFocusLost (juce::TextEditor&)        { if (editor != nullptr && editor->lostFocusForGood()) hideEditor (true); }
}
