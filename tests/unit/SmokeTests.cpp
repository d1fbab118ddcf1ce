/*
 * Constructs the processor once and pins its parameter count at 179.
 */
#include <gtest/gtest.h>
#include "core/VorlithAudioProcessor.h"

TEST (Processor, ConstructsWith179Parameters)
{
    VorlithAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 179);
}
