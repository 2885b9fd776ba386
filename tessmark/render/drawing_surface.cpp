#include "tessmark/render/drawing_surface.h"

#include <array>

#include "tessmark/render/arc_chord_walk.h"

namespace marvane::tessmark {

void DrawingSurface::ArcChords(const ArcChordRun& run, ColourValue colour) {
  // A stretch of points at a time, each stretch starting where the last ended: an arc of very
  // many chords needs no more room than one stretch, and none is allocated.
  std::array<SurfacePoint, 128> points;
  points[0] = run.first;
  std::size_t size = 1;
  ArcChordWalk(run).Each(0, run.count, [&](long, const ArcVertex& v) {
    points[size++] = ArcChordWalk::Round(v);
    if (size == points.size()) {
      Lines(std::span(points.data(), size), colour);
      points[0] = points[size - 1];
      size = 1;
    }
  });
  if (size > 1) Lines(std::span(points.data(), size), colour);
  if (run.closes) {
    const SurfacePoint last = points[size - 1];
    Line(last.x, last.y, run.end.x, run.end.y, colour);
    Pixel(run.end.x, run.end.y, colour);
  }
}

void DrawingSurface::TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                                ColourValue colour) {
  const FontSpec previous = Font();
  SetFont(font);
  Text(x, y, text, colour);
  SetFont(previous);
}

}  // namespace marvane::tessmark
