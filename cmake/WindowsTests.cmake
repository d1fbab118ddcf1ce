# Windows test support: GoogleTest built from Debian's sources with the cross compiler, and the
# test programs run under Wine in a private prefix inside the build tree.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wine)

set(VORLITH_TEST_PLATFORM_LIBS "")
set(VORLITH_HOST_IMAGE_LIBS vorlith_image_libs)
# Wine shows the Linux file system as drive Z:.
set(VORLITH_TEST_PATH_PREFIX "Z:")
set(VORLITH_TESTED_VST3 "$<TARGET_FILE:Vorlith_VST3>")
# The host guards itself against a missing DXGI as the plug-in does, so that the plug-in's guard can
# be tested in a session without DXGI.
set(VORLITH_HOST_PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/editor/DxgiFallback.cpp)

# Tests registered by hand run alone on the display that Wine shares between its windows.
function(vorlith_wine_test_properties test)
    set_tests_properties(${test} PROPERTIES LABELS host RESOURCE_LOCK desktop TIMEOUT ${VORLITH_TEST_TIMEOUT})
endfunction()

function(add_windows_only_host_tests)
    # The editor where Wine provides no dxgi.dll: it opens, paints and closes through the stand-in.
    # The save dialog's placement at every scale (minutes under Wine) adds nothing to that: left out.
    add_test(NAME HostEditorWithoutDxgi
             COMMAND ${CMAKE_COMMAND} -E env VORLITH_WINE_DLL_OVERRIDES=dxgi=d
                     VORLITH_SCREENSHOT=host-editor-without-dxgi.png
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:VorlithHostTests>
                     --gtest_filter=HostEditor.*-HostEditor.TheSaveDialogIsCentredInsideTheEditor*)
    vorlith_wine_test_properties(HostEditorWithoutDxgi)
    # A Windows test program's exit status, as Wine passes it on, is the verdict.
    vorlith_add_verdict_probes(VerdictUnderWine vorlith_wine_test_properties ${CMAKE_CROSSCOMPILING_EMULATOR})
endfunction()
