# Where the program finds its shipped data (src/platform/data_folders.h): the folder it is
# installed to, and, for a program run from this build tree, the source tree's data/; and its
# private modules: the folder they are installed to, or the build tree itself. The
# paths are written into a generated source; a packaged build (GALEPLOT_BUILD_TREE_DATA=OFF)
# leaves the build tree out, so that the installed program holds no path of the build machine.
include(GNUInstallDirs)
option(GALEPLOT_BUILD_TREE_DATA "A program run from the build tree reads the source's data/" ON)
set(GALEPLOT_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/galeplot)
set(GALEPLOT_INSTALLED_MODULE_FOLDER ${CMAKE_INSTALL_FULL_LIBDIR}/galeplot)
if(GALEPLOT_BUILD_TREE_DATA)
  set(GALEPLOT_BUILD_TREE_FOLDER ${CMAKE_BINARY_DIR})
  set(GALEPLOT_BUILD_TREE_DATA_FOLDER ${CMAKE_SOURCE_DIR}/data)
else()
  set(GALEPLOT_BUILD_TREE_FOLDER "")
  set(GALEPLOT_BUILD_TREE_DATA_FOLDER "")
endif()
set(DATA_FOLDERS_SOURCE ${CMAKE_BINARY_DIR}/generated/data_folder_paths.cpp)
file(CONFIGURE OUTPUT ${DATA_FOLDERS_SOURCE} CONTENT
  "#include <string_view>\nnamespace galeplot {\nextern const std::string_view INSTALLED_DATA_FOLDER;\nextern const std::string_view BUILD_TREE_FOLDER;\nextern const std::string_view BUILD_TREE_DATA_FOLDER;\nextern const std::string_view INSTALLED_MODULE_FOLDER;\nconst std::string_view INSTALLED_MODULE_FOLDER = R\"path(@GALEPLOT_INSTALLED_MODULE_FOLDER@)path\";\nconst std::string_view INSTALLED_DATA_FOLDER = R\"path(@GALEPLOT_INSTALLED_DATA_FOLDER@)path\";\nconst std::string_view BUILD_TREE_FOLDER = R\"path(@GALEPLOT_BUILD_TREE_FOLDER@)path\";\nconst std::string_view BUILD_TREE_DATA_FOLDER = R\"path(@GALEPLOT_BUILD_TREE_DATA_FOLDER@)path\";\n}\n"
  @ONLY)
