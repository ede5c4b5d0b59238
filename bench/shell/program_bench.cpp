// The program as a user meets it, on the headless backend over a copy of the shipped data:
// start-up to the first menu, a plot request of the example storm on chart 1 and on the most
// detailed chart (from pictures and from the outline), and the whole chart tutorial. The last
// two also run the real program binary as a process, to give its wall time and peak memory.
//
// Medians, as README.md gives them:
//   build/galeplot_bench --benchmark_filter=Program --benchmark_repetitions=9
//     --benchmark_report_aggregates_only=true
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/viewer.h"
#include "platform/backends/headless.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "shell/main_menu.h"
#include "storm/file.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// Help mode's three introduction pages, then the tutorial for a user who lets every timed pause
// run out, back to the main menu.
constexpr const char *TUTORIAL_KEYS =
    "H{ENTER}{ENTER}{ENTER}"
    "8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 3}{ENTER}"
    "{ENTER}{ENTER}{WAIT 14}{ENTER}{ENTER}{ENTER}{WAIT 18}{ENTER}";

// The shipped data files copied into a fresh working directory, made current.
class ShippedDataDir {
public:
  ShippedDataDir() {
    previous_ = fs::current_path();
    std::random_device device;
    path_ = fs::temp_directory_path() / ("galeplot-program-bench-" + std::to_string(device()));
    fs::create_directories(path_);
    for (const auto &file : fs::directory_iterator(fs::path(GALEPLOT_SOURCE_DIR) / "data"))
      fs::copy(file.path(), path_ / file.path().filename());
    fs::current_path(path_);
  }
  ~ShippedDataDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
  fs::path previous_;
};

std::vector<ScriptItem> script(const char *keys) {
  return std::get<std::vector<ScriptItem>>(parseKeyScript(keys));
}

HeadlessOptions benchOptions() {
  HeadlessOptions options;
  options.startTime = *parseClockText("09-20-1989 12:00:00");
  options.keepTraceInMemory = false;
  return options;
}

// The whole program until its keys are used up.
void runWithKeys(benchmark::State &state, const char *keys) {
  ShippedDataDir dir;
  const std::vector<ScriptItem> items = script(keys);
  for (auto _ : state) {
    HeadlessBackend backend(items, benchOptions());
    benchmark::DoNotOptimize(runProgram(backend));
  }
}

void BM_ProgramStartupToFirstMenu(benchmark::State &state) { runWithKeys(state, ""); }
BENCHMARK(BM_ProgramStartupToFirstMenu)->Unit(benchmark::kMillisecond);

void BM_ProgramWholeTutorial(benchmark::State &state) { runWithKeys(state, TUTORIAL_KEYS); }
BENCHMARK(BM_ProgramWholeTutorial)->Unit(benchmark::kMillisecond);

int mostDetailedChart(const ChartCatalogue &catalogue) {
  int best = 0;
  for (int number = 2; number <= catalogue.count; ++number)
    if (best == 0 || catalogue.chart(number).widthDegrees < catalogue.chart(best).widthDegrees)
      best = number;
  return best;
}

// One plot request of the example storm, drawn until the viewing loop's prompt, which the next
// key answers. Argument 0: chart 1; 1: the most detailed chart from pictures; 2: from its outline.
void BM_ProgramPlotRequest(benchmark::State &state) {
  ShippedDataDir dir;
  const std::vector<ScriptItem> items = script("X");
  resetProgramState();
  ChartRecords &records = chartRecords();
  probePictureFiles(records);
  loadChartCatalogue(records.catalogue);
  readStormFile("EXAMPLE");
  const int chart = state.range(0) == 0 ? 1 : mostDetailedChart(records.catalogue);
  if (state.range(0) == 2)
    records.picturesPresent = false;
  state.SetLabel("chart " + std::to_string(chart) +
                 (state.range(0) == 2 ? " outline" : " pictures"));
  try {
    for (auto _ : state) {
      HeadlessBackend backend(items, benchOptions());
      Console screen(backend);
      ConsoleScope scope(screen);
      viewChart(records, stormTrack(), chart, menuSettings().chart);
      benchmark::DoNotOptimize(screen.pixels());
    }
  } catch (const RuntimeError &error) {
    state.SkipWithError(("error " + std::to_string(error.number()) + " " + error.detail()).c_str());
  }
}
BENCHMARK(BM_ProgramPlotRequest)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The real program binary (beside this benchmark's binary), run headless on a key file; the
// counter peak_rss_kB is the process's maximum resident set.
void runBinary(benchmark::State &state, const char *keys) {
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const fs::path binary =
      fs::path(std::string(self, length > 0 ? static_cast<std::size_t>(length) : 0)).parent_path() /
      "galeplot";
  if (!fs::exists(binary)) {
    state.SkipWithError("the galeplot binary is not beside the benchmarks");
    return;
  }
  ShippedDataDir dir;
  std::ofstream(dir.path() / "bench.keys") << keys;
  long peakKilobytes = 0;
  for (auto _ : state) {
    pid_t child = fork();
    if (child == 0) {
      execl(binary.c_str(), binary.c_str(), "--headless", "--keys", "bench.keys", "--clock",
            "09-20-1989 12:00:00", static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
  }
  state.counters["peak_rss_kB"] = static_cast<double>(peakKilobytes);
}

void BM_ProgramProcessStartupToFirstMenu(benchmark::State &state) { runBinary(state, ""); }
BENCHMARK(BM_ProgramProcessStartupToFirstMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramProcessWholeTutorial(benchmark::State &state) { runBinary(state, TUTORIAL_KEYS); }
BENCHMARK(BM_ProgramProcessWholeTutorial)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace galeplot
