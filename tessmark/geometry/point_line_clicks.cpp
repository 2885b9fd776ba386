// What each press does for the point commands (5102 to 5114) and the line commands (5201 to
// 5215) once the click engine has dispatched it.

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/candidate_arcs.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/construction_clicks.h"

namespace marvane::tessmark {

namespace {

using Texts = ConstructionTexts;

// A work point at the pick state's current point.
ConstructionClicks::WorkPoint At(const PickPoint3& p) {
  return {p.X, p.Y, p.Z};
}

}  // namespace

// Routes a press by nCommand to the method for that command. A false result means the command has
// no use for this step; a refused pick still returns true after its beep, so the press counts as
// handled. The commands that need several presses write the stage reached into nSelect themselves,
// 2 after a good first pick and 3 while candidates are on offer.
bool ConstructionClicks::PointsAndLines(int step) {
  switch (state_.nCommand) {
    case CommandCode::kSketchPoint:
      if (step != 1) return false;
      {
        // The callback wins over the stored spacing when it is set. A spacing of zero or less
        // leaves the cursor where it is.
        const double g = engine_.Options.GridSpacingNow ? engine_.Options.GridSpacingNow()
                                                        : engine_.Options.GridSpacing;
        PickState& p = state_.Pick;
        if (g > 0) {
          // Rounds to the nearest grid line by adding half a step and flooring. With g = 5, a
          // cursor at 12.6 gives floor(15.1 / 5) = 3 and so 15, while 12.4 gives floor(14.9 / 5) =
          // 2 and so 10. A cursor exactly halfway goes to the higher line, for negative
          // coordinates too: -12.5 becomes -10.
          p.CursorX = std::floor((p.CursorX + g / 2) / g) * g;
          p.CursorY = std::floor((p.CursorY + g / 2) / g) * g;
        }
        p.Pen = {p.CursorX, p.CursorY, 0};
        db_.AddPoint(p.Pen.X, p.Pen.Y, 0);
      }
      return true;
    case CommandCode::kEndPoint:
      return step == 1 && EndPointStep();
    case CommandCode::kMidPoint:
      return step == 1 && MidPointStep();
    case CommandCode::kCentrePoint:
      return step == 1 && CentreStep();
    case CommandCode::kLineLinePoint:
      return LineLinePointStep(step);
    case CommandCode::kLineArcPoint:
      return CrossingPointStep(step, false);
    case CommandCode::kArcArcPoint:
      return CrossingPointStep(step, true);
    case CommandCode::kPointsOnPitchCircle:
      if (step != 1) return false;
      // Without the hook the press is still reported as handled, but nothing is shown.
      if (Hooks.ShowPitchCircle) {
        Hooks.ShowPitchCircle(state_.Pick.Pen.X, state_.Pick.Pen.Y, state_.Pick.Pen.Z);
      }
      return true;
    case CommandCode::kPointsOnLine:
      return step == 1 && PointsOnLineStep();
    case CommandCode::kSelectPoint:
      return step == 1 && PolarPointStep();
    case CommandCode::kPointsOnCentres:
      return step == 1 && OnCentresStep();
    case CommandCode::kLinePointPoint:
      return PointPointLineStep(step);
    case CommandCode::kLinePointAngle:
      return step == 1 && PointAngleLineStep();
    case CommandCode::kLinePointArc:
      return TangentStep(step, true);
    case CommandCode::kLineArcArc:
      return TangentStep(step, false);
    case CommandCode::kLineArcAngle:
      return ArcAngleLineStep(step);
    case CommandCode::kRectangleByPoints:
      return RectangleStep(step);
    case CommandCode::kLineHorizontal:
      return AxisLineStep(step, true);
    case CommandCode::kLineVertical:
      return AxisLineStep(step, false);
    case CommandCode::kLineOffset:
      return LineOffsetStep(step);
    case CommandCode::kLineChamfer:
      return ChamferStep(step);
    case CommandCode::kHandRough:
      return step == 1 && HandRoughStep();
    case CommandCode::kLinePerpendicular:
      return PerpendicularStep(step);
    default:
      return false;
  }
}

// Relies on PickElement having moved Pen to the end of the element nearer the cursor, so the point
// is added at Pen and no end is worked out here.
bool ConstructionClicks::EndPointStep() {
  const std::int32_t found = engine_.Picks.PickElement();
  // Current is looked at only after a successful pick; -1 stands for no element, so the type left
  // over from an earlier load cannot pass the test below.
  const std::int16_t type = found > 0 ? db_.Current.Type : -1;
  if (type != ElementType::kLine && type != ElementType::kArc && type != ElementType::kPathLine) {
    Beep();
    return true;
  }
  const PickPoint3 pen = state_.Pick.Pen;
  db_.AddPoint(pen.X, pen.Y, pen.Z);
  return true;
}

// Unlike EndPointStep this ignores Pen and works the middle out from the element record, so it
// does not matter where along the element the cursor was.
bool ConstructionClicks::MidPointStep() {
  const std::int32_t found = engine_.Picks.PickElement();
  const std::int16_t type = found > 0 ? db_.Current.Type : -1;
  const auto& d = db_.Current.D;
  if (type == ElementType::kLine || type == ElementType::kPathLine) {
    const double z = type == ElementType::kPathLine ? d[3] : d[3];
    db_.AddPoint((d[1] + d[4]) / 2, (d[2] + d[5]) / 2, z);
  } else if (type == ElementType::kArc) {
    // The arc record holds its centre in D[1] and D[2], its radius in D[4] and its two angles in
    // degrees in D[5] and D[6]. Angles of 30 and 90 give 60 degrees, which is turned into radians
    // for cos and sin.
    const double middle = platform::PBDEGTORAD(d[5] + (d[6] - d[5]) / 2);
    db_.AddPoint(d[1] + d[4] * std::cos(middle), d[2] + d[4] * std::sin(middle), d[3]);
  } else {
    Beep();
  }
  return true;
}

bool ConstructionClicks::CentreStep() {
  if (!PickOf(ElementType::kArc)) {
    Beep();
    return true;
  }
  const auto& d = db_.Current.D;
  state_.Pick.Pen = {d[1], d[2], d[3]};
  // Both the flag and the hook are needed; if either is missing, the press adds an ordinary centre
  // point.
  if (state_.TextRoundArc && Hooks.PlaceTextRoundArc) {
    // The arc carries the machining text instead of a centre point; the command ends with it.
    Prompt("");
    // ChainPoints is on just for the hook call and is switched off again below, because
    // OnCentresStep reads the same flag to decide whether its points become a chain.
    state_.ChainPoints = true;
    Hooks.PlaceTextRoundArc(d[1], d[2], d[3], d[4]);
    state_.nCommand = 0;
    state_.nSelect = 0;
    state_.ChainPoints = false;
    state_.MachiningTextPlacement = false;
    state_.TextRoundArc = false;
    return true;
  }
  db_.AddPoint(d[1], d[2], d[3]);
  return true;
}

// The hand drawing takes the drawing window's presses while it runs; a press that reaches the
// clicks at its first step asks for the tool, whose OK draws on with it.
bool ConstructionClicks::HandRoughStep() {
  // With no ToolDiameter callback the dialog opens on 0, a value HandRough refuses if it comes
  // back unchanged.
  const double diameter = engine_.Steps.ToolDiameter ? engine_.Steps.ToolDiameter() : 0;
  engine_.OpenSingleValueDialog(kHandRoughMode, diameter);
  return true;
}

void ConstructionClicks::HandRough(double diameter) {
  // Cleared before the diameter is checked, so the input mode is reset whether the command goes on
  // or is cancelled.
  state_.SingleInputMode = 0;
  if (diameter <= 0) {
    // No tool to draw with: the command ends.
    Beep();
    shell_.CancelCommand();
    return;
  }
  if (engine_.Steps.StartHandRough) engine_.Steps.StartHandRough(diameter);
}

bool ConstructionClicks::LineLinePointStep(int step) {
  if (step == 1) {
    // Anything but a line is passed over without a sound.
    if (!PickOf(ElementType::kLine)) return true;
    state_.FirstPick = state_.Pick.PickedElement;
    SavePickSet(state_.PickSet1);
    // The first line's coefficients are kept in members because the second pick replaces
    // db_.Current before the crossing is worked out.
    const LineCoefficientsResult k = LineCoefficients(db_.Current);
    LineOneNormal = k.Form;
    LineOneAngle = platform::PBANG(k.Dx, k.Dy);
    view_.HighlightElement(db_.Current);
    Prompt(Text(Texts::kPickSecondLine));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  if (!PickOf(ElementType::kLine)) {
    Beep();
    return true;
  }
  SavePickSet(state_.PickSet2);
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  // The inputs are the stored form of line one, the form of the line just picked and the
  // tolerance; the end points are not handed over separately.
  const IntersectionPoint at =
      IntersectLines(LineOneNormal, LineCoefficients(db_.Current).Form, Tolerance);
  if (!at.Found()) {
    // Returns ahead of ClearPicks and Done, so the step does not start the command over after a
    // failed crossing.
    Report(at.State);
    return true;
  }
  // Pen follows the new point, which is put on the drawing plane at height 0 whatever the heights
  // of the two lines.
  state_.Pick.Pen = {at.X, at.Y, 0};
  db_.AddPoint(at.X, at.Y, 0);
  ClearPicks();
  Done(Texts::kPickFirstLine);
  return true;
}

// Line Arc (arc_first false) and Arc Arc points: one crossing gives a point at once, two are
// offered as candidate points.
bool ConstructionClicks::CrossingPointStep(int step, bool arc_first) {
  // The prompt that asks for the first pick again once a point has been made; it differs because
  // two commands share this method.
  const int done_prompt = arc_first ? Texts::kPickSecondArcFirst : Texts::kPickLine;
  if (step == 1) {
    if (!PickOf(arc_first ? ElementType::kArc : ElementType::kLine)) {
      Beep();
      return true;
    }
    state_.FirstPick = state_.Pick.PickedElement;
    if (arc_first) {
      const auto arc = ArcOf(db_.Current);
      // The circle intersection works on plain radii, so a sign on the stored radius is dropped
      // here and for the second arc. TangentStep passes the radius on with its sign.
      CircleOne = {arc.cx, arc.cy, std::fabs(arc.r)};
    } else {
      SavePickSet(state_.PickSet1);
      const LineCoefficientsResult k = LineCoefficients(db_.Current);
      LineOneNormal = k.Form;
      LineOneAngle = platform::PBANG(k.Dx, k.Dy);
    }
    view_.HighlightElement(db_.Current);
    Prompt(Text(arc_first ? Texts::kPickSecondArc : Texts::kPickArc));
    state_.nSelect = 2;
    return true;
  }
  // Step 3 exists only after step 2 has found two different crossings and stored them as
  // candidates.
  if (step == 3) return ChooseCandidatePoint();
  if (step != 2) return false;
  if (!PickOf(ElementType::kArc)) {
    Beep();
    return true;
  }
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  const auto arc = ArcOf(db_.Current);
  const Circle second{arc.cx, arc.cy, std::fabs(arc.r)};
  IntersectionPoint one;
  IntersectionPoint two;
  if (arc_first) {
    const double d = Distance(CircleOne.Cx, CircleOne.Cy, second.Cx, second.Cy);
    // Circles with the same centre have no line of centres to measure the crossings from, so this
    // is reported before d is used. Centres closer than the tolerance count as the same.
    if (d < Tolerance.Value()) {
      Report(ConstructionErrorCode::kConcentric);
      return true;
    }
    // The 1 and -1 ask for the two solutions, one on either side of the line of centres.
    one = IntersectCircles(CircleOne, second, d, 1, Tolerance);
    two = IntersectCircles(CircleOne, second, d, -1, Tolerance);
  } else {
    one = IntersectLineCircle(LineOneNormal, second, 1, Tolerance);
    two = IntersectLineCircle(LineOneNormal, second, -1, Tolerance);
  }
  if (!one.Found() || !two.Found()) {
    Report(one.Found() ? two.State : one.State);
    return true;
  }
  const double z = arc.z;
  // The comparison is exact: if both solutions come out identical, as they can where the curves
  // just touch, there is nothing to choose and the point is made at once. Solutions that differ at
  // all are offered as two candidates.
  if (one.X == two.X && one.Y == two.Y) {
    state_.CandidateCount = 0;
    ClearPicks();
    db_.AddPoint(one.X, one.Y, z);
    Done(done_prompt);
    return true;
  }
  // From here the next press goes to ChooseCandidatePoint, which scans CandidateCount slots
  // starting at kFirstSlot. The count, the mode and the stored slots must therefore agree.
  state_.nSelect = 3;
  state_.CandidateCount = 2;
  state_.CandidatePickMode = true;
  std::int32_t slot = CandidateSlots::kFirstSlot;
  for (const auto& [at, at_z] : {std::pair{two, 0.0}, std::pair{one, z}}) {
    StoreCandidate(slot++, ElementType::kPoint, at.X, at.Y, at_z);
  }
  Prompt(Text(Texts::kPickPointRequired));
  return true;
}

// Of the two candidate points, the one nearer the click becomes the point.
bool ConstructionClicks::ChooseCandidatePoint() {
  const double cx = state_.Pick.CursorX;
  const double cy = state_.Pick.CursorY;
  // 0 means no slot chosen yet, so the first candidate is taken whatever its distance. There is no
  // aperture limit: even a far click selects the nearer point. On equal distances the earlier slot
  // stays, as the test is strictly less than.
  std::int32_t best = 0;
  double best_distance = 0;
  for (std::int32_t slot = CandidateSlots::kFirstSlot;
       slot < CandidateSlots::kFirstSlot + state_.CandidateCount; ++slot) {
    const auto p = PointOf(db_.Store[slot]);
    const double d = Distance(cx, cy, p.x, p.y);
    if (best == 0 || d < best_distance) {
      best = slot;
      best_distance = d;
    }
  }
  if (best == 0) {
    Beep();
    return true;
  }
  const auto p = PointOf(db_.Store[best]);
  // The coordinates are copied out because the candidate slots are cleared next, before the
  // lasting point is added.
  const double x = p.x, y = p.y, z = p.z;
  ClearTempElements(db_, [this] { view_.HighlightElement(db_.Current); });
  state_.CandidatePickMode = false;
  state_.CandidateCount = 0;
  ClearPicks();
  db_.AddPoint(x, y, z);
  Done(state_.nCommand == CommandCode::kArcArcPoint ? Texts::kPickSecondArcFirst
                                                    : Texts::kPickLine);
  return true;
}

// The picked arc only supplies a radius: a point is added at the centre of every arc in the
// drawing with that radius, the picked one included.
bool ConstructionClicks::OnCentresStep() {
  if (!PickOf(ElementType::kArc)) {
    Beep();
    return true;
  }
  // Taken as a copy, since LoadElem in the loop below overwrites db_.Current.
  const double r = db_.Current.D[4];
  // With the make-chain choice of the pattern dialogs the points become one chain, in order.
  ChainContext* chain = state_.ChainPoints ? engine_.Chains : nullptr;
  bool started = false;
  // The count is fixed before the loop because AddPoint appends to the same store; the new points
  // lie beyond last and are not scanned.
  const std::int32_t last = db_.Store.Count;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= last; ++i) {
    if (db_.Store.TypeAt(i) != ElementType::kArc) continue;
    const auto arc = ArcOf(db_.Store[i]);
    // An exact comparison without tolerance, so arcs whose radii differ even in the last digit are
    // left out.
    if (arc.r != r) continue;
    const ChainPoint centre{arc.cx, arc.cy, arc.z};
    db_.AddPoint(centre.X, centre.Y, centre.Z);
    if (chain == nullptr) continue;
    // The point just added is the last element, so the count is its index.
    const std::int32_t point = db_.Store.Count;
    if (!started) {
      state_.PointChainOpen = false;
      chain->State.ChainSign = 1;
      chain->Pick.FoundElement = point;
      chain->Pick.Pen = chain->Pick.ChainEnd = centre;
      StartChain(*chain);
      // Taken from the chain code and not simply set to true: if the chain did not start at this
      // centre, the next matching one tries again.
      started = state_.ChainStarted;
      continue;
    }
    // The point has to be in db_.Current before its Group can be set and saved. If it cannot be
    // loaded, it stays in the drawing but outside the chain.
    if (!db_.LoadElem(point)) continue;
    chain->State.RecordEnd = centre;
    WriteChainPoint(*chain);
    db_.Current.Group = chain->State.CurrentSlot;
    db_.SaveElem(point);
    view_.DrawElement(db_.Current, ColourIndex::kChain);
    // Moves the chain end on to this centre, so that the next point is joined from here. It comes
    // after WriteChainPoint, which still needs the previous end.
    chain->Pick.ChainEnd = centre;
  }
  if (started) {
    EndChain(*chain);
    state_.PointChainOpen = false;
  }
  Done(Texts::kPickArc);
  return true;
}

bool ConstructionClicks::PointsOnLineStep() {
  if (!PickOf(ElementType::kLine)) {
    Beep();
    return true;
  }
  state_.SingleInputMode = 2;
  state_.FirstPick = 0;
  // The line is kept in SecondPick with FirstPick zeroed, the reverse of LineOffsetStep and
  // PerpendicularStep, so code reading the picks must know which command set them.
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  state_.nSelect = 0;
  engine_.OpenPointsOnLineDialog();
  return true;
}

// Rectangle by Points: the two picks are opposite corners of a rectangle square to the axes.
bool ConstructionClicks::RectangleStep(int step) {
  const PickPoint3 pen = state_.Pick.Pen;
  if (step == 1) {
    LineStart = At(pen);
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(Texts::kPickSecondPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  // Sharing either coordinate would give a rectangle without width or height, hence the "or";
  // PointPointLineStep refuses only when both coordinates match. The first corner stays, so
  // another second corner can be clicked.
  if (pen.X == LineStart.X || pen.Y == LineStart.Y) {
    Beep();
    return true;
  }
  // All four sides take the height of the first corner; the height of the second pick is not used.
  const double x1 = LineStart.X, y1 = LineStart.Y, z = LineStart.Z;
  // The sides run head to tail and close the loop. Corners (0,0) and (4,3) give (0,0) to (4,0),
  // then to (4,3), then to (0,3) and back to (0,0).
  db_.AddLine(x1, y1, z, pen.X, y1, z);
  db_.AddLine(pen.X, y1, z, pen.X, pen.Y, z);
  db_.AddLine(pen.X, pen.Y, z, x1, pen.Y, z);
  db_.AddLine(x1, pen.Y, z, x1, y1, z);
  Done(Texts::kPickFirstPoint);
  return true;
}

bool ConstructionClicks::PolarPointStep() {
  // The number tells the two-value dialog which command is asking: 1 here, 2 in
  // PointAngleLineStep, 3 in ArcAngleLineStep and 4 in ChamferStep.
  engine_.OpenDoubleValueDialog(1);
  return true;
}

// Point Point: a line from the first point to each next one, until Escape.
bool ConstructionClicks::PointPointLineStep(int step) {
  const PickPoint3 pen = state_.Pick.Pen;
  if (step == 1) {
    LineStart = At(pen);
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(Texts::kPickSecondPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  if (pen.X == LineStart.X && pen.Y == LineStart.Y) {
    Beep();
    return true;
  }
  db_.AddLine(LineStart.X, LineStart.Y, LineStart.Z, pen.X, pen.Y, pen.Z);
  // The end becomes the next start and nSelect stays at 2, so the following press draws on from
  // here. Done is not called, as that would ask for a new first point.
  LineStart = At(pen);
  Prompt(Text(Texts::kPickNextPoint));
  return true;
}

bool ConstructionClicks::PointAngleLineStep() {
  engine_.OpenDoubleValueDialog(2);
  return true;
}

bool ConstructionClicks::TangentStep(int step, bool from_point) {
  if (step == 1) {
    if (from_point) {
      // The point the tangents start from: a picked point element or the snapped position.
      const PickPoint3 pen = state_.Pick.Pen;
      // A point is treated as a circle of radius 0, which lets TangentCandidates use the same
      // calculation for both commands.
      CircleOne = {pen.X, pen.Y, 0};
      LineStart = At(pen);
      // Clears any earlier pick, so the check in step 2 against picking the same arc twice cannot
      // refuse an arc here.
      state_.FirstPick = 0;
      Prompt(Text(Texts::kPickArc));
      state_.nSelect = 2;
      return true;
    }
    if (!PickOf(ElementType::kArc)) {
      Beep();
      return true;
    }
    SavePickSet(state_.PickSet1);
    state_.FirstPick = state_.Pick.PickedElement;
    view_.HighlightElement(db_.Current);
    const auto arc = ArcOf(db_.Current);
    CircleOne = {arc.cx, arc.cy, arc.r};
    // LineStart is kept for its Z, which TangentCandidates reads as the height at the first
    // circle.
    LineStart = {arc.cx, arc.cy, arc.z};
    Prompt(Text(Texts::kPickSecondArc));
    state_.nSelect = 2;
    return true;
  }
  if (step == 3) {
    return ChooseCandidateLine(from_point ? Texts::kPickPoint : Texts::kPickSecondArcFirst);
  }
  if (step != 2) return false;
  // PickOf must run first, because it sets the PickedElement compared here. An arc has no tangent
  // line to itself as a second circle, so the same arc is refused.
  if (!PickOf(ElementType::kArc) || state_.Pick.PickedElement == state_.FirstPick) {
    Beep();
    return true;
  }
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  TangentCandidates(from_point);
  return true;
}

void ConstructionClicks::TangentCandidates(bool from_point) {
  const auto arc = ArcOf(db_.Current);
  const Circle second{arc.cx, arc.cy, arc.r};
  const double z1 = LineStart.Z;
  const double z2 = arc.z;
  // The element count is parked and lowered so that NextElementIndex hands out the low candidate
  // slots instead of appending to the drawing. RestoreElementCount has to run before anything else
  // uses the count; the early returns below leave only the lambda, so it is reached in every case.
  ParkElementCount(db_.Store);
  db_.Store.Count = 1;
  int placed = 0;
  // Finds the one direction square to a common tangent and goes out by each radius along it,
  // giving both touching points. From a point at (0,0) to a circle at (5,0) with radius 3: s = 25,
  // dr = 3, h = 4, ux = -0.6 and uy = 0.8, so the line ends at (3.2, -2.4).
  const auto tangent = [&](Circle c1, Circle c2, double za, double zb) {
    const double dx = c2.Cx - c1.Cx, dy = c2.Cy - c1.Cy, dr = c2.R - c1.R;
    const double s = dx * dx + dy * dy;
    const double x = s - dr * dr;
    // s is 0 for a shared centre and would be divided by. A negative x means no such tangent
    // exists, for example when one circle lies inside the other.
    if (s == 0 || x < 0) return;
    const double h = x == 0 ? 0 : std::sqrt(x);
    const double ux = (dy * h - dx * dr) / s;
    const double uy = (dx * h + dy * dr) / s;
    const double a = platform::PBANG(uy, ux) - 1.570796326794895;
    if (!db_.NextElementIndex()) return;
    if (StoreCandidate(db_.Store.Count, ElementType::kLine, c1.Cx + c1.R * std::cos(a),
                       c1.Cy + c1.R * std::sin(a), za, c2.Cx + c2.R * std::cos(a),
                       c2.Cy + c2.R * std::sin(a), zb)) {
      ++placed;
    }
  };
  const Circle first = CircleOne;
  tangent(first, second, z1, z2);
  // Swapping the circles gives the mirrored tangent on the other side; in the example above it
  // touches at (3.2, 2.4). The heights are swapped along with the circles, so each stays with its
  // own end.
  tangent(second, first, z2, z1);
  if (!from_point) {
    // A negated radius puts the two touching points on opposite sides, which gives the tangents
    // that cross between the circles. Radii 2 and 3 with centres 13 apart make dr 5 in size and h
    // = 12. Overlapping circles make x negative and drop out. From a point this is skipped, since
    // negating radius 0 would only repeat the first pair.
    tangent(second, {first.Cx, first.Cy, -first.R}, z2, z1);
    tangent({second.Cx, second.Cy, -second.R}, first, z2, z1);
  }
  RestoreElementCount(db_.Store);
  if (placed == 0) {
    Report(ConstructionErrorCode::kTangencyImpossible);
    ClearPicks();
    return;
  }
  // Counts the lines really stored, which can be fewer than the tangents tried.
  state_.CandidateCount = static_cast<std::int16_t>(placed);
  state_.CandidatePickMode = true;
  state_.nSelect = 3;
  Prompt(Text(Texts::kPickLineRequired));
}

bool ConstructionClicks::ChooseCandidateLine(int done_prompt) {
  const std::int32_t found = engine_.Picks.PickElement();
  if (found <= 0 || db_.Current.Type != ElementType::kLine) {
    Beep();
    return true;
  }
  // Candidates sit in the slots up to kLastSlot. A higher index is a line of the drawing that
  // happened to be nearer the cursor, so it is refused and the choice stays open.
  if (found > CandidateSlots::kLastSlot) {
    Beep();
    return true;
  }
  // A full copy, because the clearing below works through db_.Current and empties the slot this
  // line came from. AddLine then makes a lasting element from the copied ends.
  const CurrentElement chosen = db_.Current;
  ClearPicks();
  ClearTempElements(db_, [this] { view_.HighlightElement(db_.Current); });
  state_.CandidatePickMode = false;
  state_.CandidateCount = 0;
  const auto& d = chosen.D;
  db_.AddLine(d[1], d[2], d[3], d[4], d[5], d[6]);
  Done(done_prompt);
  return true;
}

bool ConstructionClicks::ArcAngleLineStep(int step) {
  // This command has no step 2 press: the dialog opened in step 1 comes between the arc pick and
  // the choice of a line.
  if (step == 3) return ChooseCandidateLine(Texts::kPickArc);
  if (step != 1) return false;
  if (!PickOf(ElementType::kArc)) {
    Beep();
    return true;
  }
  state_.FirstPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  // Pen is moved to the picked position, with the height taken from the arc's own record, before
  // the dialog opens.
  state_.Pick.Pen = {state_.Pick.PickPointX, state_.Pick.PickPointY, db_.Current.D[3]};
  engine_.OpenDoubleValueDialog(3);
  return true;
}

bool ConstructionClicks::AxisLineStep(int step, bool horizontal) {
  const PickPoint3 pen = state_.Pick.Pen;
  if (step == 1) {
    LineStart = At(pen);
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(Texts::kPickSecondPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  LineEnd = At(pen);
  // The line runs between the two picks; the dialog offers the first point's position across it.
  engine_.OpenSingleValueDialog(horizontal ? 6 : 7, horizontal ? LineStart.Y : LineStart.X);
  return true;
}

bool ConstructionClicks::LineOffsetStep(int step) {
  if (step == 1) {
    if (!PickOf(ElementType::kLine)) {
      Beep();
      return true;
    }
    state_.FirstPick = state_.Pick.PickedElement;
    state_.SecondPick = 0;
    view_.HighlightElement(db_.Current);
    // The ends come from the pick state and not from the record. Since Pen depends on where the
    // line was clicked, so does the direction of OffsetAngle.
    LineStart = At(state_.Pick.Pen);
    LineEnd = At(state_.Pick.ChainEnd);
    OffsetAngle = platform::PBANG(LineEnd.X - LineStart.X, LineEnd.Y - LineStart.Y);
    Prompt(Text(Texts::kOffsetSide));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  // No element is asked for in this step; the position of the press is enough to tell the side,
  // and it is saved before the dialog opens.
  OffsetSideX = state_.Pick.PickPointX;
  OffsetSideY = state_.Pick.PickPointY;
  engine_.OpenSingleValueDialog(3);
  return true;
}

bool ConstructionClicks::ChamferStep(int step) {
  if (step == 1) {
    if (!PickOf(ElementType::kLine)) {
      Beep();
      return true;
    }
    state_.FirstPick = state_.Pick.PickedElement;
    // Saved at once, as the second pick overwrites PickPointX and PickPointY and both positions
    // are kept for the chamfer.
    ChamferPickOneX = state_.Pick.PickPointX;
    ChamferPickOneY = state_.Pick.PickPointY;
    view_.HighlightElement(db_.Current);
    Prompt(Text(Texts::kPickSecondLine));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  // A chamfer needs two different lines, so picking the first one again is refused and the step
  // waits for another.
  if (!PickOf(ElementType::kLine) || state_.Pick.PickedElement == state_.FirstPick) {
    Beep();
    return true;
  }
  ChamferPickTwoX = state_.Pick.PickPointX;
  ChamferPickTwoY = state_.Pick.PickPointY;
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  engine_.OpenDoubleValueDialog(4);
  return true;
}

// Perpendicular: a line from the picked point square to the picked line, ending on it.
bool ConstructionClicks::PerpendicularStep(int step) {
  if (step == 1) {
    if (!PickOf(ElementType::kLine)) {
      state_.Pick.Pen.Z = 0;
      Beep();
      return true;
    }
    state_.FirstPick = state_.Pick.PickedElement;
    state_.SecondPick = 0;
    view_.HighlightElement(db_.Current);
    Prompt(Text(Texts::kPickPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  const std::int32_t line_index = state_.FirstPick;
  // The line is loaded again by its index, since picking the point may have put another element
  // into db_.Current. If it cannot be loaded, the press ends without a sound or a line.
  if (line_index <= 0 || !db_.LoadElem(line_index)) return true;
  const LineCoefficientsResult k = LineCoefficients(db_.Current);
  // A line of no length has no direction, and the next step would divide by zero.
  if (k.LengthSquared == 0) return true;
  const PickPoint3 p = state_.Pick.Pen;
  // t is the position of the foot along the line, 0 at its first point and 1 at its other end. For
  // a line from (0,0) to (10,0) and the point (4,3), t = 40 / 100 = 0.4 and the foot is (4,0). t
  // is not limited to that range: the point (15,3) gives 1.5 and a foot at (15,0), on the line's
  // extension.
  const double t = ((p.X - k.X1) * k.Dx + (p.Y - k.Y1) * k.Dy) / k.LengthSquared;
  const double fx = k.X1 + t * k.Dx;
  const double fy = k.Y1 + t * k.Dy;
  // A point already on the line would give a perpendicular of practically no length.
  if (Distance(p.X, p.Y, fx, fy) < Tolerance.Value()) {
    Beep();
    return true;
  }
  ClearPicks();
  // Both ends take the height of the picked point, so the new line is level whatever the height of
  // the line it meets.
  db_.AddLine(p.X, p.Y, p.Z, fx, fy, p.Z);
  Done(Texts::kPickLine);
  return true;
}

}  // namespace marvane::tessmark
