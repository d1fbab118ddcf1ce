# The embedded typefaces: the pinned npm packages are installed into the build tree at configure time
# and their faces decompressed to TrueType (scripts/fetch-fonts); the repository holds no font file.
set(VORLITH_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/fonts/package-lock.json
    ${PROJECT_SOURCE_DIR}/scripts/fetch-fonts)

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-fonts ${VORLITH_FONT_DIR}
                RESULT_VARIABLE VORLITH_FONT_RESULT)
if(NOT VORLITH_FONT_RESULT EQUAL 0)
    message(FATAL_ERROR "Could not fetch the embedded fonts (scripts/fetch-fonts)")
endif()

juce_add_binary_data(VorlithFonts
    HEADER_NAME VorlithFontData.h
    NAMESPACE VorlithFontData
    SOURCES
        ${VORLITH_FONT_DIR}/IBMPlexSansCondensed-Regular.ttf
        ${VORLITH_FONT_DIR}/IBMPlexSansCondensed-Medium.ttf
        ${VORLITH_FONT_DIR}/IBMPlexSansCondensed-SemiBold.ttf
        ${VORLITH_FONT_DIR}/IBMPlexMono-Regular.ttf
        ${VORLITH_FONT_DIR}/IBMPlexMono-Medium.ttf
        ${VORLITH_FONT_DIR}/Inter-Regular.ttf
        ${VORLITH_FONT_DIR}/Inter-Bold.ttf)

# The VST3 is a shared object: the data library is linked into it.
set_target_properties(VorlithFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
