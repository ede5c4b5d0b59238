#include "shell/update_archive.h"

#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "shell/cli.h"
#include "storm/hurdat2_archive.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <tuple>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view ATLANTIC_PREFIX = "hurdat2-1851-";
constexpr std::size_t DATA_PAGE_MAX_BYTES = 4 * MIB;
constexpr long ARCHIVE_TIMEOUT_MS = 600'000; // 7 MB over a slow line

// What a whole read of an archive found.
struct ArchiveSummary {
  long long storms = 0;
  int firstSeason = 0;
  int lastSeason = 0;
};

// Every row of every storm read field by field, as history reads the archive; the fault of
// the first malformed line, or what the archive holds.
std::variant<ArchiveSummary, std::string> readArchive(std::string_view text) {
  ArchiveSummary summary;
  Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                       [&summary](BestTrackStorm &storm) {
                         const int season = stormSeason(storm);
                         if (summary.storms++ == 0 || season < summary.firstSeason)
                           summary.firstSeason = season;
                         summary.lastSeason = std::max(summary.lastSeason, season);
                         return true;
                       });
  if (auto problem = reader.readWhole(text))
    return (problem->lineNumber ? "line " + std::to_string(problem->lineNumber) + ": "
                                : std::string()) +
           problem->message;
  if (summary.storms == 0)
    return std::string("it holds no storm");
  return summary;
}

std::string summaryText(const ArchiveSummary &summary) {
  return countedText(summary.storms, "storm") + ", seasons " + std::to_string(summary.firstSeason) +
         " to " + std::to_string(summary.lastSeason);
}

// The folder part of a URL (up to its last "/" after the host), for a name a page gives.
std::string urlFolder(const std::string &url) {
  const std::string plain = url.substr(0, url.find_first_of("?#"));
  const std::size_t host = plain.find("://");
  const std::size_t slash = plain.rfind('/');
  if (host == std::string::npos || slash == std::string::npos || slash < host + 3)
    return plain + "/";
  return plain.substr(0, slash + 1);
}

// "https://host:port" of a URL.
std::string urlOrigin(const std::string &url) {
  const std::size_t host = url.find("://");
  return url.substr(0, url.find_first_of("/?#", host == std::string::npos ? 0 : host + 3));
}

bool hasScheme(std::string_view url, std::string_view scheme) {
  return url.size() >= scheme.size() && sameIgnoringCase(url.substr(0, scheme.size()), scheme);
}

// Where a page's link to the archive `name` leads: the link's address as the page writes it
// (href="hurdat/NAME", "/data/hurdat/NAME" or a whole address) taken from the page's own;
// the name beside the page where no link gives more. A page fetched over HTTPS leads nowhere
// over plain HTTP.
std::string archiveAddress(const std::string &pageUrl, std::string_view page,
                           const std::string &name) {
  const bool secure = hasScheme(pageUrl, "https://");
  for (std::size_t at = page.find(name); at != std::string_view::npos;
       at = page.find(name, at + 1)) {
    // An attribute's value in quotes that ends with the name: ="LINK".
    const std::size_t quote = page.find_last_of("\"'", at);
    const std::size_t end = at + name.size();
    if (quote == std::string_view::npos || end >= page.size() || page[end] != page[quote] ||
        !trimmed(page.substr(0, quote)).ends_with('='))
      continue;
    const std::string link(page.substr(quote + 1, end - quote - 1));
    std::string address;
    if (hasScheme(link, "http://") || hasScheme(link, "https://"))
      address = link;
    else if (link.starts_with("//"))
      address = pageUrl.substr(0, pageUrl.find(':') + 1) + link;
    else if (link.starts_with("/"))
      address = urlOrigin(pageUrl) + link;
    else
      address = urlFolder(pageUrl) + link;
    if (isHttpUrl(address) && (!secure || hasScheme(address, "https://")))
      return address;
  }
  return urlFolder(pageUrl) + name;
}

std::string lastPart(const std::string &url) {
  const std::string plain = url.substr(0, url.find_first_of("?#"));
  return plain.substr(plain.rfind('/') + 1);
}

} // namespace

HttpRequest archiveTransfer() {
  HttpRequest request;
  request.totalTimeoutMs = ARCHIVE_TIMEOUT_MS;
  return request;
}

