// The input-output link lives in the editor and follows only the user's own edits: a host that
// automates the input gain, from its message thread or through the audio thread's process data,
// leaves the output gain as it is while the editor is open. (In the HostEditor suite: it puts a
// window on the desktop, and those tests take turns.)

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** The plug-in's parameter values as its own state holds them, read through the host. */
    float storedValue (juce::AudioPluginInstance& plugin, const juce::String& id)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        const auto envelope = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (envelope == nullptr || envelope->getChildByName ("IComponent") == nullptr)
        {
            ADD_FAILURE() << "no component state";
            return std::nanf ("");
        }

        juce::MemoryBlock component;
        component.fromBase64Encoding (envelope->getChildByName ("IComponent")->getAllSubText());
        const auto tree = juce::ValueTree::readFromData (component.getData(), component.getSize());
        return (float) (double) tree.getChildWithProperty ("id", id)["value"];
    }

    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        host::process (plugin, audio, 256);
    }
}

TEST (HostEditor, AutomatingTheInputGainLeavesTheLinkedOutputGainAlone)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    auto* input = host::parameterNamed (*plugin, "Master Pre Gain Factor (db)");
    auto* output = host::parameterNamed (*plugin, "Master Post Gain Factor (db)");
    auto* link = host::parameterNamed (*plugin, "Input/Output Link");
    ASSERT_NE (input, nullptr);
    ASSERT_NE (output, nullptr);
    ASSERT_NE (link, nullptr);

    // The editor, and with it the link, on the desktop as a host shows it.
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);
    host::pumpMessages (100);

    host::setNormalised (*link, 1.0f);
    host::setNormalised (*output, 0.4f);   // -4 dB
    processOneBlock (*plugin);
    host::pumpMessages (50);
    ASSERT_FLOAT_EQ (storedValue (*plugin, "IO Link"), 1.0f);
    ASSERT_NEAR (storedValue (*plugin, "MasterGain (Post)"), -4.0f, 1.0e-4f);

    // From the host's message thread: the value reaches the plug-in at once.
    input->setValue (0.65f);   // +6 dB
    host::pumpMessages (50);
    processOneBlock (*plugin);
    host::pumpMessages (50);
    EXPECT_NEAR (storedValue (*plugin, "Master Gain (Pre)"), 6.0f, 1.0e-4f);
    EXPECT_NEAR (storedValue (*plugin, "MasterGain (Post)"), -4.0f, 1.0e-4f);

    // From the audio thread: the change travels in the next block's process data.
    std::thread ([&]
    {
        input->setValue (0.3f);   // -8 dB
        processOneBlock (*plugin);
    }).join();
    host::pumpMessages (100);
    EXPECT_NEAR (storedValue (*plugin, "Master Gain (Pre)"), -8.0f, 1.0e-4f);
    EXPECT_NEAR (storedValue (*plugin, "MasterGain (Post)"), -4.0f, 1.0e-4f);

    EXPECT_NEAR (output->getValue(), 0.4f, 1.0e-6f);

    host::pumpMessages (150);
    plugin->editorBeingDeleted (window.get());
    window.reset();
    host::pumpMessages (10);
}
