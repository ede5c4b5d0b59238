// libcurl is opened with dlopen at the first request, as the window opens its library: the runs
// that download nothing (every other subcommand, the program itself) never load it and the thirty
// libraries it pulls in. Its header gives the types; every function is called through the
// table below. The proxy comes from the environment (http_proxy, https_proxy, no_proxy), as
// libcurl reads it by default, and certificates are checked against the system's store.
#define CURL_DISABLE_TYPECHECK
#include "platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>

#ifndef GALEPLOT_VERSION
#define GALEPLOT_VERSION "unknown"
#endif

namespace galeplot {

namespace {

constexpr const char *CURL_LIBRARY = "libcurl.so.4";
constexpr long MOST_REDIRECTS = 5;

// The libcurl functions called, without their curl_ prefix.
#define GALEPLOT_CURL_FUNCTIONS(X)                                                                 \
  X(global_init)                                                                                   \
  X(easy_init)                                                                                     \
  X(easy_setopt)                                                                                   \
  X(easy_perform)                                                                                  \
  X(easy_getinfo)                                                                                  \
  X(easy_reset)                                                                                    \
  X(easy_strerror)                                                                                 \
  X(slist_append)                                                                                  \
  X(slist_free_all)

struct CurlLibrary {
#define GALEPLOT_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  GALEPLOT_CURL_FUNCTIONS(GALEPLOT_CURL_MEMBER)
#undef GALEPLOT_CURL_MEMBER
};

CurlLibrary curl;

// Opens libcurl and initialises it once; a message when it cannot. The library stays loaded
// to the end of the process (its TLS library is not safe to unload).
std::optional<std::string> loadCurl() {
  static void *handle = nullptr;
  if (handle)
    return std::nullopt;
  // Bound lazily, as the maps open Cairo: a download calls few of the functions of the thirty
  // libraries libcurl brings, and binding them all first cost a poll's process 0.4 ms of CPU.
  void *opened = ::dlopen(CURL_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  if (!opened)
    return std::string("cannot load ") + CURL_LIBRARY + " (" + ::dlerror() +
           "); on Debian it comes with the package libcurl4";
  CurlLibrary loaded;
#define GALEPLOT_CURL_RESOLVE(name)                                                                \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(opened, "curl_" #name));           \
  if (!loaded.name)                                                                                \
    return std::string(CURL_LIBRARY) + " has no curl_" #name;
  GALEPLOT_CURL_FUNCTIONS(GALEPLOT_CURL_RESOLVE)
#undef GALEPLOT_CURL_RESOLVE
  if (loaded.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return std::string(CURL_LIBRARY) + " could not be initialised";
  curl = loaded;
  handle = opened;
  return std::nullopt;
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return lowered(a) == lowered(b); });
}

std::string_view trimmedHeader(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// What one transfer gathers as it runs.
struct Transfer {
  std::size_t maxBytes = 0;
  std::string body;
  bool tooLarge = false;
  HttpValidators validators;
  const std::function<bool()> *cancelled = nullptr;
  bool wasCancelled = false;
};

std::size_t takeBody(char *data, std::size_t size, std::size_t count, void *user) {
  auto &transfer = *static_cast<Transfer *>(user);
  const std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0; // ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

std::size_t takeHeader(char *data, std::size_t size, std::size_t count, void *user) {
  auto &transfer = *static_cast<Transfer *>(user);
  const std::string_view line(data, size * count);
  // Each answer of a redirect chain starts with its status line; only the last one's count.
  if (startsWithIgnoringCase(line, "HTTP/"))
    transfer.validators = {};
  else if (startsWithIgnoringCase(line, "etag:"))
    transfer.validators.entityTag = trimmedHeader(line.substr(5));
  else if (startsWithIgnoringCase(line, "last-modified:"))
    transfer.validators.lastModified = trimmedHeader(line.substr(14));
  return size * count;
}

int checkCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto &transfer = *static_cast<Transfer *>(user);
  if (transfer.cancelled && *transfer.cancelled && (*transfer.cancelled)()) {
    transfer.wasCancelled = true;
    return 1; // abandons the transfer
  }
  return 0;
}

bool retryable(CURLcode code) {
  switch (code) {
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
  case CURLE_OPERATION_TIMEDOUT:
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
  case CURLE_GOT_NOTHING:
  case CURLE_PARTIAL_FILE:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_HTTP2:
  case CURLE_HTTP2_STREAM:
    return true;
  default:
    return false;
  }
}

// libcurl's words without the milliseconds a failed connection took ("Failed to connect to
// host port 80 after 0 ms: Couldn't connect to server"), which say nothing to the user.
std::string withoutElapsedTime(std::string text) {
  const std::size_t after = text.find(" after ");
  if (after == std::string::npos)
    return text;
  std::size_t end = after + 7;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9')
    ++end;
  if (end > after + 7 && text.compare(end, 3, " ms") == 0)
    text.erase(after, end + 3 - after);
  return text;
}

bool isFolder(const char *path) {
  struct stat status {};
  return path && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Where the server's certificate is checked. A folder of certificates named by their hashes
// (the system's /etc/ssl/certs) is read only for the few a handshake needs; a bundle file is
// read whole, 140 certificates, for every new connection. So the system's folder is used alone
// where libcurl knows one; `certificates`, when given, is a folder of that kind or a bundle.
void chooseCertificates(CURL *handle, const std::string &certificates) {
  const char *none = nullptr;
  if (!certificates.empty()) {
    const bool folder = isFolder(certificates.c_str());
    curl.easy_setopt(handle, folder ? CURLOPT_CAPATH : CURLOPT_CAINFO, certificates.c_str());
    curl.easy_setopt(handle, folder ? CURLOPT_CAINFO : CURLOPT_CAPATH, none);
    return;
  }
  char *systemFolder = nullptr;
  if (curl.easy_getinfo(handle, CURLINFO_CAPATH, &systemFolder) == CURLE_OK &&
      isFolder(systemFolder))
    curl.easy_setopt(handle, CURLOPT_CAINFO, none);
}

struct Attempt {
  std::variant<HttpResponse, HttpFailure> result;
  bool retry = false;
};

// One transfer handle for the process, its options set afresh for each request: what it keeps
// from one request to the next (a live connection, the resolved addresses, the certificate
// store read once from the system's bundle, a TLS session) makes a poll every few minutes cost
// a request and not a start from nothing. The program downloads from one thread.
CURL *transferHandle() {
  static CURL *handle = curl.easy_init();
  if (handle)
    curl.easy_reset(handle);
  return handle;
}

using HeaderList = std::unique_ptr<curl_slist, void (*)(curl_slist *)>;

Attempt performOnce(const HttpRequest &request) {
  Transfer transfer;
  transfer.maxBytes = request.maxBytes;
  transfer.cancelled = &request.cancelled;
  CURL *handle = transferHandle();
  if (!handle)
    return {HttpFailure{HttpFault::Unreachable, 0, request.url, "the transfer could not start"}};
  HeaderList headers(nullptr, [](curl_slist *list) { curl.slist_free_all(list); });
  auto addHeader = [&](const std::string &line) {
    if (curl_slist *longer = curl.slist_append(headers.get(), line.c_str())) {
      (void)headers.release();
      headers.reset(longer);
    }
  };
  if (!request.validators.entityTag.empty())
    addHeader("If-None-Match: " + request.validators.entityTag);
  if (!request.validators.lastModified.empty())
    addHeader("If-Modified-Since: " + request.validators.lastModified);

  const bool secure = startsWithIgnoringCase(request.url, "https://");
  const std::string agent = httpUserAgent();
  char error[CURL_ERROR_SIZE] = "";
  curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves HTTPS for plain HTTP.
  curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(handle, CURLOPT_MAXREDIRS, MOST_REDIRECTS);
  curl.easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl can undo
  curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &takeBody);
  curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &takeHeader);
  curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
  curl.easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  chooseCertificates(handle, request.certificates);

  const CURLcode code = curl.easy_perform(handle);
  long status = 0;
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  char *effective = nullptr;
  curl.easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
  const std::string url = effective ? effective : request.url;
  curl_off_t announced = -1;
  curl.easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);

