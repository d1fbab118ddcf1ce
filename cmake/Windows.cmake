# The Windows build: JUCE's image loaders need libpng, libjpeg and zlib, which Debian's JUCE does
# not carry. zlib comes from Debian's MinGW package; scripts/mingw-libs builds the other two.
set(VORLITH_MINGW_LIBS "${PROJECT_SOURCE_DIR}/build/mingw-libs/prefix" CACHE PATH
    "Static MinGW builds of libjpeg and libpng (made by scripts/mingw-libs)")

find_library(VORLITH_PNG_LIBRARY NAMES libpng16.a PATHS "${VORLITH_MINGW_LIBS}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(VORLITH_JPEG_LIBRARY NAMES libjpeg.a PATHS "${VORLITH_MINGW_LIBS}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(VORLITH_ZLIB_LIBRARY NAMES libz.a)

if(NOT VORLITH_PNG_LIBRARY OR NOT VORLITH_JPEG_LIBRARY OR NOT VORLITH_ZLIB_LIBRARY)
    message(FATAL_ERROR "Static MinGW libpng, libjpeg or zlib missing: run scripts/mingw-libs "
                        "and pass -DVORLITH_MINGW_LIBS=<its folder>/prefix (scripts/build-windows does both)")
endif()

add_library(vorlith_image_libs INTERFACE)
# The jpeglib.h wrapper must come before the library's own header.
target_include_directories(vorlith_image_libs SYSTEM INTERFACE
    ${PROJECT_SOURCE_DIR}/cmake/mingw/include
    ${VORLITH_MINGW_LIBS}/include)
target_link_libraries(vorlith_image_libs INTERFACE
    ${VORLITH_PNG_LIBRARY} ${VORLITH_JPEG_LIBRARY} ${VORLITH_ZLIB_LIBRARY})

target_link_libraries(Vorlith PUBLIC vorlith_image_libs)

# The released module carries no debug symbols.
target_link_options(Vorlith_VST3 PRIVATE $<$<CONFIG:Release>:-s>)
