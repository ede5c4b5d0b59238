// HTTP GET for the program's downloads (NHC's feed, the HURDAT2 archive): HTTPS with the
// system's certificates, conditional requests, timeouts, a bounded size, retries with backoff,
// and failures in one line each.
//
// Usage:
//   HttpRequest request{.url = "https://www.nhc.noaa.gov/index-at.xml"};
//   request.validators = whatTheLastAnswerGave;
//   auto answer = httpGet(request);
//   if (auto *failure = std::get_if<HttpFailure>(&answer)) say(httpFailureText(*failure, "feed"));
//   else if (std::get<HttpResponse>(answer).notModified()) nothing to do.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace galeplot {

// What an answer said about its body, sent back on the next request so that an unchanged
// resource costs a 304 and no body.
struct HttpValidators {
  std::string entityTag;    // ETag, as the server gave it (quotes included)
  std::string lastModified; // Last-Modified, as the server gave it

  bool empty() const { return entityTag.empty() && lastModified.empty(); }
  bool operator==(const HttpValidators &) const = default;
};

struct HttpRequest {
  std::string url; // http:// or https://
  HttpValidators validators;
  std::size_t maxBytes = 16 * 1024 * 1024; // a longer body is refused
  long connectTimeoutMs = 20'000;
  long totalTimeoutMs = 120'000; // the whole transfer, each attempt
  int attempts = 3;              // tries in all when the network fails or the server answers 5xx
  long firstBackoffMs = 2'000;   // the wait before the second try, doubled before each next one
  // The certificates a server's is checked against: a folder of them named by their hashes, or
  // a PEM bundle; the system's when empty.
  std::string certificates;
  // Asked while a transfer or a wait between tries runs: true abandons the request.
  std::function<bool()> cancelled;
};

struct HttpResponse {
  int status = 0;            // 2xx, or 304 when the validators still hold
  std::string body;          // empty for a 304
  HttpValidators validators; // this answer's; those a 304 leaves out are the request's
  std::string url;           // where the body came from, after redirects

  bool notModified() const { return status == 304; }
};

enum class HttpFault {
  Unreachable, // no answer: no connection, a timeout, a broken TLS handshake, a bad URL
  Status,      // an answer other than 2xx and 304
  CutShort,    // the body ended before its announced length
  TooLarge,    // the body passed maxBytes
  Cancelled,   // `cancelled` said so
};

struct HttpFailure {
  HttpFault fault = HttpFault::Unreachable;
  int status = 0; // for Status
  std::string url;
  std::string detail; // what went wrong, in the transfer library's words or ours
  int attempts = 1;   // tries made
};

std::variant<HttpResponse, HttpFailure> httpGet(const HttpRequest &request);

// One line for the user: "feed unreachable: ...", "HTTP 404 from URL", "download cut short: ...",
// where `what` names the thing fetched ("feed", "archive").
std::string httpFailureText(const HttpFailure &failure, std::string_view what);

// "galeplot/3.0.0", sent as the User-Agent.
std::string httpUserAgent();

// Whether `url` is one the client fetches: http:// or https:// with a host.
bool isHttpUrl(std::string_view url);
// The host of an http(s) URL, lower case, without its port: "www.nhc.noaa.gov".
std::string httpUrlHost(std::string_view url);

} // namespace galeplot
