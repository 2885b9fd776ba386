#include "tessmark/geometry/analysis_clicks.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

bool IsLineKind(std::int16_t type) {
  return type == ElementType::kLine || type == ElementType::kPathLine ||
         type == ElementType::kHatchLine;
}

bool IsArcKind(std::int16_t type) {
  return type == ElementType::kArc || type == ElementType::kPathArc;
}

// The direction of a move in degrees, 0 to below 360.
double MoveDirectionDegrees(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (angle < 0) angle += 360;
  return angle;
}

}  // namespace

AnalysisClicks::AnalysisClicks(CommandEngine& engine, DrawingDatabase& db, CommandState& state,
                               const ViewState& view, std::span<double> variables)
    : engine_(engine), db_(db), state_(state), view_(view), variables_(variables) {}

bool AnalysisClicks::Step(int step) {
  switch (state_.nCommand) {
    case CommandCode::kAnalyse:
      return step == 1 && Analyse();
    case CommandCode::kDistance:
      return Distance(step);
    case CommandCode::kAnnotate:
      return step == 2 && PlaceAnnotation();
    default:
      return false;
  }
}

PickPoint3 AnalysisClicks::PickedPoint() const {
  const PickState& pick = state_.Pick;
  if (pick.FoundElement > 0) return pick.Pen;
  return {pick.CursorX, pick.CursorY, 0};
}

AnalysisOptions AnalysisClicks::Options() const {
  AnalysisOptions options;
  options.Texts = [this](int number) { return Text(number); };
  const auto& labels = view_.AxisLabels[static_cast<std::size_t>(view_.CurrentView)];
  if (!labels[0].empty()) options.XLabel = labels[0];
  if (!labels[1].empty()) options.YLabel = labels[1];
  options.CtrlHeld = Hooks.CtrlHeld && Hooks.CtrlHeld();
  options.AnalyseMode = true;
  return options;
}

void AnalysisClicks::Remember(std::span<const double> values) {
  std::size_t k = 1;
  for (const double v : values) {
    if (k >= variables_.size()) break;
    variables_[k++] = v;
  }
}

void AnalysisClicks::Show(bool analyse_command, std::int16_t layer) {
  if (Hooks.Window == nullptr) return;
  ShowAnalysisOptions options =
      Hooks.DisplayOptions ? Hooks.DisplayOptions() : ShowAnalysisOptions{};
  if (!options.Display.Texts) options.Display.Texts = [this](int number) { return Text(number); };
  options.Display.AnalyseCommand = analyse_command;
  if (analyse_command) options.Display.LayerName = db_.Layers.LayerName(layer);
  // A log that cannot be written leaves the read-out on screen; the read-out is what was asked.
  (void)ShowAnalysis(lines_, options, *Hooks.Window);
}

// The heading names the kind and the element's number in the drawing, so that the read-out's
// first four words are always the heading and the values after it can be numbered from 1.
bool AnalysisClicks::Analyse() {
  // The point pick has looked for points only; without one the press picks a line or an arc.
  std::int32_t found = state_.Pick.FoundElement;
  if (found < ElementStore::kFirstDrawingIndex || found > db_.Store.Count) {
    found = engine_.Picks.PickElement();
  }
  if (found < ElementStore::kFirstDrawingIndex || found > db_.Store.Count) {
    engine_.RejectPick();
    return true;
  }
  db_.LoadElem(found);
  const CurrentElement& e = db_.Current;
  const AnalysisOptions options = Options();
  const std::string number =
      " " + std::to_string(found - ElementStore::kFirstDrawingIndex + 1) + " ";
  const auto value = [&options](double v) {
    return FormatValue(v, options.CtrlHeld, options.XLabel.size());
  };
  if (IsArcKind(e.Type)) {
    lines_.Line1 = Text(AnalysisClickTexts::kAnalyseArc) + number;
    AnalyseArcText(e, lines_, variables_, options);
  } else if (e.Type == ElementType::kPoint) {
    lines_.Line1 = Text(AnalysisClickTexts::kAnalysePoint) + number;
    AnalyseLineText(e, lines_, options);
    if (e.D[3] != 0)
      Remember(std::vector<double>{e.D[1], e.D[2], e.D[3]});
    else
      Remember(std::vector<double>{e.D[1], e.D[2]});
  } else if (IsLineKind(e.Type)) {
    lines_.Line1 = Text(AnalysisClickTexts::kAnalyseLine) + number;
    AnalyseLineText(e, lines_, options);
    CurrentElement ends = e;
    // Tool-path and hatch lines keep their width where a line keeps its second z: both ends
    // lie at the first z.
    if (e.Type != ElementType::kLine) ends.D[6] = ends.D[3];
    const auto line = LineOf(ends);
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double dz = line.z2 - line.z1;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double angle = MoveDirectionDegrees(dx, dy);
    const std::string x = options.XLabel;
    const std::string y = options.YLabel;
    lines_.Line3 = x + "e:" + value(line.x2) + "  " + y + "e:" + value(line.y2) + "  ";
    if (line.z2 != 0) lines_.Line3 += "Ze:" + value(line.z2) + "  ";
    lines_.Line3 += Text(AnalysisTextNumbers::kLength) + value(length) + "  " +
                    Text(AnalysisClickTexts::kAngle) + value(angle);
    // The variables follow the read-out's order: start, end, length, direction.
    std::vector<double> values{line.x1, line.y1};
    if (line.z1 != 0) values.push_back(line.z1);
    values.push_back(line.x2);
    values.push_back(line.y2);
    if (line.z2 != 0) values.push_back(line.z2);
    values.push_back(length);
    values.push_back(angle);
    Remember(values);
  } else {
    engine_.RejectPick();
    return true;
  }
  Show(true, e.Layer);
  engine_.FinishStep(Text(AnalysisClickTexts::kPickElementToAnalyse));
  return true;
}

