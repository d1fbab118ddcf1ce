# The plug-in: the shared-code static library "Vorlith" holds all our own code and the JUCE
# modules; the VST3 target and the tests link it.
juce_add_plugin(Vorlith
    COMPANY_NAME "Qorv Trelm"
    PLUGIN_MANUFACTURER_CODE Qorv
    PLUGIN_CODE Vrth
    PRODUCT_NAME "Vorlith"
    VERSION 1.0.2
    FORMATS VST3
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE VORLITH_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/core/*.cpp
    ${PROJECT_SOURCE_DIR}/dsp/*.cpp
    ${PROJECT_SOURCE_DIR}/ui/*.cpp
    ${PROJECT_SOURCE_DIR}/editor/*.cpp)

target_sources(Vorlith PRIVATE ${VORLITH_SOURCES})
target_include_directories(Vorlith PUBLIC ${PROJECT_SOURCE_DIR})

# PUBLIC, so that tests compiled against the library see the configuration of its modules.
target_compile_definitions(Vorlith PUBLIC ${VORLITH_JUCE_DEFINITIONS})

include(${PROJECT_SOURCE_DIR}/cmake/Fonts.cmake)

target_link_libraries(Vorlith
    PRIVATE
        VorlithFonts
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        vorlith_config_flags
        juce::juce_recommended_lto_flags
        juce::juce_recommended_warning_flags)

target_compile_options(Vorlith PUBLIC ${VORLITH_QUIET_FLAGS})

# Link-time optimisation of the Release bundle in parallel rather than in one serial job.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MINGW)
    target_link_options(Vorlith_VST3 PRIVATE $<$<CONFIG:Release>:-flto=auto>)
endif()

# Our own code builds without warnings; JUCE's module sources are compiled in the same target,
# so this stays a review rule rather than -Werror.
if(VORLITH_TESTS)
    # Tested builds treat a warning in our own sources as an error.
    set_source_files_properties(${VORLITH_SOURCES} PROPERTIES COMPILE_OPTIONS -Werror)
endif()
