/*
 * Shows a parameter's choices as a row of buttons and leaves it to the parameter to decide which
 * one is lit. A click only sends the pill's value to the attachment; the change comes back through
 * the attachment's callback, which compares each choice with the new value. Changes made by the
 * host take the same way back.
 */
#include "ui/controls/ChoiceButtons.h"

#include "ui/controls/ApproximatelyEqual.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
namespace
{
    /** One pill of a ChoiceButtons row: lit while its value is the parameter's. */
    class ChoicePill : public juce::Button // a juce::Button is already a SettableTooltipClient
    {
    public:
        ChoicePill (const juce::String& label, juce::Colour accent, bool monospaced)
            : juce::Button (label),
              colour (accent),
              mono (monospaced)
        {
            setWantsKeyboardFocus (false);
        }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            const bool on = getToggleState();
            const float e = isEnabled() ? 1.0f : 0.5f;
            // The half-pixel inset centres the 1-pixel outline on whole pixels: a 40-pixel pill
            // strokes from 0.5 to 39.5 and so fills 0 to 40.
            const juce::Rectangle<float> body (0.5f, 0.5f, (float) std::max (getWidth() - 1, 0), (float) std::max (getHeight() - 1, 0));

            g.setColour (on ? colour : palette::controlFill);
            g.fillRoundedRectangle (body, 5.0f);

            g.setColour (on ? colour : (highlighted ? palette::outline : palette::controlOutline));
            g.drawRoundedRectangle (body, 5.0f, 1.0f);

            if (down && ! on)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
                g.fillRoundedRectangle (body, 5.0f);
            }

            g.setFont (mono ? monoFont (10.0f, false) : sansFont (11.0f, FontWeight::medium));
            g.setColour ((on ? palette::background : palette::controlText).withMultipliedAlpha (e));
            g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
        }

        juce::Colour colour;
        bool mono;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoicePill)
    };
}

ChoiceButtons::ChoiceButtons (juce::RangedAudioParameter& parameter, std::vector<Choice> choicesToOffer, juce::Colour colour,
                              bool mono, juce::String title)
    : choices (std::move (choicesToOffer)),
      attachment (parameter, [this] (float plainValue)
                  {
                      // Sending a notification here would run the pill's onClick and write the
                      // parameter again from its own callback.
                      for (size_t i = 0; i < pills.size(); ++i)
                          pills[i]->setToggleState (approximatelyEqual (choices[i].value, plainValue), juce::dontSendNotification);
                  })
{
    setTitle (title);
    setFocusContainerType (FocusContainerType::focusContainer);

    for (const auto& choice : choices)
    {
        auto pill = std::make_unique<ChoicePill> (choice.label, colour, mono);
        pill->setTitle (choice.title.isNotEmpty() ? choice.title : choice.label);

        const float value = choice.value;
        pill->onClick = [this, value] { attachment.setValueAsCompleteGesture (value); };

        addAndMakeVisible (*pill);
        pills.push_back (std::move (pill));
    }

    // Must follow the loop: the callback walks the pills, so with none built yet it would light
    // nothing.
    attachment.sendInitialUpdate();
}

ChoiceButtons::~ChoiceButtons() = default;

void ChoiceButtons::resized()
{
    const int n = (int) pills.size();
    if (n == 0)
        return;

    const float pillWidth = (float) (getWidth() - 4 * n + 4) / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const float left = (float) i * (pillWidth + 4.0f);
        const int x = juce::roundToInt (left);
        // The width is the distance between two rounded edges, so rounding never adds up along the
        // row. Three pills in 100 pixels are 30.67 wide each and become 31, 30 and 31, with gaps
        // of 4 and the last edge at 100.
        pills[(size_t) i]->setBounds (x, 0, juce::roundToInt (left + pillWidth) - x, getHeight());
    }
}
}