  HttpFailure failure{HttpFault::Unreachable, 0, url,
                      withoutElapsedTime(error[0] ? error : curl.easy_strerror(code))};
  if (transfer.wasCancelled || code == CURLE_ABORTED_BY_CALLBACK) {
    failure.fault = HttpFault::Cancelled;
    return {failure};
  }
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    failure.fault = HttpFault::TooLarge;
    failure.detail = "more than " + std::to_string(request.maxBytes) + " bytes";
    return {failure};
  }
  if (code == CURLE_PARTIAL_FILE) {
    failure.fault = HttpFault::CutShort;
    failure.detail = std::to_string(transfer.body.size()) +
                     (announced >= 0 ? " of " + std::to_string(announced) : std::string()) +
                     " bytes";
    return {failure, true};
  }
  if (code != CURLE_OK)
    return {failure, retryable(code)};
  if (status == 304) {
    // A 304 may repeat its validators or leave them out: what it leaves out still holds.
    HttpResponse response{304, {}, request.validators, url};
    if (!transfer.validators.entityTag.empty())
      response.validators.entityTag = transfer.validators.entityTag;
    if (!transfer.validators.lastModified.empty())
      response.validators.lastModified = transfer.validators.lastModified;
    return {response};
  }
  if (status < 200 || status > 299) {
    failure.fault = HttpFault::Status;
    failure.status = static_cast<int>(status);
    failure.detail.clear();
    return {failure, status >= 500};
  }
  return {
      HttpResponse{static_cast<int>(status), std::move(transfer.body), transfer.validators, url}};
}

