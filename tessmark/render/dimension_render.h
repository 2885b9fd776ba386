#pragma once
// Dimensions drawn in the view: linear dimensions with extension lines, arrowheads and the
// measured value; radius, diameter and length leaders; and angles along an arc. The value is
// written with the dimension text style (font, height, decimal places).

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "tessmark/drawing/angle_dimension.h"
#include "tessmark/drawing/element_record.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"
#include "tessmark/render/pass_order_memo.h"
#include "tessmark/render/surface_tape.h"
#include "tessmark/render/text_render.h"

namespace marvane::tessmark {

// Texts of the dimension prompts.
inline constexpr int kPositionNotValidText = 752;
inline constexpr char kScaleOutOfRangeSuffix[] = " - Scale out of range: Try Zoom Half";
// Above this main-view scale dimensions are not drawn on the screen.
inline constexpr double kLargestDimensionScale = 2400.0;

class DimensionRenderer {
 public:
  DimensionRenderer(DrawingContext& context, DrawingPrimitives& primitives, TextRenderer& text)
      : ctx_(context), primitives_(primitives), text_(text) {}

  // Draws a dimension from its six values and colour index (by reference: a linear dimension
  // moves the text point along the dimension line to its middle, and a second-form code loses its
  // 1000). The current element's type tells the second forms apart (5 radius or diameter, 6 a
  // length along a line). False when the dimension could not be laid out in this view.
  bool DrawDimension(double& x1, double& y1, double& a, double& b, double& tx, double& ty,
                     std::int16_t& c);

  // A full redraw begins: the values it writes and the dimensions it draws are looked for in the
  // order the last one came to them.
  void RestartOrder() {
    written_order_.Restart();
    drawn_order_.Restart();
  }

  // Lines and texts of a dimension that lie wholly off the target are passed over, leaving what
  // drawing them leaves. The drawn result is the same; tests switch it off to compare.
  bool pass_over_off_target = true;
  // A full redraw draws a dimension that the redraw before drew at the same place in its order,
  // from the same values in the same view on the same surface, with the calls that drew it then,
  // leaving what drawing it leaves. The drawn result is the same; tests switch it off to compare.
  bool draw_again_as_before = true;

 private:
  struct Metrics {
    double th = 0.0;  // pixel height of "R" in the dimension font
    double hh = 0.0;  // half of it, rounded
    int places = 0;   // decimals of the value
  };
  // A value as written with a number of decimals; the value by its bits, so that -0 and 0 differ.
  struct WrittenValue {
    std::uint64_t bits = 0;
    int places = 0;
    bool operator==(const WrittenValue&) const = default;
  };
  struct WrittenValueHash {
    std::size_t operator()(const WrittenValue& v) const {
      return std::hash<std::uint64_t>{}(v.bits ^ (static_cast<std::uint64_t>(v.places) << 56));
    }
  };
  // Values kept written; beyond this many they start afresh.
  static constexpr std::size_t kKeptValueTexts = 1 << 16;
  struct Anchor {
    double x = 0.0;
    double y = 0.0;
  };

  // Everything besides its own values and the screen font that a dimension's drawing on the
  // screen reads: the surfaces drawn on and measured on, the pen it starts with, the view, the
  // options and the dimension style. Numbers as their bits.
  struct DrawnView {
    const DrawingSurface* target = nullptr;
    const DrawingSurface* measuring = nullptr;
    int inner_width = 0, inner_height = 0;
    int pen_width = 0;
    PenStyle pen_style = PenStyle::kSolid;
    std::int16_t view = 0;
    std::int16_t y_sign = 0;
    std::int32_t width = 0, height = 0;
    std::uint32_t scale = 0, aspect = 0;
    std::uint64_t origin_x = 0, origin_y = 0;
    std::uint64_t chord_step = 0, tolerance = 0;
    bool big_screen = false, cull = false, pass_over = false;
    int diameter_arrows = 0;
    std::uint64_t letter = 0;
    int places = 0;
    bool operator==(const DrawnView&) const = default;
  };
  // A dimension's own values as their bits, its colour code after the second form's 1000 is
  // taken off, the colour it resolved to and its element type.
  struct DrawnValues {
    std::array<std::uint64_t, 6> d{};
    std::int16_t code = 0;
    bool second_form = false;
    ColourValue colour = 0;
    std::int16_t type = 0;
    bool operator==(const DrawnValues&) const = default;
  };
  // A dimension as a redraw drew it: what it was drawn from, the calls it made on the surface, the
  // text point it moved, the point that widened the extents, and how many places of the pass's
  // remembered arcs, angles, written values and measured texts it came past.
  struct DrawnDimension {
    bool known = false;
    DrawnValues values;
    DrawnView view;
    FontSpec font;
    SurfaceCalls calls;
    double tx = 0.0, ty = 0.0;
    double reference_x = 0.0, reference_y = 0.0;
    DrawingPrimitives::PassPlace primitives;
    std::size_t written = 0;
    std::size_t measured = 0;
  };
  // Whether the dimension about to be drawn on this target may be drawn as before or kept: on
  // the screen in a full redraw, without end markers, line styles or a backplot.
  bool DrawnAgainHere(const DrawingSurface* target) const;
  DrawnView ViewNow(DrawingSurface& target, const Metrics& m) const;
  // Draws the dimension in its form with the calls on the target kept in the slot.
  bool DrawKept(DrawnDimension& slot, DrawingSurface& target, double x1, double y1, double a,
                double b, double& tx, double& ty, bool second_form, const Metrics& m,
                ColourValue& colour, Anchor& reference);
  // The form the values call for.
  bool DrawForm(double x1, double y1, double a, double b, double& tx, double& ty, bool second_form,
                const Metrics& m, ColourValue& colour, Anchor& reference);

