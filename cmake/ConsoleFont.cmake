# The console font: Debian's console-setup-linux PSF fonts, read at build time by a small tool
# and compiled in as code page 437 glyph tables, so the program runs without the font files.
# Lat15 gives the glyphs; the Uni2 and FullGreek fonts of the same VGA family complete the
# block elements and Greek letters that code page 437 has and Lat15 lacks.
set(GALEPLOT_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the PSF console fonts")
set(GALEPLOT_FONT_FILES)
foreach(font_name Lat15-VGA16 Uni2-VGA16 FullGreek-VGA16 Lat15-VGA8 Uni2-VGA8 FullGreek-VGA8)
  set(font_file "${GALEPLOT_FONT_DIR}/${font_name}.psf.gz")
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "Console font ${font_file} is missing: install the Debian package console-setup-linux")
  endif()
  list(APPEND GALEPLOT_FONT_FILES ${font_file})
endforeach()

add_executable(psf_to_cpp ${CMAKE_CURRENT_LIST_DIR}/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)

set(CONSOLE_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/console_font.cpp)
add_custom_command(
  OUTPUT ${CONSOLE_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_to_cpp ${CONSOLE_FONT_SOURCE} ${GALEPLOT_FONT_FILES}
  DEPENDS psf_to_cpp ${GALEPLOT_FONT_FILES}
  COMMENT "Compiling the console font into glyph tables"
  VERBATIM)