std::optional<std::string> newestAtlanticArchiveName(std::string_view page) {
  std::optional<std::string> newest;
  std::tuple<std::string_view, std::string_view, std::string_view, std::string_view> newestKey;
  for (std::size_t at = page.find(ATLANTIC_PREFIX); at != std::string_view::npos;
       at = page.find(ATLANTIC_PREFIX, at + 1)) {
    // hurdat2-1851-YYYY-MMDDYY.txt
    const std::string_view name = page.substr(at, ATLANTIC_PREFIX.size() + 15);
    const std::string_view season = name.substr(ATLANTIC_PREFIX.size(), 4);
    const std::string_view release = name.substr(ATLANTIC_PREFIX.size() + 5, 6);
    if (name.size() != ATLANTIC_PREFIX.size() + 15 || !allDigits(season) ||
        name[ATLANTIC_PREFIX.size() + 4] != '-' || !allDigits(release) || !name.ends_with(".txt"))
      continue;
    const auto key =
        std::tuple(season, release.substr(4, 2), release.substr(0, 2), release.substr(2, 2));
    if (!newest || key > newestKey) {
      newest = std::string(name);
      newestKey = key;
    }
  }
  return newest;
}

int updateArchiveCommand(const std::optional<std::string> &url, std::ostream &out,
                         std::ostream &err, const HttpRequest &transfer) {
  auto failed = [&err](const std::string &message) {
    err << "galeplot update-archive: " << message << "\n";
    return EXIT_FAILED;
  };
  const std::optional<fs::path> folder = userDataFolder();
  if (!folder)
    return failed("no data folder of the user's: neither XDG_DATA_HOME nor HOME names one");
  const fs::path destination = *folder / ARCHIVE_FILE_NAME;

  auto download = [&transfer](const std::string &from) {
    HttpRequest request = transfer;
    request.url = from;
    request.maxBytes = HURDAT2_ARCHIVE_MAX_BYTES;
    return httpGet(request);
  };
  std::string archiveUrl = url.value_or(NHC_HURDAT_PAGE);
  auto answer = download(archiveUrl);
  if (auto *failure = std::get_if<HttpFailure>(&answer))
    return failed(httpFailureText(*failure, "archive"));
  HttpResponse response = std::get<HttpResponse>(std::move(answer));
  // A web page: the archive is the newest one it names.
  const std::size_t first = response.body.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && response.body[first] == '<') {
    const auto name = newestAtlanticArchiveName(response.body);
    if (!name)
      return failed(response.url + " is a web page that names no Atlantic archive (" +
                    std::string(ATLANTIC_PREFIX) + "YYYY-MMDDYY.txt)");
    if (response.body.size() > DATA_PAGE_MAX_BYTES)
      return failed(response.url + " is a web page too large to be NHC's data page");
    archiveUrl = archiveAddress(response.url, response.body, *name);
    answer = download(archiveUrl);
    if (auto *failure = std::get_if<HttpFailure>(&answer))
      return failed(httpFailureText(*failure, "archive"));
    response = std::get<HttpResponse>(std::move(answer));
  }

  const std::string name = lastPart(response.url);
  std::error_code missing;
  const bool installed = fs::exists(destination, missing);
  const std::string kept =
      installed ? "; the installed archive is kept" : "; nothing was installed";
  const auto read = readArchive(response.body);
  if (const auto *problem = std::get_if<std::string>(&read))
    return failed(name + " is refused as an archive: " + *problem + kept);
  const ArchiveSummary &summary = std::get<ArchiveSummary>(read);

  if (installed) {
    std::string current;
    try {
      current = readFileBytes(destination.string(), HURDAT2_ARCHIVE_MAX_BYTES);
    } catch (const RuntimeError &) {
      current.clear(); // an installed file that cannot be read is replaced
    }
    if (current == response.body) {
      out << name << ": already installed as " << destination.string() << " ("
          << summaryText(summary) << ")\n";
      return EXIT_SUCCESS;
    }
    // An archive that stops at an earlier season than the installed one is a cut or an old
    // copy, not NHC's next release.
    const auto before = readArchive(current);
    if (const auto *older = std::get_if<ArchiveSummary>(&before))
      if (older->lastSeason > summary.lastSeason)
        return failed(name + " is refused as an archive: its last season is " +
                      std::to_string(summary.lastSeason) + ", the installed one's " +
                      std::to_string(older->lastSeason) + kept);
  }

  try {
    fs::create_directories(destination.parent_path());
    writeFileReplacing(destination.string(), response.body);
  } catch (const RuntimeError &error) {
    return failed(failureText(destination.string(), error));
  } catch (const fs::filesystem_error &error) {
    return failed(
        failureText(destination.parent_path().string(), errorNumberForErrno(error.code().value())));
  }
  out << name << ": " << summaryText(summary) << ", installed as " << destination.string() << "\n";
  return EXIT_SUCCESS;
}

} // namespace galeplot
