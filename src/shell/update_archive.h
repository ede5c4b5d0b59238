// galeplot update-archive: NHC's HURDAT2 Atlantic archive downloaded, read whole (every row of
// every storm, as history reads it) and only then installed, atomically, in the user's data
// folder as hurdat2-atlantic.txt, where history and season find it.
#pragma once

#include "platform/http.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

// How the archive is downloaded: up to ten minutes a try, as 7 MB may take on a slow line.
HttpRequest archiveTransfer();

// NHC's page that lists the archives.
inline constexpr const char *NHC_HURDAT_PAGE = "https://www.nhc.noaa.gov/data/hurdat/";

// The newest Atlantic archive a web page names, "hurdat2-1851-2024-040425.txt" (the last season,
// then the release date MMDDYY, decide); nothing when it names none.
std::optional<std::string> newestAtlanticArchiveName(std::string_view page);

// `url`: the archive itself, or a page that names it (NHC's data page when not given).
// `transfer` gives the downloads' timeouts and tries (its url and size are the command's).
int updateArchiveCommand(const std::optional<std::string> &url, std::ostream &out,
                         std::ostream &err, const HttpRequest &transfer = archiveTransfer());

} // namespace galeplot
