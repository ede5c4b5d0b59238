// follow's polls against the tests' web server on 127.0.0.1 (tests/support/feed_server.py), in
// a fresh working directory with the shipped charts:
//   BM_FollowPollUnchanged     the feed unchanged: a request with the last validators, a 304
//   BM_FollowPollUnchangedHttps the same over HTTPS, a new connection each time (the server
//                              closes it after each answer, as a server does in the minutes
//                              between two polls), the server's certificate checked against a
//                              copy of the system's folder of certificates with the test's added
//   BM_FollowPollNothingNew    the feed downloaded whole (no validators), every forecast/advisory
//                              in it already taken: read, nothing added, FOLLOW.STATE written
//   BM_FollowNewAdvisory       Zeta 2020's advisory 15 arriving after 13: the pair updated (both
//                              files flushed to disk) and the chart drawn again with --plot --auto
// Each gives its wall time and the CPU time of the whole process (libcurl's threads included);
// the goals are 5 ms of CPU for a poll that finds nothing new and 50 ms for a new advisory.
//   build/galeplot_bench --benchmark_filter=Follow --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include "shell/follow.h"

#include "platform/files.h"

#include "support/feed_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

class FollowDir {
public:
  FollowDir() {
    previous_ = fs::current_path();
    std::random_device device;
    path_ = fs::temp_directory_path() / ("galeplot-follow-bench-" + std::to_string(device()));
    fs::create_directories(path_);
    for (const auto &file : fs::directory_iterator(fs::path(GALEPLOT_SOURCE_DIR) / "data"))
      fs::copy(file.path(), path_ / file.path().filename());
    fs::current_path(path_);
  }
  ~FollowDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }

private:
  fs::path previous_, path_;
};

FollowSettings settingsFor(const testing::FeedServer &server) {
  FollowSettings settings;
  settings.feedUrl = server.url("/index-at.xml");
  settings.once = true;
  return settings;
}

bool poll(const FollowSettings &settings, FollowState &state) {
  std::ostringstream out, err;
  return pollFeed(settings, state, out, err);
}

const fs::path FIXTURE_FEED = fs::path(GALEPLOT_SOURCE_DIR) / "tests/fixtures/feeds/zebulon-12.xml";
const fs::path ZETA = fs::path(GALEPLOT_SOURCE_DIR) / "../shared/data/real/nhc/feeds/al282020";

void BM_FollowPollUnchanged(benchmark::State &run) {
  FollowDir dir;
  testing::FeedServer server;
  server.serve("/index-at.xml", FIXTURE_FEED.string());
  const FollowSettings settings = settingsFor(server);
  FollowState state;
  poll(settings, state); // the pair made, the validators kept
  for (auto _ : run)
    if (!poll(settings, state))
      run.SkipWithError("a poll failed");
}
BENCHMARK(BM_FollowPollUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The test's certificate for 127.0.0.1, and a copy of the system's folder with it.
struct TestCertificate {
  fs::path folder = fs::temp_directory_path() / "galeplot-follow-bench-tls";
  bool made = false;
  TestCertificate() {
    fs::create_directories(folder);
    const std::string command =
        "cd '" + folder.string() +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -days 1 -keyout key.pem "
        "-out cert.pem 2>/dev/null && mkdir certs && for f in /etc/ssl/certs/*; do "
        "[ -d \"$f\" ] || cp -P \"$f\" certs/; done && ln -s ../cert.pem "
        "certs/$(openssl x509 -hash -noout -in cert.pem).0";
    made = std::system(command.c_str()) == 0;
  }
  ~TestCertificate() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

void BM_FollowPollUnchangedHttps(benchmark::State &run) {
  TestCertificate certificate;
  if (!certificate.made) {
    run.SkipWithError("openssl could not make the test's certificate");
    return;
  }
  FollowDir dir;
  // The server speaks TLS alone: what it serves is set as it starts.
  testing::FeedServer server({"--tls", (certificate.folder / "cert.pem").string(),
                              (certificate.folder / "key.pem").string(), "--close", "--serve",
                              "/index-at.xml", FIXTURE_FEED.string()});
  FollowSettings settings;
  settings.feedUrl = "https://127.0.0.1:" + std::to_string(server.port()) + "/index-at.xml";
  settings.once = true;
  settings.transfer.certificates = (certificate.folder / "certs").string();
  FollowState state;
  if (!poll(settings, state)) {
    run.SkipWithError("the first poll failed");
    return;
  }
  for (auto _ : run)
    if (!poll(settings, state))
      run.SkipWithError("a poll failed");
}
BENCHMARK(BM_FollowPollUnchangedHttps)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_FollowPollNothingNew(benchmark::State &run) {
  FollowDir dir;
  testing::FeedServer server;
  server.serve("/index-at.xml", FIXTURE_FEED.string());
  const FollowSettings settings = settingsFor(server);
  FollowState state;
  poll(settings, state);
  for (auto _ : run) {
    state.validators = {}; // so that the whole feed comes again
    if (!poll(settings, state))
      run.SkipWithError("a poll failed");
  }
}
BENCHMARK(BM_FollowPollNothingNew)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_FollowNewAdvisory(benchmark::State &run) {
  if (!fs::exists(ZETA / "13.index-at.xml")) {
    run.SkipWithError("../shared/data/real/nhc/feeds is not there");
    return;
  }
  FollowDir dir;
  testing::FeedServer server;
  FollowSettings settings = settingsFor(server);
  settings.plot = std::vector<std::string>{"--auto"};
  FollowState state;
  server.serve("/index-at.xml", (ZETA / "13.index-at.xml").string());
  poll(settings, state);
  // The folder as cycle 13 left it, put back before each new advisory.
  std::map<std::string, std::string> before;
  for (const char *name : {"ZETA20.STM", "ZETA20.FCT", "FOLLOW.STATE"})
    before[name] = readFileBytes(name, MIB);
  const FollowState stateBefore = state;
  server.serve("/index-at.xml", (ZETA / "15.index-at.xml").string());
  for (auto _ : run) {
    run.PauseTiming();
    for (const auto &[name, bytes] : before)
      writeFileReplacing(name, bytes);
    state = stateBefore;
    run.ResumeTiming();
    if (!poll(settings, state))
      run.SkipWithError("the poll failed");
  }
}
BENCHMARK(BM_FollowNewAdvisory)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
} // namespace galeplot
