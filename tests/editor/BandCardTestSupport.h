#pragma once

// The band cards as a user meets them: in the open editor of a new instance, driven with real
// events through the window's peer, with the editor's refresh tick run by hand.

#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "EditorFixture.h"
#include "PeerDriver.h"
#include "ui/cards/BandCard.h"

#include <map>
#include <string>
#include <vector>

namespace testing_support
{
    /** Records begins, ends and value changes of every parameter, in order, as "<ID> begin" and so on. */
    struct AllParametersRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit AllParametersRecorder (juce::AudioProcessor& processor)
        {
            for (auto* p : processor.getParameters())
            {
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                    ids[p->getParameterIndex()] = withId->getParameterID().toStdString();
                p->addListener (this);
                watched.push_back (p);
            }
        }

        ~AllParametersRecorder() override
        {
            for (auto* p : watched)
                p->removeListener (this);
        }

        void parameterValueChanged (int index, float) override { events.push_back (ids[index] + " value"); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back (ids[index] + (starting ? " begin" : " end"));
        }

        std::map<int, std::string> ids;
        std::vector<juce::AudioProcessorParameter*> watched;
        std::vector<std::string> events;
    };

    struct BandCardFixture : EditorFixture
    {
        void SetUp() override
        {
            loadBasic();
            editor = openEditor();
            ASSERT_NE (editor, nullptr);

            // On the desktop by the test itself, so the editor may also be closed under a held button.
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            driver = std::make_unique<PeerDriver> (*editor);
        }

        void TearDown() override
        {
            driver.reset();
            if (editor != nullptr)
                closeEditor (editor);
        }

        VorlithContent& content() { return *editor->getContent(); }
        vl::ui::BandCard& card (int band) { return *content().bandCards[(size_t) band]; }

        /** One refresh tick of the editor. */
        void tick() { content().refresh(); }

        juce::Point<float> at (const juce::Component& c, juce::Point<float> local) { return driver->pointIn (c, local); }

        // Pointer events through the peer; the display's own pointer is left alone, so tests
        // running side by side do not share it.
        void move (juce::Point<float> p) { driver->move (p); }
        void press (juce::Point<float> p) { driver->press (p); }
        void drag (juce::Point<float> p) { driver->drag (p); }
        void release (juce::Point<float> p) { driver->release (p); }
        void click (juce::Point<float> p) { driver->pause(); driver->click (p); }

        /** Moves the pointer onto a point of a component, then runs a tick. */
        void hover (const juce::Component& c, juce::Point<float> local)
        {
            move (at (c, local));
            tick();
        }

        /** Moves the pointer to the window's top bar, away from every card. */
        void hoverNowhere()
        {
            move ({ 600.0f, 30.0f });
            tick();
        }

        const vl::ui::ReadoutItem& shownItem (int band) { return card (band).readout.getShownItem(); }

        std::unique_ptr<VorlithAudioProcessorEditor> editor;
        std::unique_ptr<PeerDriver> driver;
    };
}
