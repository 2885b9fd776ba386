/*
 * Runs the command in which the user clicks out a path for a round tool, refusing moves that would
 * bring the tool against elements of the drawing. Start sets the current layer and grid spacing
 * aside, gathers the obstacles and marks the command as running. Mouse positions are then
 * converted and snapped, clicks are tested by HandMoveHits, and accepted moves become path lines
 * whose store indexes are kept in lines_. Finish puts the settings back and hands the first and
 * last line to the MakeChain hook. The tool picture is drawn by inversion, so an old picture has
 * to be drawn again to remove it before a new one is shown.
 */
#include "tessmark/toolpath/hand_path.h"

#include <algorithm>
#include <cmath>

#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Touching within this much counts as touching.
constexpr double kTouch = 1e-9;

struct Vec {
  double X = 0, Y = 0;
};

Vec Minus(Vec a, Vec b) {
  return {a.X - b.X, a.Y - b.Y};
}
double Dot(Vec a, Vec b) {
  return a.X * b.X + a.Y * b.Y;
}
// Positive when b points to the left of a; the sign is what SegmentsMeet uses.
double Cross(Vec a, Vec b) {
  return a.X * b.Y - a.Y * b.X;
}
double Length(Vec a) {
  return std::hypot(a.X, a.Y);
}

// The point of the segment a..b nearest to p.
Vec Nearest(Vec p, Vec a, Vec b) {
  const Vec ab = Minus(b, a);
  const double length2 = Dot(ab, ab);
  // Clamping keeps the point between the ends. A segment without length yields its start, which
  // lets callers pass a single point as a move from p to p.
  const double t = length2 == 0 ? 0 : std::clamp(Dot(Minus(p, a), ab) / length2, 0.0, 1.0);
  return {a.X + t * ab.X, a.Y + t * ab.Y};
}

double PointSegment(Vec p, Vec a, Vec b) {
  return Length(Minus(p, Nearest(p, a, b)));
}

// The segments cross when the ends of each lie on opposite sides of the other.
bool SegmentsMeet(Vec a, Vec b, Vec c, Vec d) {
  const double d1 = Cross(Minus(b, a), Minus(c, a));
  const double d2 = Cross(Minus(b, a), Minus(d, a));
  const double d3 = Cross(Minus(d, c), Minus(a, c));
  const double d4 = Cross(Minus(d, c), Minus(b, c));
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  // A zero product says only that an end is on the other segment's endless line, so its distance
  // to the segment itself is tested as well.
  return (d1 == 0 && PointSegment(c, a, b) == 0) || (d2 == 0 && PointSegment(d, a, b) == 0) ||
         (d3 == 0 && PointSegment(a, c, d) == 0) || (d4 == 0 && PointSegment(b, c, d) == 0);
}

