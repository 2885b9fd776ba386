// Start-up reads about a hundred settings from the main INI file one key at a time, and each read
// reads and parses the whole file again (so another program's change is always seen). This
// measures that against a main INI file of realistic size: about 300 lines in a dozen sections.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/settings/main_ini.h"
#include "platform/file_io.h"

namespace marvane::settings {
namespace {

namespace fs = std::filesystem;

struct SampleIni {
  fs::path folder;
  fs::path file;
  std::vector<std::pair<std::string, std::string>> keys;  // section, key: the start-up reads
};

// Sections as an installed system has them: the two common ones, their per-user forms, login,
// post processor, machining setups and tool libraries; about 300 lines in all.
SampleIni MakeSampleIni() {
  SampleIni sample;
  sample.folder = fs::temp_directory_path() / ("marvane_ini_bench_" + std::to_string(::getpid()));
  fs::create_directories(sample.folder);
  sample.file = sample.folder / "Marvane V5.INI";

  const std::pair<const char*, int> sections[] = {
      {"Options", 45},      {"RidaRevoDuzo", 45},  {"OptionsAnne", 20},  {"RidaRevoDuzoAnne", 20},
      {"Login", 3},         {"PostProcessor", 12}, {"ToolPathTurn", 15}, {"ToolPathWire", 15},
      {"ToolPathBurn", 15}, {"Aluminium", 40},     {"Steel", 40},        {"Plastics", 17},
  };
  std::string text = "; Marvane V5 settings\r\n";
  for (const auto& [section, count] : sections) {
    text += "\r\n[" + std::string(section) + "]\r\n";
    for (int i = 0; i < count; ++i) {
      const std::string key = "Setting" + std::to_string(i);
      text += key + "=" + (i % 3 == 0 ? "C:\\Marvane V5\\Mill Geometry" : std::to_string(i * 7)) +
              "\r\n";
      // Start-up reads half the keys of the common and per-user sections, a few elsewhere.
      const bool common_or_user = section[0] == 'O' || section[0] == 'R';
      if (common_or_user ? i % 2 == 0 : i < 3) sample.keys.emplace_back(section, key);
    }
  }
  // A few keys start-up asks for that are not there and fall back to their defaults.
  for (int i = 0; i < 8 && !sample.keys.empty(); ++i) sample.keys[i * 12].second += "Missing";
  platform::ReplaceFile(sample.file, text);
  return sample;
}

void BM_StartupReadsOneByOne(benchmark::State& state) {
  const SampleIni sample = MakeSampleIni();
  const MainIni ini(sample.file);
  for (auto _ : state) {
    for (const auto& [section, key] : sample.keys) {
      benchmark::DoNotOptimize(ini.Read(section, key, "default"));
    }
  }
  state.counters["keys"] = static_cast<double>(sample.keys.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample.keys.size()));
  fs::remove_all(sample.folder);
}
BENCHMARK(BM_StartupReadsOneByOne)->Unit(benchmark::kMillisecond);

void BM_WriteOneKey(benchmark::State& state) {
  const SampleIni sample = MakeSampleIni();
  const MainIni ini(sample.file);
  int n = 0;
  for (auto _ : state) ini.Write("RidaRevoDuzo", "Setting5", std::to_string(++n));
  fs::remove_all(sample.folder);
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane::settings
