#pragma once
// Calls made on a surface, kept so that they can be made again. A SurfaceTape stands in for a
// surface: every call goes on to that surface as it is made, and the calls that draw or set the
// pen are kept, in order, in a SurfaceCalls. Played onto a surface, the kept calls give it exactly
// the calls it got when they were kept, so a surface in the same state draws the same pixels and
// ends in the same state. Calls whose effect hangs on state the tape does not keep (the surface's
// own font, its background, its pointer) still go on, but leave the tape not whole: it cannot be
// played in their place.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/render/drawing_surface.h"

namespace marvane::tessmark {

class SurfaceCalls {
 public:
  // Makes the calls again, in the order they were kept.
  void PlayOnto(DrawingSurface& target) const;
  // No calls; the room stays for the next ones.
  void Clear();

  void SetPenWidth(int width) { Add(Kind::kPenWidth, width); }
  void SetPenStyle(PenStyle style) { Add(Kind::kPenStyle, static_cast<int>(style)); }
  void SetRasterMode(RasterMode mode) { Add(Kind::kRasterMode, static_cast<int>(mode)); }
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) {
    Add(Kind::kLine, x1, y1, x2, y2, colour);
  }
  void LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) {
    Add(Kind::kLineThroughEnd, x1, y1, x2, y2, colour);
  }
  void Lines(std::span<const SurfacePoint> points, ColourValue colour);
  void ArcChords(const ArcChordRun& run, ColourValue colour);
  void Pixel(int x, int y, ColourValue colour) { Add(Kind::kPixel, x, y, 0, 0, colour); }
  void Circle(int cx, int cy, int radius, ColourValue colour) {
    Add(Kind::kCircle, cx, cy, radius, 0, colour);
  }
  void TextInFont(const FontSpec& font, int x, int y, std::string_view text, ColourValue colour);

 private:
  enum class Kind : std::uint8_t {
    kPenWidth,
    kPenStyle,
    kRasterMode,
    kLine,
    kLineThroughEnd,
    kLines,
    kArcChords,
    kPixel,
    kCircle,
    kTextInFont,
  };
  // Four numbers and a colour; what a call carries beyond them lies in a side list at index a
  // (for points, a stretch from a of b of them).
  struct Call {
    Kind kind;
    ColourValue colour = 0;
    int a = 0, b = 0, c = 0, d = 0;
  };
  void Add(Kind kind, int a, int b = 0, int c = 0, int d = 0, ColourValue colour = 0) {
    calls_.push_back({kind, colour, a, b, c, d});
  }

  std::vector<Call> calls_;
  std::vector<SurfacePoint> points_;
  std::vector<ArcChordRun> runs_;
  std::vector<std::string> texts_;
  std::vector<FontSpec> fonts_;
  // Entries of texts_ and fonts_ in use; the rest keep their room.
  std::size_t texts_used_ = 0;
  std::size_t fonts_used_ = 0;
};

class SurfaceTape : public DrawingSurface {
 public:
  // Calls go on to target and are kept in calls, which is cleared first.
  SurfaceTape(DrawingSurface& target, SurfaceCalls& calls) : target_(target), calls_(calls) {
    calls_.Clear();
  }

  // Whether every call made was kept.
  bool Whole() const { return whole_; }

  SurfaceRows RowsReached() override { return target_.RowsReached(); }
  int InnerWidth() const override { return target_.InnerWidth(); }
  int InnerHeight() const override { return target_.InnerHeight(); }
  void SetPenWidth(int width) override;
  int PenWidth() const override { return target_.PenWidth(); }
  void SetPenStyle(PenStyle style) override;
  PenStyle GetPenStyle() const override { return target_.GetPenStyle(); }
  void SetRasterMode(RasterMode mode) override;
  RasterMode GetRasterMode() const override { return target_.GetRasterMode(); }
  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return target_.Background(); }
  ColourValue Foreground() const override { return target_.Foreground(); }
  void SetHorizontalUnit(double pixels_per_unit) override;
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override;
  void ArcChords(const ArcChordRun& run, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;
  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return target_.Font(); }
  TextSize MeasureText(std::string_view text) const override { return target_.MeasureText(text); }
  void Text(int x, int y, std::string_view text, ColourValue colour) override;
  void TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                  ColourValue colour) override;
  void SetPointer(SurfacePointer pointer) override;
  void Refresh() override;
  void RefreshLater() override;

 private:
  DrawingSurface& target_;
  SurfaceCalls& calls_;
  bool whole_ = true;
};

}  // namespace marvane::tessmark
