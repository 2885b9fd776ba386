#pragma once
// A picture the drawing is painted on: the main drawing window, the hidden preview and thumbnail
// pictures and the printer page all offer these operations. Coordinates are whole device units
// from the top left corner, y downward. The surface keeps what is drawn until it is cleared, and
// shows it in its window on Refresh.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace marvane::tessmark {

// A colour as the drawing stores it: red + 256 × green + 65536 × blue (the same alias as the
// layer table's).
using ColourValue = std::int32_t;

constexpr ColourValue MakeRgb(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}
constexpr int RedOf(ColourValue c) {
  return c & 0xff;
}
constexpr int GreenOf(ColourValue c) {
  return (c >> 8) & 0xff;
}
constexpr int BlueOf(ColourValue c) {
  return (c >> 16) & 0xff;
}

inline constexpr ColourValue kBlackColour = 0;
inline constexpr ColourValue kWhiteColour = MakeRgb(255, 255, 255);

enum class PenStyle : std::int16_t { kSolid = 0, kDotted = 2, kDashDot = 3 };

// How a drawn pixel combines with the one below it. Temporary marks use the not-xor pen: drawing
// the same thing twice gives the picture back.
enum class RasterMode : std::int16_t {
  kBlack = 1,         // every drawn pixel black
  kNotXorPen = 10,    // not (pen xor screen)
  kCopyPen = 13,      // the pen colour
  kMergePenNot = 14,  // pen or (not screen)
};

enum class SurfacePointer : std::int16_t { kDefault, kCrossHair, kHourglass };

// A logical font: the height is negative for a character height in device units (as the drawing
// code always asks), the escapement is the text direction in tenths of a degree, counter-clockwise.
struct FontSpec {
  std::string face = "Arial";
  int height = 0;
  int width = 0;
  int escapement = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int char_set = 1;

  bool operator==(const FontSpec&) const = default;
};

// Whether two fonts are the same, looking first at what tells the few fonts a drawing switches
// between apart far more often than the face: their height and turn.
inline bool SameFont(const FontSpec& a, const FontSpec& b) {
  return a.height == b.height && a.escapement == b.escapement && a == b;
}

// A point of a surface, in whole device units.
struct SurfacePoint {
  int x = 0;
  int y = 0;
};

struct TextSize {
  int width = 0;
  int height = 0;
};

// The chords of an arc as the drawing code steps them, for a surface that would rather work the
// points out itself (on its drawing threads, or only where it draws) than be handed them. The
// run goes from `first`, the arc's start as the surface has it, through vertices i = 0 to
// count - 1 at the angles t = start - i × step on the ellipse
//   centre + cos_axis × cos t + sin_axis × sin t,
// each rounded to whole units as ArcChordWalk rounds it. A run that closes goes on with a line
// from its last point to `end` and a dot at `end`, as a line's end is drawn.
struct ArcChordRun {
  SurfacePoint first;
  double centre_x = 0.0, centre_y = 0.0;
  double cos_x = 0.0, cos_y = 0.0;
  double sin_x = 0.0, sin_y = 0.0;
  double start = 0.0;
  double step = 0.0;
  long count = 0;
  bool closes = false;
  SurfacePoint end;
  // The cosines and sines of `start` and of `step`, exactly as std::cos and std::sin give them,
  // when the drawing code has them at hand (an arc drawn again by a full redraw): the walk then
  // takes them instead of working them out.
  bool turns_known = false;
  double start_cos = 1.0, start_sin = 0.0;
  double step_cos = 1.0, step_sin = 0.0;
};

