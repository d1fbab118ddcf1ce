/*
 * The processor's state is written as a binary JUCE ValueTree and restored in stages. Before
 * JUCE's reader sees a block, checkTreeInStream and checkVarInStream walk its bytes and test the
 * declared sizes and counts. setStateInformation then repairs the tree: it limits values, converts
 * older layouts, moves extra properties into processor members and fills in missing parameters.
 * Only after that does replaceState hand the tree to the parameters. Presets take the same path
 * with loadingPreset set, which leaves the locks and the level view alone.
 */
#include "core/PluginState.h"

#include "core/PresetManager.h"
#include "core/VorlithAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // Bounds the recursion, and with it the stack, for nested tree nodes and for nested arrays;
    // each property value counts from 0 again.
    constexpr int kMaxDepth = 16;
    constexpr int kMaxCount = 100000;

    // These names are part of the saved format; a renamed one would no longer be found in existing
    // states.
    const juce::Identifier rootType ("Parameters");
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");
    const juce::Identifier levelViewProperty ("LevelView");
    const juce::Identifier classic12LevelProperty ("Classic12Level");
    const juce::Identifier presetLocksProperty ("PresetLocks");
    const juce::Identifier secondFxProperty ("SecondFx");
    const juce::Identifier lockBandFxProperty ("LockBandFx");
    const juce::Identifier lockMasterFxProperty ("LockMasterFx");

    enum VarMarker : int
    {
        markerInt = 1, markerTrue = 2, markerFalse = 3, markerDouble = 4, markerString = 5,
        markerInt64 = 6, markerArray = 7
    };

    /** An int read from a var of any type; non-finite or out-of-range doubles read as 0. */
    int intOf (const juce::var& v)
    {
        if (v.isDouble())
        {
            const double d = (double) v;
            return std::isfinite (d) && std::abs (d) < 2147483647.0 ? (int) d : 0;
        }

        if (v.isInt64())
            return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                       (juce::int64) std::numeric_limits<int>::max(), (juce::int64) v);

        if (v.isString())
            return v.toString().getIntValue();

        // A missing property is a void var and reads as 0, which the callers rely on for absent
        // flags.
        return (int) v;
    }

    /** A parameter "value" that can be read as a finite number. */
    bool isUsableValue (const juce::var& v)
    {
        if (v.isInt() || v.isInt64() || v.isBool() || v.isDouble())
            return std::isfinite ((double) v);

        if (v.isString())
        {
            const auto text = v.toString().trim();
            // The character test is needed because JUCE reads text without a number as 0, which
            // would pass for a real value.
            return text.containsOnly ("0123456789+-.eE") && std::isfinite (text.getDoubleValue());
        }

        return false;
    }
}

//==============================================================================
bool readCheckedCompressedInt (juce::InputStream& input, int& result)
{
    if (input.isExhausted())
        return false;

    const auto start = input.getPosition();
    // The first byte holds the number of bytes that follow in its low seven bits and the sign in
    // the top bit.
    const int numBytes = (juce::uint8) input.readByte() & 0x7f;

    if (numBytes > 4 || input.getNumBytesRemaining() < numBytes)
        return false;

    juce::uint32 magnitude = 0;
    // The bytes come lowest first: 0x2C, 0x01 gives 0x2C + 0x01 * 256 = 300.
    for (int i = 0; i < numBytes; ++i)
        magnitude |= (juce::uint32) (juce::uint8) input.readByte() << (8 * i);

    // JUCE never writes a magnitude beyond the int range; reading one would overflow.
    if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
        return false;

    // So far this only looked ahead. JUCE's own reader now decodes the number again from the start
    // and applies the sign; result is left untouched on failure.
    input.setPosition (start);
    result = input.readCompressedInt();
    return true;
}

// Walks over one value without building it and leaves the stream behind it. On true the caller
// still has to compare the end position with the declared size, because fixed-size types are
// skipped by type and not by size.
bool checkVarInStream (juce::InputStream& input, int depth)
{
    if (depth > kMaxDepth)
        return false;

    int size = 0;
    if (! readCheckedCompressedInt (input, size))
        return false;

    if (size <= 0)
        return true;

    // JUCE's reader allocates a declared binary size before reading it.
    if (size > input.getNumBytesRemaining())
        return false;

    switch (input.readByte())
    {
        case markerInt:     input.skipNextBytes (4); break;
        case markerTrue:
        case markerFalse:   break;
        case markerDouble:
        case markerInt64:   input.skipNextBytes (8); break;

        case markerArray:
        {
            int count = 0;
            if (! readCheckedCompressedInt (input, count) || count > kMaxCount)
                return false;

            for (int i = 0; i < count; ++i)
                if (! checkVarInStream (input, depth + 1))
                    return false;

            break;
        }

        // The declared size includes the type byte, which is already read, hence one less. Strings
        // and binary data land here.
        default:            input.skipNextBytes (size - 1); break;
    }

    return true;
}