  // Each form draws its lines and text and gives back the point that widens the extents; false
  // when the text point fits no form.
  bool DrawLinear(double x1, double y1, double a, double b, double& tx, double& ty,
                  const Metrics& m, ColourValue& colour, Anchor& reference);
  void DrawLeader(double x1, double y1, double a, double b, double tx, double ty, const Metrics& m,
                  ColourValue& colour);
  void DrawAngular(double x1, double y1, double first, double second, double signed_radius,
                   const Metrics& m, ColourValue& colour, Anchor& reference);

  // Two legs from a tip at angle phi ± beta, length v / 0.93, in drawing units.
  void Arrowhead(double tip_x, double tip_y, double phi, double beta, double v,
                 ColourValue& colour);
  TextSize Measure(const std::string& text, int escapement) const;
  // The height of "R" in the screen font, as Measure gives it: every dimension asks, and the
  // font and surface change far less often.
  double ScreenLetterHeight();
  // The value written with the metrics' pattern, trimmed; a redraw writes the same values again.
  // Valid until the next call.
  const std::string& ValueText(const Metrics& m, double value);
  // Writes the text with its reference corner at (x, y) pixels.
  void WriteText(double x, double y, const std::string& text, int escapement, ColourValue colour);

  // A line in pixels.
  struct Segment {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  };
  // The box of some points in pixels. The sum of the points' coordinates tells whether any of
  // them is not finite: no box of those can be trusted.
  struct ScreenBox {
    ScreenBox(double x, double y) : left(x), top(y), right(x), bottom(y), sum(x + y) {}
    void Add(double x, double y) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      sum += x + y;
    }
    double left, top, right, bottom, sum;
  };
  // How far from its reference corner a text of that measured size writes.
  static double TextReach(TextSize extent);
  // Whether calls writing only within `reach` pixels of the box (and the pen's width beyond that)
  // can be left out: wholly off the target they write nothing, and here nothing else comes of
  // them.
  bool OffTarget(const ScreenBox& box, double reach) const;
  // Whether a point lies on the view's target size: no box holding it is off the target, which
  // spares most dimensions of a window showing them the work of their box.
  bool OnView(double x, double y) const;
  // Pixels beyond a text's reach for the rounding of the points drawn.
  static constexpr double kTextSlack = 32.0;
  // A linear dimension's lines along the dimension line and its arrowheads, in that order, then
  // its text, left out together where all of them would be off the target.
  void DrawLinearRest(const std::array<Segment, 6>& lines, double text_x, double text_y,
                      const std::string& text, int escapement, TextSize extent,
                      ColourValue& colour);
  double ScreenX(double x) const;
  double ScreenY(double y) const;  // y with the Y sign applied here
  double WorldX(double sx) const;
  double WorldY(double sy) const;
  void Prompt(const std::string& text);

  DrawingContext& ctx_;
  DrawingPrimitives& primitives_;
  TextRenderer& text_;
  std::unordered_map<WrittenValue, std::string, WrittenValueHash> value_texts_;
  // The values written, in the order a redraw wrote them, found there by the next one.
  struct WrittenInOrder {
    bool known = false;
    WrittenValue value;
    std::string text;
  };
  PassOrderMemo<WrittenInOrder> written_order_;
  PassOrderMemo<DrawnDimension> drawn_order_;
  // While a dimension's calls are kept: the place of the surface it draws on, which holds the
  // tape, and the surface itself, on which its texts are measured.
  DrawingSurface** taped_place_ = nullptr;
  DrawingSurface* taped_surface_ = nullptr;
  // The half-angle of an angle dimension's arrowhead for the last arrow length (NaN at first).
  struct ArrowAngle {
    double v = std::numeric_limits<double>::quiet_NaN();
    double beta = 0.0;
  };
  ArrowAngle arrow_;
  struct LetterHeight {
    bool known = false;
    const DrawingSurface* surface = nullptr;
    FontSpec font;
    double height = 0.0;
  };
  LetterHeight letter_;
};

}  // namespace marvane::tessmark
