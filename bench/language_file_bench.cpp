// Reading a complete language file: every one of Tessmark's 1183 entries translated, followed by
// Shapebook's 418 lines, as both programs read it at start-up.

#include <benchmark/benchmark.h>

#include <string>

#include "common/settings/language_file.h"
#include "tessmark/drawing/text_table.h"

namespace {

std::string FullLanguageFile() {
  std::string file = "; language file for the benchmark\r\n";
  for (int i = 0; i < marvane::tessmark::TextTable::kSize; ++i) {
    std::string text(marvane::tessmark::BuiltinText(i));
    if (text.empty()) text = "Eintrag";
    file += std::to_string(i) + " \"" + text + " \xE4\xF6\xFC\"\r\n";
  }
  for (int i = 2001; i <= 2418; ++i)
    file += std::to_string(i) + " \"Form " + std::to_string(i) + "\"\r\n";
  return file;
}

void BM_ParseTessmarkLines(benchmark::State& state) {
  const std::string file = FullLanguageFile();
  for (auto _ : state) {
    std::size_t total = 0;
    marvane::settings::ParseLanguageFile(file, marvane::settings::kTessmarkLanguageLines,
                                         [&](int, std::string_view text) { total += text.size(); });
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ParseTessmarkLines);

void BM_ParseShapebookLines(benchmark::State& state) {
  const std::string file = FullLanguageFile();
  for (auto _ : state) {
    std::size_t total = 0;
    marvane::settings::ParseLanguageFile(file, marvane::settings::kShapebookLanguageLines,
                                         [&](int, std::string_view text) { total += text.size(); });
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ParseShapebookLines);

}  // namespace
