/*
 * The switch keeps no on/off state of its own. A click or an activation key writes the parameter,
 * the attachment's callback asks for a repaint, and paint reads the parameter back, so a change
 * made by the host reaches the screen by the same path. The lit state picks the colours, while the
 * hover and press fade shifts only the outline.
 */
#include "ui/controls/FxSwitch.h"

#include "ui/controls/EditorKeys.h"
#include "ui/look/ColourShades.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"

namespace vl::ui
{
FxSwitch::FxSwitch (juce::RangedAudioParameter& parameterToSwitch, juce::String labelText, juce::Colour accent, juce::String title)
    : ParameterHandle (parameterToSwitch, title),
      label (labelText),
      colour (accent),
      attachment (parameterToSwitch, [this] (float) { repaint(); })
{
    attachment.sendInitialUpdate();
}

bool FxSwitch::isLit() const
{
    return parameter.getValue() >= 0.5f;
}

void FxSwitch::mouseDown (const juce::MouseEvent&)
{
    // JUCE delivers mouse events to disabled components too, so the check is needed here.
    if (isEnabled())
        toggleValue();
}

juce::MouseCursor FxSwitch::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

bool FxSwitch::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the key on to the parent component.
    if (! isPlainActivationKey (key))
        return false;

    toggleValue();
    return true;
}

void FxSwitch::paint (juce::Graphics& g)
{
    const bool lit = isLit();
    const float highlight = fade.emphasis();

    // The half-pixel inset puts the 1-pixel outline on whole pixels: at 60 wide the body runs from
    // 0.5 to 59.5 and its stroke covers 0 to 60.
    const float w = (float) std::max (getWidth() - 1, 0);
    const float h = (float) std::max (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    g.setColour (lit ? palette::controlFill.interpolatedWith (colour, 0.16f) : palette::controlFill);
    g.fillRoundedRectangle (body, 4.0f);

    const auto outlineBase = lit ? palette::controlFill.interpolatedWith (colour, 0.75f) : juce::Colour (0xff343a44);
    const auto outlineTarget = lit ? lightened (colour, 0.7692308f) : palette::textMuted;
    g.setColour (outlineBase.interpolatedWith (outlineTarget, highlight / 2.0f));
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    // Centres the 5-pixel lamp: at height 20, h is 19 and the lamp spans 7.5 to 12.5. The 9-pixel
    // glow starts 2 pixels earlier on both axes, which gives it the same centre.
    const float lampY = h / 2.0f + 0.5f - 2.5f;
    if (lit)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (2.5f, lampY - 2.0f, 9.0f, 9.0f);
        g.setColour (colour);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a414c));
    }
    g.fillEllipse (4.5f, lampY, 5.0f, 5.0f);

    g.setColour (lit ? colour : palette::textDim);
    g.setFont (sansFont (10.0f, FontWeight::semiBold).withExtraKerningFactor (0.02f));
    g.drawText (label, juce::Rectangle<float> (12.5f, 0.5f, std::max (w + 0.5f - 12.5f, 0.0f), h),
                juce::Justification::centredLeft, false);

    if (focusRing && hasKeyboardFocus (false))
    {
        g.setColour (palette::focus);
        g.drawRoundedRectangle (getLocalBounds().toFloat(), 4.5f, 1.0f);
    }
}
}
