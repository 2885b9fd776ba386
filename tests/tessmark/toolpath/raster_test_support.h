#pragma once
// A private temp folder with chain files, a drawing database whose messages are recorded, and
// polygon chains for the offset-copy, raster, orientation and sweep tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "offset_chain_support.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark::raster_test {

using Points = std::vector<std::pair<double, double>>;

class RecordedMessages : public ShellMessages {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title, MessageIcon) override {
    Boxes.push_back(title + ": " + text);
  }
  void Beep(int) override { ++Beeps; }
  void ClearPrompt() override {}
  std::vector<std::string> Boxes;
  int Beeps = 0;
};

// A fresh folder under the test's temp folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("raster_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A chain of lines through the points (closed when the last point equals the first).
inline ChainArray Polyline(const Points& points, double z = 0) {
  ChainArray chain = offset_test::Started(points[0].first, points[0].second);
  chain[1].D[3] = chain[1].D[6] = z;
  for (std::size_t i = 1; i < points.size(); ++i) {
    offset_test::AddLine(chain, points[i - 1].first, points[i - 1].second, points[i].first,
                         points[i].second);
    chain[chain.Count].D[3] = chain[chain.Count].D[6] = z;
  }
  MarkChainEnds(chain);
  return chain;
}

inline Points Rectangle(double x0, double y0, double x1, double y1, bool anticlockwise = true) {
  if (anticlockwise) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

inline void WriteChainFile(const std::filesystem::path& folder, int slot, const ChainArray& chain) {
  const std::string error = WriteChain(chain, ChainTempFilePath(folder, slot), 0, 0.001);
  ASSERT_TRUE(error.empty()) << error;
}

// The distance from (x, y) to the segment.
inline double SegmentDistance(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((x - x1) * dx + (y - y1) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

inline double PolygonDistance(double x, double y, const Points& points) {
  double best = 1e300;
  for (std::size_t i = 1; i < points.size(); ++i)
    best = std::min(best, SegmentDistance(x, y, points[i - 1].first, points[i - 1].second,
                                          points[i].first, points[i].second));
  return best;
}

// Even-odd inside test of a closed polygon.
inline bool InsidePolygon(double x, double y, const Points& points) {
  bool inside = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto [x1, y1] = points[i - 1];
    const auto [x2, y2] = points[i];
    if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
  }
  return inside;
}

}  // namespace marvane::tessmark::raster_test