// Waits between tries; false when `cancelled` ended the wait.
bool waitBeforeRetry(long milliseconds, const std::function<bool()> &cancelled) {
  constexpr long STEP_MS = 50;
  while (milliseconds > 0) {
    if (cancelled && cancelled())
      return false;
    const long step = std::min(milliseconds, STEP_MS);
    timespec pause{0, step * 1'000'000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR)
      if (cancelled && cancelled())
        return false;
    milliseconds -= step;
  }
  return !(cancelled && cancelled());
}

} // namespace

std::variant<HttpResponse, HttpFailure> httpGet(const HttpRequest &request) {
  if (!isHttpUrl(request.url))
    return HttpFailure{HttpFault::Unreachable, 0, request.url,
                       "not an http:// or https:// address: " + request.url};
  if (auto problem = loadCurl())
    return HttpFailure{HttpFault::Unreachable, 0, request.url, *problem};
  long backoffMs = request.firstBackoffMs;
  const int attempts = std::max(1, request.attempts);
  for (int attempt = 1;; ++attempt) {
    Attempt outcome = performOnce(request);
    if (auto *failure = std::get_if<HttpFailure>(&outcome.result))
      failure->attempts = attempt;
    if (!outcome.retry || attempt == attempts)
      return std::move(outcome.result);
    if (!waitBeforeRetry(backoffMs, request.cancelled)) {
      auto failure = std::get<HttpFailure>(std::move(outcome.result));
      failure.fault = HttpFault::Cancelled;
      return failure;
    }
    backoffMs *= 2;
  }
}

std::string httpFailureText(const HttpFailure &failure, std::string_view what) {
  const std::string tries =
      failure.attempts > 1 ? " (" + std::to_string(failure.attempts) + " tries)" : std::string();
  switch (failure.fault) {
  case HttpFault::Status:
    return "HTTP " + std::to_string(failure.status) + " from " + failure.url + tries;
  case HttpFault::CutShort:
    return "download cut short: " + failure.detail + " from " + failure.url + tries;
  case HttpFault::TooLarge:
    return "download too large: " + failure.detail + " from " + failure.url;
  case HttpFault::Cancelled:
    return std::string(what) + " download abandoned: " + failure.url;
  case HttpFault::Unreachable:
    break;
  }
  return std::string(what) + " unreachable: " + failure.detail + tries;
}

std::string httpUserAgent() { return std::string("galeplot/") + GALEPLOT_VERSION; }

bool isHttpUrl(std::string_view url) {
  // Blanks and control characters have no place in an address (and would end a line of the
  // files the address is kept in).
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }))
    return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (startsWithIgnoringCase(url, scheme))
      return url.size() > scheme.size() && url[scheme.size()] != '/';
  return false;
}

std::string httpUrlHost(std::string_view url) {
  if (!isHttpUrl(url))
    return {};
  url.remove_prefix(url.find("://") + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  if (const std::size_t at = url.rfind('@'); at != std::string_view::npos)
    url.remove_prefix(at + 1);
  if (!url.empty() && url.front() == '[')
    url = url.substr(0, url.find(']') + 1);
  else
    url = url.substr(0, url.find(':'));
  std::string host(url);
  std::transform(host.begin(), host.end(), host.begin(), lowered);
  return host;
}

} // namespace galeplot
