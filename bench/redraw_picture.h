#pragma once
// What the redraw benchmarks on Qt images share: a redraw up to the picture shown, kept out of
// line to be found in a profile (callgrind's --toggle-collect='*RedrawAndShow*'); a digest of the
// picture, so a faster build can be checked to draw the same pixels; and a main that starts Qt
// offscreen before the benchmarks are registered and run.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "tessmark/render/render_engine.h"

namespace marvane::tessmark::bench {

template <typename Surface>
[[gnu::noinline]] void RedrawAndShow(RenderEngine& engine, Surface& surface) {
  engine.Elements.RedrawAll();
  benchmark::DoNotOptimize(surface.Image().constBits());
}

// FNV-1a over the picture's pixels.
inline std::uint32_t PictureDigest(const QImage& image) {
  std::uint32_t digest = 2166136261u;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (qsizetype i = 0; i < static_cast<qsizetype>(image.width()) * 4; ++i)
      digest = (digest ^ row[i]) * 16777619u;
  }
  return digest;
}

inline int RunUiBenchmarks(int argc, char** argv, void (*register_benchmarks)()) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace marvane::tessmark::bench
