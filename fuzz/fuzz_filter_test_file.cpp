// File > Filter's reading of the test toolpath file, then the trace filter over the points read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/geometry/filter_test_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 65536) return 0;
  const FilterTestPoints read =
      ReadFilterTestPoints(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.Points.size() > kFilterTestMaxPoints) __builtin_trap();
  if (read.Points.empty() == read.Problem.empty()) __builtin_trap();
  FilterPoints(read.Points);
  return 0;
}
