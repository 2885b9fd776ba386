/*
 * Keeps drawing calls as small records and makes them again on another surface. A tape writes each
 * call it can keep into its SurfaceCalls and then passes it to the real surface; a call it cannot
 * keep is only passed on and marks the tape as not whole. Points, arc runs, texts and fonts lie in
 * side lists that the records refer to by index, so records and lists must grow and be cleared
 * together.
 */
#include "tessmark/render/surface_tape.h"

namespace marvane::tessmark {

// Only the counts of texts and fonts go back to zero: their entries stay, so the strings keep
// their buffers and TextInFont writes over them.
void SurfaceCalls::Clear() {
  calls_.clear();
  points_.clear();
  runs_.clear();
  texts_used_ = 0;
  fonts_used_ = 0;
}

void SurfaceCalls::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  // The record must be added before the points, because its start is the size of points_ before
  // they are appended. With 5 points kept, a run of 3 is recorded as a = 5, b = 3.
  Add(Kind::kLines, static_cast<int>(points_.size()), static_cast<int>(points.size()), 0, 0,
      colour);
  points_.insert(points_.end(), points.begin(), points.end());
}

void SurfaceCalls::ArcChords(const ArcChordRun& run, ColourValue colour) {
  // As in Lines, the index is read before the run is appended.
  Add(Kind::kArcChords, static_cast<int>(runs_.size()), 0, 0, 0, colour);
  runs_.push_back(run);
}

void SurfaceCalls::TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                              ColourValue colour) {
  // Kept strings are written over in place: a redraw keeps the same texts again and again.
  if (texts_used_ == texts_.size()) texts_.emplace_back();
  // The text is copied, since the caller's view need not outlive this call.
  texts_[texts_used_].assign(text);
  // A dimension writes its texts in one font: the font kept last serves again.
  if (fonts_used_ == 0 || !SameFont(fonts_[fonts_used_ - 1], font)) {
    if (fonts_used_ == fonts_.size()) fonts_.emplace_back();
    // Only the font kept last is compared, so the fonts A, A, B, A take three entries, not two.
    fonts_[fonts_used_++] = font;
  }
  // The text's index is taken before its count goes up; the font's is the count less one, as its
  // entry is already in use. The position moves to c and d.
  Add(Kind::kTextInFont, static_cast<int>(texts_used_++), static_cast<int>(fonts_used_ - 1), x, y,
      colour);
}

// The target must not be a tape that keeps into this same object: calls_ would grow while the loop
// walks it.
void SurfaceCalls::PlayOnto(DrawingSurface& target) const {
  for (const Call& call : calls_) {
    switch (call.kind) {
      case Kind::kPenWidth:
        target.SetPenWidth(call.a);
        break;
      case Kind::kPenStyle:
        target.SetPenStyle(static_cast<PenStyle>(call.a));
        break;
      case Kind::kRasterMode:
        target.SetRasterMode(static_cast<RasterMode>(call.a));
        break;
      case Kind::kLine:
        target.Line(call.a, call.b, call.c, call.d, call.colour);
        break;
      case Kind::kLineThroughEnd:
        target.LineThroughEnd(call.a, call.b, call.c, call.d, call.colour);
        break;
      case Kind::kLines:
        // A record with a = 5, b = 3 gives back points 5 to 7. The span looks into points_ and is
        // not a copy.
        target.Lines(std::span<const SurfacePoint>(points_).subspan(
                         static_cast<std::size_t>(call.a), static_cast<std::size_t>(call.b)),
                     call.colour);
        break;
      case Kind::kArcChords:
        target.ArcChords(runs_[static_cast<std::size_t>(call.a)], call.colour);
        break;
      case Kind::kPixel:
        target.Pixel(call.a, call.b, call.colour);
        break;
      case Kind::kCircle:
        target.Circle(call.a, call.b, call.c, call.colour);
        break;
      case Kind::kTextInFont:
        target.TextInFont(fonts_[static_cast<std::size_t>(call.b)], call.c, call.d,
                          texts_[static_cast<std::size_t>(call.a)], call.colour);
        break;
    }
  }
}

void SurfaceTape::SetPenWidth(int width) {
  calls_.SetPenWidth(width);
  target_.SetPenWidth(width);
}

void SurfaceTape::SetPenStyle(PenStyle style) {
  calls_.SetPenStyle(style);
  target_.SetPenStyle(style);
}

void SurfaceTape::SetRasterMode(RasterMode mode) {
  calls_.SetRasterMode(mode);
  target_.SetRasterMode(mode);
}

void SurfaceTape::SetBackground(ColourValue colour) {
  // Once false, whole_ stays false for the life of the tape; keeping a whole set of calls again
  // takes a new SurfaceTape.
  whole_ = false;
  target_.SetBackground(colour);
}

void SurfaceTape::SetHorizontalUnit(double pixels_per_unit) {
  whole_ = false;
  target_.SetHorizontalUnit(pixels_per_unit);
}

void SurfaceTape::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  calls_.Line(x1, y1, x2, y2, colour);
  target_.Line(x1, y1, x2, y2, colour);
}

void SurfaceTape::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  calls_.Lines(points, colour);
  target_.Lines(points, colour);
}

void SurfaceTape::ArcChords(const ArcChordRun& run, ColourValue colour) {
  calls_.ArcChords(run, colour);
  target_.ArcChords(run, colour);
}

void SurfaceTape::Pixel(int x, int y, ColourValue colour) {
  calls_.Pixel(x, y, colour);
  target_.Pixel(x, y, colour);
}

void SurfaceTape::LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) {
  calls_.LineThroughEnd(x1, y1, x2, y2, colour);
  target_.LineThroughEnd(x1, y1, x2, y2, colour);
}

void SurfaceTape::Circle(int cx, int cy, int radius, ColourValue colour) {
  calls_.Circle(cx, cy, radius, colour);
  target_.Circle(cx, cy, radius, colour);
}

void SurfaceTape::SetFont(const FontSpec& font) {
  whole_ = false;
  target_.SetFont(font);
}

void SurfaceTape::Text(int x, int y, std::string_view text, ColourValue colour) {
  // The text is written in whatever font the surface has selected, which the kept calls do not
  // know. TextInFont can be kept because it carries its font.
  whole_ = false;
  target_.Text(x, y, text, colour);
}

void SurfaceTape::TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                             ColourValue colour) {
  calls_.TextInFont(font, x, y, text, colour);
  target_.TextInFont(font, x, y, text, colour);
}

void SurfaceTape::SetPointer(SurfacePointer pointer) {
  whole_ = false;
  target_.SetPointer(pointer);
}

void SurfaceTape::Refresh() {
  whole_ = false;
  target_.Refresh();
}

void SurfaceTape::RefreshLater() {
  whole_ = false;
  target_.RefreshLater();
}

}  // namespace marvane::tessmark