// Rows of a picture, first and last included.
struct SurfaceRows {
  int first = std::numeric_limits<int>::min();
  int last = std::numeric_limits<int>::max();
  // Some row lies in both.
  bool Meets(SurfaceRows other) const { return first <= other.last && other.first <= last; }
};

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // A surface that writes only some rows of a picture (a band of it, played every call on a thread
  // of its own) writes nothing for a line, run of lines, arc run or dot all of whose points lie in
  // rows outside these, as long as they lie within the 16-bit screen range (for an arc run: its
  // first and end points, and the bounds ArcChordWalk gives its vertices): such calls need not be
  // played to it. Every row while such a call may be drawn whole instead, which every band must be
  // played. It depends on the state only, so it is asked again after every change of state.
  virtual SurfaceRows RowsReached() { return {}; }

  // The drawable size in the surface's units.
  virtual int InnerWidth() const = 0;
  virtual int InnerHeight() const = 0;

  virtual void SetPenWidth(int width) = 0;
  virtual int PenWidth() const = 0;
  virtual void SetPenStyle(PenStyle style) = 0;
  virtual PenStyle GetPenStyle() const = 0;
  virtual void SetRasterMode(RasterMode mode) = 0;
  virtual RasterMode GetRasterMode() const = 0;

  // Setting the background clears the picture to it.
  virtual void SetBackground(ColourValue colour) = 0;
  virtual ColourValue Background() const = 0;
  virtual ColourValue Foreground() const = 0;

  // One horizontal unit covers this many pixels (pixel aspect correction); 1 by default.
  virtual void SetHorizontalUnit(double pixels_per_unit) = 0;

  // From the first point up to, not including, the last pixel.
  virtual void Line(int x1, int y1, int x2, int y2, ColourValue colour) = 0;
  // Lines through consecutive points, each exactly as Line draws it (so every inner point is
  // drawn once, by the line it starts). The chords of an arc come as one call.
  virtual void Lines(std::span<const SurfacePoint> points, ColourValue colour) {
    for (std::size_t i = 1; i < points.size(); ++i)
      Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
  }
  // The lines through the points of an arc's run, exactly as Lines draws them, and the closing
  // line and dot.
  virtual void ArcChords(const ArcChordRun& run, ColourValue colour);
  // A round dot whose diameter is the pen width.
  virtual void Pixel(int x, int y, ColourValue colour) = 0;
  // A line and then the dot at its last point, as most lines of a drawing are drawn.
  virtual void LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) {
    Line(x1, y1, x2, y2, colour);
    Pixel(x2, y2, colour);
  }
  // The outline of a circle, for the datum mark and the view gizmo.
  virtual void Circle(int cx, int cy, int radius, ColourValue colour) = 0;

  // Text with its reference corner (the top left of the first character cell, before the
  // escapement turns it) at (x, y), in the font last set; the background shows through.
  virtual void SetFont(const FontSpec& font) = 0;
  virtual const FontSpec& Font() const = 0;
  virtual TextSize MeasureText(std::string_view text) const = 0;
  virtual void Text(int x, int y, std::string_view text, ColourValue colour) = 0;
  // Text as Text writes it in the font given, the surface's own font staying as it is.
  virtual void TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                          ColourValue colour);

  virtual void SetPointer(SurfacePointer pointer) = 0;
  // Shows the picture in its window.
  virtual void Refresh() = 0;
  // Shows the picture in its window once the program next waits for input; any number of calls
  // before then cost one showing. A surface no window shows has nothing to do.
  virtual void RefreshLater() {}
};

// The printer as the drawing code sees it: a surface plus the two facts it asks about the device.
struct PrinterTarget {
  DrawingSurface* surface = nullptr;
  // Colour mode below 2: everything prints black.
  bool monochrome = false;
  // Whether the colour mode could be read at all; arcs print black when it could not.
  bool colour_mode_known = true;
  double twips_per_pixel_x = 15.0;
  double twips_per_pixel_y = 15.0;
  // The printer's device in pixels, on which texts are written; the surface itself when not set.
  DrawingSurface* device = nullptr;

  DrawingSurface* TextDevice() const { return device != nullptr ? device : surface; }
};

}  // namespace marvane::tessmark
