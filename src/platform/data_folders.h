// Where the program finds its data files (the charts, STATION.DAT, EXAMPLE.STM, the archive):
// the working directory first, as it always has, then the folder of --data DIR (else of the
// environment's GALEPLOT_DATA), the user's own folder $XDG_DATA_HOME/galeplot (by default
// ~/.local/share/galeplot), and last the data the program was installed with, /usr/share/galeplot,
// or the source tree's data/ for a program that runs from its build tree. Each file is looked for
// on its own, so a user's MAPS.DAT or STATION.DAT in the working directory wins over the shipped
// one, and in each folder its name is found without regard to letter case. Storms are saved and
// listed in the working directory alone.
//
// Usage: main sets the search once: dataSearch() = standardDataSearch(processDataEnvironment());
//        std::filesystem::path maps = requireDataFile("MAPS.DAT");
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// The name under which NHC's HURDAT2 Atlantic archive is kept in the user's data folder, where
// history, plot-history and season look for it when no archive is named.
inline constexpr std::string_view ARCHIVE_FILE_NAME = "hurdat2-atlantic.txt";

// The environment variable that names a data folder when --data does not.
inline constexpr const char *DATA_FOLDER_VARIABLE = "GALEPLOT_DATA";

// The folders searched after the working directory, in order; each may be missing.
struct DataSearch {
  std::optional<std::filesystem::path> chosen;  // --data DIR, else GALEPLOT_DATA
  std::optional<std::filesystem::path> user;    // $XDG_DATA_HOME/galeplot
  std::optional<std::filesystem::path> shipped; // installed data, or the build tree's data/
};

// What the standard search is made from: the environment and the running executable.
struct DataEnvironment {
  std::optional<std::string> galeplotData; // GALEPLOT_DATA
  std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME
  std::optional<std::string> home;         // HOME
  std::filesystem::path executable;        // the program's own file
};

// The process's environment and its executable (/proc/self/exe).
DataEnvironment processDataEnvironment();

// The search for that environment. An empty or relative XDG_DATA_HOME is ignored, as the XDG
// base directory rules ask, and so is an empty GALEPLOT_DATA or HOME; a relative GALEPLOT_DATA
// is taken from the working directory.
DataSearch standardDataSearch(const DataEnvironment &environment);

// Where the program's own data is: the build tree's data/ when `executable` lies in the tree it
// was built in (a path compiled in and compared at run time; a packaged build has none), else
// the folder it was installed to (CMake's DATADIR/galeplot, /usr/share/galeplot for the package).
std::filesystem::path shippedDataFolder(const std::filesystem::path &executable);
// The folder the build installs the data to (/usr/share/galeplot for the package).
std::filesystem::path installedDataFolder();
// Where the program's own modules are (galeplot-pdf-deflate.so): the build tree, when
// `executable` lies in it, else the folder they were installed to (CMake's LIBDIR/galeplot,
// /usr/lib/x86_64-linux-gnu/galeplot for the package).
std::filesystem::path programModuleFolder(const std::filesystem::path &executable);

// The run's search. Until main sets it, the working directory alone: so the program's parts run
// in tests as they always did.
DataSearch &dataSearch();

// --data DIR for the run: DIR replaces GALEPLOT_DATA. A message when DIR is no folder.
std::optional<std::string> useDataFolderOption(const std::string &folder);

// The folders searched, in order, the working directory (".") first.
std::vector<std::filesystem::path> dataFolders();

// The user's own data folder, where update-archive puts the archive; none without a HOME.
std::optional<std::filesystem::path> userDataFolder();

// The first data file of that name in the search (a name holding "/" finds nothing).
std::optional<std::filesystem::path> findDataFile(std::string_view name);

// The same, raising error 53 when there is none, with the folders searched in its detail:
// "looked for MAPS.DAT in the working directory, /home/u/.local/share/galeplot and ...".
std::filesystem::path requireDataFile(std::string_view name);

// "the working directory, A and B": the folders searched, for messages.
std::string dataFoldersText();

} // namespace galeplot
