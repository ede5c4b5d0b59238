/*
 * Tests the HTTP download against a small Python server started on this machine, so that caching,
 * retries, limits, redirects, proxies and certificates are seen over real connections. A test
 * tells the server how to answer a path, sends a request through httpGet and gets back a variant,
 * an HttpResponse or an HttpFailure. It then checks that result, the one-line text made from a
 * failure, and often the server's log, which shows how many requests were really sent and with
 * which headers. The HTTPS tests make their own certificate with the openssl command first.
 */
#include "platform/http.h"

#include "support/feed_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using namespace std::chrono_literals;

namespace galeplot {
namespace {

using testing::FeedServer;

// A request as the tests make it: short waits, so that the failures come quickly.
HttpRequest quickRequest(const std::string &url) {
  // Callers change single fields afterwards. The short first backoff matters where a fault is
  // tried three times, since the pauses between tries add to the test's time.
  HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = 2'000;
  request.totalTimeoutMs = 2'000;
  request.firstBackoffMs = 20;
  return request;
}

// Gives each test a fresh directory, a server and a feed of 45 bytes. The directory is declared
// before the server and so outlives it, which keeps the served file in place while the server
// runs.
class Http : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(server.started()) << "python3 runs the test server";
    dir.write("feed.xml", "<rss version=\"2.0\"><channel></channel></rss>\n");
    feedPath = (dir.path() / "feed.xml").string();
  }
  testing::TempWorkDir dir;
  FeedServer server;
  std::string feedPath;
};

TEST_F(Http, AnUnchangedBodyCostsA304OnTheValidatorsOfTheLastAnswer) {
  server.serve("/feed.xml", feedPath);
  HttpRequest request = quickRequest(server.url("/feed.xml"));
  auto first = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(first));
  const HttpResponse &answer = std::get<HttpResponse>(first);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, dir.read("feed.xml"));
  ASSERT_FALSE(answer.validators.entityTag.empty());
  ASSERT_FALSE(answer.validators.lastModified.empty());

  // Either validator alone is enough for the server to answer 304.
  for (HttpValidators sent : {answer.validators, HttpValidators{answer.validators.entityTag, ""},
                              HttpValidators{"", answer.validators.lastModified}}) {
    // The three passes send both validators, then the ETag alone, then the date alone.
    request.validators = sent;
    auto again = httpGet(request);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(again));
    EXPECT_TRUE(std::get<HttpResponse>(again).notModified());
    EXPECT_EQ(std::get<HttpResponse>(again).body, "");
    // The server's 304 repeats the ETag only; what it leaves out is kept from the request.
    EXPECT_EQ(std::get<HttpResponse>(again).validators.entityTag, answer.validators.entityTag);
    // Compared with what was sent, not with the first answer: in the second pass no date was sent
    // and the 304 brings none, so it must stay empty. The ETag above comes back from the server
    // even in the third pass, which sent none.
    EXPECT_EQ(std::get<HttpResponse>(again).validators.lastModified, sent.lastModified);
  }
  const auto requests = server.log();
  // One full download and three 304s. Entry 1 is the pass with both validators and entry 3 the one
  // with the date alone.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].ifNoneMatch, "");
  EXPECT_EQ(requests[1].ifNoneMatch, answer.validators.entityTag);
  EXPECT_EQ(requests[1].ifModifiedSince, answer.validators.lastModified);
  EXPECT_EQ(requests[3].ifNoneMatch, "");
  // The program and its version name themselves to the server.
  EXPECT_EQ(httpUserAgent().rfind("galeplot/3.", 0), 0u) << httpUserAgent();
  for (const auto &logged : requests)
    EXPECT_EQ(logged.userAgent, httpUserAgent());

  // A changed body is downloaded again with its new validators.
  dir.write("feed.xml", "<rss version=\"2.0\"><channel><title>new</title></channel></rss>\n");
  // The loop left only the date in the request. An HTTP date counts whole seconds and could miss a
  // rewrite within the same second, so the ETag goes back in as well.
  request.validators = answer.validators;
  auto changed = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(changed));
  EXPECT_EQ(std::get<HttpResponse>(changed).status, 200);
  EXPECT_EQ(std::get<HttpResponse>(changed).body, dir.read("feed.xml"));
  EXPECT_NE(std::get<HttpResponse>(changed).validators, answer.validators);
}

