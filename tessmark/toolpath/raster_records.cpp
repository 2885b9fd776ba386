#include "tessmark/toolpath/raster_records.h"

#include <charconv>
#include <cmath>
#include <string>

namespace marvane::tessmark {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

int ReadRasterRecords(std::string_view bytes, ChainArray& elements) {
  int skipped = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    std::array<double, 9> values{};
    int count = 0;
    bool good = true;
    std::size_t i = 0;
    while (i < line.size() && good) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      std::size_t j = i;
      while (j < line.size() && !IsBlank(line[j])) ++j;
      double value = 0;
      const char* first = line.data() + i;
      const char* last = line.data() + j;
      // A plus sign is not taken by from_chars; the writers never put one, but a leading blank
      // for a positive number is their habit and is skipped above.
      if (first != last && *first == '+') ++first;
      const auto [ptr, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        good = false;
        break;
      }
      if (count < static_cast<int>(values.size())) values[static_cast<std::size_t>(count)] = value;
      ++count;
      i = j;
    }
    if (count == 0 && good) continue;
    const double kind = values[0];
    if (!good || (kind != 9 && kind != 1 && kind != 0 && kind != 2)) {
      ++skipped;
      continue;
    }
    if (elements.Count >= elements.Capacity()) elements.Grow();
    ChainElement& element = elements[++elements.Count];
    element.Kind = static_cast<std::int16_t>(kind);
    for (int k = 1; k <= 8; ++k)
      element.D[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
  }
  return skipped;
}

}  // namespace marvane::tessmark
