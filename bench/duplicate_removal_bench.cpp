// Delete Duplicate over a full drawing: 65,000 lines, arcs and points of which a few thousand are
// copies (some reversed, some off in the sixth decimal). The hashed scan against the pairwise scan
// it replaces; the pairwise one grows with the square of the drawing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tessmark/geometry/duplicate_removal.h"
#include "tessmark/drawing/drawing_database.h"

namespace {

using marvane::tessmark::DrawingDatabase;
using marvane::tessmark::DuplicateMethod;

constexpr int kCopiesPerThousand = 46;  // about 3,000 duplicates in 65,000 elements

void BuildDrawing(DrawingDatabase& db, int elements) {
  db.InitialiseStore();
  std::mt19937 random(65000);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> per_thousand(0, 999);
  struct Line {
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  while (db.Store.Count - 10 < elements) {
    if (!lines.empty() && per_thousand(random) < kCopiesPerThousand) {
      const Line& l = lines[random() % lines.size()];
      switch (random() % 3) {
        case 0:
          db.AddLine(l.x1, l.y1, 0, l.x2, l.y2, 0);
          break;
        case 1:
          db.AddLine(l.x2, l.y2, 0, l.x1, l.y1, 0);
          break;
        default:
          db.AddLine(l.x1, l.y1, 0, l.x2 + 0.000001, l.y2, 0);
          break;
      }
      continue;
    }
    const int k = kind(random);
    if (k < 7) {
      const Line l{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
      lines.push_back(l);
      db.AddLine(l.x1, l.y1, 0, l.x2, l.y2, 0);
    } else if (k < 9) {
      db.AddArc(coordinate(random), coordinate(random), 0, 1 + random() % 20, random() % 360,
                random() % 360);
    } else {
      db.AddPoint(coordinate(random), coordinate(random), 0);
    }
  }
}

template <auto Scan>
void RunScan(benchmark::State& state, DuplicateMethod method) {
  const int elements = static_cast<int>(state.range(0));
  DrawingDatabase db;
  std::int64_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildDrawing(db, elements);
    state.ResumeTiming();
    removed = Scan(db, method, nullptr).Removed;
    benchmark::DoNotOptimize(removed);
  }
  state.counters["removed"] = static_cast<double>(removed);
}

void BM_ExactHashed(benchmark::State& state) {
  RunScan<marvane::tessmark::DeleteDuplicates>(state, DuplicateMethod::kExact);
}
void BM_SmartHashed(benchmark::State& state) {
  RunScan<marvane::tessmark::DeleteDuplicates>(state, DuplicateMethod::kSmart);
}
void BM_ExactPairwise(benchmark::State& state) {
  RunScan<marvane::tessmark::DeleteDuplicatesPairwise>(state, DuplicateMethod::kExact);
}
void BM_SmartPairwise(benchmark::State& state) {
  RunScan<marvane::tessmark::DeleteDuplicatesPairwise>(state, DuplicateMethod::kSmart);
}

BENCHMARK(BM_ExactHashed)->Arg(8000)->Arg(16000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartHashed)->Arg(8000)->Arg(16000)->Arg(65000)->Unit(benchmark::kMillisecond);
// The full drawing takes the pairwise scan minutes: one run of it.
BENCHMARK(BM_ExactPairwise)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactPairwise)->Arg(65000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SmartPairwise)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartPairwise)->Arg(65000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
