#include "tessmark/geometry/ui/drawing_wiring.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/trace_filter.h"
#include "tessmark/geometry/ui/value_dialogs.h"
#include "tessmark/geometry/value_entry.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/shell/ui/main_window.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kRadiusBelowLength = 797;
constexpr int kGeometryError = 483;
// The Z level the value windows put new points and circles at; the drawing holds none.
constexpr double kNoZLevel = 0;
// The trace filter's output, in the temp folder.
constexpr const char* kTraceFilterFile = "pp.pst";

}  // namespace

DrawingWiring::DrawingWiring(frmMain& window, ChainContext& chains)
    : window_(window), chains_(chains) {
  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("mnuPValues", [this]() {
    window_.Session().Command.PromptText.clear();
    window_.Shell().ShowPrompt();
    PointValues().exec();
  });
  dispatch.Register("mnuLValues", [this]() { LineValues().exec(); });
  dispatch.Register("mnuCValues", [this]() {
    window_.Session().Command.PromptText.clear();
    window_.Shell().ShowPrompt();
    CircleValues().exec();
  });
  dispatch.Register("mnuLRectValues", [this]() { ShowRectangleLoop(); });
  dispatch.Register("mnuLBspline", [this]() { MakeSpline(kBSplineKind, 3, 0); });
  dispatch.Register("mnuLBiCubic", [this]() { MakeSpline(kCubicKind, 0, 0); });
  dispatch.Register("mnuLBezier", [this]() { MakeSpline(kBezierKind, 0, 0); });
  dispatch.Register("mnuLTSpline", [this]() { MakeSpline(kTensionKind, 0, 30); });
  dispatch.Register("mnuLClosed", [this]() { MakeClosed(); });
  dispatch.Register("mnuLSplineLines", [this]() { ConvertSplines(); });
  dispatch.Register("mnuLSplineFilter", [this]() { RunTraceFilter(); });
  // Splines to Lines waits for a spline to be drawn.
  window_.Menus().Enable("mnuLSplineLines", false);
}

DrawingWiring::~DrawingWiring() = default;

std::string DrawingWiring::Text(int number) const {
  return window_.Session().Texts.Text(number);
}

void DrawingWiring::Beep() {
  QApplication::beep();
}

double DrawingWiring::Evaluate(ValueFieldsDialog& dialog, int field) {
  std::string text = dialog.FieldText(field);
  std::int16_t state = 0;
  const InputValue value = EvaluateInput(text, window_.Session().ExpressionVariables, state);
  dialog.Field(field)->setText(platform::ToQString(text));
  return value.value;
}

frmPointValues& DrawingWiring::PointValues() {
  if (!point_values_) {
    point_values_ = std::make_unique<frmPointValues>([this](int n) { return Text(n); }, &window_);
    point_values_->OnOk = [this]() { PointOk(); };
  }
  return *point_values_;
}

frmLVal& DrawingWiring::LineValues() {
  if (!line_values_) {
    line_values_ = std::make_unique<frmLVal>([this](int n) { return Text(n); }, &window_);
    line_values_->OnOk = [this]() { LineOk(); };
    line_values_->FillFromCurrentPoint = [this]() {
      line_values_->Field(1)->setText(
          platform::ToQString(FormatValue(chains_.Pick.Pen.X, false, 1)));
      line_values_->Field(2)->setText(
          platform::ToQString(FormatValue(chains_.Pick.Pen.Y, false, 1)));
    };
  }
  return *line_values_;
}

frmCircleValues& DrawingWiring::CircleValues() {
  if (!circle_values_) {
    circle_values_ = std::make_unique<frmCircleValues>([this](int n) { return Text(n); }, &window_);
    circle_values_->OnOk = [this]() { CircleOk(); };
  }
  return *circle_values_;
}

frmRect& DrawingWiring::RectDialog() {
  if (!rect_) {
    rect_ = std::make_unique<frmRect>([this](int n) { return Text(n); }, &window_);
    rect_->OnOk = [this]() { RectangleOk(); };
  }
  return *rect_;
}

void DrawingWiring::PointOk() {
  frmPointValues& dialog = PointValues();
  const double x = Evaluate(dialog, 1);
  const double y = Evaluate(dialog, 2);
  const double z = Evaluate(dialog, 3);
  AddPointByValues(window_.Session().Db, x, y, z, kNoZLevel);
  dialog.Activate();
}

void DrawingWiring::LineOk() {
  frmLVal& dialog = LineValues();
  const double x = Evaluate(dialog, 1);
  const double y = Evaluate(dialog, 2);
  AddLineByValues(window_.Session().Db, chains_.Pick.Pen, x, y, dialog.Absolute());
}

