#pragma once

// Fixtures shared by the interface tests: a processor read as a host reads it, an open editor,
// a bench window that holds controls on the plug-in's look-and-feel, and PNG output.

#include <gtest/gtest.h>

#include "PeerDriver.h"
#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"
#include "editor/VorlithAudioProcessorEditor.h"
#include "ui/look/Palette.h"
#include "ui/look/VorlithLookAndFeel.h"

namespace testing_support
{
    /** A processor whose parameters are read and written as a host sees them. */
    struct ProcessorFixture : ::testing::Test
    {
        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            auto* p = processor.parameters.getParameter (id);
            if (p == nullptr)
                ADD_FAILURE() << "no parameter " << id;
            return *p;
        }

        /** The normalised value, as the host holds it. */
        float normalised (const juce::String& id) { return parameter (id).getValue(); }

        /** The plain value. */
        float plain (const juce::String& id)
        {
            auto& p = parameter (id);
            return p.convertFrom0to1 (p.getValue());
        }

        /** The value text the host shows. */
        juce::String text (const juce::String& id) { return parameter (id).getCurrentValueAsText(); }

        /** An edit as the interface makes it: one complete change gesture. */
        void edit (const juce::String& id, float plainValue)
        {
            auto& p = parameter (id);
            p.beginChangeGesture();
            p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
            p.endChangeGesture();
        }

        /** A change as host automation makes it: no gesture. */
        void automate (const juce::String& id, float plainValue)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        }

        /** A new instance as the host gets it: "Basic" loaded and no undo step. */
        void loadBasic()
        {
            ASSERT_TRUE (processor.presetManager->loadDefaultPreset());
        }

        VorlithAudioProcessor processor;
    };

    /** A processor with its editor open on the desktop. */
    struct EditorFixture : ProcessorFixture
    {
        std::unique_ptr<VorlithAudioProcessorEditor> openEditor()
        {
            auto editor = std::unique_ptr<VorlithAudioProcessorEditor> (
                dynamic_cast<VorlithAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            EXPECT_NE (editor, nullptr);
            return editor;
        }

        void closeEditor (std::unique_ptr<VorlithAudioProcessorEditor>& editor)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    };

    /** A top-level window that holds controls on the plug-in's look-and-feel, for testing a
        control on its own. Put it on the desktop with a PeerDriver. */
    struct ControlBench : juce::Component
    {
        ControlBench (int width, int height)
        {
            setLookAndFeel (&lookAndFeel);
            setSize (width, height);
        }

        ~ControlBench() override
        {
            deleteAllChildren();
            setLookAndFeel (nullptr);
        }

        /** Adds a control at the given bounds; the bench owns it. */
        template <typename Control>
        Control& place (std::unique_ptr<Control> control, juce::Rectangle<int> bounds)
        {
            auto& c = *control.release();
            c.setBounds (bounds);
            addAndMakeVisible (c);
            return c;
        }

        void paint (juce::Graphics& g) override { g.fillAll (vl::ui::palette::panel); }

        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> defaultLookAndFeel;
        vl::ui::VorlithLookAndFeel lookAndFeel;
    };

    /** Records the repaints a component asks for, its children's included, whatever the window
        does meanwhile (an expose repaints without asking). It sits in the component as its cached
        image, which JUCE tells of every repaint request; the component is not drawn meanwhile. */
    struct RepaintRecorder
    {
        explicit RepaintRecorder (juce::Component& c) : component (c)
        {
            component.setCachedComponentImage (new Hook (*this));
            clear();
        }

        ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

        void clear()
        {
            requests = 0;
            area = {};
        }

        struct Hook : juce::CachedComponentImage
        {
            explicit Hook (RepaintRecorder& r) : recorder (r) {}
            void paint (juce::Graphics&) override {}
            bool invalidateAll() override { return invalidate (recorder.component.getLocalBounds()); }
            bool invalidate (const juce::Rectangle<int>& r) override
            {
                ++recorder.requests;
                recorder.area = recorder.area.getUnion (r);
                return true;
            }
            void releaseResources() override {}

            RepaintRecorder& recorder;
        };

        juce::Component& component;
        int requests = 0;
        /** The union of the areas asked for, in the component's coordinates. */
        juce::Rectangle<int> area;
    };

    /** Writes an image as a PNG into the build tree's test output folder, for a person to look at. */
    inline juce::File savePng (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File folder (VORLITH_TEST_OUTPUT_DIR);
        folder.createDirectory();
        auto file = folder.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        return file;
    }

    /** What a component draws, rendered in software at the given scale. */
    inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    }
}
