#include "tessmark/geometry/trim_to_intersection.h"

#include <cmath>
#include <utility>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

// Directions of pick-to-intersection and start-to-end further apart than this mean the
// intersection lies behind the pick point.
constexpr double kBehindAngle = 45;
constexpr double kFullTurnLimit = 359.99;

bool IsLine(std::int16_t type) {
  return type == ElementType::kLine || type == ElementType::kPathLine;
}

struct Picked {
  std::int32_t Index = 0;
  CurrentElement Element;
  const PickSet* Set = nullptr;
};

void StoreAndDraw(ConstructionContext& context, std::int32_t index, const CurrentElement& before,
                  const CurrentElement& after) {
  DrawingDatabase& db = context.Db;
  db.Current = after;
  if (db.SaveElem(index)) {
    context.View->DrawElement(db.Current, db.Current.Colour);
  } else {
    // Refused (a zero-length line): the store still holds the element as it was.
    context.View->DrawElement(before, before.Colour);
  }
}

void RedrawOther(ConstructionContext& context, const CurrentElement& other) {
  context.View->EraseElement(other);
  context.View->DrawElement(other, other.Colour);
}

// The line runs from the intersection to the end whose side holds the pick point.
void TrimLine(ConstructionContext& context, const Picked& line, double x, double y,
              const double* new_start_z) {
  const PickSet& set = *line.Set;
  double sx = set[PickSet::kStartX], sy = set[PickSet::kStartY];
  double ex = set[PickSet::kEndX], ey = set[PickSet::kEndY];
  double difference =
      std::fabs(DirectionDegrees(x - set[PickSet::kPickX], y - set[PickSet::kPickY]) -
                DirectionDegrees(ex - sx, ey - sy));
  if (difference >= kFullTurnLimit) difference -= kFullTurnLimit;
  if (difference > kBehindAngle) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  context.View->EraseElement(line.Element);
  CurrentElement trimmed = line.Element;
  const auto ends = LineOf(trimmed);
  const double old_start_z = ends.z1;
  ends.x1 = x;
  ends.y1 = y;
  ends.x2 = sx;
  ends.y2 = sy;
  if (new_start_z != nullptr) {
    ends.z1 = *new_start_z;
    if (trimmed.Type == ElementType::kLine) ends.z2 = old_start_z;
  }
  StoreAndDraw(context, line.Index, line.Element, trimmed);
}

// How far round from the start angle, 0 up to below a full turn, the angle lies.
double AngleAlong(double angle, double start) {
  const double along = std::fmod(angle - start, 360.0);
  return along < 0 ? along + 360 : along;
}

void TrimArc(ConstructionContext& context, const Picked& arc, double x, double y) {
  const auto d = ArcOf(arc.Element);
  double start = d.start;
  double end = d.end;
  double pick_angle =
      DirectionDegrees((*arc.Set)[PickSet::kPickX] - d.cx, (*arc.Set)[PickSet::kPickY] - d.cy);
  double cut_angle = DirectionDegrees(x - d.cx, y - d.cy);
  // A cut on the arc itself parts it in two: the piece that holds the pick point stays, measured
  // along the sweep, since on an arc longer than a half turn the shorter way from the pick to the
  // cut may run off the arc.
  const double sweep = end - start;
  const double cut_along = AngleAlong(cut_angle, start);
  const double pick_along = AngleAlong(pick_angle, start);
  if (cut_along > 0 && cut_along < sweep && pick_along <= sweep) {
    if (pick_along < cut_along) {
      end = start + cut_along;
    } else {
      start += cut_along;
    }
  } else {
    // Beyond the arc: the end the shorter way round from the pick point reaches out to the cut.
    if (pick_angle < start && pick_angle < end) pick_angle += 360;
    if (cut_angle < start && cut_angle < end) cut_angle += 360;
    if (std::fabs(cut_angle - pick_angle) > 180) cut_angle -= 360;
    if (cut_angle < pick_angle) {
      start = cut_angle;
    } else {
      end = cut_angle;
    }
  }
  if (context.Command.ArcOver180) std::swap(start, end);

  context.View->EraseElement(arc.Element);
  DrawingDatabase& db = context.Db;
  db.Current = arc.Element;
  ArcOf(db.Current).start = start;
  ArcOf(db.Current).end = end;
  db.NormaliseArc();
  const CurrentElement trimmed = db.Current;
  StoreAndDraw(context, arc.Index, arc.Element, trimmed);
}

const IntersectionPoint& Nearer(const IntersectionPoint& a, const IntersectionPoint& b, double qx,
                                double qy) {
  return Distance(b.X, b.Y, qx, qy) < Distance(a.X, a.Y, qx, qy) ? b : a;
}

void Fail(ConstructionContext& context, ConstructionState state) {
  context.State = state;
  ReportConstructionError(context);
}