void DrawingWiring::CircleOk() {
  frmCircleValues& dialog = CircleValues();
  double values[5];
  for (int i = 0; i < 5; ++i) values[i] = Evaluate(dialog, i + 1);
  AddCircleByValues(window_.Session().Db, values[0], values[1], values[2], values[3], values[4],
                    kNoZLevel);
  dialog.Activate();
}

void DrawingWiring::ShowRectangleLoop() {
  frmRect& dialog = RectDialog();
  do {
    dialog.ShowAgain = false;
    dialog.exec();
  } while (dialog.ShowAgain);
}

void DrawingWiring::RectangleOk() {
  frmRect& dialog = RectDialog();
  dialog.ShowAgain = true;
  dialog.hide();
  RectangleValues values;
  values.LengthX = Evaluate(dialog, 3);
  values.LengthY = Evaluate(dialog, 4);
  values.CornerRadius = Evaluate(dialog, 5);
  values.X = Evaluate(dialog, 1);
  values.Y = Evaluate(dialog, 2);
  values.Datum = static_cast<RectangleDatum>(dialog.Datum());
  if (!DrawRectangle(window_.Session().Db, chains_.Pick.Pen, values)) {
    Beep();
    QMessageBox::warning(&window_, platform::ToQString(Text(kGeometryError)),
                         platform::ToQString(Text(kRadiusBelowLength)));
  }
  dialog.done(QDialog::Accepted);
}

SplineOptions DrawingWiring::ReadSplineOptions() const {
  SplineOptions options;
  const TessmarkSession& session = window_.Session();
  const std::string segments = session.ReadIni("RidaRevoDuzo", "SplineSegments");
  if (!segments.empty()) options.SplineSegments = EvaluateText(segments);
  const std::string iterations = session.ReadIni("RidaRevoDuzo", "ClosedIterations");
  if (!iterations.empty()) options.ClosedIterations = EvaluateText(iterations);
  return options;
}

std::optional<SplineQuestion> DrawingWiring::AskSpline(const SplineQuestion& question) {
  std::string title = "Cubic Spline";
  std::vector<std::string> labels = {" Segments"};
  std::vector<std::string> values = {FormatValue(question.Segments, false, 1)};
  if (question.Kind == kBSplineKind) {
    title = "Natural Spline";
    labels = {" Degree", " Segments"};
  } else if (question.Kind == kTensionKind) {
    title = "Tension Spline";
    labels = {" Tension", " Segments"};
  } else if (question.Kind == kBezierKind) {
    title = "Bezier Spline";
  } else if (question.Kind == kClosedKind) {
    title = "Closed Spline";
    labels = {" Curve Iterations (2 - 7)"};
  }
  if (question.AsksFirst) {
    values.insert(values.begin(), FormatValue(question.First, false, 1));
    if (!question.AsksSegments) values.pop_back();
  }
  ValueFieldsDialog dialog(title, labels, values, "pnlSpline", &window_);
  dialog.setObjectName("frmSplineValues");
  dialog.OnOk = [&dialog]() { dialog.accept(); };
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  SplineQuestion answer = question;
  int field = 1;
  if (question.AsksFirst) answer.First = Evaluate(dialog, field++);
  if (question.AsksSegments) answer.Segments = Evaluate(dialog, field);
  return answer;
}

void DrawingWiring::MakeSpline(const std::string& kind, int p, int q) {
  const bool made = MakeOpenSpline(
      chains_, kind, p, q, [this](const SplineQuestion& question) { return AskSpline(question); },
      ReadSplineOptions());
  if (made) window_.RedrawDrawing();
  window_.Shell().ShowPrompt();
}

void DrawingWiring::MakeClosed() {
  const bool made = MakeClosedSpline(
      chains_, [this](const SplineQuestion& question) { return AskSpline(question); },
      ReadSplineOptions());
  if (made) window_.RedrawDrawing();
  window_.Shell().ShowPrompt();
}

void DrawingWiring::ConvertSplines() {
  const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
  SplinesToLines(window_.Session().Db, ctrl);
  window_.Menus().Enable("mnuLSplineLines", false);
  window_.Menus().Enable("mnuMWindowToFileChain", true);
  window_.Shell().UpdateMenusByCounts();
  window_.RedrawDrawing();
}

void DrawingWiring::RunTraceFilter() {
  DrawingDatabase& db = window_.Session().Db;
  SplinesToLines(db, false, true);
  const TraceFilterResult result = FilterPoints(CollectTracePoints(db));
  // A file that cannot be written leaves the report as it is.
  platform::ReplaceFile(chains_.TempFolder / kTraceFilterFile, result.FileText());
  window_.RedrawDrawing();
  QMessageBox box(QMessageBox::NoIcon, window_.windowTitle(), platform::ToQString(result.Report()),
                  QMessageBox::Ok, &window_);
  box.exec();
}

}  // namespace marvane::tessmark::ui
