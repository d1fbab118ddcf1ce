#pragma once

#include <juce_core/juce_core.h>

/*  Checks on a ValueTree stream before JUCE's reader sees it. JUCE's reader trusts the counts and
    sizes it finds (it reserves room for every declared child before reading any), so a block from
    a host or a preset file is read once by these functions first: nesting at most 16 levels, no
    count above 100,000, every property value exactly as long as it declares, no more children
    declared in the whole block than it has bytes, and nothing declared beyond its end.
*/

/** Result of checkTreeInStream. */
enum StreamCheck : int
{
    streamRejected = -1,
    streamEmptyNode = 0,
    streamNodeAccepted = 1
};

/** True when the block holds a ValueTree stream that is safe to give to JUCE's reader.
    Bytes after the root node are not examined. */
bool isValidStateStream (const void* data, size_t sizeInBytes);

/** Checks one node and its children. childBudget is the number of children that may still be
    declared in the rest of the block; every node's declared count is taken from it. */
int checkTreeInStream (juce::InputStream& input, int depth, juce::int64& childBudget);

/** True when one value (var) in the stream is acceptable. */
bool checkVarInStream (juce::InputStream& input, int depth);

/** Reads a compressed int as JUCE writes it; false when it is cut off, longer than four bytes or
    outside the int range. */
bool readCheckedCompressedInt (juce::InputStream& input, int& result);

/** True when the block passes isValidStateStream and JUCE reads it as a tree of type "Parameters",
    that is when setStateInformation would apply it. */
bool isRestorableState (const void* data, size_t sizeInBytes);
