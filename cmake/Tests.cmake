if(WIN32)
    include(cmake/WindowsTests.cmake)
else()
    find_package(GTest REQUIRED)
    find_package(X11 REQUIRED)
    set(VORLITH_TEST_PLATFORM_LIBS X11::X11)
    set(VORLITH_HOST_IMAGE_LIBS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    set(VORLITH_TEST_PATH_PREFIX "")
    set(VORLITH_TESTED_VST3 "$<TARGET_GENEX_EVAL:Vorlith_VST3,$<TARGET_PROPERTY:Vorlith_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
endif()
include(GoogleTest)

# Assertions in tested builds go to the logger, where the test main turns them into failures.
target_compile_definitions(Vorlith PUBLIC JUCE_LOG_ASSERTIONS=1)

set(VORLITH_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)

# Unit and in-process tests: they link the plug-in's library and reuse its compiled JUCE modules.
# The cross-built Windows tests are the host tests only.
if(NOT WIN32)
file(GLOB_RECURSE VORLITH_UNIT_TEST_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/editor/*.cpp)

add_executable(VorlithTests ${VORLITH_UNIT_TEST_SOURCES} ${VORLITH_TEST_SUPPORT})
target_include_directories(VorlithTests PRIVATE
    $<TARGET_PROPERTY:Vorlith,INCLUDE_DIRECTORIES>
    ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(VorlithTests PRIVATE
    $<TARGET_PROPERTY:Vorlith,COMPILE_DEFINITIONS>
    JUCE_MODAL_LOOPS_PERMITTED=1
    VORLITH_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
target_link_libraries(VorlithTests PRIVATE Vorlith GTest::gtest ${VORLITH_TEST_PLATFORM_LIBS})
target_compile_options(VorlithTests PRIVATE ${VORLITH_QUIET_FLAGS})
gtest_discover_tests(VorlithTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*InAnOpenMenu*" PROPERTIES LABELS unit)
# An open popup menu closes when another process's window takes the display's focus, and clicks in
# it move the display's own pointer: such tests run alone.
gtest_discover_tests(VorlithTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "*InAnOpenMenu*" PROPERTIES LABELS unit RUN_SERIAL TRUE)

# The window-size menu on a small display needs a screen of exactly 1316 x 900: its tests skip
# themselves on any other, and run here on an X server of their own (xvfb-run -a takes a free
# display even when ctest itself runs under xvfb-run). Skipping here would be a failure.
find_program(VORLITH_XVFB_RUN xvfb-run)
if(VORLITH_XVFB_RUN)
    add_test(NAME OptionsMenuOnA1316x900Screen
        COMMAND ${VORLITH_XVFB_RUN} -a -s "-screen 0 1316x900x24"
                $<TARGET_FILE:VorlithTests> --gtest_filter=OptionsMenuSmallScreen.*)
    set_tests_properties(OptionsMenuOnA1316x900Screen PROPERTIES
        LABELS unit
        FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
endif()

# Host tests: a small VST3 host built with JUCE's own hosting loads the built bundle as a DAW does.
file(GLOB_RECURSE VORLITH_HOST_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/host/*.cpp)

add_executable(VorlithHostTests ${VORLITH_HOST_TEST_SOURCES} ${VORLITH_HOST_PLATFORM_SOURCES} ${VORLITH_TEST_SUPPORT})
target_include_directories(VorlithHostTests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(VorlithHostTests PRIVATE
    ${VORLITH_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_LOG_ASSERTIONS=1
    VORLITH_HOST_TESTS=1
    VORLITH_TEST_OUTPUT_DIR="${VORLITH_TEST_PATH_PREFIX}${CMAKE_BINARY_DIR}/test-output"
    VORLITH_VST3_PATH="${VORLITH_TEST_PATH_PREFIX}${VORLITH_TESTED_VST3}")
target_link_libraries(VorlithHostTests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_utils
    vorlith_config_flags
    juce::juce_recommended_warning_flags
    ${VORLITH_HOST_IMAGE_LIBS}
    GTest::gtest
    ${VORLITH_TEST_PLATFORM_LIBS})
target_compile_options(VorlithHostTests PRIVATE ${VORLITH_QUIET_FLAGS})
add_dependencies(VorlithHostTests Vorlith_VST3)
gtest_discover_tests(VorlithHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-HostEditor.*" PROPERTIES LABELS host)
# Editor windows open at the same place on the one virtual display, and these tests read what the
# display shows, click with its pointer and keep popup menus open: they run alone, so that no other
# test's window lies over theirs or takes the display's focus.
gtest_discover_tests(VorlithHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "HostEditor.*" PROPERTIES LABELS host RUN_SERIAL TRUE)

if(WIN32)
    add_windows_only_host_tests()
else()
    # The committed filter tables must be what scripts/generate-filter-prototypes writes (Debian's
    # python3 with python3-scipy).
    add_test(NAME FilterTablesMatchGenerator
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/generate-filter-prototypes --check)
    set_tests_properties(FilterTablesMatchGenerator PROPERTIES LABELS unit)
endif()