bool AnalysisClicks::Distance(int step) {
  if (step == 1) {
    first_ = PickedPoint();
    engine_.FinishStep(Text(AnalysisClickTexts::kPickSecondPosition));
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  const PickPoint3 second = PickedPoint();
  const double dx = second.X - first_.X;
  const double dy = second.Y - first_.Y;
  const double dz = second.Z - first_.Z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double angle = MoveDirectionDegrees(dx, dy);
  const AnalysisOptions options = Options();
  const auto value = [&options](double v) {
    return FormatValue(v, options.CtrlHeld, options.XLabel.size());
  };
  lines_.Line1 = Text(AnalysisTextNumbers::kDistance) + value(distance) + "  ";
  lines_.Line2 = "d" + options.XLabel + ":" + value(dx) + "  d" + options.YLabel + ":" + value(dy);
  if (dz != 0) lines_.Line2 += "  dZ:" + value(dz);
  lines_.Line3 = Text(AnalysisClickTexts::kAngle) + value(angle);
  if (dz != 0)
    Remember(std::vector<double>{distance, dx, dy, dz, angle});
  else
    Remember(std::vector<double>{distance, dx, dy, angle});
  Show(false, 0);
  engine_.FinishStep(Text(AnalysisClickTexts::kPickFirstPosition));
  return true;
}

// The text goes where the press was: on an element's snapped point, else on the cursor.
bool AnalysisClicks::PlaceAnnotation() {
  const ValueDialogAnswers& answers = engine_.Answers;
  const PickPoint3 at = PickedPoint();
  if (answers.FirstText.empty() || !db_.NextElementIndex()) {
    engine_.RejectPick();
    return true;
  }
  CurrentElement& c = db_.Current;
  c = CurrentElement{};
  c.Type = ElementType::kText;
  c.D[1] = at.X;
  c.D[2] = at.Y;
  c.D[3] = answers.AnnotationHeight;
  c.D[6] = answers.AnnotationAngle;
  c.Text = answers.FirstText;
  c.Attribute = c.Text;
  c.Colour = db_.Layers.CurrentColour;
  c.Layer = db_.Layers.CurrentLayer;
  if (!db_.SaveElem(db_.Store.Count)) {
    engine_.RejectPick();
    return true;
  }
  db_.CountElement();
  if (engine_.Deleter != nullptr) engine_.Deleter->Oops.CreatedElement = db_.Store.Count;
  if (db_.Hooks.DrawElement) db_.Hooks.DrawElement(c, c.Colour);
  if (db_.Hooks.UpdateMenusByCounts) db_.Hooks.UpdateMenusByCounts();
  // One text per dialog: the next annotation starts from the menu with its own text.
  engine_.FinishStep(std::string());
  state_.nSelect = 0;
  state_.nCommand = 0;
  return true;
}

}  // namespace marvane::tessmark
