// The save dialog's window inside the window that shows the editor: centred on it, drawn at the scale
// the content inside is drawn at, and wholly inside, also where the window is too small for that scale
// or changes size while the dialog is open. Positions are read from the dialog's own window, in the
// pixels of the window that holds it, as the windowing system places it.

#include "PeerDriver.h"
#include "editor/InEditorAlertWindow.h"

#include <gtest/gtest.h>

namespace
{
    /** A window holding content of the editor's design size, drawn at a scale. */
    struct ScaledWindow : juce::Component
    {
        ScaledWindow (juce::Rectangle<int> area, float contentScale)
        {
            content.setBounds (0, 0, 1040, 632);
            content.setTransform (juce::AffineTransform::scale (contentScale));
            addAndMakeVisible (content);
            setBounds (area);
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        juce::Component content;
    };

    std::unique_ptr<InEditorAlertWindow> openDialogIn (ScaledWindow& window)
    {
        auto dialog = std::make_unique<InEditorAlertWindow> ("Save preset", "Save the current settings as a user preset.", &window.content);
        dialog->addTextEditor ("name", "Basic", "Name:", false);
        dialog->addButton ("Save", 1);
        dialog->addButton ("Cancel", 0);
        return dialog;
    }

    void expectCentredInside (juce::Component& dialog, juce::Component& window)
    {
        ASSERT_NE (dialog.getPeer(), nullptr);
        const auto inWindow = dialog.getPeer()->getBounds();
        const auto windowArea = window.getLocalBounds();
        EXPECT_NEAR (inWindow.getCentreX(), windowArea.getCentreX(), 2) << inWindow.toString();
        EXPECT_NEAR (inWindow.getCentreY(), windowArea.getCentreY(), 2) << inWindow.toString();
        EXPECT_TRUE (windowArea.contains (inWindow)) << inWindow.toString() << " in " << windowArea.toString();
    }
}

TEST (InEditorAlertWindow, OpensCentredInItsWindowAtTheContentsScaleAndWhollyInsideIt)
{
    const struct { const char* what; int width, height; float contentScale; } cases[] {
        { "content at 1.25", 1300, 790, 1.25f },
        { "content at 0.75", 780, 474, 0.75f },
        { "content at 2.5", 2600, 1580, 2.5f },
        // 350 x 200 at 2 would not fit: it is drawn smaller, 8 px clear of the window's edges.
        { "window too small for the content's scale", 500, 300, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScaledWindow window ({ 40, 40, c.width, c.height }, c.contentScale);
        auto dialog = openDialogIn (window);
        const auto designSize = dialog->getLocalBounds();

        dialog->moveIntoWindowOf (window.content);
        dialog->setVisible (true);
        testing_support::pumpMessages (50);

        ASSERT_TRUE (dialog->isOnDesktop());
        expectCentredInside (*dialog, window);

        const auto inWindow = dialog->getPeer()->getBounds();
        const auto expectedScale = juce::jmin (c.contentScale, (float) (c.width - 16) / (float) designSize.getWidth(),
                                               (float) (c.height - 16) / (float) designSize.getHeight());
        EXPECT_NEAR (inWindow.getWidth(), (float) designSize.getWidth() * expectedScale, 1.5f);
        EXPECT_NEAR (inWindow.getHeight(), (float) designSize.getHeight() * expectedScale, 1.5f);
    }
}

TEST (InEditorAlertWindow, FollowsItsWindowWhenItChangesSizeWhileOpen)
{
    // As a host resizes the editor: the window and the scale of the content inside it change together.
    ScaledWindow window ({ 40, 40, 1040, 632 }, 1.0f);
    auto dialog = openDialogIn (window);
    const auto designSize = dialog->getLocalBounds();
    dialog->moveIntoWindowOf (window.content);
    dialog->setVisible (true);
    testing_support::pumpMessages (50);

    for (const float scale : { 1.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        window.content.setTransform (juce::AffineTransform::scale (scale));
        window.setSize (juce::roundToInt (1040.0f * scale), juce::roundToInt (632.0f * scale));
        testing_support::pumpMessages (50);

        expectCentredInside (*dialog, window);
        EXPECT_NEAR (dialog->getPeer()->getBounds().getWidth(), (float) designSize.getWidth() * scale, 1.5f);
    }

    // Made smaller than the dialog at its scale, the window still holds all of it.
    window.setSize (300, 180);
    testing_support::pumpMessages (50);
    expectCentredInside (*dialog, window);
}
