# Definitions every JUCE-based target of this project shares.
#  - no web browser (it would pull in gtk/webkit headers) and no curl (Debian's config does not link it)
#  - no VST2 replacement: with it, a VST2 header would precede the saved state
#  - no FLAC/Vorbis: Debian's JUCE is built against system codecs its CMake config never links
#  - no snapping of small filter states to zero at block ends: it makes the oversampler's output
#    depend on the host's block size; the processor flushes denormals for the whole block instead
set(VORLITH_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_DSP_ENABLE_SNAP_TO_ZERO=0)

# GCC 12 reports false positives from juce_ListenerList.h.
set(VORLITH_QUIET_FLAGS $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# Optimisation: JUCE's recommended config flags would append "-g -O0" to Debug builds, after our own
# CMAKE_CXX_FLAGS_DEBUG, so the tested (Debug, assertions on) build would run unoptimised. Release
# gets JUCE's -O3; Debug takes whatever CMAKE_CXX_FLAGS_DEBUG says (scripts/test asks for -O2).
add_library(vorlith_config_flags INTERFACE)
target_compile_options(vorlith_config_flags INTERFACE $<$<AND:$<CONFIG:Release>,$<CXX_COMPILER_ID:GNU,Clang>>:-O3>)

# Instruction set: x86-64-v2 (SSE4.2, as on every x86-64 processor since 2009 and required by current
# Windows releases). SSE4.1 rounds and blends in one instruction, which the sample loops use a lot.
# Nothing newer: without AVX there is no fused multiply-add, so results do not depend on the processor.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(vorlith_config_flags INTERFACE -march=x86-64-v2)
endif()