// Follows the order in which JUCE reads a node: type name, property count, names with values,
// child count, children. childBudget is shared by reference across the whole walk, so counts in
// different branches add up.
int checkTreeInStream (juce::InputStream& input, int depth, juce::int64& childBudget)
{
    if (depth > kMaxDepth)
        return streamRejected;

    if (input.readString().isEmpty())
        return streamEmptyNode;

    int numProperties = 0;
    if (! readCheckedCompressedInt (input, numProperties) || numProperties < 0 || numProperties > kMaxCount)
        return streamRejected;

    for (int i = 0; i < numProperties; ++i)
    {
        if (input.readString().isEmpty())
            return streamRejected;

        const auto sizePosition = input.getPosition();
        int size = 0;

        if (! readCheckedCompressedInt (input, size) || size < 0 || input.getNumBytesRemaining() < size)
            return streamRejected;

        const auto valuePosition = input.getPosition();
        // The size is read twice: once to know where the value must end, then again by
        // checkVarInStream. A size of 9 with an int inside ends 4 bytes early and is rejected.
        input.setPosition (sizePosition);

        if (! checkVarInStream (input, 0) || input.getPosition() != valuePosition + size)
            return streamRejected;

        if (input.isExhausted() && i + 1 < numProperties)
            return streamRejected;
    }

    int numChildren = 0;
    if (! readCheckedCompressedInt (input, numChildren) || numChildren < 0 || numChildren > kMaxCount)
        return streamRejected;

    // JUCE reserves room for every declared child at once: the whole block may declare no more
    // children than it has bytes (a written child takes at least four).
    childBudget -= numChildren;
    // A block of 200 bytes that declares 150 children in one node and 60 in another ends at -10
    // here.
    if (childBudget < 0)
        return streamRejected;

    for (int i = 0; i < numChildren; ++i)
    {
        // A block that ends where a declared child should start was cut off.
        if (input.isExhausted())
            return streamRejected;

        const int child = checkTreeInStream (input, depth + 1, childBudget);

        if (child == streamRejected)
            return streamRejected;

        // An empty type name ends the list early; the children before it count and the node is
        // still accepted.
        if (child == streamEmptyNode)
            break;
    }

    return streamNodeAccepted;
}

bool isValidStateStream (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    juce::MemoryInputStream input (data, sizeInBytes, false);
    juce::int64 childBudget = (juce::int64) sizeInBytes;
    // An empty root passes here; isRestorableState turns it down through isValid.
    return checkTreeInStream (input, 0, childBudget) != streamRejected;
}

bool isRestorableState (const void* data, size_t sizeInBytes)
{
    if (! isValidStateStream (data, sizeInBytes))
        return false;

    const auto tree = juce::ValueTree::readFromData (data, sizeInBytes);
    return tree.isValid() && tree.hasType (rootType);
}

//==============================================================================
void VorlithAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The extra properties go on a copy, so the live parameter tree does not get them.
    auto state = parameters.copyState();
    state.setProperty (levelViewProperty, levelViewDb.load(), nullptr);
    state.setProperty (classic12LevelProperty, classic12Level.load() ? 1 : 0, nullptr);
    state.setProperty (presetLocksProperty, presetLocks.load(), nullptr);

    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

// Leaves out the level view and the locks, which belong to the session and not to a preset.
void VorlithAudioProcessor::getPresetStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (classic12LevelProperty, classic12Level.load() ? 1 : 0, nullptr);

    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

void VorlithAudioProcessor::setPresetStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedValueSetter<bool> loading (loadingPreset, true);
    setStateInformation (data, sizeInBytes);
}

void VorlithAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A refused block returns before anything is changed, so the current state stays.
    if (data == nullptr || sizeInBytes <= 0 || ! isRestorableState (data, (size_t) sizeInBytes))
        return;

    auto tree = juce::ValueTree::readFromData (data, (size_t) sizeInBytes);

    // Values the parameters cannot use are dropped (and filled in below); values outside a
    // parameter's range are limited to it, as the parameter would do itself.
    for (auto child : tree)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        auto* parameter = child.hasProperty (idProperty) ? parameters.getParameter (child[idProperty].toString()) : nullptr;

        if (parameter == nullptr && ! child.hasType (paramType))
            continue;

        const auto value = child[valueProperty];

        if (! isUsableValue (value))
        {
            child.removeProperty (valueProperty, nullptr);
            continue;
        }

        if (parameter != nullptr)
        {
            const auto& range = parameter->getNormalisableRange();
            const double plain = (double) value;

            // Written back only when out of range: a "Mix" of 1.7 becomes 1.0, while a value in
            // range keeps its stored type.
            if (plain < (double) range.start || plain > (double) range.end)
                child.setProperty (valueProperty, juce::jlimit ((double) range.start, (double) range.end, plain), nullptr);
        }
    }

    // States from before the 12 dB/oct level option was saved: those without a filter family
    // had uncompensated Butterworth crossovers.
    if (tree.hasProperty (classic12LevelProperty))
    {
        setClassic12Level (intOf (tree[classic12LevelProperty]) != 0);
        tree.removeProperty (classic12LevelProperty, nullptr);
    }
    else
    {
        // This has to run before the missing parameters are filled in, or the filter type would be
        // found in any state.
        setClassic12Level (! tree.getChildWithProperty (idProperty, parameterId (kFilterType)).isValid());
    }

    // States from the time when the chorus slot could hold a reverb.
    if (intOf (tree[secondFxProperty]) == 1)
    {
        const std::pair<int, int> moves[] { { chorusMix, reverbMix }, { chorusPosition, reverbPosition },
                                            { chorusTarget, reverbTarget }, { chorusOn, reverbOn } };

        for (int band = 0; band < kNumBands; ++band)
        {
            for (const auto& [from, to] : moves)
            {
                const auto source = tree.getChildWithProperty (idProperty, parameterId (bandFxParameterIndex (band, from)));

                if (! source.isValid() || ! source.hasProperty (valueProperty))
                    continue;

                const auto& destinationId = parameterId (bandFxParameterIndex (band, to));
                auto destination = tree.getChildWithProperty (idProperty, destinationId);

                if (! destination.isValid())
                {
                    destination = juce::ValueTree (paramType);
                    destination.setProperty (idProperty, destinationId, nullptr);
                    tree.appendChild (destination, nullptr);
                }

                destination.setProperty (valueProperty, source[valueProperty], nullptr);
            }

            // The old chorus mix was the reverb's, so it goes to 0 once copied: 0.4 in "Chorus Mix
            // 2" becomes 0.4 in "Reverb Mix 2" and leaves 0 behind.
            auto chorusMixChild = tree.getChildWithProperty (idProperty, parameterId (bandFxParameterIndex (band, chorusMix)));
            if (chorusMixChild.isValid())
                chorusMixChild.setProperty (valueProperty, 0.0, nullptr);
        }
    }

    tree.removeProperty (secondFxProperty, nullptr);

    if (! loadingPreset)
    {
        int locks = intOf (tree[presetLocksProperty]);

        // The two older lock flags count only when the newer mask is absent; one of them stands
        // for all bands at once.
        if (! tree.hasProperty (presetLocksProperty))
        {
            if (intOf (tree[lockBandFxProperty]) != 0)
                locks |= kAllBandsLockMask;

            if (intOf (tree[lockMasterFxProperty]) != 0)
                locks |= 1 << lockMasterFx;
        }

        setPresetLocks (locks);
    }

    tree.removeProperty (presetLocksProperty, nullptr);
    tree.removeProperty (lockBandFxProperty, nullptr);
    tree.removeProperty (lockMasterFxProperty, nullptr);

    // Parameters missing from the state get their defaults; "Soft Compensation" did not exist
    // before, and older states sounded as with it off.
    std::array<int, kNumParameters> firstChild;
    // Holds the child position for each parameter index, -1 for none. When an ID occurs twice the
    // first child counts, as it does in getChildWithProperty.
    firstChild.fill (-1);

    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);

        if (! child.hasProperty (idProperty))
            continue;

        if (auto* parameter = parameters.getParameter (child[idProperty].toString()))
        {
            const int index = parameter->getParameterIndex();
            if (juce::isPositiveAndBelow (index, kNumParameters) && firstChild[(size_t) index] < 0)
                firstChild[(size_t) index] = i;
        }
    }

    for (auto* p : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const int index = p->getParameterIndex();

        if (parameter == nullptr || ! juce::isPositiveAndBelow (index, kNumParameters))
            continue;

        // getDefaultValue is normalised and the tree stores plain values, so it is converted.
        const double fill = index == kSoftCompensation ? 0.0 : (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (firstChild[(size_t) index] < 0)
        {
            juce::ValueTree child (paramType);
            child.setProperty (idProperty, parameter->paramID, nullptr);
            child.setProperty (valueProperty, fill, nullptr);
            // Appending at the end keeps the positions in firstChild valid.
            tree.appendChild (child, nullptr);
        }
        else
        {
            auto child = tree.getChild (firstChild[(size_t) index]);
            if (! child.hasProperty (valueProperty))
                child.setProperty (valueProperty, fill, nullptr);
        }
    }

    if (tree.hasProperty (levelViewProperty))
    {
        if (! loadingPreset)
            setLevelViewDb (intOf (tree[levelViewProperty]));

        tree.removeProperty (levelViewProperty, nullptr);
    }

    // Comes last, so that the parameters see one finished tree and no half-converted values.
    parameters.replaceState (tree);

    // Runs for preset loads as well, because setPresetStateInformation ends up here. The pointer
    // may be null.
    if (presetManager != nullptr)
        presetManager->clearPresetName();
}
