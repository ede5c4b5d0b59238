/*
 * Builds an ordered list of folders from environment variables, the running executable's location
 * and a command-line choice, then looks data files up in it. A snapshot of the process is turned
 * into a search, which is kept in one shared object that the lookups read anew on each call. The
 * option function changes only one field of that object, so it has to run after the standard
 * search has been assigned, or the assignment would overwrite its choice.
 */
#include "platform/data_folders.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <cstdlib>
#include <system_error>

namespace galeplot {

// Written by the build (cmake/DataFolders.cmake): where the program is installed to, and the
// build tree with its source's data/ (both empty for a packaged build).
extern const std::string_view INSTALLED_DATA_FOLDER;
extern const std::string_view BUILD_TREE_FOLDER;
extern const std::string_view BUILD_TREE_DATA_FOLDER;
extern const std::string_view INSTALLED_MODULE_FOLDER;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PROGRAM_FOLDER_NAME = "galeplot";

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty string);
// standardDataSearch decides what an empty value means.
std::optional<std::string> variable(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr)
    return std::nullopt;
  return std::string(value);
}

// Whether `path` lies inside `folder`, both taken as the system resolves them.
bool liesInside(const fs::path &path, const fs::path &folder) {
  std::error_code error;
  const fs::path resolvedFolder = fs::canonical(folder, error);
  if (error)
    return false;
  // The folder must exist for canonical to succeed, while weakly_canonical also accepts a path
  // whose last parts do not exist.
  const fs::path resolvedPath = fs::weakly_canonical(path, error);
  if (error)
    return false;
  // Compares whole path components, not characters: for folder /a/build, /a/build/bin/x gives
  // "bin/x" and is inside, while /a/build-2/x gives "../build-2/x" and is not.
  const fs::path relative = resolvedPath.lexically_relative(resolvedFolder);
  return !relative.empty() && *relative.begin() != "..";
}

// Whether `executable` runs from the tree it was built in (a packaged build names none).
bool runsFromBuildTree(const fs::path &executable) {
  return !BUILD_TREE_FOLDER.empty() && !executable.empty() &&
         liesInside(executable, fs::path(BUILD_TREE_FOLDER));
}

} // namespace

DataEnvironment processDataEnvironment() {
  DataEnvironment environment;
  environment.galeplotData = variable(DATA_FOLDER_VARIABLE);
  environment.xdgDataHome = variable("XDG_DATA_HOME");
  environment.home = variable("HOME");
  std::error_code error;
  // On failure the path stays empty, which runsFromBuildTree takes as not in the build tree, so
  // the installed folders are used.
  environment.executable = fs::read_symlink("/proc/self/exe", error);
  return environment;
}

fs::path shippedDataFolder(const fs::path &executable) {
  if (runsFromBuildTree(executable))
    return fs::path(BUILD_TREE_DATA_FOLDER);
  return installedDataFolder();
}

fs::path installedDataFolder() { return fs::path(INSTALLED_DATA_FOLDER); }

fs::path programModuleFolder(const fs::path &executable) {
  if (runsFromBuildTree(executable))
    return fs::path(BUILD_TREE_FOLDER);
  return fs::path(INSTALLED_MODULE_FOLDER);
}

DataSearch standardDataSearch(const DataEnvironment &environment) {
  DataSearch search;
  if (environment.galeplotData && !environment.galeplotData->empty())
    search.chosen = fs::absolute(*environment.galeplotData);
  // An empty path is not absolute either, so this one test sends both empty and relative values on
  // to HOME.
  if (environment.xdgDataHome && fs::path(*environment.xdgDataHome).is_absolute())
    search.user = fs::path(*environment.xdgDataHome) / PROGRAM_FOLDER_NAME;
  else if (environment.home && !environment.home->empty())
    search.user = fs::path(*environment.home) / ".local" / "share" / PROGRAM_FOLDER_NAME;
  search.shipped = shippedDataFolder(environment.executable);
  return search;
}

DataSearch &dataSearch() {
  static DataSearch search;
  return search;
}

std::optional<std::string> useDataFolderOption(const std::string &folder) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error))
    return "--data wants a folder; " + (folder.empty() ? std::string("\"\"") : folder) +
           " is not one";
  // Made absolute now, so a later change of working directory does not move it, unlike the "."
  // entry in dataFolders.
  dataSearch().chosen = fs::absolute(folder);
  return std::nullopt;
}

std::vector<fs::path> dataFolders() {
  std::vector<fs::path> folders{"."};
  const DataSearch &search = dataSearch();
  for (const auto &folder : {search.chosen, search.user, search.shipped})
    if (folder)
      folders.push_back(*folder);
  return folders;
}

std::optional<fs::path> userDataFolder() { return dataSearch().user; }

std::optional<fs::path> findDataFile(std::string_view name) {
  for (const fs::path &folder : dataFolders())
    if (auto found = findFileIgnoringCase(name, folder))
      return found;
  return std::nullopt;
}

fs::path requireDataFile(std::string_view name) {
  if (auto found = findDataFile(name))
    return *found;
  throw RuntimeError(ERR_FILE_NOT_FOUND,
                     "looked for " + std::string(name) + " in " + dataFoldersText());
}

std::string dataFoldersText() {
  const std::vector<fs::path> folders = dataFolders();
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // With three folders, i = 1 puts ", " before the second and i = 2 puts " and " before the
    // last; a single folder gets no separator.
    if (i > 0)
      text += i + 1 == folders.size() ? " and " : ", ";
    text += folders[i] == "." ? std::string("the working directory") : folders[i].string();
  }
  return text;
}

} // namespace galeplot