// Each row sets up one fault and checks its kind, the start of its text and the number of requests
// that reached the server. A 404 will not change by asking again, so it gets a single try; the
// server errors, the cut download and the timeout get three.
TEST_F(Http, EachFailureIsOneLineAndOnlyNetworkFaultsAndServerErrorsAreTriedAgain) {
  struct Case {
    const char *name;
    std::string control; // what the server does ("" for no server on the port)
    HttpFault fault;
    std::string words; // the start of the message
    // Counted at the server, so the refused row has 0 although tries were made: nothing listened
    // on that port.
    std::size_t tries; // requests the server sees
  };
  // The cut row sends 22 of the feed's 45 bytes, about half, while the full length was announced,
  // which is how the download can tell that the rest is missing.
  const std::vector<Case> cases = {
      {"refused", "", HttpFault::Unreachable, "feed unreachable: ", 0},
      {"500", "mode=status&code=500", HttpFault::Status, "HTTP 500 from http://127.0.0.1:", 3},
      {"503", "mode=status&code=503", HttpFault::Status, "HTTP 503 from ", 3},
      {"404", "mode=status&code=404", HttpFault::Status, "HTTP 404 from ", 1},
      {"cut", "mode=cut&file=" + FeedServer::encoded(feedPath), HttpFault::CutShort,
       "download cut short: 22 of 45 bytes from ", 3},
      {"slow", "mode=slow&seconds=3&file=" + FeedServer::encoded(feedPath), HttpFault::Unreachable,
       "feed unreachable: ", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are for one row, so the requests of the row before must be out of the log.
    server.log(true);
    std::string url = server.url("/feed.xml");
    if (c.control.empty())
      url = "http://127.0.0.1:" + std::to_string(FeedServer::closedPort()) + "/feed.xml";
    else
      server.set("/feed.xml", c.control);
    HttpRequest request = quickRequest(url);
    // Far below the slow server's 3 seconds. The limit holds for each try and not for all of them
    // together: the server sees three requests, so that row takes about 1.5 seconds plus the
    // pauses.
    request.totalTimeoutMs = 500;
    auto result = httpGet(request);
    ASSERT_TRUE(std::holds_alternative<HttpFailure>(result));
    const HttpFailure &failure = std::get<HttpFailure>(result);
    EXPECT_EQ(failure.fault, c.fault);
    const std::string text = httpFailureText(failure, "feed");
    EXPECT_EQ(text.rfind(c.words, 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    if (c.tries > 1) {
      EXPECT_NE(text.find("(3 tries)"), std::string::npos) << text;
    }
    // The refused row talks to a port without a server, so there is no log to count in.
    if (!c.control.empty()) {
      EXPECT_EQ(server.log().size(), c.tries);
    }
  }
}

TEST_F(Http, ABodyPastItsBoundIsRefusedAndACancelledRequestEndsAtOnce) {
  server.serve("/feed.xml", feedPath);
  HttpRequest request = quickRequest(server.url("/feed.xml"));
  // The feed has 45 bytes, so the bound is passed during the download. The message gives the
  // bound, not the size.
  request.maxBytes = 10;
  auto large = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(large));
  EXPECT_EQ(httpFailureText(std::get<HttpFailure>(large), "feed"),
            "download too large: more than 10 bytes from " + request.url);

  server.set("/feed.xml", "mode=slow&seconds=3&file=" + FeedServer::encoded(feedPath));
  request = quickRequest(server.url("/feed.xml"));
  // The server waits 3 seconds and the limit is 10, so an end within 2 seconds can only come from
  // the cancel check, which turns true after 200 ms.
  request.totalTimeoutMs = 10'000;
  const auto start = std::chrono::steady_clock::now();
  request.cancelled = [&] { return std::chrono::steady_clock::now() - start > 200ms; };
  auto cancelled = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(cancelled));
  EXPECT_EQ(std::get<HttpFailure>(cancelled).fault, HttpFault::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(Http, ARedirectIsFollowedOnlyToHttpOrHttps) {
  server.serve("/feed.xml", feedPath);
  server.set("/moved.xml", "mode=redirect&to=" + FeedServer::encoded(server.url("/feed.xml")));
  auto moved = httpGet(quickRequest(server.url("/moved.xml")));
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(moved));
  EXPECT_EQ(std::get<HttpResponse>(moved).body, dir.read("feed.xml"));
  // The response carries the address that answered in the end, not the one asked for.
  EXPECT_EQ(std::get<HttpResponse>(moved).url, server.url("/feed.xml"));

  // The file address names a feed that exists and can be read, so following it would succeed; the
  // failure shows that the scheme was refused.
  for (const std::string &to :
       std::vector<std::string>{"file://" + feedPath, "ftp://127.0.0.1/feed.xml"}) {
    SCOPED_TRACE(to);
    server.set("/moved.xml", "mode=redirect&to=" + FeedServer::encoded(to));
    auto refused = httpGet(quickRequest(server.url("/moved.xml")));
    ASSERT_TRUE(std::holds_alternative<HttpFailure>(refused));
    EXPECT_EQ(std::get<HttpFailure>(refused).fault, HttpFault::Unreachable);
    // A refused scheme is reported as Unreachable like a network fault, but another try would meet
    // the same redirect, so there is just one.
    EXPECT_EQ(std::get<HttpFailure>(refused).attempts, 1);
  }
}

// The proxy the environment names carries the request (the test server stands in for it and
// answers the path of the address asked for; .invalid names no host anywhere).
TEST_F(Http, TheProxyOfTheEnvironmentIsUsed) {
  server.serve("/feed.xml", feedPath);
  ::setenv("http_proxy", server.url("").c_str(), 1);
  // The name cannot be resolved, so an answer can come only through the proxy.
  auto answer = httpGet(quickRequest("http://feeds.galeplot.invalid/feed.xml"));
  ::unsetenv("http_proxy");
  // The variable is cleared before this check, because a failed ASSERT leaves the test at once and
  // would hand the proxy on to later tests. The text after it is built only on failure, when the
  // variant does hold an HttpFailure.
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(answer))
      << httpFailureText(std::get<HttpFailure>(answer), "feed");
  EXPECT_EQ(std::get<HttpResponse>(answer).body, dir.read("feed.xml"));
  ASSERT_EQ(server.log().size(), 1u);
}

TEST(Https, ACertificateTheSystemDoesNotTrustIsRefusedAndATrustedOneTaken) {
  testing::TempWorkDir dir;
  // The files are written by bare name and found again under dir, so the temporary directory has
  // to be the current one at this point. The address stands in subjectAltName because the host
  // name check looks there for an IP address.
  ASSERT_EQ(std::system("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
                        "-addext subjectAltName=IP:127.0.0.1 -days 1 -keyout key.pem "
                        "-out cert.pem 2>/dev/null"),
            0)
      << "the openssl command makes the test's certificate";
  FeedServer server(
      {"--tls", (dir.path() / "cert.pem").string(), (dir.path() / "key.pem").string()});
  ASSERT_TRUE(server.started());
  dir.write("feed.xml", "<rss/>");
  HttpRequest request = quickRequest("https://127.0.0.1:" + std::to_string(server.port()) + "/");
  auto result = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(result));
  const std::string text = httpFailureText(std::get<HttpFailure>(result), "feed");
  EXPECT_EQ(text.rfind("feed unreachable: ", 0), 0u) << text;
  // The text must name the certificate, or a server that is simply down would pass this test as
  // well.
  EXPECT_NE(text.find("certificate"), std::string::npos) << text;

  // Trusted, the same server answers (the test server has no page at "/").
  request.certificates = (dir.path() / "cert.pem").string();
  auto trusted = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(trusted));
  // A 404 is proof enough of trust: the status could be read only after the TLS handshake
  // succeeded.
  EXPECT_EQ(httpFailureText(std::get<HttpFailure>(trusted), "feed"),
            "HTTP 404 from " + request.url);
}

