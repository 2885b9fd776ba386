// What each press does for the circle commands (5302 to 5310) once the click engine has
// dispatched it, the choice among candidate circles and the automatic trim after it.

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/candidate_arcs.h"
#include "tessmark/geometry/construction_clicks.h"
#include "tessmark/geometry/trim_to_intersection.h"

namespace marvane::tessmark {

namespace {

using Texts = ConstructionTexts;
// An arc that runs from 0 to this value is a closed circle, which is how the three-point command
// stores its result.
constexpr double kFullCircle = 360;

// The prompt for step 1 of a command, shown again once a candidate is chosen because the command
// then repeats. The default serves Line Arc and Line Point, which both begin with a line.
int FirstPromptOf(int code) {
  switch (code) {
    case CommandCode::kCircleTwoPoints:
      return Texts::kPickFirstPoint;
    case CommandCode::kCirclePointArc:
      return Texts::kPickPoint;
    case CommandCode::kCircleArcArc:
      return Texts::kPickSecondArcFirst;
    case CommandCode::kCircleLineLine:
      return Texts::kPickFirstLine;
    default:
      return Texts::kPickLine;
  }
}

}  // namespace

// True means the step was dealt with, and that includes a refused pick that only beeped. False
// means the command has no such step: Centre Point at step 2 gives false, and the click engine
// then reports the step as unhandled.
bool ConstructionClicks::CirclesAndCorners(int step) {
  switch (state_.nCommand) {
    case CommandCode::kCircleOnCorner:
      return step == 1 && OnCornerStep();
    case CommandCode::kCircleCentrePoint:
      return step == 1 && CentrePointCircleStep();
    case CommandCode::kCircleTwoPoints:
      return TwoPointCircleStep(step);
    case CommandCode::kCircleThreePoints:
      return ThreePointCircleStep(step);
    case CommandCode::kCirclePointArc:
      return PointArcCircleStep(step);
    case CommandCode::kCircleArcArc:
      return ArcArcCircleStep(step);
    case CommandCode::kCircleLineLine:
      return LineLineCircleStep(step);
    case CommandCode::kCircleLineArc:
    case CommandCode::kCircleLinePoint:
      return LineArcCircleStep(step);
    case CommandCode::kCircleOffset:
      return ArcOffsetStep(step);
    default:
      return false;
  }
}

// Ends the picking part of a command. Opening the dialog sets nSelect to 0, so presses start no
// further step while the radius is being entered.
void ConstructionClicks::AskRadius() {
  state_.CandidateCount = 0;
  engine_.OpenSingleValueDialog(5);
}

// No circle is added here. The centre waits in LineEnd while the radius is asked for.
bool ConstructionClicks::CentrePointCircleStep() {
  const PickPoint3 pen = state_.Pick.Pen;
  LineEnd = {pen.X, pen.Y, pen.Z};
  AskRadius();
  return true;
}

bool ConstructionClicks::TwoPointCircleStep(int step) {
  const PickPoint3 pen = state_.Pick.Pen;
  if (step == 1) {
    // Cleared at step 1 and not later, so nothing from an earlier command survives while the first
    // pick is still there at step 2.
    radius_inputs_ = {};
    radius_inputs_.FirstX = pen.X;
    radius_inputs_.FirstY = pen.Y;
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(Texts::kPickSecondPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step == 3) return ChooseCandidateArc(FirstPromptOf(CommandCode::kCircleTwoPoints));
  if (step != 2) return false;
  // Two equal points fix no pair of circles for a radius, so the repeat is refused. nSelect stays
  // 2 and the next press tries the second point again.
  if (pen.X == radius_inputs_.FirstX && pen.Y == radius_inputs_.FirstY) {
    Beep();
    return true;
  }
  LineEnd = {pen.X, pen.Y, pen.Z};
  AskRadius();
  return true;
}

// The first two points are stored. The third is used straight from the pen, so the circle is
// worked out in the same press and no radius is asked for.
bool ConstructionClicks::ThreePointCircleStep(int step) {
  const PickPoint3 pen = state_.Pick.Pen;
  if (step == 1 || step == 2) {
    ThreeX_[step - 1] = pen.X;
    ThreeY_[step - 1] = pen.Y;
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(step == 1 ? Texts::kPickSecondPoint : Texts::kPickPoint));
    state_.nSelect = static_cast<std::int16_t>(step + 1);
    return true;
  }
  if (step != 3) return false;
  // The centre is where the perpendicular bisectors of the two chords meet.
  const double ax = ThreeX_[0], ay = ThreeY_[0], bx = ThreeX_[1], by = ThreeY_[1];
  // Four times the signed area of the triangle, so it is zero when the points lie on one line or
  // two of them coincide. For (0,0), (4,0), (0,3) it is 2 * 4 * 3 = 24.
  const double d = 2 * (ax * (by - pen.Y) + bx * (pen.Y - ay) + pen.X * (ay - by));
  // The limit grows with the spread of the points, and the floor of 1.0 keeps it from vanishing
  // when they lie close together.
  const double scale = std::max(
      {std::fabs(ax - bx), std::fabs(ay - by), std::fabs(pen.X - ax), std::fabs(pen.Y - ay), 1.0});
  // This test has to come before the divisions by d below.
  if (std::fabs(d) < Tolerance.Value() * scale) {
    Report(ConstructionErrorCode::kPointsMakeLine);
    return true;
  }
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = pen.X * pen.X + pen.Y * pen.Y;
  // With the same three points the squares are 0, 16 and 9, so cx = 16 * 3 / 24 = 2 and cy = 9 * 4
  // / 24 = 1.5, which gives a radius of 2.5.
  const double cx = (a2 * (by - pen.Y) + b2 * (pen.Y - ay) + c2 * (ay - by)) / d;
  const double cy = (a2 * (pen.X - bx) + b2 * (ax - pen.X) + c2 * (bx - ax)) / d;
  // The circle takes its Z from the third point, and its radius is the distance from the centre to
  // the first.
  db_.AddArc(cx, cy, pen.Z, Distance(cx, cy, ax, ay), 0, kFullCircle);
  Done(Texts::kPickFirstPoint);
  return true;
}

bool ConstructionClicks::PointArcCircleStep(int step) {
  if (step == 1) {
    const PickPoint3 pen = state_.Pick.Pen;
    radius_inputs_ = {};
    radius_inputs_.FirstX = pen.X;
    radius_inputs_.FirstY = pen.Y;
    view_.DrawMarker(pen.X, pen.Y, ColourIndex::kPick);
    Prompt(Text(Texts::kPickArc));
    state_.nSelect = 2;
    return true;
  }
  if (step == 3) return ChooseCandidateArc(FirstPromptOf(CommandCode::kCirclePointArc));
  if (step != 2) return false;
  if (!PickOf(ElementType::kArc)) {
    Beep();
    return true;
  }
  state_.SecondPick = state_.Pick.PickedElement;
  view_.HighlightElement(db_.Current);
  SavePickSet(state_.PickSet2);
  const auto arc = ArcOf(db_.Current);
  // The sign of the stored radius is dropped, so the radius inputs hold a plain size.
  radius_inputs_.SecondArc = {arc.cx, arc.cy, std::fabs(arc.r)};
  radius_inputs_.LastLoadedZ = arc.z;
  LineEnd = {state_.Pick.ChainEnd.X, state_.Pick.ChainEnd.Y, state_.Pick.ChainEnd.Z};
  // The first pick was a point and not an element. Zero makes ChooseCandidateArc skip it when it
  // trims.
  state_.FirstPick = 0;
  AskRadius();
  return true;
}

bool ConstructionClicks::ArcArcCircleStep(int step) {
  if (step == 3) return ChooseCandidateArc(FirstPromptOf(CommandCode::kCircleArcArc));
  if (step != 1 && step != 2) return false;
  // PickOf has to run first, because the comparison reads the element it found. Picking the first
  // arc again is refused, since two different arcs are needed.
  if (!PickOf(ElementType::kArc) || (step == 2 && state_.Pick.PickedElement == state_.FirstPick)) {
    Beep();
    return true;
  }
  const auto arc = ArcOf(db_.Current);
  const Circle circle{arc.cx, arc.cy, std::fabs(arc.r)};
  view_.HighlightElement(db_.Current);
  if (step == 1) {
    radius_inputs_ = {};
    LineStart = {state_.Pick.Pen.X, state_.Pick.Pen.Y, state_.Pick.Pen.Z};
    SavePickSet(state_.PickSet1);
    state_.FirstPick = state_.Pick.PickedElement;
    radius_inputs_.FirstArc = circle;
    Prompt(Text(Texts::kPickSecondArc));
    state_.nSelect = 2;
    return true;
  }
  SavePickSet(state_.PickSet2);
  state_.SecondPick = state_.Pick.PickedElement;
  radius_inputs_.SecondArc = circle;
  radius_inputs_.LastLoadedZ = arc.z;
  AskRadius();
  return true;
}

bool ConstructionClicks::LineLineCircleStep(int step) {
  if (step == 3) return ChooseCandidateArc(FirstPromptOf(CommandCode::kCircleLineLine));
  if (step != 1 && step != 2) return false;
  // As with two arcs, a wrong kind or the same line twice beeps and leaves the step waiting.
  if (!PickOf(ElementType::kLine) || (step == 2 && state_.Pick.PickedElement == state_.FirstPick)) {
    Beep();
    return true;
  }
  const LineCoefficientsResult k = LineCoefficients(db_.Current);
  const double angle = platform::PBANG(k.Dx, k.Dy);
  view_.HighlightElement(db_.Current);
  if (step == 1) {
    radius_inputs_ = {};
    state_.FirstPick = state_.Pick.PickedElement;
    SavePickSet(state_.PickSet1);
    // The line's form and angle are kept twice, in the members and in the radius inputs, and the
    // two copies must stay equal.
    LineOneNormal = radius_inputs_.FirstLine = k.Form;
    LineOneAngle = radius_inputs_.FirstLineAngle = angle;
    Prompt(Text(Texts::kPickSecondLine));
    state_.nSelect = 2;
    return true;
  }
  state_.SecondPick = state_.Pick.PickedElement;
  SavePickSet(state_.PickSet2);
  LineTwoNormal = radius_inputs_.SecondLine = k.Form;
  LineTwoAngle = radius_inputs_.SecondLineAngle = angle;
  radius_inputs_.LastLoadedZ = db_.Current.D[3];
  AskRadius();
  return true;
}

// Serves Line Arc and Line Point. They share step 1 and differ in step 2, where the second pick is
// reduced to a circle either way.
bool ConstructionClicks::LineArcCircleStep(int step) {
  const bool with_arc = state_.nCommand == CommandCode::kCircleLineArc;
  if (step == 1) {
    if (!PickOf(ElementType::kLine)) {
      Beep();
      return true;
    }
    radius_inputs_ = {};
    state_.FirstPick = state_.Pick.PickedElement;
    SavePickSet(state_.PickSet1);
    const LineCoefficientsResult k = LineCoefficients(db_.Current);
    LineOneNormal = radius_inputs_.FirstLine = k.Form;
    LineOneAngle = radius_inputs_.FirstLineAngle = platform::PBANG(k.Dx, k.Dy);
    radius_inputs_.LastLoadedZ = db_.Current.D[3];
    view_.HighlightElement(db_.Current);
    Prompt(Text(with_arc ? Texts::kPickArc : Texts::kPickPoint));
    state_.nSelect = 2;
    return true;
  }
  if (step == 3) return ChooseCandidateArc(FirstPromptOf(state_.nCommand));
  if (step != 2) return false;
  // The point pick has run: an arc for Line Arc, any snapped point for Line Point.
  if (with_arc) {
    const std::int32_t found = state_.Pick.FoundElement;
    if (!Picked(ElementType::kArc) || found == state_.FirstPick) {
      Beep();
      return true;
    }
    state_.SecondPick = found;
    view_.HighlightElement(db_.Current);
    SavePickSet(state_.PickSet2);
    const auto arc = ArcOf(db_.Current);
    SecondCircle = {arc.cx, arc.cy, std::fabs(arc.r)};
    radius_inputs_.LastLoadedZ = arc.z;
  } else {
    const PickPoint3 pen = state_.Pick.Pen;
    // A point is passed on as a circle of radius 0, so both commands fill the same SecondArc
    // input.
    SecondCircle = {pen.X, pen.Y, 0};
    radius_inputs_.LastLoadedZ = pen.Z;
    // There is no second element to trim, and zero tells ChooseCandidateArc so.
    state_.SecondPick = 0;
  }
  radius_inputs_.SecondArc = SecondCircle;
  AskRadius();
  return true;
}

// Step 1 keeps the arc in FirstPick. Step 2 needs no element, just the position that tells the
// side, and then asks for the value.
bool ConstructionClicks::ArcOffsetStep(int step) {
  if (step == 1) {
    if (!PickOf(ElementType::kArc)) {
      Beep();
      return true;
    }
    state_.FirstPick = state_.Pick.PickedElement;
    state_.SecondPick = 0;
    view_.HighlightElement(db_.Current);
    Prompt(Text(Texts::kOffsetSide));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  OffsetSideX = state_.Pick.PickPointX;
  OffsetSideY = state_.Pick.PickPointY;
  engine_.OpenSingleValueDialog(4);
  return true;
}

// Turns the picked candidate into a lasting arc, removes the temporary ones and trims the picked
// elements if AutoTrim is on. A press that hits no candidate beeps and changes nothing else.
bool ConstructionClicks::ChooseCandidateArc(int done_prompt) {
  const std::int32_t found = engine_.Picks.PickElement();
  if (found <= 0 || db_.Current.Type != ElementType::kArc) {
    Beep();
    return true;
  }
  // Candidates lie in the slots up to kLastSlot, so an arc with a higher number is not one of
  // them.
  if (found > CandidateSlots::kLastSlot) {
    Beep();
    return true;
  }
  // A copy is needed because the calls below load other elements into db_.Current.
  const CurrentElement chosen = db_.Current;
  Prompt(Text(done_prompt));
  // Must come before AddArc, because the new arc goes in at the end of the restored count and
  // ChosenArc is read from that count.
  RestoreElementCount(db_.Store);
  const auto arc = ArcOf(chosen);
  db_.AddArc(arc.cx, arc.cy, arc.z, arc.r, arc.start, arc.end);
  ChosenArc = db_.Store.Count;
  SaveOops();
  // Picks and pick sets are copied before ClearPicks, since the trim below still needs them.
  const std::int32_t picks[2] = {state_.FirstPick, state_.SecondPick};
  const PickSet sets[2] = {state_.PickSet1, state_.PickSet2};
  ClearPicks();
  ClearTempElements(db_, [this] { view_.HighlightElement(db_.Current); });
  state_.CandidateCount = 0;
  state_.CandidatePickMode = false;
  if (state_.AutoTrim) {
    // Each picked element is brought to the new arc, keeping the piece on its picked side.
    ConstructionContext context(db_, state_, &view_);
    SyncContext(context);
    context.TrimSinglePass = true;
    // Loaded again because clearing the temporary elements also goes through db_.Current.
    db_.LoadElem(ChosenArc);
    const PickSet arc_set = PickSetOf(db_.Current, 0, 0);
    // Each picked element in turn takes the first place and the new arc the second. Line Arc makes
    // two trims, while Point Arc makes one because its first pick is 0.
    for (int k = 0; k < 2; ++k) {
      if (picks[k] <= 0) continue;
      state_.FirstPick = picks[k];
      state_.PickSet1 = sets[k];
      state_.SecondPick = ChosenArc;
      state_.PickSet2 = arc_set;
      context.PickPointX = sets[k][PickSet::kPickX];
      context.PickPointY = sets[k][PickSet::kPickY];
      IntersectPicked(context);
    }
    state_.FirstPick = state_.SecondPick = 0;
  }
  // Drawn after the trims, from a fresh load, since they work through the same current element.
  if (db_.LoadElem(ChosenArc)) view_.DrawElement(db_.Current, db_.Current.Colour);
  Prompt(Text(done_prompt));
  state_.nSelect = CommandState::RepeatCommand;
  return true;
}

}  // namespace marvane::tessmark
