#include "maps/cairo_library.h"

#include "platform/data_folders.h"
#include "platform/errors.h"

#include <dlfcn.h>

#include <string>

namespace galeplot {

namespace {

// Pango's Cairo layer; Cairo, Pango, fontconfig and GObject are among the libraries it needs,
// and dlsym finds their functions through it.
constexpr const char *PANGO_CAIRO_LIBRARY = "libpangocairo-1.0.so.0";

// Where zlib is inside the program, the module that has Cairo's PDF streams deflated at zlib's
// fastest level (src/maps/pdf_deflate.cpp; a program with a shared zlib holds it itself). It must
// be in the global scope before Cairo binds zlib. Without it a PDF is the same, only slower to
// write, so a module that does not open is passed over.
void openPdfDeflateModule() {
#ifdef GALEPLOT_PDF_DEFLATE_MODULE
  const auto module =
      programModuleFolder(processDataEnvironment().executable) / "galeplot-pdf-deflate.so";
  ::dlopen(module.c_str(), RTLD_NOW | RTLD_GLOBAL);
#endif
}

CairoLibrary openLibraries() {
  openPdfDeflateModule();
  // Bound lazily: a map calls a few hundred of the many thousand functions these libraries
  // hold, and each one it needs is looked up below anyway.
  void *opened = ::dlopen(PANGO_CAIRO_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  if (!opened)
    throw RuntimeError(ERR_FILE_NOT_FOUND, std::string("cannot load the map library ") +
                                               PANGO_CAIRO_LIBRARY + " (" + ::dlerror() +
                                               "); on Debian it comes with libpangocairo-1.0-0");
  CairoLibrary loaded;
#define GALEPLOT_CAIRO_RESOLVE(name)                                                               \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(opened, #name));                   \
  if (!loaded.name)                                                                                \
    throw RuntimeError(ERR_BAD_FILE_MODE, std::string(PANGO_CAIRO_LIBRARY) +                       \
                                              " and the libraries it loads have no " #name         \
                                              ": Cairo 1.16 and Pango 1.44 or later are needed");
  GALEPLOT_CAIRO_FUNCTIONS(GALEPLOT_CAIRO_RESOLVE)
#undef GALEPLOT_CAIRO_RESOLVE
  // The libraries stay loaded to the end of the process: GLib's type system cannot be unloaded.
  return loaded;
}

} // namespace

const CairoLibrary &cairo() {
  static const CairoLibrary library = openLibraries();
  return library;
}

} // namespace galeplot
