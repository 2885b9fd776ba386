#pragma once
// The four primitives through which everything of the drawing is drawn. Each takes drawing
// coordinates, applies the current view's Y sign, rotation, scale and origin, keeps screen values
// inside what the window system accepts, leaves out what lies off the window, and draws on the
// current view's surface or, while a print runs, on the printer. While a backplot plots, lines and
// arcs of the current element's type 1 and 2 move the tool picture along them step by step.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "tessmark/render/drawing_context.h"

namespace marvane::tessmark {

class DrawingPrimitives {
 public:
  explicit DrawingPrimitives(DrawingContext& context) : ctx_(context) {}

  // The line (x1, y1, z1)-(x2, y2, z2). A monochrome printer sets the colour to black.
  void DrawLine(double x1, double y1, double x2, double y2, double z1, double z2,
                ColourValue& colour);
  // DrawLine, inline where the view is held and plain: the first pass of a redraw draws most of a
  // drawing's lines so. Forced inline, so called only there and by DrawLine itself.
  [[gnu::always_inline]] inline void DrawLineInline(double x1, double y1, double x2, double y2,
                                                    double z1, double z2, ColourValue& colour);
  // The arc about (cx, cy) at height z from start to end (degrees): r > 0 counter-clockwise,
  // r < 0 clockwise with radius |r|, r = 0 nothing.
  void DrawArc(double cx, double cy, double z, double start, double end, double r,
               ColourValue& colour);
  // The point marker: a cross with its centre left open.
  void DrawPoint(double x, double y, double z, ColourValue& colour);
  // A temporary mark in a colour index: -1 the pick colour, 0..15 the palette, above 15 black;
  // the background index 19 becomes 0 (outside an erase), in the caller's variable too.
  void DrawMarker(double x, double y, double z, std::int16_t& colour_index);

  // While one is held (a full redraw), the arcs drawn take their end angles' cosines and sines and
  // their chord angle from the arc drawn at the same place in the order of the last such pass,
  // when its angles, radius and tolerance are the same: values once worked out, not approximated.
  class RememberedPass {
   public:
    explicit RememberedPass(DrawingPrimitives& primitives) : p_(primitives) {
      p_.arc_memo_on_ = true;
      p_.arc_memo_next_ = 0;
      p_.turn_memo_next_ = 0;
      p_.HoldView(false);
    }
    ~RememberedPass() {
      p_.arc_memo_on_ = false;
      p_.HoldView(false);
    }
    RememberedPass(const RememberedPass&) = delete;
    RememberedPass& operator=(const RememberedPass&) = delete;

   private:
    DrawingPrimitives& p_;
  };

  // Held by a caller that vouches that nothing an arc's view is made of changes from one arc to
  // the next until it lets go or holds it afresh: the view is then asked once, not per arc. The
  // first pass of a redraw holds it afresh after events are processed and lets go while it draws
  // an element whole.
  void HoldView(bool held) {
    view_held_ = held;
    view_answer_known_ = false;
    held_line_.known = false;
  }

  // Whether a RememberedPass is held.
  bool Remembering() const { return arc_memo_on_; }
  // How far a remembered pass has come in its arcs and in its cosines and sines.
  struct PassPlace {
    std::size_t arcs = 0;
    std::size_t turns = 0;
  };
  PassPlace Place() const { return {arc_memo_next_, turn_memo_next_}; }
  // Passes over the places of arcs and angles that a shape drawn as before leaves undrawn: those
  // places keep what they hold, and the arcs and angles after them meet the places they met in
  // the pass before.
  void Skip(PassPlace count);

  // The cosine and sine of an angle (radians) for the shapes built around the primitives
  // (arrowheads), remembered in the order asked during a pass as the arcs' angles are.
  struct CosSin {
    double cos = 1.0;
    double sin = 0.0;
  };
  CosSin PassCosSin(double angle);