// Two concentric arcs of one radius become one; the second is deleted.
void MergeArcs(ConstructionContext& context, const Picked& first, const Picked& second) {
  DrawingDatabase& db = context.Db;
  CurrentElement merged = first.Element;
  const auto other = ArcOf(second.Element);
  if (other.end > ArcOf(first.Element).end) {
    ArcOf(merged).end = other.end;
  } else {
    ArcOf(merged).start = other.start;
  }
  context.View->EraseElement(first.Element);
  StoreAndDraw(context, first.Index, first.Element, merged);

  context.View->EraseElement(second.Element);
  db.Current = second.Element;
  db.Current.Type = ElementType::kDeletedArc;
  if (db.SaveElem(second.Index)) {
    // Counted out as the delete routines do, so the menus follow the drawing.
    --db.Counters.Circles;
    db.Counters.EndPoints -= 2;
    if (db.Hooks.UpdateMenusByCounts) db.Hooks.UpdateMenusByCounts();
  }
  context.State = ConstructionErrorCode::kNone;
}

enum class PassOutcome { kTrimmed, kStop };

PassOutcome TrimPass(ConstructionContext& context) {
  DrawingDatabase& db = context.Db;
  CommandState& command = context.Command;
  if (command.FirstPick <= 0 || command.SecondPick <= 0) return PassOutcome::kStop;
  Picked first{command.FirstPick, {}, &command.PickSet1};
  Picked second{command.SecondPick, {}, &command.PickSet2};
  if (!db.LoadElem(first.Index)) return PassOutcome::kStop;
  first.Element = db.Current;
  if (!db.LoadElem(second.Index)) return PassOutcome::kStop;
  second.Element = db.Current;
  const std::int16_t t1 = first.Element.Type;
  const std::int16_t t2 = second.Element.Type;
  const double qx = context.PickPointX;
  const double qy = context.PickPointY;
  const ConstructionTolerance& tolerance = context.Tolerance;

  if (IsLine(t1) && IsLine(t2)) {
    const IntersectionPoint x = IntersectLines(LineCoefficients(first.Element).Form,
                                               LineCoefficients(second.Element).Form, tolerance);
    context.State = x.State;
    if (!x.Found()) {
      Fail(context, x.State);
      return PassOutcome::kStop;
    }
    const double other_start_z = (*second.Set)[PickSet::kStartZ];
    TrimLine(context, first, x.X, x.Y, &other_start_z);
    RedrawOther(context, second.Element);
    return PassOutcome::kTrimmed;
  }

  const bool line_then_arc = IsLine(t1) && t2 == ElementType::kArc;
  const bool arc_then_line = t1 == ElementType::kArc && t2 == ElementType::kLine;
  if (line_then_arc || arc_then_line) {
    const Picked& line = line_then_arc ? first : second;
    const Picked& arc = line_then_arc ? second : first;
    const LineCoefficientsResult coefficients = LineCoefficients(line.Element);
    // A line whose ends differ only in Z has no direction to cross the circle along; its zero
    // form would read as a line through the centre.
    if (coefficients.LengthSquared == 0) {
      Fail(context, ConstructionErrorCode::kLineMissesCircle);
      return PassOutcome::kStop;
    }
    const LineForm form = coefficients.Form;
    const auto on = ArcOf(arc.Element);
    const Circle circle{on.cx, on.cy, on.r};
    const IntersectionPoint a = IntersectLineCircle(form, circle, +1, tolerance);
    const IntersectionPoint b = IntersectLineCircle(form, circle, -1, tolerance);
    context.State = a.Found() ? b.State : a.State;
    if (context.State != ConstructionErrorCode::kNone) {
      Fail(context, context.State);
      return PassOutcome::kStop;
    }
    const IntersectionPoint& x = Nearer(a, b, qx, qy);
    if (line_then_arc) {
      TrimLine(context, first, x.X, x.Y, nullptr);
    } else {
      TrimArc(context, first, x.X, x.Y);
    }
    RedrawOther(context, second.Element);
    return PassOutcome::kTrimmed;
  }

  if (t1 == ElementType::kArc && t2 == ElementType::kArc) {
    const auto a1 = ArcOf(first.Element);
    const auto a2 = ArcOf(second.Element);
    const Circle c1{a1.cx, a1.cy, a1.r};
    const Circle c2{a2.cx, a2.cy, a2.r};
    const double d = Distance(c1.Cx, c1.Cy, c2.Cx, c2.Cy);
    if (!(d >= tolerance.Value())) {
      if (context.CommandCode() == CommandCode::kTrimOrExtend && c1.R == c2.R) {
        MergeArcs(context, first, second);
        return PassOutcome::kStop;
      }
      Fail(context, ConstructionErrorCode::kConcentric);
      return PassOutcome::kStop;
    }
    const IntersectionPoint a = IntersectCircles(c1, c2, d, +1, tolerance);
    const IntersectionPoint b = IntersectCircles(c1, c2, d, -1, tolerance);
    if (!a.Found() || !b.Found()) {
      Fail(context, a.Found() ? b.State : a.State);
      return PassOutcome::kStop;
    }
    const IntersectionPoint& x = Nearer(a, b, qx, qy);
    TrimArc(context, first, x.X, x.Y);
    RedrawOther(context, second.Element);
    return PassOutcome::kTrimmed;
  }
  return PassOutcome::kStop;
}

}  // namespace

void IntersectPicked(ConstructionContext& context) {
  if (TrimPass(context) != PassOutcome::kTrimmed) return;
  if (!context.Command.TrimDouble || context.TrimSinglePass) return;
  std::swap(context.Command.FirstPick, context.Command.SecondPick);
  std::swap(context.Command.PickSet1, context.Command.PickSet2);
  TrimPass(context);
}

}  // namespace marvane::tessmark
