# A test that hangs fails after this long instead of holding up the run; the longest, the save dialog
# at every scale under Wine, takes about four minutes.
set(VORLITH_TEST_TIMEOUT 1800)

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

# Every test program's exit status is its verdict (tests/support/StrictVerdict.h): a failed, skipped
# or crashed test, or a filter that selects none, fails it. Tests registered by hand therefore match
# no printed text: a pass expression would override the exit status.
set(VORLITH_TEST_SUPPORT
    ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/StrictVerdict.cpp)

# A tiny program with a passing, a failing, a skipping and a crashing test: run through a wrapper with
# the properties of the tests it stands for, it shows that their verdict can fail.
add_executable(VorlithVerdictProbe
    ${PROJECT_SOURCE_DIR}/tests/verdict/VerdictProbe.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/StrictVerdict.cpp)
target_include_directories(VorlithVerdictProbe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(VorlithVerdictProbe PRIVATE GTest::gtest)

# Registers NAME-<case> tests that run the probe through COMMAND (the probe's path and its filter are
# appended) and then call SET_PROPERTIES, the function that gives the tests it stands for their
# properties. Each case must fail but the one where every selected test passes.
function(vorlith_add_verdict_probes name set_properties)
    set(cases
        AFailedTest        "VerdictProbe.Passes:VerdictProbe.Fails"   TRUE
        ASkippedTest       "VerdictProbe.Passes:VerdictProbe.Skips"   TRUE
        ACrash             "VerdictProbe.Passes:VerdictProbe.Crashes" TRUE
        NoTestSelected     "NoSuchSuite.*"                            TRUE
        EveryTestPassing   "VerdictProbe.Passes"                      FALSE)
    while(cases)
        list(POP_FRONT cases case filter fails)
        add_test(NAME ${name}-${case}
                 COMMAND ${ARGN} $<TARGET_FILE:VorlithVerdictProbe> --gtest_filter=${filter})
        cmake_language(CALL ${set_properties} ${name}-${case})
        set_tests_properties(${name}-${case} PROPERTIES WILL_FAIL ${fails} LABELS verdict)
    endwhile()
endfunction()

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
# The window-size tests for a small screen run below, on a screen of their size; on any other screen
# they fail, so they are left out here.
find_program(VORLITH_XVFB_RUN xvfb-run REQUIRED)
set(VORLITH_MAIN_TEST_FILTER "-*InAnOpenMenu*:OptionsMenuSmallScreen.*")
# Every test process gets an X display of its own (scripts/virtual-displays writes the resource spec):
# keyboard focus, the pointer and open popup menus belong to a display, and a window of a test running
# beside another would take them from it.
gtest_discover_tests(VorlithTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "${VORLITH_MAIN_TEST_FILTER}" PROPERTIES LABELS unit TIMEOUT ${VORLITH_TEST_TIMEOUT} RESOURCE_GROUPS displays:1)
# A real popup menu window follows the pointer, the keys and its own timer: tests that work in one
# run alone, so that a loaded machine cannot close the menu before the test has used it.
gtest_discover_tests(VorlithTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "*InAnOpenMenu*" PROPERTIES LABELS unit TIMEOUT ${VORLITH_TEST_TIMEOUT} RESOURCE_GROUPS displays:1 RUN_SERIAL TRUE)

# The window-size menu on a small display needs a screen of exactly 1316 x 900: its tests run here on
# an X server of their own (xvfb-run -a takes a free display even when ctest itself runs under
# xvfb-run).
add_test(NAME OptionsMenuOnA1316x900Screen
    COMMAND ${VORLITH_XVFB_RUN} -a -s "-screen 0 1316x900x24"
            $<TARGET_FILE:VorlithTests> --gtest_filter=OptionsMenuSmallScreen.*)
set_tests_properties(OptionsMenuOnA1316x900Screen PROPERTIES LABELS unit TIMEOUT ${VORLITH_TEST_TIMEOUT})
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
if(WIN32)
    gtest_discover_tests(VorlithHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        TEST_FILTER "-HostEditor.*:HostKeyboard.*" PROPERTIES LABELS host TIMEOUT ${VORLITH_TEST_TIMEOUT})
    # Under Wine all windows share one display: the editor tests read what it shows, click with its
    # pointer and keep popup menus open, so they run alone.
    gtest_discover_tests(VorlithHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        TEST_FILTER "HostEditor.*" PROPERTIES LABELS host TIMEOUT ${VORLITH_TEST_TIMEOUT} RUN_SERIAL TRUE)
else()
    # A display of its own for every test process, as for the unit tests.
    gtest_discover_tests(VorlithHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        TEST_FILTER "-HostKeyboard.*" PROPERTIES LABELS host TIMEOUT ${VORLITH_TEST_TIMEOUT} RESOURCE_GROUPS displays:1)
    # The editor in the window of a host that a window manager manages, as in a Linux DAW: on an X
    # server of its own with openbox (scripts/with-window-manager fails when either does not start).
    function(vorlith_window_manager_test_properties test)
        set_tests_properties(${test} PROPERTIES LABELS host TIMEOUT ${VORLITH_TEST_TIMEOUT})
    endfunction()
    add_test(NAME HostKeyboardUnderAWindowManager
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-window-manager
                $<TARGET_FILE:VorlithHostTests> --gtest_filter=HostKeyboard.*)
    vorlith_window_manager_test_properties(HostKeyboardUnderAWindowManager)
    vorlith_add_verdict_probes(VerdictUnderAWindowManager vorlith_window_manager_test_properties
                               ${PROJECT_SOURCE_DIR}/scripts/with-window-manager)
endif()

if(WIN32)
    add_windows_only_host_tests()
else()
    # The committed filter tables must be what scripts/generate-filter-prototypes writes (Debian's
    # python3 with python3-scipy).
    add_test(NAME FilterTablesMatchGenerator
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/generate-filter-prototypes --check)
    set_tests_properties(FilterTablesMatchGenerator PROPERTIES LABELS unit TIMEOUT ${VORLITH_TEST_TIMEOUT})
endif()
