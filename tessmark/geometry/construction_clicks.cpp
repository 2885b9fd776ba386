// The common machinery of the construction clicks and the work of the two generic value dialogs.

#include "tessmark/geometry/construction_clicks.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/candidate_arcs.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

double Sign(double v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

ConstructionClicks::ConstructionClicks(CommandEngine& engine, DrawingDatabase& db,
                                       CommandState& state, CommandShell& shell,
                                       ConstructionView& view)
    : Tolerance(ConstructionTolerance::kDefaultChainingTolerance),
      engine_(engine),
      db_(db),
      state_(state),
      shell_(shell),
      view_(view) {}

// The engine keeps lambdas that hold this object's address, so it must stay alive and in place for
// as long as the engine can run steps.
void ConstructionClicks::ConnectTo(CommandEngine& engine) {
  engine.Steps.PointsAndLines = [this](int step) { return PointsAndLines(step); };
  engine.Steps.CirclesAndCorners = [this](int step) { return CirclesAndCorners(step); };
}

// True means the code belongs here, not that a dialog opened: a busy engine swallows Grid Spacing
// with no request. The dialog's answer comes back later through SingleOk in mode 1.
bool ConstructionClicks::RunWithoutPick(int code) {
  if (code != CommandCode::kGridSpacing) return false;
  if (engine_.Guards().BusyFlag) return true;
  // The live reading wins when its hook is set; the stored option is the fallback.
  const double grid = engine_.Options.GridSpacingNow ? engine_.Options.GridSpacingNow()
                                                     : engine_.Options.GridSpacing;
  ValueDialogRequest request;
  request.Mode = 1;
  request.Caption = Text(ConstructionTexts::kGrid) + " " + Text(ConstructionTexts::kSnap);
  request.FirstLabel = " " + Text(ConstructionTexts::kGridValue);
  request.FirstValue = DialogDefaultText(grid);
  // Compared before the next line overwrites LastDialogCommand; swapped, the two would always be
  // equal and the value box would never ask for the focus.
  request.FocusValueBox = state_.nCommand != state_.LastDialogCommand;
  state_.LastDialogCommand = state_.nCommand;
  // Set before the dialog is shown, because SingleOk, SingleCancel and SingleClosed choose their
  // work by this number.
  state_.SingleInputMode = 1;
  if (engine_.Steps.ShowSingleValueDialog) engine_.Steps.ShowSingleValueDialog(request);
  return true;
}

void ConstructionClicks::Prompt(const std::string& text) {
  state_.PromptText = text;
  shell_.ShowPrompt();
}

void ConstructionClicks::Done(int prompt_number) {
  engine_.FinishStep(Text(prompt_number));
}

// Loads the element into db_.Current, so a caller that still needs the current element must copy
// it first. An index of 0 or less means no pick and is ignored.
void ConstructionClicks::HighlightIndex(std::int32_t index) {
  if (index <= 0 || !db_.LoadElem(index)) return;
  view_.HighlightElement(db_.Current);
}

// Makes a fresh pick through the engine, where Picked judges the one already made. Both replace
// db_.Current even when they return false for the wrong type.
bool ConstructionClicks::PickOf(std::int16_t type) {
  const std::int32_t found = engine_.Picks.PickElement();
  if (found <= 0 || found > db_.Store.Count) return false;
  if (!db_.LoadElem(found)) return false;
  return db_.Current.Type == type;
}

bool ConstructionClicks::Picked(std::int16_t type) {
  const std::int32_t found = state_.Pick.FoundElement;
  if (found <= 0 || found > db_.Store.Count || !db_.LoadElem(found)) return false;
  return db_.Current.Type == type;
}

// Reads the element from db_.Current and the pick points from the state, so it belongs directly
// after a successful pick, before another load replaces the current element.
void ConstructionClicks::SavePickSet(PickSet& set) {
  set = PickSetOf(db_.Current, state_.Pick.PickPointX, state_.Pick.PickPointY);
  set[PickSet::kLineHitX] = state_.Pick.LineHitX;
  set[PickSet::kLineHitY] = state_.Pick.LineHitY;
}

void ConstructionClicks::ClearPicks() {
  // The qualified name reaches the free function of the namespace; without it the member would be
  // found and hide it.
  tessmark::ClearPicks(db_, state_, [this] { view_.HighlightElement(db_.Current); });
}

void ConstructionClicks::SaveOops() {
  if (engine_.Deleter != nullptr) engine_.Deleter->SaveOopsData();
}

// Builds the candidate in db_.Current and leaves it there, so whatever the caller had loaded is
// gone afterwards. Candidates are told from drawn elements by their layer.
bool ConstructionClicks::StoreCandidate(std::int32_t slot, std::int16_t type, double d1, double d2,
                                        double d3, double d4, double d5, double d6) {
  CurrentElement& e = db_.Current;
  e.Type = type;
  // D is used from index 1, so the leading 0 is filler that puts d1 into D[1]. For a line, 1 to 3
  // are the start and 4 to 6 the end.
  e.D = {0, d1, d2, d3, d4, d5, d6, 0, 0};
  e.Layer = CandidateSlots::kLayer;
  e.Group = 0;
  e.Colour = db_.Layers.CurrentColour;
  e.Attribute = 0.0;
  e.Text.clear();
  if (!db_.SaveElem(slot)) return false;
  view_.HighlightElement(e);
  return true;
}

// Fills a context before a construction runs; TakeContext brings the results back. A field the
// construction needs to differ must be set between this call and the construction, or it would be
// overwritten here.
void ConstructionClicks::SyncContext(ConstructionContext& context) const {
  context.Tolerance = Tolerance;
  context.PickStep = state_.nSelect;
  context.SavedPrompt = state_.SavedPrompt;
  context.CandidateCount = state_.CandidateCount;
  context.CandidatesShown = state_.CandidatePickMode;
  context.PickPointX = state_.Pick.PickPointX;
  context.PickPointY = state_.Pick.PickPointY;
  context.Pen = {state_.Pick.Pen.X, state_.Pick.Pen.Y, state_.Pick.Pen.Z};
  context.CurrentZLevel = CurrentZLevel;
}

void ConstructionClicks::TakeContext(const ConstructionContext& context) {
  state_.nSelect = context.PickStep;
  state_.CandidateCount = static_cast<std::int16_t>(context.CandidateCount);
  // One-way: a context can switch candidate picking off but not on. A caller that wants it on sets
  // the flag itself, as GivenRadius does.
  if (!context.CandidatesShown) state_.CandidatePickMode = false;
}

void ConstructionClicks::Report(ConstructionState code) {
  ConstructionContext context(db_, state_, &view_);
  SyncContext(context);
  context.State = code;
  ReportConstructionError(context);
  TakeContext(context);
  // Whatever the context brought back, a failed construction leaves no candidates to choose from.
  state_.CandidatePickMode = false;
  state_.CandidateCount = 0;
}

// An expression error is reported here and the value is returned all the same; callers get no
// separate sign of failure and carry on with that value.
double ConstructionClicks::Evaluate(std::string& text) {
  std::int16_t construction_state = 0;
  const InputValue input = EvaluateInput(text, Variables, construction_state);
  if (input.reportConstructionError) Report(static_cast<ConstructionState>(construction_state));
  return input.value;
}

// ---------------------------------------------------------------------------------------------
// The one-value dialog.

void ConstructionClicks::SingleOk(std::string& text) {
  ValueDialogAnswers& answers = engine_.Answers;
  const int mode = state_.SingleInputMode;
  // The fillet's zero test looks at the value as typed: a radius of 0 is refused outright.
  const double v = Evaluate(text);
  // Taken after Evaluate, which receives the text by reference, so the answer holds the text as
  // evaluation left it.
  answers.SingleText = text;
  switch (mode) {
    case 1:
      if (Hooks.SetGridSpacing) Hooks.SetGridSpacing(v);
      // Ends the command even when no hook took the spacing.
      state_.nCommand = 0;
      break;
    case 3:
      LineOffset(v);
      break;
    case 4:
      ArcOffset(v);
      break;
    case 5:
      GivenRadius(v);
      break;
    case 6:
    case 7:
      // Both axis modes share one routine, which tells them apart by reading SingleInputMode
      // again; the mode must therefore still be set here.
      AxisLine(v);
      break;
    case kHandRoughMode:
      HandRough(v);
      break;
    case 9:
      Taper(v);
      break;
    case 10:
      // An angle of 0 leaves the earlier rotation answers untouched.
      if (v != 0) {
        answers.RotationAngle = v;
        answers.TransformCount = 0;
        answers.TransformMoves = !state_.CopyMode;
      }
      break;
    case 11:
      answers.SingleInputValue = v;
      answers.SingleInputCancelled = false;
      // Back to 0, so a second OK on the same dialog falls through to the default case and does
      // nothing.
      state_.SingleInputMode = 0;
      break;
    case 15:
      Fillet(v, false);
      break;
    case 115:
      Fillet(v, true);
      break;
    default:
      break;
  }
}

// Unlike SingleClosed, this also marks the answer as cancelled and ends the command.
void ConstructionClicks::SingleCancel() {
  if (state_.SingleInputMode == 115) CornerCancelCleanUp();
  engine_.Answers.SingleInputCancelled = true;
  shell_.CancelCommand();
}

void ConstructionClicks::SingleClosed() {
  // A corner fillet's elements must not stay members of the slot that On Corner frees.
  if (state_.SingleInputMode == 115) CornerCancelCleanUp();
}

// The sign of the typed value is dropped: the side comes from the point clicked earlier. The line
// is shifted at right angles by (mx, my), as a copy in copy mode, otherwise in place.
void ConstructionClicks::LineOffset(double v) {
  const double d = std::fabs(v);
  engine_.Remembered.OffsetDistance = d;
  // The distance is already remembered at this point, even when 0. The pick and the step stay as
  // they are, whereas ArcOffset starts over.
  if (d == 0) {
    Beep();
    view_.ShowMessage(Text(ConstructionTexts::kZeroLength), "", MessageIcon::kInformation);
    view_.FocusDrawingWindow();
    return;
  }
  const double big_l = OffsetAngle;
  double a = platform::PBANG(OffsetSideX - LineStart.X, OffsetSideY - LineStart.Y);
  // Brings the two angles within half a turn of each other, so that the sign of their difference
  // tells the side. With the line at 0 and the side at 3π/2, a becomes -π/2 and the difference is
  // positive.
  if (std::fabs(big_l - a) > kPi) a = a > kPi ? a - kTwoPi : a + kTwoPi;
  // The normal points away from the clicked side and the shift is its negative. For a line at 0
  // with the click above it, a is π/2, n is -π/2, and (mx, my) comes to (0, d), upwards.
  const double n = big_l + (kPi / 2) * Sign(big_l - a);
  const double mx = -d * std::cos(n);
  const double my = -d * std::sin(n);
  const std::int32_t picked = state_.FirstPick;
  if (picked > 0 && db_.LoadElem(picked)) {
    CurrentElement line = db_.Current;
    // Which stored end the offset's start is: the picked end nearer the cursor.
    const double x1 = line.D[1] + mx, y1 = line.D[2] + my;
    const double x2 = line.D[4] + mx, y2 = line.D[5] + my;
    if (state_.CopyMode) {
      view_.HighlightElement(line);
      state_.FirstPick = 0;
      db_.AddLine(x1, y1, line.D[3], x2, y2, line.D[6]);
    } else {
      view_.HighlightElement(line);
      view_.EraseElement(line);
      // Starts from the saved copy, so that everything but the four changed coordinates, Z levels
      // included, is stored as it was.
      db_.Current = line;
      db_.Current.D[1] = x1;
      db_.Current.D[2] = y1;
      db_.Current.D[4] = x2;
      db_.Current.D[5] = y2;
      db_.SaveElem(picked);
      view_.DrawElement(db_.Current, db_.Current.Colour);
    }
  }
  state_.FirstPick = 0;
  Prompt(Text(ConstructionTexts::kPickLineToOffset));
  state_.nSelect = 1;
}

// The clicked point decides between growing and shrinking, not the sign of the value. Centre and
// angles stay; only the radius changes.
void ConstructionClicks::ArcOffset(double v) {
  const double d = std::fabs(v);
  engine_.Remembered.OffsetDistance = d;
  const auto restart = [this]() {
    ClearPicks();
    Prompt(Text(ConstructionTexts::kPickArcToOffset));
    state_.nSelect = 1;
  };
  if (d == 0) {
    Beep();
    restart();
    return;
  }
  const std::int32_t picked = state_.FirstPick;
  if (picked <= 0 || !db_.LoadElem(picked)) {
    restart();
    return;
  }
  CurrentElement arc = db_.Current;
  const auto geometry = ArcOf(arc);
  const double t = Distance(OffsetSideX, OffsetSideY, geometry.cx, geometry.cy);
  // With a radius of 10 and an offset of 3, a click 12 from the centre gives 13 and a click 8 from
  // it gives 7.
  const double r = t > std::fabs(geometry.r) ? geometry.r + d : geometry.r - d;
  // Offsetting a radius of 10 inwards by 10 or more leaves no arc. This is reported before
  // anything is erased or stored.
  if (r <= 0) {
    Report(ConstructionErrorCode::kOffsetBeyondRadius);
    return;
  }
  view_.HighlightElement(arc);
  state_.FirstPick = 0;
  if (state_.CopyMode) {
    db_.AddArc(geometry.cx, geometry.cy, geometry.z, r, geometry.start, geometry.end);
  } else {
    view_.EraseElement(arc);
    db_.Current = arc;
    db_.Current.D[4] = r;
    db_.SaveElem(picked);
    view_.DrawElement(db_.Current, db_.Current.Colour);
  }
  Prompt(Text(ConstructionTexts::kPickArcToOffset));
  state_.nSelect = 1;
}

void ConstructionClicks::GivenRadius(double v) {
  const double r = std::fabs(v);
  engine_.Remembered.Radius = r;
  ConstructionContext context(db_, state_, &view_);
  SyncContext(context);
  // Replaces the step SyncContext has just copied, so it must follow that call; the same holds for
  // the pen below.
  context.PickStep = 1;
  // The second point of the two-point circle is the one picked last.
  context.Pen = {LineEnd.X, LineEnd.Y, LineEnd.Z};
  BuildCircleOfGivenRadius(context, r, radius_inputs_);
  TakeContext(context);
  state_.CandidateCount = static_cast<std::int16_t>(context.CandidateCount);
  // Set here because TakeContext can only clear the flag. With no candidates it stays off, or the
  // next click would wait for a choice that does not exist.
  state_.CandidatePickMode = context.CandidatesShown && context.CandidateCount > 0;
}

// Mode 6 gives both ends the typed Y, any other mode the typed X. With ends at X 0 and 40, a value
// of 25 in mode 6 draws (0, 25) to (40, 25).
void ConstructionClicks::AxisLine(double v) {
  if (state_.SingleInputMode == 6) {
    LineStart.Y = LineEnd.Y = v;
  } else {
    LineStart.X = LineEnd.X = v;
  }
  db_.AddLine(LineStart.X, LineStart.Y, LineStart.Z, LineEnd.X, LineEnd.Y, LineEnd.Z);
  Prompt(Text(ConstructionTexts::kPickFirstPoint));
  state_.nSelect = 1;
}

// Works on the element of the last pick, whatever its type. The value goes into both Attribute and
// TaperValue, which must stay equal.
void ConstructionClicks::Taper(double v) {
  const std::int32_t found = state_.Pick.FoundElement;
  if (found > 0 && db_.LoadElem(found)) {
    db_.Current.Colour = ColourIndex::kTaper;
    db_.Current.Attribute = v;
    db_.Current.TaperValue = v;
    db_.SaveElem(found);
    view_.DrawElement(db_.Current, db_.Current.Colour);
  }
  Prompt(Text(ConstructionTexts::kSelectElementToChange));
  state_.nSelect = 1;
}

// ---------------------------------------------------------------------------------------------
// The two-value dialog.

void ConstructionClicks::DoubleOk(std::string& first, std::string& second) {
  ValueDialogAnswers& answers = engine_.Answers;
  // Copied before Evaluate can rewrite the text, since Annotate has to split the height and angle
  // as they were typed.
  const std::string second_as_typed = second;
  // An annotation's first field is its text, and a height with a colon is read as two plain
  // numbers: neither is an expression to refuse.
  const bool annotation = state_.DoubleInputMode == 12;
  const double f = annotation ? 0 : Evaluate(first);
  // The colon exception holds for annotations alone; in other modes a colon goes to Evaluate like
  // any other text.
  const double g = annotation && second.find(':') != std::string::npos ? 0 : Evaluate(second);
  answers.FirstText = first;
  answers.SecondText = second;
  switch (state_.DoubleInputMode) {
    case 1:
      PolarPoint(f, g);
      break;
    case 2:
      PointAngleLine(f, g);
      break;
    case 3:
      ArcAngleLines(f, g);
      break;
    case 4:
      // Remembered before Chamfer tests them, so refused lengths are kept too.
      engine_.Remembered.FirstChamfer = f;
      engine_.Remembered.SecondChamfer = g;
      Chamfer(f, g);
      break;
    case 6:
      answers.DimensionHeight = f;
      // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
      answers.DimensionPlaces = static_cast<int>(std::lround(g));
      if (Hooks.WriteOption) {
        Hooks.WriteOption("DimHeight", platform::StrForm(f));
        Hooks.WriteOption("DimPlaces", std::to_string(answers.DimensionPlaces));
      }
      break;
    case 7:
      Hatch(f, g);
      break;
    case 9:
      // The waiting caller reads 1 for OK and 2 for Cancel; the typed values are in FirstText and
      // SecondText.
      answers.DoubleInputResult = 1;
      break;
    case 12:
      Annotate(second_as_typed, g);
      break;
    default:
      break;
  }
}

void ConstructionClicks::DoubleCancel() {
  for (std::int32_t* pick : {&state_.FirstPick, &state_.SecondPick}) {
    // Must come before the index is cleared, as it needs the number to load the element.
    if (*pick > 0) HighlightIndex(*pick);
    *pick = 0;
  }
  engine_.Answers.DoubleInputResult = 2;
  view_.FocusDrawingWindow();
  // Other modes drop their picks but leave the command running.
  if (state_.DoubleInputMode == 12) shell_.CancelCommand();
}

// Distance and angle in degrees from the pen: 10 and 90 from (5, 5) give (5, 15). A refused
// distance still leads back to the first step.
void ConstructionClicks::PolarPoint(double f, double g) {
  if (f > 0) {
    const double a = platform::PBDEGTORAD(g);
    db_.AddPoint(state_.Pick.Pen.X + f * std::cos(a), state_.Pick.Pen.Y + f * std::sin(a), 0);
  } else {
    Beep();
    view_.ShowMessage(Text(ConstructionTexts::kZeroRadius), "", MessageIcon::kInformation);
  }
  Prompt(Text(ConstructionTexts::kPickPoint));
  state_.nSelect = 1;
}

void ConstructionClicks::PointAngleLine(double f, double g) {
  if (f > 0) {
    const double a = platform::PBDEGTORAD(g);
    const PickPoint3 p = state_.Pick.Pen;
    db_.AddLine(p.X, p.Y, 0, p.X + f * std::cos(a), p.Y + f * std::sin(a), 0);
  } else {
    Beep();
    view_.ShowMessage(Text(ConstructionTexts::kZeroLength), "", MessageIcon::kInformation);
  }
  Prompt(Text(ConstructionTexts::kPickPoint));
  state_.nSelect = 1;
}

// Offers the two tangents of length f that run in direction g, one on each side of the circle, for
// the user to choose from. For centre (0, 0), radius 5, f 10 and g 0 they are (0, 5) to (10, 5)
// and (0, -5) to (10, -5).
void ConstructionClicks::ArcAngleLines(double f, double g) {
  if (f <= 0) {
    Beep();
    view_.ShowMessage(Text(ConstructionTexts::kZeroLength), "", MessageIcon::kInformation);
    ClearPicks();
    Done(ConstructionTexts::kPickArc);
    return;
  }
  const std::int32_t arc_index = state_.FirstPick;
  if (arc_index <= 0 || !db_.LoadElem(arc_index)) return;
  const auto arc = ArcOf(db_.Current);
  const double cx = arc.cx, cy = arc.cy, r = std::fabs(arc.r);
  const double z = state_.Pick.Pen.Z;
  // A tangent touches where the radius is at right angles to it, hence g + 90; the loop's half
  // turn gives the opposite point. The whole circle counts, even where the arc does not reach.
  const double u = platform::PBDEGTORAD(g + 90);
  const double dir = platform::PBDEGTORAD(g);
  // The real element count is put aside so that the candidates get their slots from the low count
  // set next, and do not lengthen the drawing.
  ParkElementCount(db_.Store);
  db_.Store.Count = 1;
  int placed = 0;
  for (double turn : {0.0, kPi}) {
    const double tx = cx + r * std::cos(u + turn);
    const double ty = cy + r * std::sin(u + turn);
    // Leaves the loop rather than the method, because the parked count must still be restored
    // below.
    if (!db_.NextElementIndex()) break;
    if (StoreCandidate(db_.Store.Count, ElementType::kLine, tx, ty, z, tx + f * std::cos(dir),
                       ty + f * std::sin(dir), z)) {
      ++placed;
    }
  }
  RestoreElementCount(db_.Store);
  state_.CandidateCount = static_cast<std::int16_t>(placed);
  state_.CandidatePickMode = true;
  state_.SecondPick = 0;
  state_.nSelect = 3;
  Prompt(Text(ConstructionTexts::kPickLineRequired));
}

// Checks come first and changes last: up to the erasing of the two lines nothing stored is
// touched, so a refusal leaves the drawing as it was.
void ConstructionClicks::Chamfer(double c1, double c2) {
  const auto restart = [this]() {
    ClearPicks();
    Prompt(Text(ConstructionTexts::kPickFirstLine));
    state_.nSelect = 1;
  };
  if (c1 == 0 || c2 == 0) {
    Beep();
    restart();
    return;
  }
  // A negative length would move the cut end out past the corner and lay the chamfer
  // across the outside of it.
  if (c1 < 0 || c2 < 0) {
    Beep();
    view_.ShowMessage(Text(ConstructionTexts::kNegativeChamfer),
                      Text(ConstructionTexts::kGeometryError), MessageIcon::kInformation);
    restart();
    return;
  }
  const std::int32_t one = state_.FirstPick;
  const std::int32_t two = state_.SecondPick;
  if (one <= 0 || two <= 0 || !db_.LoadElem(one)) {
    restart();
    return;
  }
  // Copied because loading the second line replaces db_.Current.
  CurrentElement line1 = db_.Current;
  if (!db_.LoadElem(two)) {
    restart();
    return;
  }
  CurrentElement line2 = db_.Current;
  const LineCoefficientsResult k1 = LineCoefficients(line1);
  const LineCoefficientsResult k2 = LineCoefficients(line2);
  const IntersectionPoint corner = IntersectLines(k1.Form, k2.Form, Tolerance);
  if (!corner.Found()) {
    Report(corner.State);
    ClearPicks();
    return;
  }
  const double b1 = platform::PBANG(ChamferPickOneX - corner.X, ChamferPickOneY - corner.Y);
  const double b2 = platform::PBANG(ChamferPickTwoX - corner.X, ChamferPickTwoY - corner.Y);
  // The end on the picked side of the corner stays; the other end comes to the chamfer point.
  const auto start_stays = [](const CurrentElement& line, double b, double px, double py) {
    // Compares the direction from corner to pick with that from pick to stored start. Corner (0,
    // 0), pick (4, 0), start (10, 0): both are 0, so the start stays. With the start at (-1, 0)
    // they differ by π and the end stays instead.
    const double turn = b - platform::PBANG(line.D[1] - px, line.D[2] - py);
    // Rounding absorbs small differences in the pick. The 360 test catches equal directions that
    // fall on either side of the zero angle, such as 0 and nearly 2π.
    return platform::PBROUND(turn, 1) == 0 ||
           std::fabs(platform::PBROUND(platform::PBRADTODEG(turn), 1)) == 360;
  };
  const bool start_stays1 = start_stays(line1, b1, ChamferPickOneX, ChamferPickOneY);
  const bool start_stays2 = start_stays(line2, b2, ChamferPickTwoX, ChamferPickTwoY);
  // A line that runs on past the corner is longer than the piece the chamfer cuts back: the
  // chamfer point must still lie before the end that stays, or the line would turn back over
  // it.
  const auto too_long = [&](double c, const LineCoefficientsResult& k, bool start_kept, int text) {
    const double kept_x = start_kept ? k.X1 : k.X2;
    const double kept_y = start_kept ? k.Y1 : k.Y2;
    // For a line of length 15 whose kept end is 10 from the corner, a chamfer of 12 passes the
    // first test but fails the second. Equality is refused too, as it would leave a line of no
    // length.
    if (c < std::sqrt(k.LengthSquared) && c < Distance(corner.X, corner.Y, kept_x, kept_y)) {
      return false;
    }
    Beep();
    view_.ShowMessage(Text(text), Text(ConstructionTexts::kGeometryError),
                      MessageIcon::kInformation);
    restart();
    return true;
  };
  if (too_long(c1, k1, start_stays1, ConstructionTexts::kChamferOneTooLong)) return;
  if (too_long(c2, k2, start_stays2, ConstructionTexts::kChamferTwoTooLong)) return;

  view_.HighlightElement(line1);
  view_.EraseElement(line1);
  view_.HighlightElement(line2);
  view_.EraseElement(line2);
  // Has to run before the saves below overwrite the two lines, and while FirstPick and SecondPick
  // still name them.
  SaveOops();
  // Puts the end that gives way at distance c from the corner, towards the kept end, and returns
  // it as an end of the chamfer. Corner (0, 0), kept end (10, 0) and c 2 give (2, 0).
  const auto cut = [&](CurrentElement& line, bool start_kept, double c, double px, double py) {
    double a = platform::PBANG(line.D[1] - px, line.D[2] - py);
    if (start_kept) {
      line.D[4] = corner.X + c * std::cos(a);
      line.D[5] = corner.Y + c * std::sin(a);
      return std::pair{line.D[4], line.D[5]};
    }
    a = platform::PBANG(line.D[4] - px, line.D[5] - py);
    line.D[1] = corner.X + c * std::cos(a);
    line.D[2] = corner.Y + c * std::sin(a);
    return std::pair{line.D[1], line.D[2]};
  };
  const auto q1 = cut(line1, start_stays1, c1, ChamferPickOneX, ChamferPickOneY);
  const auto q2 = cut(line2, start_stays2, c2, ChamferPickTwoX, ChamferPickTwoY);
  for (auto [index, line] : {std::pair{one, &line1}, std::pair{two, &line2}}) {
    db_.Current = *line;
    db_.SaveElem(index);
    view_.DrawElement(*line, line->Colour);
  }
  state_.FirstPick = state_.SecondPick = 0;
  // Both ends take the start Z of the first line, so the chamfer lies flat even if the second line
  // is at another level.
  db_.AddLine(q1.first, q1.second, line1.D[3], q2.first, q2.second, line1.D[3]);
  // Oops takes the chamfer line away with the two lines it gives back.
  if (engine_.Deleter != nullptr) engine_.Deleter->Oops.CreatedElement = db_.Store.Count;
  Prompt(Text(ConstructionTexts::kPickFirstLine));
  state_.nSelect = 1;
}

void ConstructionClicks::Hatch(double spacing, double angle) {
  engine_.Remembered.HatchSpacing = spacing;
  engine_.Remembered.HatchAngle = angle;
  // A spacing of 0 is remembered for the dialog but neither written to the options nor hatched.
  if (spacing == 0) return;
  if (Hooks.WriteOption) {
    Hooks.WriteOption("HatchSpacing", platform::StrForm(spacing));
    Hooks.WriteOption("HatchAngle", platform::StrForm(angle));
  }
  // Without the hook nothing counts as made, and the menu entry is not enabled.
  const bool made = Hooks.HatchChains && Hooks.HatchChains(spacing, angle);
  if (made && Hooks.EnableHatchToLines) Hooks.EnableHatchToLines();
}

// Reads "2.5:30" as height 2.5 and angle -30; without a colon the evaluated g is the height and
// the angle is 0. When heights are switched off both are 0, whatever was typed.
void ConstructionClicks::Annotate(const std::string& second, double g) {
  ValueDialogAnswers& answers = engine_.Answers;
  if (!engine_.Options.AnnotateHeights) {
    answers.AnnotationHeight = 0;
    answers.AnnotationAngle = 0;
  } else if (const auto colon = second.find(':'); colon == std::string::npos) {
    answers.AnnotationHeight = g;
    answers.AnnotationAngle = 0;
  } else {
    answers.AnnotationHeight = platform::Val(second.substr(0, colon));
    answers.AnnotationAngle = -platform::Val(second.substr(colon + 1));
  }
  Prompt(Text(ConstructionTexts::kSelectTextPosition));
  // Command and step are set together so that the next click is taken as the text's position.
  state_.nCommand = CommandCode::kAnnotate;
  state_.nSelect = 2;
}

}  // namespace marvane::tessmark
