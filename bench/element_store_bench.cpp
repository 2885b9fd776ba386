// Filling the element store to its largest size through the add routines, and reading it back
// element by element as the renderers and the file writer do.

#include <benchmark/benchmark.h>

#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {
namespace {

// Adds lines and arcs by turns until the store holds its largest number of elements.
void FillStore(DrawingDatabase& db) {
  int i = 0;
  while (db.Store.Count < ElementStore::kMaximumIndex) {
    const double x = (i % 250) * 4.0;
    const double y = (i / 250) * 4.0;
    if (i % 2 == 0) {
      db.AddLine(x, y, 0, x + 3.0, y + 1.5, 0);
    } else {
      db.AddArc(x, y, 0, 1.25, (i * 7) % 360, (i * 7) % 360 + 135.0);
    }
    ++i;
  }
}

void BM_FillFullStore(benchmark::State& state) {
  for (auto _ : state) {
    DrawingDatabase db;
    db.InitialiseStore();
    FillStore(db);
    benchmark::DoNotOptimize(db.Store.Count);
  }
  state.SetItemsProcessed(state.iterations() *
                          (ElementStore::kMaximumIndex - ElementStore::kEmptyCount));
}
BENCHMARK(BM_FillFullStore)->Unit(benchmark::kMillisecond);

void BM_LoadElemOverFullStore(benchmark::State& state) {
  DrawingDatabase db;
  db.InitialiseStore();
  FillStore(db);
  for (auto _ : state) {
    double sum = 0;
    for (int index = db.Store.FirstDrawnIndex(); index <= db.Store.LastDrawnIndex(); ++index) {
      db.LoadElem(index);
      sum += db.Current.D[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() *
                          (ElementStore::kMaximumIndex - ElementStore::kEmptyCount));
}
BENCHMARK(BM_LoadElemOverFullStore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark
