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
