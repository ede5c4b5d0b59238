# What the program installs, and its Debian package (make deb: cpack -G DEB in build-deb).
#   /usr/bin/galeplot                              the program
#   LIBDIR/galeplot/galeplot-pdf-deflate.so        the maps' module, in a build with zlib inside
#   /usr/share/galeplot/                           the shipped data (charts, STATION.DAT, ...)
#   /usr/share/man/man1/galeplot.1.gz              the manual page, written from the program's
#   /usr/share/bash-completion/completions/galeplot  help and the completion, by make_manual
#   /usr/share/applications/galeplot.desktop       the desktop entry, with the icon make_icons
#   /usr/share/icons/hicolor/NxN/apps/galeplot.png   draws at each size
#   /usr/share/doc/galeplot/                       copyright, changelog.gz, README.md
include(GNUInstallDirs)
set(GALEPLOT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${GALEPLOT_PACKAGING_OUT})
set(GALEPLOT_ICON_SIZES 48 64 128 256)

# The manual's date: the build's, or SOURCE_DATE_EPOCH's for a reproducible package.
string(TIMESTAMP GALEPLOT_MANUAL_DATE "%Y-%m-%d" UTC)
set(GALEPLOT_MANUAL ${GALEPLOT_PACKAGING_OUT}/galeplot.1)
set(GALEPLOT_COMPLETION ${GALEPLOT_PACKAGING_OUT}/galeplot.bash-completion)
add_custom_command(OUTPUT ${GALEPLOT_MANUAL} ${GALEPLOT_COMPLETION}
  COMMAND make_manual ${GALEPLOT_MANUAL} ${GALEPLOT_COMPLETION} ${PROJECT_VERSION}
          ${GALEPLOT_MANUAL_DATE}
  DEPENDS make_manual
  COMMENT "Writing the manual page and the bash completion from the program's help")
set(GALEPLOT_ICONS)
foreach(size ${GALEPLOT_ICON_SIZES})
  list(APPEND GALEPLOT_ICONS ${GALEPLOT_PACKAGING_OUT}/galeplot-${size}.png)
endforeach()
file(GLOB GALEPLOT_TITLE_STRIPS ${CMAKE_SOURCE_DIR}/data/INTRO*.PIM)
add_custom_command(OUTPUT ${GALEPLOT_ICONS}
  COMMAND make_icons ${CMAKE_SOURCE_DIR}/data ${GALEPLOT_PACKAGING_OUT}
  DEPENDS make_icons ${GALEPLOT_TITLE_STRIPS}
  COMMENT "Drawing the program's icon")
# Debian wants the manual and the changelog compressed, without a time stamp in the header.
add_custom_command(OUTPUT ${GALEPLOT_MANUAL}.gz
  COMMAND gzip -9nkf ${GALEPLOT_MANUAL}
  DEPENDS ${GALEPLOT_MANUAL})
add_custom_command(OUTPUT ${GALEPLOT_PACKAGING_OUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${GALEPLOT_PACKAGING_OUT}/changelog
  COMMAND gzip -9nf ${GALEPLOT_PACKAGING_OUT}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(galeplot_packaging_files ALL DEPENDS ${GALEPLOT_MANUAL}.gz ${GALEPLOT_COMPLETION}
  ${GALEPLOT_ICONS} ${GALEPLOT_PACKAGING_OUT}/changelog.gz)

install(TARGETS galeplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET galeplot_pdf_deflate)
  install(TARGETS galeplot_pdf_deflate LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/galeplot)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/galeplot
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${GALEPLOT_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GALEPLOT_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME galeplot)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/galeplot.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${GALEPLOT_ICON_SIZES})
  install(FILES ${GALEPLOT_PACKAGING_OUT}/galeplot-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME galeplot.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${GALEPLOT_PACKAGING_OUT}/changelog.gz
  ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME galeplot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "GALEPLOT developers <maintainers@users.noreply.c-seed-497e5a2e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chart the progress of an Atlantic tropical cyclone")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "GALEPLOT charts an Atlantic hurricane for one person at a PC: type in its\n"
  "advisories, or import NHC's forecast/advisories, ATCF decks and best track,\n"
  "save the storm, list it with its course and speed, and plot it on 14 charts\n"
  "of the western Atlantic with its wind fields, notes, forecast cone and the\n"
  "distances to marked cities. A menu-driven program on an 80-column text\n"
  "screen and a 640 x 480 chart screen, in a window or headless from a key\n"
  "script, with subcommands for scripts: PNG charts, maps of any size as PNG,\n"
  "SVG or PDF, GeoJSON and KML for GIS, the active storms followed through\n"
  "NHC's feed, and the storms of NHC's HURDAT2 archive near a place or in a\n"
  "season.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, each by the part that needs it: libSDL2 by the window when it opens,
# libcurl by follow and update-archive at their first download (HTTPS checked against the
# system's certificates), Pango's Cairo (with Cairo, Pango and fontconfig) by the maps, which
# letter in DejaVu Sans. The charts, the other subcommands and --headless run without any of
# them, so they are recommended rather than depended on. The maps' font is depended on: it is
# small, and a map lettered in whatever font happens to be there would not be the map we draw.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "libsdl2-2.0-0, libcurl4, ca-certificates, libpangocairo-1.0-0")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