// A download asked for over HTTPS never goes on in the clear.
TEST(Https, ARedirectFromHttpsToPlainHttpIsRefused) {
  testing::TempWorkDir dir;
  ASSERT_EQ(std::system("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
                        "-addext subjectAltName=IP:127.0.0.1 -days 1 -keyout key.pem "
                        "-out cert.pem 2>/dev/null"),
            0);
  dir.write("feed.xml", "<rss/>");
  // Two servers: the plain one has the feed, and the secure one only redirects to it. Without the
  // rule the download would succeed.
  FeedServer plain;
  ASSERT_TRUE(plain.started());
  plain.serve("/feed.xml", (dir.path() / "feed.xml").string());
  FeedServer secure({"--tls", (dir.path() / "cert.pem").string(), (dir.path() / "key.pem").string(),
                     "--redirect", "/moved.xml", plain.url("/feed.xml")});
  ASSERT_TRUE(secure.started());
  HttpRequest request =
      quickRequest("https://127.0.0.1:" + std::to_string(secure.port()) + "/moved.xml");
  // With the certificate trusted the handshake passes, so the redirect is the one thing left to
  // fail.
  request.certificates = (dir.path() / "cert.pem").string();
  auto result = httpGet(request);
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(result));
  EXPECT_EQ(std::get<HttpFailure>(result).fault, HttpFault::Unreachable);
  // The refusal comes before a request is sent: the plain server never heard of it.
  EXPECT_TRUE(plain.log().empty());
}

