// The plug-in state as a VST3 host stores it: the component chunk inside the host's own envelope
// carries the parameters and the settings that are not parameters, and a damaged chunk that
// reaches the plug-in changes nothing.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    /** The host's state block split into its envelope and the plug-in's component chunk. */
    struct HostState
    {
        std::unique_ptr<juce::XmlElement> envelope;
        juce::MemoryBlock component;

        explicit HostState (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock block;
            plugin.getStateInformation (block);
            envelope = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

            if (envelope != nullptr)
                if (auto* chunk = envelope->getChildByName ("IComponent"))
                    component.fromBase64Encoding (chunk->getAllSubText());
        }

        /** The plug-in's ValueTree at the start of the chunk. */
        juce::ValueTree tree() const { return juce::ValueTree::readFromData (component.getData(), component.getSize()); }

        /** The same envelope with another component chunk. */
        juce::MemoryBlock withComponent (const juce::MemoryBlock& newComponent) const
        {
            juce::XmlElement copy (*envelope);
            auto* chunk = copy.getChildByName ("IComponent");
            chunk->deleteAllTextElements();
            chunk->addTextElement (newComponent.toBase64Encoding());

            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (copy, block);
            return block;
        }
    };

    juce::MemoryBlock streamOf (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** The chunk with its tree replaced; what the wrapper appends after the tree is kept. */
    juce::MemoryBlock replaceTree (const HostState& state, const juce::MemoryBlock& newTree)
    {
        const auto oldSize = streamOf (state.tree()).getSize();
        juce::MemoryBlock chunk (newTree);
        chunk.append (static_cast<const char*> (state.component.getData()) + oldSize, state.component.getSize() - oldSize);
        return chunk;
    }
}

TEST (HostState, ChunkHoldsTheParametersAndTheThreeSettings)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    const HostState state (*plugin);
    ASSERT_NE (state.envelope, nullptr);
    const auto tree = state.tree();

    ASSERT_TRUE (tree.hasType ("Parameters"));
    EXPECT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ ((int) tree["LevelView"], 12);
    EXPECT_EQ ((int) tree["Classic12Level"], 0);
    EXPECT_EQ ((int) tree["PresetLocks"], 0);
    EXPECT_EQ (tree.getNumChildren(), 179);

    // A new instance has loaded "Basic".
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithProperty ("id", "Freq 2")["value"], 145.0);
}

TEST (HostState, SettingsThatAreNotParametersRoundTrip)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    const HostState original (*plugin);
    auto tree = original.tree();
    tree.setProperty ("LevelView", 6, nullptr);
    tree.setProperty ("Classic12Level", 1, nullptr);
    tree.setProperty ("PresetLocks", 0x81, nullptr);
    tree.getChildWithProperty ("id", "Mix").setProperty ("value", 0.25, nullptr);

    auto other = host::load();
    ASSERT_NE (other, nullptr);
    const auto block = original.withComponent (replaceTree (original, streamOf (tree)));
    other->setStateInformation (block.getData(), (int) block.getSize());
    host::pumpMessages();

    EXPECT_NEAR (host::parameterNamed (*other, "Mix")->getValue(), 0.25f, 1.0e-6f);

    const auto restored = HostState (*other).tree();
    EXPECT_EQ ((int) restored["LevelView"], 6);
    EXPECT_EQ ((int) restored["Classic12Level"], 1);
    EXPECT_EQ ((int) restored["PresetLocks"], 0x81);
    EXPECT_DOUBLE_EQ ((double) restored.getChildWithProperty ("id", "Mix")["value"], 0.25);
}

TEST (HostState, DamagedChunksChangeNothing)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    host::setNormalised (*host::parameterNamed (*plugin, "Mix"), 0.3f);

    const HostState before (*plugin);
    const auto stream = streamOf (before.tree());

    std::vector<juce::MemoryBlock> damaged;

    // Cut off inside the children.
    damaged.emplace_back (stream.getData(), stream.getSize() / 2);

    // A node declaring 100,000 children, and many more like it: JUCE's reader would reserve
    // memory for all of them before reading any.
    {
        juce::MemoryOutputStream out;
        out.writeString ("Parameters");
        out.writeCompressedInt (0);
        out.writeCompressedInt (100000);
        for (int i = 0; i < 5000; ++i)
        {
            out.writeString ("a");
            out.writeCompressedInt (0);
            out.writeCompressedInt (100000);
            out.writeByte (0);
        }
        damaged.push_back (out.getMemoryBlock());
    }

    // Nested too deep.
    {
        juce::MemoryOutputStream out;
        for (int level = 0; level < 20; ++level)
        {
            out.writeString ("Parameters");
            out.writeCompressedInt (0);
            out.writeCompressedInt (1);
        }
        out.writeString ("Parameters");
        out.writeCompressedInt (0);
        out.writeCompressedInt (0);
        damaged.push_back (out.getMemoryBlock());
    }

    for (const auto& chunk : damaged)
    {
        const auto block = before.withComponent (replaceTree (before, chunk));
        plugin->setStateInformation (block.getData(), (int) block.getSize());
        host::pumpMessages (10);

        const HostState after (*plugin);
        EXPECT_EQ (after.component, before.component);
    }

    EXPECT_NEAR (host::parameterNamed (*plugin, "Mix")->getValue(), 0.3f, 1.0e-6f);
}
