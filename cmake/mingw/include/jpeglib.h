// The Windows headers define `boolean` themselves, so libjpeg leaves out its own. It must be the
// type the static library was built with (unsigned char), or the decoder's structs do not match.
#pragma once

#ifndef HAVE_BOOLEAN
typedef unsigned char boolean;
#define HAVE_BOOLEAN
#endif

#include_next <jpeglib.h>
