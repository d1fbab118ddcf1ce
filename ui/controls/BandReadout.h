#pragma once

#include "ui/controls/CmdPassingTextEditor.h"
#include "ui/controls/ValueFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vl::ui
{
    /** One control as the band readout shows it. */
    struct ReadoutItem
    {
        /** The parameter the control edits, or nullptr for a control that only shows text. */
        juce::RangedAudioParameter* parameter = nullptr;
        /** The control's name; shown upper-cased. */
        juce::String label;
        /** Shows the value, gives the editor's starting text and reads typed text. */
        ValueFormat format;
        /** Shown instead of a value when there is no parameter. */
        juce::String text;

        /** Same control: same parameter, label and text. */
        bool isSameControl (const ReadoutItem& other) const
        {
            return parameter == other.parameter && label == other.label && text == other.text;
        }
    };

    /** The small value display of a band card: the name and value of the control last touched and,
        3 seconds after the last touch, a fade back to the idle face of two values side by side (the
        band's drive and level). A click opens a text editor for the shown value, or in the idle face
        for the half clicked. Values are drawn live from the parameters; its own 33 ms timer repaints,
        a steady face only when a value text it shows changed. */
    class BandReadout : public juce::Component,
                        public juce::SettableTooltipClient,
                        private juce::TextEditor::Listener,
                        public juce::Timer
    {
    public:
        BandReadout (ReadoutItem left, ReadoutItem right, juce::Colour bandColour);

        /** Closes an open editor without writing. */
        ~BandReadout() override;

        /** Shows a touched control at once, or only renews the touch time when it is already shown. */
        void showItem (const ReadoutItem& item);

        /** While not empty, replaces the value of the left idle item ("bypassed"). */
        void setIdleText (const juce::String& text);

        /** Opens the editor for the shown item, or in the idle face for idle item index (0 left,
            1 right); nothing when an editor is open or the item has no parameter. */
        void showEditor (int index);

        /** Closes the editor, writing its text to the item it was opened for when commit is set. */
        void hideEditor (bool commit);

        bool isEditing() const noexcept { return editor != nullptr; }
        CmdPassingTextEditor* getEditor() const noexcept { return editor.get(); }

        /** 0 while the touched item shows, 1 for the idle face, between while fading. */
        float getIdle() const noexcept { return idle; }
        const ReadoutItem& getShownItem() const noexcept { return shown; }
        const juce::String& getIdleText() const noexcept { return idleText; }

        /** Milliseconds of a steadily rising clock; JUCE's high-resolution counter unless replaced. */
        std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

        //==============================================================================
        void mouseDown (const juce::MouseEvent&) override;
        void resized() override;
        void paint (juce::Graphics&) override;
        /** One 33 ms step of the fade between the touched item and the idle face. */
        void timerCallback() override;

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        double nowSeconds() const { return clock() / 1000.0; }
        juce::Rectangle<int> editorBounds() const;
        /** The value texts the face draws now; empty while the editor is open. */
        juce::String shownValueTexts() const;
        void paintIdleItem (juce::Graphics&, const ReadoutItem&, const juce::String& valueOverride,
                            float x, float top, float half, float h, bool tall, float alpha) const;

        ReadoutItem idleItems[2];
        ReadoutItem shown;
        juce::Colour colour;
        juce::String idleText;
        double lastTouch = -1.0e9;
        float idle = 1.0f;
        /** The item the open editor writes to, fixed when it opened. */
        ReadoutItem editItem;
        std::unique_ptr<CmdPassingTextEditor> editor;
        int tick = 0;
        /** The value texts when the timer last repainted; a steady face repaints only when they change. */
        juce::String lastShownValueTexts;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandReadout)
    };
}