  // Whether a line or an arc call would be drawn step by step now.
  bool LineStepMode() const { return StepFlags() && ctx_.Current().Type == ElementType::kLine; }
  bool ArcStepMode() const { return StepFlags() && ctx_.Current().Type == ElementType::kArc; }

 private:
  struct Pixel {
    double x = 0.0;
    double y = 0.0;
  };

  bool StepFlags() const;
  bool ThickMarkers() const;
  bool NearSurface(const Pixel& p) const;
  // Whether some point of the chord from a to b lies near the surface, as NearSurface takes near.
  bool ChordNearSurface(const Pixel& a, const Pixel& b) const;
  // A pixel of the current target at the given pen width, the previous width put back.
  void MarkerDot(DrawingSurface& target, const Pixel& p, ColourValue colour);
  // The exact end of an arc on the surface; false when it lies too far off to draw.
  bool ArcEnd(const ScreenPoint& last_raw, Pixel& last) const;
  // The start point's marker, end points being shown; the end point's marker, when they are.
  void StartMarker(DrawingSurface& target, const Pixel& first, ColourValue colour);
  void EndMarker(DrawingSurface& target, const Pixel& last, ColourValue colour);
  // The last chord of an arc from the vertex before it to its exact end, with the end marker and
  // the backplot's last step. Unless `joined`, `previous` is a vertex further back, and the chord
  // is drawn only when the end lies near the surface.
  void FinishArc(DrawingSurface& target, const Pixel& previous, bool joined,
                 const ScreenPoint& last_raw, bool step, ColourValue colour);
  // The chord from a to b cut to the window circle, either end possibly beyond the screen range.
  void CutChord(DrawingSurface& target, const Pixel& a, const Pixel& b, ColourValue colour);
  void StepLine(DrawingSurface& surface, Pixel p1, Pixel p2, ColourValue colour);
  // The markers on both ends of a line, end points being shown; apart from DrawLine, which most
  // lines pass through without them.
  // The ends are taken by value, as the cut's are given back: a line's end pixels stay in
  // registers rather than being stored for a callee to read.
  [[gnu::noinline]] void LineEndMarkers(DrawingSurface& target, Pixel p1, Pixel p2,
                                        ColourValue colour);
  // A line end's screen coordinate as the cut to the window takes it: the whole pixel ClampCoord
  // makes of it, or, beyond the range it keeps (16 bits in a limited view, 32 in an unlimited
  // one), the coordinate itself, so that a line zoomed in on far enough to reach past that range
  // keeps its direction up to the cut.
  static double LineEndCoord(const ViewState& v, double s) {
    if ((s > -kScreenLimit && s < kScreenLimit) || !std::isfinite(s) ||
        (v.Unlimited() && std::abs(s) < kUnlimitedScreenLimit))
      return static_cast<double>(v.ClampCoord(s));
    return s;
  }
  // A line's two end pixels; `hit` false when a cut left nothing of it.
  struct LineEnds {
    Pixel p1, p2;
    bool hit = true;
  };
  // The line cut to the circle through the window corners, its ends made whole pixels on the
  // surface; hit false when it misses the circle.
  [[gnu::noinline]] LineEnds CutToWindowCircle(Pixel p1, Pixel p2) const;
  // The cut of a line whose ends both lie outside the circle, given where its line crosses it.
  LineEnds CutOutsideCircle(Pixel p1, Pixel p2, Pixel plus, Pixel minus) const;
  // Both ends as whole pixels on the surface.
  LineEnds WholeEnds(Pixel p1, Pixel p2) const;
  // The circle through the corners of the current surface.
  struct WindowCircle;
  // The circle only changes with the surface size, and nearly every line of a redraw asks.
  const WindowCircle& CurrentWindowCircle() const {
    if (ctx_.view.TargetWidth != window_circle_.width ||
        ctx_.view.TargetHeight != window_circle_.height) [[unlikely]]
      TakeWindowCircle();
    return window_circle_;
  }
  // Works the circle out afresh for the current size.
  void TakeWindowCircle() const;

