// zlib's deflateInit_ for Cairo's PDF writer, bound by Cairo before zlib's own: exported by the
// program where zlib is a shared library of it, else built as the module galeplot-pdf-deflate.so,
// which the maps open into the process's global scope before Cairo (maps/cairo_library.cpp).
//
// Cairo 1.16 deflates every stream of a PDF at zlib's default level (6) and has no setting for
// it. A map's page is mostly long runs of coordinates, on which level 6 takes a third of the
// whole PDF's time (14 ms of a 1600 x 1200 forecast map's 45) for 12 % fewer bytes than level 1.
// A stream opened at the default level is opened here at level 1; a level asked for is kept.
// The rest of the stream is zlib's own, the shared zlib that Cairo uses.
#include <zlib.h>

namespace {

constexpr int ZLIB_MEMORY_LEVEL = 8; // what deflateInit_ itself passes (zlib's DEF_MEM_LEVEL)

} // namespace

int deflateInit_(z_streamp stream, int level, const char *version, int streamSize) {
  return deflateInit2_(stream, level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level, Z_DEFLATED,
                       MAX_WBITS, ZLIB_MEMORY_LEVEL, Z_DEFAULT_STRATEGY, version, streamSize);
}