TEST(HttpUrl, OnlyHttpAndHttpsAreFetchedAndTheirHostIsRead) {
  struct Case {
    std::string url;
    bool fetched;
    std::string host;
  };
  // The host comes back in lower case, without user or port, and an IPv6 address keeps its
  // brackets. Spaces and line breaks make an address invalid, and an address that is not fetched
  // has an empty host.
  for (const Case &c : std::vector<Case>{
           {"https://www.nhc.noaa.gov/index-at.xml", true, "www.nhc.noaa.gov"},
           {"HTTP://WWW.NHC.NOAA.GOV:8080/x?y", true, "www.nhc.noaa.gov"},
           {"http://user@127.0.0.1:4000", true, "127.0.0.1"},
           {"https://[::1]:8443/feed", true, "[::1]"},
           {"ftp://ftp.nhc.noaa.gov/atcf", false, ""},
           {"file:///etc/passwd", false, ""},
           {"https:///nohost", false, ""},
           {"https://www.nhc.noaa.gov/a b", false, ""},
           {"https://www.nhc.noaa.gov/\nfeed x", false, ""},
           {"index-at.xml", false, ""},
       }) {
    EXPECT_EQ(isHttpUrl(c.url), c.fetched) << c.url;
    EXPECT_EQ(httpUrlHost(c.url), c.host) << c.url;
  }
  // httpGet checks the address itself, so a caller that skipped isHttpUrl gets a failure and not
  // the contents of a local file.
  auto refused = httpGet(quickRequest("file:///etc/passwd"));
  ASSERT_TRUE(std::holds_alternative<HttpFailure>(refused));
  EXPECT_EQ(httpFailureText(std::get<HttpFailure>(refused), "feed"),
            "feed unreachable: not an http:// or https:// address: file:///etc/passwd");
}

} // namespace
} // namespace galeplot
