// A click in a full drawing: the point pick and the element pick scan every element of a store
// of 65,000 lines, arcs and points, as a press in the drawing window does.

#include <benchmark/benchmark.h>

#include <random>

#include "tessmark/geometry/picking.h"

namespace marvane::tessmark {
namespace {

struct FullDrawing {
  FullDrawing() : picks(db, view, command) {
    db.InitialiseStore();
    view.ViewScale[kMainView] = 1.0f;
    view.PickAperture[kMainView] = 4.0f;
    std::mt19937 random(65000);
    std::uniform_real_distribution<double> at(-5000, 5000);
    std::uniform_real_distribution<double> size(1, 60);
    while (db.Store.Count < 65010) {
      const double x = at(random), y = at(random);
      switch (db.Store.Count % 3) {
        case 0:
          db.AddLine(x, y, 0, x + size(random), y + size(random), 0);
          break;
        case 1:
          db.AddArc(x, y, 0, size(random), size(random) * 3, 200 + size(random) * 3);
          break;
        default:
          db.AddPoint(x, y, 0);
          break;
      }
    }
  }
  DrawingDatabase db;
  ViewState view;
  CommandState command;
  Picker picks;
};

FullDrawing& Drawing() {
  static FullDrawing drawing;
  return drawing;
}

// A click where nothing is near: both scans run to the end and the element pick follows.
void BM_PointPickOnEmptySpot(benchmark::State& state) {
  FullDrawing& d = Drawing();
  d.command.Pick.CursorX = 9000;
  d.command.Pick.CursorY = 9000;
  for (auto _ : state) benchmark::DoNotOptimize(d.picks.PickPointStep());
  state.counters["elements"] = d.db.Store.Count - 10;
}
BENCHMARK(BM_PointPickOnEmptySpot)->Unit(benchmark::kMillisecond);

// A click on an element with mid-point snapping: the element pick with both of its passes.
void BM_ElementPickOnALine(benchmark::State& state) {
  FullDrawing& d = Drawing();
  d.db.LoadElem(12);
  d.command.Pick.CursorX = (d.db.Current.D[1] + d.db.Current.D[4]) / 2;
  d.command.Pick.CursorY = (d.db.Current.D[2] + d.db.Current.D[5]) / 2;
  for (auto _ : state) benchmark::DoNotOptimize(d.picks.PickElement());
}
BENCHMARK(BM_ElementPickOnALine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark
