#include "tessmark/geometry/filter_test_file.h"

#include "platform/number_forms.h"

namespace marvane::tessmark {

namespace {

// The next line of `text` from `at`, without its line end; `at` moves past it.
std::string_view NextLine(std::string_view text, std::size_t& at) {
  const std::size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

FilterTestPoints ReadFilterTestPoints(std::string_view text) {
  FilterTestPoints read;
  std::size_t at = 0;
  while (at < text.size() && read.Points.size() < kFilterTestMaxPoints) {
    NextLine(text, at);  // the record code
    if (at >= text.size()) break;
    const std::string_view values = NextLine(text, at);
    double coordinates[3] = {};
    std::size_t blank = 0;
    bool whole = true;
    for (double& coordinate : coordinates) {
      blank = values.find(' ', blank);
      if (blank == std::string_view::npos) {
        whole = false;
        break;
      }
      ++blank;
      // The number ends at the next blank: Val alone would read "40 20" as 4020.
      const std::size_t next = values.find(' ', blank);
      coordinate = platform::Val(
          values.substr(blank, next == std::string_view::npos ? values.npos : next - blank));
    }
    if (!whole) continue;
    read.Points.push_back({coordinates[0], coordinates[1], coordinates[2]});
  }
  if (read.Points.empty()) {
    read.Problem = "it holds no record with three values after its first: not a toolpath file";
  }
  return read;
}

}  // namespace marvane::tessmark