  DrawingContext& ctx_;
  // The circle through the window corners for the last surface size, and the square about it in
  // which the cut leaves both ends of a line as they are.
  struct WindowCircle {
    std::int32_t width = -1;
    std::int32_t height = -1;
    double radius = 0.0;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    bool Holds(const Pixel& p) const {
      return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
  };
  mutable WindowCircle window_circle_;
  // The angle of one chord for the last radius and tolerance (NaN keys match nothing).
  struct ChordAngle {
    double radius = std::numeric_limits<double>::quiet_NaN();
    double tolerance = std::numeric_limits<double>::quiet_NaN();
    double theta = 0.0;
  };
  ChordAngle chord_angle_;
  // Everything of the view an arc lying wholly near the window is drawn from, when the view is
  // neither printed nor turned and no line style or backplot is drawn: numbers as their bits.
  struct ArcView {
    std::int32_t y_sign = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t scale = 0;
    std::uint64_t origin_x = 0, origin_y = 0;
    std::uint64_t chord_step = 0;
    bool cull = false;
    bool big_screen = false;
    bool operator==(const ArcView&) const = default;
  };
  // An arc's arguments as their bits.
  using ArcInputs = std::array<std::uint64_t, 6>;
  // An arc drawn wholly near the window: what it was drawn from and what it gave. Its end markers
  // lie on the run's first and end points. Kept apart from the angles, as small as it goes: a
  // redraw walks all of them.
  struct DrawnArc {
    // The number of the view it was drawn in (see drawn_epoch_); 0 when none is kept, as every
    // view numbered is one after another.
    std::uint64_t epoch = 0;
    ArcInputs inputs{};
    ArcChordRun run;
  };
  // What an arc needs of its angles: the cosines and sines of its ends and, for a radius and a
  // tolerance, the angle of one chord.
  struct ArcAngles {
    double a0 = std::numeric_limits<double>::quiet_NaN();
    double a1 = std::numeric_limits<double>::quiet_NaN();
    double cos0 = 1.0, sin0 = 0.0, cos1 = 1.0, sin1 = 0.0;
    ChordAngle chord;
    // The angle between the arc's vertices, with its cosine and sine.
    double step = std::numeric_limits<double>::quiet_NaN();
    double step_cos = 1.0, step_sin = 0.0;
  };
  // Whether the view lets an arc be drawn again as it was drawn at the same place of the last
  // pass; if so, the view's number is brought up to date. Asked once while the view is held.
  bool ArcViewKept() {
    if (view_answer_known_) return view_answer_;
    view_answer_ = AskArcView();
    view_answer_known_ = view_held_;
    return view_answer_;
  }
  bool AskArcView();
  // The arc drawn at the same place of the last pass from the same arguments in the same view,
  // drawn again, in a pass that remembers; false when there is none. The view is only asked of an
  // arc whose arguments match: most arcs of a window zoomed far in are left out before they would
  // be kept.
  [[gnu::always_inline]] inline bool DrawKeptArc(DrawingSurface& target, const ArcInputs& inputs,
                                                 ColourValue colour);
  // DrawArc's work for an arc not drawn as before, apart so that an arc drawn as before does not
  // set up all it needs.
  [[gnu::noinline]] void DrawArcAfresh(DrawingSurface& target, const ArcInputs& inputs, double cx,
                                       double cy, double z, double start, double end, double r,
                                       ColourValue colour);
  // The entry for the next arc: the remembered one, or one worked out for these angles.
  ArcAngles& NextArcAngles(double a0, double a1);
  // The angle of one chord of a radius at a tolerance, from the entry or worked out into it.
  double ChordTheta(ArcAngles& angles, double radius, double tolerance);
  // The run's cosines and sines of its start and step, from the entry or worked out into it.
  static void TakeTurns(ArcAngles& angles, ArcChordRun& run);
  // Past this many arcs in a pass, the rest are worked out afresh.
  static constexpr std::size_t kArcMemoSlots = 65536;
  // The arcs of the last pass in order, with what each drew when it lay wholly near the window.
  std::vector<ArcAngles> arc_memo_;
  std::vector<DrawnArc> arc_drawn_;
  std::size_t arc_memo_next_ = 0;
  bool arc_memo_on_ = false;
  ArcAngles arc_scratch_;
  // The view of the last arc drawn, and its number: the number moves on whenever the view
  // differs from the one before, so an entry drawn in an older view is never taken.
  ArcView drawn_view_;
  std::uint64_t drawn_epoch_ = 0;
  bool view_held_ = false;
  bool view_answer_known_ = false;
  bool view_answer_ = false;
  // What a line is drawn from of the view while it is held, found at the first line: the target,
  // and for a plan view on the screen without a backplot (plain) the projection's numbers as
  // ProjectSigned takes them.
  struct HeldLineView {
    bool known = false;
    bool plain = false;
    DrawingSurface* target = nullptr;
    double scale = 0.0, origin_x = 0.0, origin_y = 0.0, y_sign = 0.0;
  };
  const HeldLineView& LineViewHeld();
  HeldLineView held_line_;
  // A line drawn through the whole view transform: for a view that is not held or not plain, or
  // whose held form has not been read yet.
  [[gnu::noinline]] void DrawLineWhole(double x1, double y1, double x2, double y2, double z1,
                                       double z2, ColourValue& colour);
  // The rest of a plain held line whose ends do not both lie in the square about the window
  // circle.
  [[gnu::noinline]] void DrawPlainCutLine(DrawingSurface& target, Pixel p1, Pixel p2,
                                          ColourValue colour);
  struct AngleTurn {
    double angle = std::numeric_limits<double>::quiet_NaN();
    CosSin turn;
  };
  std::vector<AngleTurn> turn_memo_;
  std::size_t turn_memo_next_ = 0;
  // The chords of the arc being drawn, kept between arcs so that no arc allocates.
  std::vector<SurfacePoint> chord_run_;
};

void DrawingPrimitives::DrawLineInline(double x1, double y1, double x2, double y2, double z1,
                                       double z2, ColourValue& colour) {
  const HeldLineView& h = held_line_;
  if (!view_held_ || !h.known || !h.plain || h.target == nullptr) [[unlikely]] {
    DrawLineWhole(x1, y1, x2, y2, z1, z2, colour);
    return;
  }
  const ViewState& v = ctx_.view;
  const ScreenPoint s1{h.origin_x + x1 * h.scale, h.origin_y - y1 * h.y_sign * h.scale};
  const ScreenPoint s2{h.origin_x + x2 * h.scale, h.origin_y - y2 * h.y_sign * h.scale};
  const Pixel p1{LineEndCoord(v, s1.x), LineEndCoord(v, s1.y)};
  const Pixel p2{LineEndCoord(v, s2.x), LineEndCoord(v, s2.y)};
  if ((p1.x < 0 && p2.x < 0) || (p1.y < 0 && p2.y < 0) ||
      (p1.x > v.TargetWidth && p2.x > v.TargetWidth) ||
      (p1.y > v.TargetHeight && p2.y > v.TargetHeight))
    return;
  const WindowCircle& circle = CurrentWindowCircle();
  if (!circle.Holds(p1) || !circle.Holds(p2)) [[unlikely]] {
    DrawPlainCutLine(*h.target, p1, p2, colour);
    return;
  }
  h.target->LineThroughEnd(static_cast<int>(p1.x), static_cast<int>(p1.y), static_cast<int>(p2.x),
                           static_cast<int>(p2.y), colour);
  if (v.ShowEndpoints) LineEndMarkers(*h.target, p1, p2, colour);
}

}  // namespace marvane::tessmark
