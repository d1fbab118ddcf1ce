/*
 * Shows a frequency as text that can be dragged, stepped with keys or typed over. A press only
 * notes the value; moving far enough turns it into a drag with one gesture, and a release without
 * that opens a text editor instead. A non-null editor means typing is under way: the paint code
 * then leaves the text out, and every way of closing goes through hideEditor, which either commits
 * or drops what was typed. The time of the press that opened the editor is kept so that a
 * double-click can still reset the value.
 */
#include "ui/controls/FreqField.h"

#include "ui/controls/EditorKeys.h"
#include "ui/controls/ValueFormat.h"
#include "ui/controls/WindowFocus.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

#include <cmath>

namespace vl::ui
{
namespace
{
    constexpr float dragThreshold = 3.0f;

    // The text the editor starts with: 440 Hz gives "440" and 2500 Hz gives "2.50k". The test
    // comes before the rounding, so 999.6 Hz gives "1000" without a k.
    juce::String editTextFor (float hz)
    {
        if (hz < 1000.0f)
            return juce::String (juce::roundToInt (hz));

        return juce::String (hz / 1000.0f, 2) + "k";
    }

    // Shared by painting and getIdealWidth, so the width measured is that of the text as drawn.
    juce::Font textFont() { return monoFont (10.0f, true); }
}

FreqField::FreqField (juce::RangedAudioParameter& parameterToEdit, const juce::String& title, int textJustification)
    : ParameterHandle (parameterToEdit, title),
      justification (textJustification),
      attachment (parameterToEdit, [this] (float) { repaint(); })
{
    attachment.sendInitialUpdate();
}

FreqField::~FreqField()
{
    // A host may close the editor mid-drag or mid-typing: the handle ends the drag's gesture, and
    // an open editor is let go unheard, so its focus loss on the way out writes nothing.
    if (editor != nullptr)
    {
        editor->removeListener (this);
        editor->removeMouseListener (&editorDoubleClick);
    }
}

//==============================================================================
void FreqField::showEditor()
{
    openEditor ({});
}

void FreqField::openEditor (juce::Time openingPress)
{
    // A second request leaves the open editor and the text typed so far alone.
    if (editor != nullptr)
        return;

    // A null time means that no press opened the editor, as from the keyboard; editorDoubleClicked
    // then never resets.
    editorOpeningPress = openingPress;

    editor = makeCmdPassingTextEditor();
    editor->setFont (monoFont (10.0f));
    editor->setJustification (juce::Justification (justification));
    editor->setIndents (2, 0);
    editor->setColour (juce::TextEditor::backgroundColourId, palette::controlFill);
    editor->setColour (juce::TextEditor::outlineColourId, palette::accent.withAlpha ((juce::uint8) 0x99));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    editor->setColour (juce::TextEditor::textColourId, palette::textBright);
    editor->setText (editTextFor (getValue()), false);
    editor->selectAll();
    editor->addListener (this);
    // The first click opens the editor on its release, so the second press of a double-click lands
    // on the editor and not on the field. This listener lets the field hear of it.
    editor->addMouseListener (&editorDoubleClick, false);

    editor->setBounds (getLocalBounds());
    addAndMakeVisible (*editor);

    // JUCE gives the keyboard only to a component that is showing, so this comes after the editor
    // has been added and made visible.
    grabKeyboardFocusAndKeep (*editor);

    repaint();
}

void FreqField::hideEditor (bool commit)
{
    if (editor == nullptr)
        return;

    // Emptying the member and removing the listener come first: writing the value or removing the
    // child may set off further callbacks, and these must find no open editor to commit again. The
    // local pointer keeps the editor alive until the end.
    auto closing = std::move (editor);
    closing->removeListener (this);
    closing->removeMouseListener (&editorDoubleClick);

    if (commit)
        if (const auto typed = parseFrequencyText (closing->getText()))
            setValue (*typed);

    removeChildComponent (closing.get());
    repaint();
}

void FreqField::editorDoubleClicked (const juce::MouseEvent& e)
{
    // Only the double-click whose first press opened the editor resets; a double-click made
    // while typing selects a word as usual.
    if (editorOpeningPress == juce::Time() || e.getNumberOfClicks() < 2)
        return;

    // The click count alone cannot tell the two cases apart. With a limit of 400 ms, a second
    // press 250 ms after the opening one resets, while a double-click two seconds later is left to
    // the editor.
    if ((e.mouseDownTime - editorOpeningPress).inMilliseconds() > juce::MouseEvent::getDoubleClickTimeout())
        return;

    // Closes without committing, so the old text cannot be written over the default.
    hideEditor (false);
    resetToDefault();
}

int FreqField::getIdealWidth() const
{
    const float marks = (leftMark.getAlpha() != 0 ? 6.0f : 0.0f) + (rightMark.getAlpha() != 0 ? 6.0f : 0.0f);
    // Leaves 12 pixels around the text and 6 for each visible mark, which must agree with the tag
    // layout in paint: that takes 11 from the full width and so keeps one pixel spare.
    return juce::roundToInt (textFont().getStringWidthFloat (formatFrequency (getValue())) + 12.0f + marks);
}

//==============================================================================
void FreqField::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = getValue();
    dragging = false;
}