// Segments that do not meet are closest at one of their four ends, so four point distances are
// enough.
double SegmentSegment(Vec a, Vec b, Vec c, Vec d) {
  if (SegmentsMeet(a, b, c, d)) return 0;
  return std::min(
      {PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

// An anticlockwise arc: centre, radius and angles (degrees, any turn).
struct Arc {
  Vec Centre;
  double R = 0;
  double Start = 0;
  double Sweep = 360;

  // Reads the centre from D1 and D2, the radius from D4 and the angles from D5 and D6.
  static Arc Of(const CurrentElement& e) {
    Arc arc;
    arc.Centre = {e.D[1], e.D[2]};
    arc.R = std::fabs(e.D[4]);
    arc.Start = std::fmod(e.D[5], 360.0);
    if (arc.Start < 0) arc.Start += 360;
    double sweep = e.D[6] - e.D[5];
    // An end angle below the start passes through zero: 350 to 10 gives -340 and so 20. Equal
    // angles give a full circle.
    if (!(sweep > 0)) sweep += 360;
    arc.Sweep = std::min(sweep, 360.0);
    return arc;
  }
  // Tests the direction from the centre, not the distance. With start 350 and sweep 20, a point at
  // 5 degrees lies 15 into the sweep and is held.
  bool Holds(Vec p) const {
    if (Sweep >= 360) return true;
    double a = std::atan2(p.Y - Centre.Y, p.X - Centre.X) * 180 / kPi - Start;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    return a <= Sweep + 1e-9;
  }
  Vec At(double degrees) const {
    const double a = degrees * kPi / 180;
    return {Centre.X + R * std::cos(a), Centre.Y + R * std::sin(a)};
  }
  Vec StartPoint() const { return At(Start); }
  Vec EndPoint() const { return At(Start + Sweep); }
};

// The centre itself has no direction, so it is measured to the arc's ends, which are a radius
// away, as is done for points outside the sweep.
double PointArc(Vec p, const Arc& arc) {
  if (arc.Holds(p) && Length(Minus(p, arc.Centre)) > 0) {
    return std::fabs(Length(Minus(p, arc.Centre)) - arc.R);
  }
  return std::min(Length(Minus(p, arc.StartPoint())), Length(Minus(p, arc.EndPoint())));
}

double SegmentArc(Vec a, Vec b, const Arc& arc) {
  double best = std::min({PointArc(a, arc), PointArc(b, arc), PointSegment(arc.StartPoint(), a, b),
                          PointSegment(arc.EndPoint(), a, b)});
  // The segment's point nearest the centre, carried out to the circle.
  const Vec foot = Nearest(arc.Centre, a, b);
  if (arc.Holds(foot)) best = std::min(best, std::fabs(Length(Minus(foot, arc.Centre)) - arc.R));
  // Where the segment crosses the circle on the arc, they meet.
  const Vec ab = Minus(b, a);
  // Puts a + t * ab into the circle's equation and solves for t; a crossing counts when t is from
  // 0 to 1 and the arc holds the point. A move without length is skipped, as it would divide by
  // zero.
  const double qa = Dot(ab, ab);
  if (qa > 0) {
    const Vec ac = Minus(a, arc.Centre);
    const double qb = 2 * Dot(ac, ab);
    const double qc = Dot(ac, ac) - arc.R * arc.R;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc >= 0) {
      for (const double sign : {-1.0, 1.0}) {
        const double t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
        if (t >= 0 && t <= 1 && arc.Holds({a.X + t * ab.X, a.Y + t * ab.Y})) return 0;
      }
    }
  }
  return best;
}

// The distance from the move a..b (a point when a equals b) to an obstacle; none for kinds that
// are neither lines nor arcs.
std::optional<double> DistanceTo(const CurrentElement& e, Vec a, Vec b) {
  if (e.Type == ElementType::kLine) return SegmentSegment(a, b, {e.D[1], e.D[2]}, {e.D[4], e.D[5]});
  if (e.Type == ElementType::kArc) return SegmentArc(a, b, Arc::Of(e));
  return std::nullopt;
}

}  // namespace

// The end of a move is judged more strictly than its way. With radius 5, ending exactly 5 from an
// element is a hit, but passing it at exactly 5 is not. Without a from point, only the end is
// tested.
bool HandMoveHits(const std::vector<CurrentElement>& obstacles,
                  const std::optional<HandPoint>& from, HandPoint to, double r) {
  const double radius = std::fabs(r);
  const Vec p{to.X, to.Y};
  for (const CurrentElement& e : obstacles) {
    const auto at_end = DistanceTo(e, p, p);
    if (!at_end) continue;
    if (*at_end <= radius + kTouch) return true;
    if (from) {
      const auto along = DistanceTo(e, {from->X, from->Y}, p);
      if (along && *along < radius - kTouch) return true;
    }
  }
  return false;
}

// A step of 0 leaves the point alone. Snapping takes the nearest grid point: 7.3 with step 5
// becomes 5.
HandPoint SnapHandPoint(HandPoint p, const HandGrid& grid, const std::optional<HandPoint>& from) {
  const double g = std::fabs(grid.Step);
  if (g == 0) return p;
  if (grid.Style == HandGridStyle::kSnap) {
    p.X = std::round(p.X / g) * g;
    p.Y = std::round(p.Y / g) * g;
  } else if (grid.Style == HandGridStyle::kOrtho && from) {
    // Straightens a nearly level or upright move. From (0, 0) with step 5, (10, 3) becomes (10,
    // 0), while (10, 6) stays as it is.
    const double dx = std::fabs(p.X - from->X), dy = std::fabs(p.Y - from->Y);
    if (dx >= dy && dy < g) {
      p.Y = from->Y;
    } else if (dy > dx && dx < g) {
      p.X = from->X;
    }
  }
  return p;
}

// Turns screen pixels into drawing coordinates for a view that is not rotated; no rotation is
// undone here, and MouseMoved ends the command when the view has one. A scale of 0 is taken as 1
// to avoid dividing by zero.
HandPoint HandPath::ToWorld(double px, double py) const {
  const double scale = view_.Scale() == 0 ? 1 : view_.Scale();
  return {(px - view_.OriginX()) / scale, (view_.OriginY() - py) / scale * view_.YSign};
}

int HandPath::PixelRadius() const {
  return static_cast<int>(std::lround(std::fabs(radius_) * view_.Scale()));
}

// Compares the tool's diameter in pixels with the window height. The hook is asked before the
// surface, and an unknown height of 0 lets the tool pass.
bool HandPath::ToolTooTall() {
  const int height = WindowHeight ? WindowHeight() : (Surface ? Surface->InnerHeight() : 0);
  return height > 0 && 2 * PixelRadius() > height;
}

// Only reports; the caller has to stop or end the command itself.
void HandPath::RefuseTool() {
  if (Hooks.ShowPrompt) Hooks.ShowPrompt("");
  if (Hooks.Beep) Hooks.Beep();
  if (Hooks.ShowInformation) {
    Hooks.ShowInformation(db_.Text(HandTexts::kToolTooLarge), db_.Text(HandTexts::kHandError));
  }
}

bool HandPath::Start(double diameter, const HandGrid& grid) {
  // Set before the size test, which works from it.
  radius_ = static_cast<float>(std::fabs(diameter) / 2);
  segment_start_.reset();
  lines_.clear();
  tool_shown_ = false;
  // Tested before the layer, grid or command is touched, so a refusal leaves nothing to restore.
  if (ToolTooTall()) {
    RefuseTool();
    return false;
  }
  running_ = true;
  grid_ = grid;
  grid_.Step = std::fabs(grid.Step);
  // Read before the spacing is replaced, since Finish puts this value back. It also serves as the
  // step when none was given.
  grid_aside_ = Hooks.GridSpacing ? Hooks.GridSpacing() : 0;
  if (grid_.Step == 0) grid_.Step = grid_aside_;
  if (grid_.Style != HandGridStyle::kNone && Hooks.SetGridSpacing) Hooks.SetGridSpacing(grid_.Step);
  layer_aside_ = db_.Layers.CurrentLayer;
  db_.Layers.CurrentLayer = kHandRoughLayer;
  // Gathered once, before any line is added, so the path's own lines do not become obstacles to
  // it.
  CollectObstacles();
  if (Hooks.ShowPrompt) Hooks.ShowPrompt(db_.Text(HandTexts::kFinishPrompt));
  if (Hooks.EnableViewMenus) Hooks.EnableViewMenus(false);
  // CheckCommand compares against this code to notice that another command has taken over.
  command_.nCommand = CommandCode::kHandRough;
  command_.nSelect = 1;
  return true;
}

void HandPath::CollectObstacles() {
  obstacles_.clear();
  for (std::int32_t i = ElementStore::kEmptyCount + 1; i <= db_.Store.Count; ++i) {
    CurrentElement e;
    db_.LoadInto(i, e);
    if (e.Group == 0 || e.Type < 0 || e.Type == ElementType::kHatchLine) continue;
    // When the list is full the user is told and gathering stops, but the command goes on with the
    // obstacles already held.
    if (static_cast<int>(obstacles_.size()) >= Capacity) {
      if (Hooks.ShowPrompt) Hooks.ShowPrompt("");
      if (Hooks.Beep) Hooks.Beep();
      if (Hooks.ShowInformation) {
        Hooks.ShowInformation(db_.Text(HandTexts::kTooManyElements),
                              db_.Text(HandTexts::kChainError));
      }
      return;
    }
    obstacles_.push_back(e);
  }
}

HandPoint HandPath::Snapped(double px, double py) const {
  return SnapHandPoint(ToWorld(px, py), grid_, segment_start_);
}

// Drawing the same picture twice in this raster mode restores what was beneath it. Erasing
// therefore uses the remembered position and start, not the current ones, and does nothing when no
// picture is shown.
void HandPath::DrawTool(bool erase) {
  if (Surface == nullptr) return;
  if (erase && !tool_shown_) return;
  const HandPoint at = erase ? shown_at_ : mouse_;
  const std::optional<HandPoint> from = erase ? shown_from_ : segment_start_;
  const RasterMode mode = Surface->GetRasterMode();
  Surface->SetRasterMode(RasterMode::kNotXorPen);
  const ColourValue colour = Surface->Foreground();
  const int pixels = PixelRadius();
  const auto pixel = [this](HandPoint p) {
    const ScreenPoint s = view_.Project(p.X, p.Y, 0);
    return std::pair<int, int>{static_cast<int>(std::lround(s.x)),
                               static_cast<int>(std::lround(s.y))};
  };
  const auto [x, y] = pixel(at);
  Surface->Circle(x, y, pixels, colour);
  if (from) {
    const auto [sx, sy] = pixel(*from);
    Surface->Circle(sx, sy, pixels, colour);
    const double dx = at.X - from->X, dy = at.Y - from->Y;
    const double length = std::hypot(dx, dy);
    // A move without length has no direction to set the sides off from, so the circles are enough.
    if (length > 0) {
      // The band's sides, r either side of the move.
      const double nx = -dy / length * radius_, ny = dx / length * radius_;
      for (const double side : {-1.0, 1.0}) {
        const auto [x1, y1] = pixel({from->X + side * nx, from->Y + side * ny});
        const auto [x2, y2] = pixel({at.X + side * nx, at.Y + side * ny});
        Surface->Line(x1, y1, x2, y2, colour);
      }
    }
  }
  // The surface gets its former mode back, so that later drawing is not inverted.
  Surface->SetRasterMode(mode);
  Surface->Refresh();
  tool_shown_ = !erase;
  if (!erase) {
    shown_at_ = at;
    shown_from_ = from;
  }
}

void HandPath::MouseMoved(double x, double y) {
  if (!running_) return;
  CheckCommand();
  // Asked again because CheckCommand may have ended the command.
  if (!running_) return;
  if (view_.Rotated()) {
    Finish();
    return;
  }
  const HandPoint at = Snapped(x, y);
  // Movement within one grid step often snaps to the same point; nothing is redrawn then.
  if (tool_shown_ && at == mouse_ && shown_from_ == segment_start_) return;
  // Tested on movement too, because the view's scale or the window height may have changed since
  // Start.
  if (ToolTooTall()) {
    RefuseTool();
    Finish();
    return;
  }
  DrawTool(true);
  mouse_ = at;
  DrawTool(false);
}

// The start point must be set, since it is read without a test; MousePressed sees to that.
void HandPath::AddLine(HandPoint to) {
  const HandPoint from = *segment_start_;
  const std::int32_t before = db_.Store.Count;
  db_.AddPathLine(from.X, from.Y, ZLevel, to.X, to.Y, -radius_);
  // The line counts as added only if the store grew by exactly one path line. Otherwise the start
  // stays put, and the next click tries again from the same point.
  if (db_.Store.Count == before + 1 &&
      db_.Store.TypeAt(db_.Store.Count) == ElementType::kPathLine) {
    lines_.push_back(db_.Store.Count);
    segment_start_ = to;
  } else if (Hooks.Beep) {
    Hooks.Beep();
  }
}

void HandPath::MousePressed(int button, double x, double y) {
  if (!running_) return;
  CheckCommand();
  if (!running_) return;
  if (button == 2) {
    Finish();
    return;
  }
  if (button != 1) return;
  HandPoint p = Snapped(x, y);
  const bool no_grid = grid_.Style == HandGridStyle::kNone || grid_.Step == 0;
  // Without a grid, the click is drawn to a point the hook finds, and it is this point that is
  // tested and stored.
  if (no_grid && db_.Store.Count > ElementStore::kEmptyCount && Hooks.NearestPoint) {
    if (const auto found = Hooks.NearestPoint(p.X, p.Y)) p = *found;
  }
  // Tested before anything changes, so after a refused click the path can go on from the same
  // start.
  if (HandMoveHits(obstacles_, segment_start_, p, radius_)) {
    if (Hooks.Beep) Hooks.Beep();
    return;
  }
  DrawTool(true);
  // The first click only sets the start. A later click on the start itself adds nothing, which
  // keeps lines without length out of the path.
  if (!segment_start_) {
    segment_start_ = p;
  } else if (!(p == *segment_start_)) {
    AddLine(p);
  }
  mouse_ = p;
  DrawTool(false);
}

// Takes back the newest line and resumes from where it began. The picture is erased before the
// redraw and drawn afresh after it.
void HandPath::TakeBackLine() {
  if (!running_) return;
  DrawTool(true);
  if (!lines_.empty()) {
    const std::int32_t index = lines_.back();
    lines_.pop_back();
    CurrentElement line;
    db_.LoadInto(index, line);
    segment_start_ = HandPoint{line.D[1], line.D[2]};
    // Lowering Count removes the store's last element, so it is done only when the line is that
    // element; the counters then lose one line and two end points, but never fall below 0.
    if (index == db_.Store.Count) {
      db_.Store.Count = index - 1;
      db_.Counters.Lines = std::max(0, db_.Counters.Lines - 1);
      db_.Counters.EndPoints = std::max(0, db_.Counters.EndPoints - 2);
    }
    if (Hooks.Redraw) Hooks.Redraw();
  }
  // With no lines left the start goes too, so the next click begins a new path.
  if (lines_.empty()) segment_start_.reset();
  DrawTool(false);
}

void HandPath::Finish() {
  if (!running_) return;
  DrawTool(true);
  // Cleared early, so a hook that calls back into the mouse methods or Finish returns at once.
  running_ = false;
  if (grid_.Style != HandGridStyle::kNone && Hooks.SetGridSpacing)
    Hooks.SetGridSpacing(grid_aside_);
  if (Hooks.EnableViewMenus) Hooks.EnableViewMenus(true);
  db_.Layers.CurrentLayer = layer_aside_;
  // Cleared only while the code is still this command's own; a command that has taken over keeps
  // its values.
  if (command_.nCommand == CommandCode::kHandRough) {
    command_.nCommand = 0;
    command_.nSelect = 0;
  }
  if (Hooks.ShowPrompt) Hooks.ShowPrompt("");
  // Called after the layer is restored and before the list is cleared, as it needs the first and
  // last index. A path without lines makes no chain.
  if (!lines_.empty() && Hooks.MakeChain) Hooks.MakeChain(lines_.front(), lines_.back());
  lines_.clear();
  segment_start_.reset();
  if (Hooks.Finished) Hooks.Finished();
}

void HandPath::CheckCommand() {
  if (running_ && command_.nCommand != CommandCode::kHandRough) Finish();
}

}  // namespace marvane::tessmark
