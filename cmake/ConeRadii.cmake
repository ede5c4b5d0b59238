# The default cone radii table, data/CONE.DAT, compiled in as text so that plot and export draw
# the cone wherever they run; --cone-radii reads another table at run time.
set(GALEPLOT_CONE_RADII_FILE ${CMAKE_SOURCE_DIR}/data/CONE.DAT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GALEPLOT_CONE_RADII_FILE})
file(READ ${GALEPLOT_CONE_RADII_FILE} GALEPLOT_CONE_RADII_TEXT)
set(CONE_RADII_SOURCE ${CMAKE_BINARY_DIR}/generated/cone_radii.cpp)
file(CONFIGURE OUTPUT ${CONE_RADII_SOURCE} CONTENT
  "#include <string_view>\nnamespace galeplot {\nextern const std::string_view BUILT_IN_CONE_RADII;\nconst std::string_view BUILT_IN_CONE_RADII = R\"table(@GALEPLOT_CONE_RADII_TEXT@)table\";\n}\n"
  @ONLY)
