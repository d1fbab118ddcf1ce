#include "host/SaveDialogAtEveryScale.h"

#include "host/HostEditorSupport.h"

#include <gtest/gtest.h>

namespace host
{
    namespace
    {
        int widthAt (float scale) { return juce::roundToInt (1040.0f * scale); }

        /** A point of the plug-in's window on the screen, given in the editor's design space of
            1040 x 632, which the editor scales with its window. */
        juce::Point<int> onScreen (juce::Component& window, int x, int y)
        {
            const auto scale = (float) window.getWidth() / 1040.0f;
            return window.localPointToGlobal (juce::Point<float> ((float) x, (float) y) * scale).roundToInt();
        }

        bool waitForWidth (juce::Component& window, int expected)
        {
            return waitUntil ([&] { return std::abs (window.getWidth() - expected) <= 2; }, 5000);
        }

        void pressInTurn (SaveDialogUser& user, std::initializer_list<SaveDialogUser::Key> keys)
        {
            for (const auto key : keys)
            {
                user.press (key);
                pumpMessages (100);
            }
        }

        /** In the Options menu, with the keys: "Window size" is the third item from the menu's bottom,
            and its items run 75, 100, 125, 150 %, then "Fit to screen" (the item's index here). */
        void chooseWindowSize (SaveDialogUser& user, int item, int expectedWidth)
        {
            using Key = SaveDialogUser::Key;
            auto& window = user.pluginWindow();
            ASSERT_TRUE (user.clickOpensMenu (onScreen (window, 986, 26)));
            pressInTurn (user, { Key::up, Key::up, Key::up, Key::right });

            for (int i = 0; i < item; ++i)
                pressInTurn (user, { Key::down });

            user.press (Key::enter);
            ASSERT_TRUE (waitForWidth (window, expectedWidth)) << "window " << window.getWidth() << " wide, expected " << expectedWidth;
        }

        /** The host sets the plug-in's content scale, as a host does for the display's scaling. */
        void setHostScale (SaveDialogUser& user, float scale, int expectedWidth)
        {
            auto& window = user.pluginWindow();
            window.setScaleFactor (scale);
            ASSERT_TRUE (waitForWidth (window, expectedWidth)) << "window " << window.getWidth() << " wide, expected " << expectedWidth;
        }
    }

    void checkSaveDialogAtEveryScale (SaveDialogUser& user)
    {
        using Key = SaveDialogUser::Key;
        auto& window = user.pluginWindow();

        // The window size chosen from the Options menu (the item's index in "Window size") and the
        // content scale the host sets, before the dialog opens or while it is open; each case changes
        // only what differs from the one before. The first, 100 % at no scale, gives the dialog's size
        // and looks, which every other case must show scaled.
        const struct { const char* what; int sizeItem; float windowScale; float hostScale; bool hostScalesWhileOpen; } cases[] {
            { "100 %", 1, 1.0f, 1.0f, false },
            { "75 %", 0, 0.75f, 1.0f, false },
            { "Fit to screen", 4, 1.5f, 1.0f, false }, // the largest width, 1560, on these displays
            { "125 %", 2, 1.25f, 1.0f, false },
            { "host content scale 2 at 125 %", 2, 1.25f, 2.0f, false },
            { "host content scale 2", 1, 1.0f, 2.0f, false },
            { "150 %", 3, 1.5f, 1.0f, false },
            { "host content scale 2 set while the dialog is open, at 125 %", 2, 1.25f, 2.0f, true },
        };

        juce::Image atDesignSize;
        int sizeItem = 1;
        float windowScale = 1.0f, hostScale = 1.0f;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto scale = c.windowScale * c.hostScale;
            const auto hostScaleBeforeOpening = c.hostScalesWhileOpen ? 1.0f : c.hostScale;

            if (hostScale != hostScaleBeforeOpening)
                setHostScale (user, hostScaleBeforeOpening, widthAt (windowScale * hostScaleBeforeOpening));

            if (sizeItem != c.sizeItem)
                chooseWindowSize (user, c.sizeItem, widthAt (c.windowScale * hostScaleBeforeOpening));

            sizeItem = c.sizeItem;
            windowScale = c.windowScale;
            hostScale = hostScaleBeforeOpening;

            if (::testing::Test::HasFatalFailure())
                return;

            // "Save As..." is the third item from the bottom of the preset menu (the delete item below
            // it is disabled for a factory preset).
            pumpMessages (300);
            const auto editorBefore = grabScreen (window.getScreenBounds());
            ASSERT_TRUE (user.clickOpensMenu (onScreen (window, 540, 26)));
            pressInTurn (user, { Key::up, Key::up, Key::enter });
            ASSERT_TRUE (waitUntil ([&] { return ! user.dialogOnScreen().isEmpty(); }, 5000));

            if (c.hostScalesWhileOpen)
            {
                setHostScale (user, c.hostScale, widthAt (scale));
                hostScale = c.hostScale;
            }

            pumpMessages (500);

            // Its window lies centred on the plug-in's and wholly inside it.
            const auto editorArea = window.getScreenBounds();
            const auto dialogArea = user.dialogOnScreen();
            ASSERT_FALSE (dialogArea.isEmpty());
            const auto geometry = "dialog " + dialogArea.toString() + ", editor " + editorArea.toString();
            EXPECT_LE (std::abs (dialogArea.getCentreX() - editorArea.getCentreX()), 3) << geometry;
            EXPECT_LE (std::abs (dialogArea.getCentreY() - editorArea.getCentreY()), 3) << geometry;
            EXPECT_TRUE (editorArea.contains (dialogArea)) << geometry;
            EXPECT_TRUE (user.dialogHasKeys());

            // The size it is drawn at: the editor's scale.
            if (atDesignSize.isValid())
            {
                EXPECT_NEAR (dialogArea.getWidth(), (float) atDesignSize.getWidth() * scale, 2.0f) << geometry;
                EXPECT_NEAR (dialogArea.getHeight(), (float) atDesignSize.getHeight() * scale, 2.0f) << geometry;
            }

            // The screen shows it there, drawn as at 100 %, scaled.
            const auto seen = grabScreen (dialogArea);
            EXPECT_TRUE (savePng (seen, "host-save-dialog-" + juce::String (c.what).retainCharacters ("0123456789abcdefghijklmnopqrstuvwxyz") + ".png"));

            if (seen.getBounds() != dialogArea.withZeroOrigin())
            {
                ADD_FAILURE() << "the dialog lies partly off the screen, " << geometry;
            }
            else if (! atDesignSize.isValid())
            {
                atDesignSize = seen;
            }
            else
            {
                EXPECT_LT (shareChanged (atDesignSize, seen.rescaled (atDesignSize.getWidth(), atDesignSize.getHeight())), 0.1f)
                    << "the dialog is not drawn as at 100 %, scaled";
            }

            if (! c.hostScalesWhileOpen)
            {
                EXPECT_GT (shareChanged (editorBefore.getClippedImage (dialogArea - editorArea.getPosition()), seen), 0.25f)
                    << "the screen shows what was there before the dialog opened, " << geometry;
            }

            user.press (Key::escape);
            ASSERT_TRUE (waitUntil ([&] { return user.dialogOnScreen().isEmpty(); }));
        }
    }
}
