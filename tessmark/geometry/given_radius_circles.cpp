#include "tessmark/geometry/given_radius_circles.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/helper_routines.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/candidate_arcs.h"
#include "tessmark/geometry/construction_errors.h"

namespace marvane::tessmark {

namespace {

using Code = ConstructionErrorCode;
using RadiusTexts = GivenRadiusTextNumbers;

constexpr double kFullCircle = 360;
constexpr double kApartMargin = -1e-5;
constexpr int kRadiusPlaces = 4;

double Sign(double value) {
  return value < 0 ? -1 : 1;
}

double PositiveDegrees(double degrees) {
  return degrees < 0 ? degrees + 360 : degrees;
}

void Restart(ConstructionContext& context, int prompt_number) {
  context.View->ShowPrompt(context.Text(prompt_number));
  context.PickStep = 1;
}

void RestartWithSavedPrompt(ConstructionContext& context) {
  context.View->ShowPrompt(context.SavedPrompt);
  context.PickStep = 1;
}

void ShowCandidates(ConstructionContext& context) {
  context.PickStep = 3;
  context.CandidatesShown = true;
  context.Command.CandidatePickMode = true;
  context.View->ShowPrompt(context.Text(RadiusTexts::kPickArcRequired));
}

// No candidate was placed: the count goes back and the last failure, if any, is reported.
void NoCandidate(ConstructionContext& context, ConstructionState last_failure) {
  RestoreElementCount(context.Db.Store);
  if (last_failure == Code::kNone) return;
  context.State = last_failure;
  ReportConstructionError(context);
}

void ThroughTwoPoints(ConstructionContext& context, double r, const GivenRadiusInputs& in) {
  ParkForCandidates(context);
  context.State = Code::kNone;
  const DrawingPoint3 p2 = context.Pen;
  const double d = Distance(in.FirstX, in.FirstY, p2.X, p2.Y);
  if (!(d >= context.Tolerance.Value())) {
    context.State = Code::kConcentric;
    ReportConstructionError(context);
    return;
  }
  const Circle around_first{in.FirstX, in.FirstY, r};
  const Circle around_second{p2.X, p2.Y, r};
  ConstructionState last_failure = Code::kNone;
  int side = 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const IntersectionPoint c =
        IntersectCircles(around_first, around_second, d, side, context.Tolerance);
    double start = 0;
    double end = 0;
    if (c.Found()) {
      start = DirectionDegrees(in.FirstX - c.X, in.FirstY - c.Y);
      end = DirectionDegrees(p2.X - c.X, p2.Y - c.Y);
      AddCandidateArc(context, c.X, c.Y, r, start, end);
    } else {
      last_failure = c.State;
    }
    if (attempt > 0) break;
    if (platform::PBROUND(r, kRadiusPlaces) == platform::PBROUND(d / 2, kRadiusPlaces)) {
      // One centre: the other half of the same circle.
      if (c.Found()) AddCandidateArc(context, c.X, c.Y, r, start + 180, end + 180);
      break;
    }
    side = -1;
  }
  if (context.CandidateCount == 0) {
    NoCandidate(context, last_failure);
    return;
  }
  context.View->DrawMarker(p2.X, p2.Y, ColourIndex::kPick);
  context.View->DrawMarker(in.FirstX, in.FirstY, ColourIndex::kPick);
  ShowCandidates(context);
}

// The angle at the new circle's centre c, seen from centre, that points at the touching point on
// the circle of radius about centre.
double TouchAngle(double centre_x, double centre_y, double radius, double cx, double cy, double r,
                  double tolerance) {
  double angle = DirectionDegrees(cx - centre_x, cy - centre_y);
  const double radians = platform::PBDEGTORAD(angle);
  const double tx = cx + r * std::cos(radians);
  const double ty = cy + r * std::sin(radians);
  if (std::fabs(std::fabs(radius) - Distance(centre_x, centre_y, tx, ty)) > tolerance) {
    angle += 180;
  }
  return angle;
}

// Candidates 1 to 3 of a point and an arc that all run between the same two angles: the third is
// turned half a turn so the user sees the other solution.
void CheckPointArcCandidates(ConstructionContext& context) {
  if (context.CandidateCount < 3) return;
  DrawingDatabase& db = context.Db;
  const ElementStore& store = db.Store;
  const int first = CandidateSlots::kFirstSlot;
  const auto a1 = ArcOf(store[first]);
  const auto a2 = ArcOf(store[first + 1]);
  const auto a3 = ArcOf(store[first + 2]);
  if (!(a1.start == a2.start && a1.start == a3.start && a1.end == a2.end && a1.end == a3.end)) {
    return;
  }
  const int third = first + 2;
  if (!db.LoadElem(third)) return;
  context.View->HighlightElement(db.Current);
  const auto turned = ArcOf(db.Current);
  turned.start += 180;
  turned.end += 180;
  db.NormaliseArc();
  db.SaveElem(third);
  context.View->DrawElement(db.Current, ColourIndex::kChain);
  context.View->ShowPrompt("In Arc.Check:");
  context.View->ErrorBeep();
  context.View->WaitSeconds(2);
}

void TangentToTwoCircles(ConstructionContext& context, double r, const GivenRadiusInputs& in,
                         bool point_and_arc) {
  const Circle first = point_and_arc ? Circle{in.FirstX, in.FirstY, 0} : in.FirstArc;
  const Circle second = in.SecondArc;
  ParkForCandidates(context);
  std::vector<std::pair<double, double>> signs = {{1, 1}, {1, -1}};
  if (!point_and_arc) {
    signs.emplace_back(-1, -1);
    signs.emplace_back(-1, 1);
  }
  const double tolerance = context.Tolerance.Value();
  ConstructionState last_failure = Code::kNone;
  for (const auto& [sign1, sign2] : signs) {
    const double r1 = sign1 * first.R;
    const double r2 = sign2 * second.R;
    for (const int try_side : {-1, 1}) {
      context.State = Code::kNone;
      const double d = Distance(first.Cx, first.Cy, second.Cx, second.Cy);
      if (!(d >= tolerance)) {
        last_failure = Code::kOperationImpossible;
        continue;
      }
      const int same_sign = (r1 >= 0) == (r2 >= 0) ? 1 : -1;
      int side = try_side;
      const bool apart = d - std::fabs(r2) - std::fabs(r1) > kApartMargin;
      if (!apart && (d < std::fabs(std::fabs(r2) - std::fabs(r1)) || same_sign == -1)) {
        side = -side;
      }
      const IntersectionPoint c =
          IntersectCircles(Circle{first.Cx, first.Cy, r1 + r}, Circle{second.Cx, second.Cy, r2 + r},
                           d, side, context.Tolerance);
      last_failure = c.State;
      if (!c.Found()) continue;
      const double start = TouchAngle(first.Cx, first.Cy, r1, c.X, c.Y, r, tolerance);
      const double end = TouchAngle(second.Cx, second.Cy, r2, c.X, c.Y, r, tolerance);
      AddCandidateArc(context, c.X, c.Y, r, start, end);
    }
  }
  if (context.CandidateCount == 0) {
    NoCandidate(context, last_failure);
    return;
  }
  if (point_and_arc) CheckPointArcCandidates(context);
  ShowCandidates(context);
}

void TangentToTwoLines(ConstructionContext& context, double r, const GivenRadiusInputs& in) {
  ParkForCandidates(context);
  ConstructionState last_failure = Code::kNone;
  const double offsets[4][2] = {{r, r}, {-r, r}, {-r, -r}, {r, -r}};
  for (const auto& offset : offsets) {
    const IntersectionPoint c =
        IntersectLines(OffsetLine(in.FirstLine, offset[0]), OffsetLine(in.SecondLine, offset[1]),
                       context.Tolerance);
    last_failure = c.State;
    if (!c.Found()) continue;
    context.Pen.X = c.X;
    context.Pen.Y = c.Y;
    const double start =
        PositiveDegrees(platform::PBRADTODEG(in.FirstLineAngle) + 90 * Sign(offset[0]));
    const double end =
        PositiveDegrees(platform::PBRADTODEG(in.SecondLineAngle) + 90 * Sign(offset[1]));
    AddCandidateArc(context, c.X, c.Y, r, start, end);
  }
  if (context.CandidateCount == 0) {
    NoCandidate(context, last_failure);
    return;
  }
  ShowCandidates(context);
}

void TangentToLineAndCircle(ConstructionContext& context, double r, const GivenRadiusInputs& in,
                            bool with_arc) {
  ParkForCandidates(context);
  const Circle& circle = in.SecondArc;
  const double tolerance = context.Tolerance.Value();
  std::vector<std::pair<double, double>> offsets = {{r, r}, {-r, r}};
  if (with_arc) {
    offsets.emplace_back(-r, -r);
    offsets.emplace_back(r, -r);
  }
  ConstructionState last_failure = Code::kNone;
  for (const int side : {1, -1}) {
    for (const auto& [o1, o2] : offsets) {
      const IntersectionPoint c =
          IntersectLineCircle(OffsetLine(in.FirstLine, o1),
                              Circle{circle.Cx, circle.Cy, circle.R + o2}, side, context.Tolerance);
      last_failure = c.State;
      if (!c.Found()) continue;
      context.Pen.X = c.X;
      context.Pen.Y = c.Y;
      const double start = PositiveDegrees(platform::PBRADTODEG(in.FirstLineAngle) + 90 * Sign(o1));
      const double end = TouchAngle(circle.Cx, circle.Cy, circle.R, c.X, c.Y, r, tolerance);
      AddCandidateArc(context, c.X, c.Y, r, start, end);
    }
  }
  if (context.CandidateCount == 0) {
    NoCandidate(context, last_failure);
    return;
  }
  ShowCandidates(context);
}

void ZeroRadiusCircle(ConstructionContext& context, const GivenRadiusInputs& in, int command) {
  DrawingDatabase& db = context.Db;
  const DrawingPoint3 p2 = context.Pen;
  switch (command) {
    case CommandCode::kCircleTwoPoints:
      db.AddArc((in.FirstX + p2.X) / 2, (in.FirstY + p2.Y) / 2, p2.Z,
                Distance(in.FirstX, in.FirstY, p2.X, p2.Y) / 2, 0, kFullCircle);
      Restart(context, RadiusTexts::kPickFirstPoint);
      return;
    case CommandCode::kCirclePointArc: {
      const Circle& arc = in.SecondArc;
      db.AddArc(in.FirstX, in.FirstY, in.LastLoadedZ,
                Distance(in.FirstX, in.FirstY, arc.Cx, arc.Cy) - arc.R, 0, kFullCircle);
      RestartWithSavedPrompt(context);
      return;
    }
    case CommandCode::kCircleArcArc: {
      const Circle& c1 = in.FirstArc;
      const Circle& c2 = in.SecondArc;
      const double d = Distance(c1.Cx, c1.Cy, c2.Cx, c2.Cy);
      // Arcs about one centre have no line of centres to fill the gap along.
      if (!(d >= context.Tolerance.Value())) {
        context.State = Code::kOperationImpossible;
        ReportConstructionError(context);
        return;
      }
      const double gap = d - c1.R - c2.R;
      const double along = c1.R + gap / 2;
      db.AddArc(c1.Cx + along * (c2.Cx - c1.Cx) / d, c1.Cy + along * (c2.Cy - c1.Cy) / d,
                in.LastLoadedZ, gap / 2, 0, kFullCircle);
      RestartWithSavedPrompt(context);
      return;
    }
    case CommandCode::kCircleLineLine:
      context.View->ErrorBeep();
      return;
    case CommandCode::kCircleLineArc:
    case CommandCode::kCircleLinePoint: {
      const Circle& circle = in.SecondArc;
      const LineForm& line = in.FirstLine;
      const double radius = line.P * circle.Cx - line.Q * circle.Cy - line.R;
      db.AddArc(circle.Cx, circle.Cy, in.LastLoadedZ, radius, 0, kFullCircle);
      Restart(context, RadiusTexts::kPickFirstLine);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void BuildCircleOfGivenRadius(ConstructionContext& context, double radius,
                              const GivenRadiusInputs& inputs) {
  const double r = std::fabs(radius);
  const int command = context.CommandCode();
  ConstructionView& view = *context.View;
  switch (command) {
    case CommandCode::kCircleCentrePoint:
      if (r > 0) {
        context.Db.AddArc(context.Pen.X, context.Pen.Y, context.Pen.Z, r, 0, kFullCircle);
        Restart(context, RadiusTexts::kPickCentrePoint);
      } else {
        view.ErrorBeep();
        view.ShowMessage(context.Text(RadiusTexts::kZeroRadius),
                         context.Text(GeometryTextNumbers::kGeometryError), MessageIcon::kWarning);
        view.FocusDrawingWindow();
      }
      return;
    case CommandCode::kCircleTwoPoints:
    case CommandCode::kCirclePointArc:
    case CommandCode::kCircleArcArc:
    case CommandCode::kCircleLineLine:
    case CommandCode::kCircleLineArc:
    case CommandCode::kCircleLinePoint:
      break;
    default:
      view.ShowMessage(context.Text(RadiusTexts::kBadSelectCase), "", MessageIcon::kInformation);
      return;
  }
  if (!(r > 0)) {
    ZeroRadiusCircle(context, inputs, command);
    return;
  }
  switch (command) {
    case CommandCode::kCircleTwoPoints:
      ThroughTwoPoints(context, r, inputs);
      return;
    case CommandCode::kCirclePointArc:
    case CommandCode::kCircleArcArc:
      TangentToTwoCircles(context, r, inputs, command == CommandCode::kCirclePointArc);
      return;
    case CommandCode::kCircleLineLine:
      TangentToTwoLines(context, r, inputs);
      return;
    default:
      TangentToLineAndCircle(context, r, inputs, command == CommandCode::kCircleLineArc);
      return;
  }
}

}  // namespace marvane::tessmark