void FreqField::mouseDrag (const juce::MouseEvent& e)
{
    // The event gives the press in the field's coordinates of now: a tag laid out again as its
    // text widens moves under the held pointer, and only the pointer's own travel may count.
    const float dx = e.position.x - e.mouseDownPosition.x;
    const float dy = e.position.y - e.mouseDownPosition.y;

    if (! dragging)
    {
        // No gesture opens below the threshold, so a plain click leaves none behind in the host.
        if (std::sqrt (dx * dx + dy * dy) < dragThreshold)
            return;

        dragging = true;
        beginGesture();
    }

    const float pixelsPerOctave = e.mods.isShiftDown() ? 400.0f : 80.0f;
    // Right and up both raise the frequency, by equal ratios for equal travel. From 1000 Hz, 80
    // pixels to the right give 2000 Hz, and 80 more upwards 4000 Hz; with Shift an octave takes
    // 400 pixels.
    setValue (dragStartValue * std::pow (2.0f, (dx - dy) / pixelsPerOctave));
}

void FreqField::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        openEditor (e.mouseDownTime);
        return;
    }

    dragging = false;
    endGesture();
}

void FreqField::mouseDoubleClick (const juce::MouseEvent&)
{
    // The second release comes before this call and may just have opened an editor, so that is
    // dropped first.
    hideEditor (false);
    resetToDefault();
}

juce::MouseCursor FreqField::getMouseCursor()
{
    return juce::MouseCursor::LeftRightResizeCursor;
}

bool FreqField::keyPressed (const juce::KeyPress& key)
{
    if (isEditorShortcut (key))
        return false;

    const auto mods = key.getModifiers();
    if (key.isKeyCode (juce::KeyPress::returnKey) && ! mods.isShiftDown() && ! mods.isAltDown())
    {
        showEditor();
        return true;
    }

    return stepLogarithmically (key);
}

void FreqField::resized()
{
    // The field may be laid out again while typing, and the editor has to keep covering it.
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

//==============================================================================
void FreqField::paint (juce::Graphics& g)
{
    const float w = (float) juce::jmax (getWidth() - 1, 0);
    const float h = (float) juce::jmax (getHeight() - 1, 0);
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, w, h);
    const float highlight = fade.emphasis();
    const bool focused = hasKeyboardFocus (false) && focusRing;
    const auto text = formatFrequency (getValue());

    if (tagStyle)
    {
        g.setColour (palette::controlFill);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (juce::Colour (0xff3a424e).interpolatedWith (palette::accent, juce::jmax (focused ? 1.0f : 0.0f, highlight)));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);

        if (editor != nullptr)
            return;

        float x = 5.5f;
        float a = juce::jmax (w - 10.0f, 0.0f);
        const float markTop = (h - 8.0f) / 2.0f + 0.5f;

        if (leftMark.getAlpha() != 0)
        {
            // A mark takes 6 pixels from the text, 2 for the bar and 4 for the gap, or whatever is
            // left in a very narrow tag.
            const float t = juce::jmin (a, 6.0f);
            a -= t;
            g.setColour (leftMark);
            g.fillRoundedRectangle (5.5f, markTop, 2.0f, 8.0f, 1.0f);
            x = 5.5f + t;
        }

        if (rightMark.getAlpha() != 0)
        {
            const float v = juce::jmin (a, 6.0f);
            const float textEnd = x + a - v;
            // Mirrors the left mark. In a tag 60 pixels wide with only this mark, the text area
            // ends at 48.5 and the bar runs from 52.5 to 54.5, 5 pixels inside the outline as on
            // the left.
            const float markX = textEnd + 4.0f + (juce::jmax (v - 4.0f, 0.0f) - 2.0f) / 2.0f;
            g.setColour (rightMark);
            g.fillRoundedRectangle (markX, markTop, 2.0f, 8.0f, 1.0f);
            a -= v;
        }

        g.setColour (palette::text.interpolatedWith (palette::textBright, highlight));
        g.setFont (textFont());
        g.drawText (text, juce::Rectangle<float> (x, 0.5f, a, h), juce::Justification::centred, false);
        return;
    }

    if (highlight > 0.0f || focused)
    {
        g.setColour (palette::accent.withAlpha (juce::jmax (focused ? 0.6f : 0.0f, 0.25f * highlight)));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    if (editor != nullptr)
        return;

    g.setColour (palette::textMuted.interpolatedWith (palette::textBright, highlight));
    g.setFont (textFont());
    // Text too wide for the field is squeezed to no less than 80 percent of its width, on a single
    // line.
    g.drawFittedText (text, 3, 0, juce::jmax (getWidth() - 6, 0), juce::jmax (getHeight(), 0),
                      juce::Justification (justification), 1, 0.8f);
}

//==============================================================================
void FreqField::textEditorReturnKeyPressed (juce::TextEditor&) { hideEditor (true); }
void FreqField::textEditorEscapeKeyPressed (juce::TextEditor&) { hideEditor (false); }
// Leaving the editor commits like Return, but only once the keys are not coming back; a passing
// focus loss leaves the typing open.
void FreqField::textEditorFocusLost (juce::TextEditor&)        { if (editor != nullptr && editor->lostFocusForGood()) hideEditor (true); }
}
