/*
 * Runs the menu commands that make drawing content from typed values: points, lines, circles,
 * rectangles, splines, drawing sheets, machining text and point patterns. A command shows its
 * window, the window's OnOk hook reads each field through Evaluate(), and a drawing function puts
 * the result into the database or the chain context before the window is redrawn. Most windows are
 * built on first use and then kept. Select Point and text round an arc need a later pick in the
 * drawing, so they leave their state in members until the engine's pick comes back through the
 * hooks set by ConnectEngine() and ConnectTextRoundArc().
 */
#include "tessmark/ui/geometry/drawing_wiring.h"

#include <QApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QTimer>

#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/construction_clicks.h"
#include "tessmark/geometry/filter_test_file.h"
#include "tessmark/geometry/machining_fonts.h"
#include "tessmark/geometry/point_patterns.h"
#include "tessmark/geometry/trace_filter.h"
#include "tessmark/geometry/value_entry.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/frm_drawing.h"
#include "tessmark/ui/geometry/value_windows.h"

namespace marvane::tessmark::ui {

namespace {

// A number in the session's text table, looked up through Text(); the pick prompts below are
// numbers of the same kind.
constexpr int kRadiusBelowLength = 797;
constexpr int kGeometryError = 483;
// The Z level the value windows put new points and circles at; the drawing holds none.
constexpr double kNoZLevel = 0;
// Where the sheet window keeps its values, and the main INI section that renames its labels.
constexpr const char* kSheetSection = "RidaRevoDuzo";
constexpr const char* kSheetLabelSection = "Drawing";
// Used when no layer is stored and also when the stored one is outside 0 to 9.
constexpr int kDefaultSheetLayer = 8;
// A font above this many pixels is not made; the one before stays.
constexpr double kLargestFontPixels = 400;
// The prompt and command of the circle pick that carries a machining text round it.
constexpr int kPickArc = 694;
// The first prompts of the pattern commands.
constexpr int kPickCentrePoint = 696;
constexpr int kPickLine = 722;
constexpr int kPickPoint = 728;
// The windows whose Select Point waits for a pick.
constexpr int kSelectForLine = 1;
// Zero must stay free: select_for_ holds 0 while no window is waiting for a point.
constexpr int kSelectForText = 2;
// The trace filter's output, in the temp folder.
constexpr const char* kTraceFilterFile = "pp.pst";

}  // namespace

DrawingWiring::DrawingWiring(frmMain& window, DrawingFileWiring& files,
                             settings::RegistrySettings registry)
    : window_(window), files_(files), chains_(files.Chains()), registry_(std::move(registry)) {
  // The registered handlers capture this object, so it must live as long as the dispatcher can run
  // these entries.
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
  dispatch.Register("mnuFFilter", [this]() { RunFileFilter(); });
  dispatch.Register("mnuDDrawingSheet", [this]() { ShowSheet(); });
  dispatch.Register("mnuDMarvaneFonts", [this]() { ShowMachiningText(); });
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

// The field is rewritten with the text as the evaluator left it, so the user sees what was worked
// out. The state starts at 0 for each field and is not passed on to the next.
double DrawingWiring::Evaluate(ValueFieldsDialog& dialog, int field) {
  std::string text = dialog.FieldText(field);
  std::int16_t state = 0;
  const InputValue value = EvaluateInput(text, window_.Session().ExpressionVariables, state);
  dialog.Field(field)->setText(platform::ToQString(text));
  return value.value;
}

// Built once and reused, so the values typed last are still there at the next showing. Calling
// this from the OK handler returns the window that is open.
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
    // The pen is read when the window asks for it, not when the window is built, so the fields get
    // the point that is current then.
    line_values_->FillFromCurrentPoint = [this]() {
      line_values_->Field(1)->setText(
          platform::ToQString(FormatValue(chains_.Pick.Pen.X, false, 1)));
      line_values_->Field(2)->setText(
          platform::ToQString(FormatValue(chains_.Pick.Pen.Y, false, 1)));
    };
    line_values_->OnSelectPoint = [this]() { SelectPoint(kSelectForLine); };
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
  // The window is not closed here; it is made active again, ready for the next point.
  dialog.Activate();
}

void DrawingWiring::LineOk() {
  frmLVal& dialog = LineValues();
  const double x = Evaluate(dialog, 1);
  const double y = Evaluate(dialog, 2);
  // The pen is handed over with the typed pair, and the window's choice tells whether that pair is
  // absolute. The window stays open, so lines can be entered one after another.
  AddLineByValues(window_.Session().Db, chains_.Pick.Pen, x, y, dialog.Absolute());
}

void DrawingWiring::CircleOk() {
  frmCircleValues& dialog = CircleValues();
  double values[5];
  // Fields are numbered from 1 and the array from 0, so values[0] comes from field 1 and values[4]
  // from field 5.
  for (int i = 0; i < 5; ++i) values[i] = Evaluate(dialog, i + 1);
  AddCircleByValues(window_.Session().Db, values[0], values[1], values[2], values[3], values[4],
                    kNoZLevel);
  dialog.Activate();
}

void DrawingWiring::ShowRectangleLoop() {
  frmRect& dialog = RectDialog();
  do {
    // Cleared before each showing and set only by RectangleOk(). OK therefore brings the window
    // back for another rectangle, and any other way of closing it ends the loop.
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
  // After the warning the window still returns, because ShowAgain is already set; its fields keep
  // the refused values, ready to be corrected.
  if (!DrawRectangle(window_.Session().Db, chains_.Pick.Pen, values)) {
    Beep();
    QMessageBox::warning(&window_, platform::ToQString(Text(kGeometryError)),
                         platform::ToQString(Text(kRadiusBelowLength)));
  }
  // Ends the exec() call in ShowRectangleLoop(), which then tests ShowAgain.
  dialog.done(QDialog::Accepted);
}

SplineOptions DrawingWiring::ReadSplineOptions() const {
  SplineOptions options;
  const TessmarkSession& session = window_.Session();
  const std::string segments = session.ReadIni("RidaRevoDuzo", "SplineSegments");
  // An empty INI entry leaves the default that SplineOptions brings with it.
  if (!segments.empty()) options.SplineSegments = EvaluateText(segments);
  const std::string iterations = session.ReadIni("RidaRevoDuzo", "ClosedIterations");
  if (!iterations.empty()) options.ClosedIterations = EvaluateText(iterations);
  return options;
}

// Labels and values must match in number and order, as they become the fields of one dialog. Any
// way out other than OK returns nothing.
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
    // The segments are already in the list, so the first value goes in front and the segments are
    // dropped when not asked for. A B-spline with First 3 and Segments 20 gives 3, 20; a closed
    // spline with First 4 gives just 4.
    values.insert(values.begin(), FormatValue(question.First, false, 1));
    if (!question.AsksSegments) values.pop_back();
  }
  ValueFieldsDialog dialog(title, labels, values, "pnlSpline", &window_);
  dialog.setObjectName("frmSplineValues");
  dialog.OnOk = [&dialog]() { dialog.accept(); };
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Starts as a copy of the question, so a value that was not asked for goes back unchanged.
  SplineQuestion answer = question;
  int field = 1;
  // The field number moves on only when the first value was asked for: the segments are then read
  // from field 2, otherwise from field 1.
  if (question.AsksFirst) answer.First = Evaluate(dialog, field++);
  if (question.AsksSegments) answer.Segments = Evaluate(dialog, field);
  return answer;
}

void DrawingWiring::MakeSpline(const std::string& kind, int p, int q) {
  const bool made = MakeOpenSpline(
      chains_, kind, p, q, [this](const SplineQuestion& question) { return AskSpline(question); },
      ReadSplineOptions());
  if (made) window_.RedrawDrawing();
  // Shown again even when no spline was made, for instance after the question was cancelled.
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
  // The keyboard is read at the moment the command runs, so Ctrl must still be held when the entry
  // is chosen.
  const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
  SplinesToLines(window_.Session().Db, ctrl);
  window_.Menus().Enable("mnuLSplineLines", false);
  window_.Menus().Enable("mnuMWindowToFileChain", true);
  window_.Shell().UpdateMenusByCounts();
  window_.RedrawDrawing();
}

void DrawingWiring::RunTraceFilter() {
  DrawingDatabase& db = window_.Session().Db;
  // The splines are converted in the drawing itself before the points are collected, so running
  // the filter also changes the drawing.
  SplinesToLines(db, false, true);
  ShowTraceFilterResult(FilterPoints(CollectTracePoints(db)));
}

void DrawingWiring::ShowTraceFilterResult(const TraceFilterResult& result) {
  // A file that cannot be written leaves the report as it is.
  platform::ReplaceFile(chains_.TempFolder / kTraceFilterFile, result.FileText());
  window_.RedrawDrawing();
  QMessageBox box(QMessageBox::NoIcon, window_.windowTitle(), platform::ToQString(result.Report()),
                  QMessageBox::Ok, &window_);
  box.exec();
}

void DrawingWiring::RunFileFilter() {
  const std::filesystem::path folder =
      platform::ResolvePath(window_.Session().Paths.data_folder) / "Mill Toolpath";
  const auto found = platform::FindIgnoringCase(folder / std::string(kFilterTestFileName));
  // When no file matches, the plain name is used, so the message can still say which path was
  // looked for.
  const std::filesystem::path file = found ? *found : folder / std::string(kFilterTestFileName);
  std::string text;
  std::string problem;
  // Each failure fills in the problem text and falls through to the box at the end; only a
  // successful filter run returns early. ReadWholeFile returns an error when it fails, so a set
  // result here means the text cannot be used.
  if (!found) {
    problem = "not found";
  } else if (const platform::FileError error = platform::ReadWholeFile(file, text)) {
    problem = "cannot be read: " + *error;
  } else {
    FilterTestPoints read = ReadFilterTestPoints(text);
    if (read.Problem.empty()) {
      ShowTraceFilterResult(FilterPoints(read.Points));
      return;
    }
    problem = "cannot be filtered: " + read.Problem;
  }
  QMessageBox box(QMessageBox::Information, window_.windowTitle(),
                  platform::ToQString("Filter: [" + file.string() + "] " + problem),
                  QMessageBox::Ok, &window_);
  box.exec();
}

frmDrawing& DrawingWiring::SheetDialog() {
  // Stored values, captions and options are read only when the window is first built. After that
  // the window itself holds them.
  if (sheet_) return *sheet_;
  sheet_ = std::make_unique<frmDrawing>(&window_);
  frmDrawing& dialog = *sheet_;
  for (int i = 0; i <= 7; ++i) {
    const std::string stored = registry_.Read(kSheetSection, std::to_string(i) + "Drawing", "");
    if (!stored.empty()) dialog.Field(i)->setText(platform::ToQString(stored));
  }
  // The label's present text is the key of its replacement, so it has to be read before the label
  // is changed. A missing or empty entry leaves the label alone.
  for (int i = 0; i <= 6; ++i) {
    const std::string caption =
        window_.Session().ReadIni(kSheetLabelSection, dialog.Label(i)->text().toStdString());
    if (!caption.empty()) dialog.Label(i)->setText(platform::ToQString(caption));
  }
  // The stored text is evaluated as a number and anything but zero counts as ticked. The fallback
  // applies when the key has no value yet.
  const auto checked = [this](const char* key, bool fallback) {
    const std::string value = registry_.Read(kSheetSection, key, fallback ? "1" : "0");
    return EvaluateText(value) != 0;
  };
  dialog.FitBox()->setChecked(checked("DrawingFit", false));
  dialog.BoldBox()->setChecked(checked("DrawingBold", true));
  dialog.GroupBox()->setChecked(checked("DrawingGroup", true));
  const std::string layer =
      registry_.Read(kSheetSection, "DrawingLayer", std::to_string(kDefaultSheetLayer));
  const int stored_layer = static_cast<int>(EvaluateText(layer));
  // An index outside the list is replaced: a stored 3 selects 3, while 12 or -1 selects 8.
  dialog.LayerList()->setCurrentIndex(stored_layer >= 0 && stored_layer <= 9 ? stored_layer
                                                                             : kDefaultSheetLayer);
  const QDate today = QDate::currentDate();
  // Field 8 is not among the stored fields 0 to 7; it starts with the current date instead.
  dialog.Field(8)->setText(
      platform::ToQString(SheetDate(today.year(), today.month(), today.day())));
  dialog.OnOk = [this]() { SheetOk(); };
  dialog.OnCopyMode = [this](bool copy) {
    // The shell can only toggle the mode, so it is called only when the two differ. Otherwise a
    // report of the mode already in force would reverse it.
    if (copy != window_.Session().Command.CopyMode) window_.Shell().ToggleMoveCopy();
  };
  return dialog;
}

void DrawingWiring::ShowSheet() {
  frmDrawing& dialog = SheetDialog();
  TessmarkSession& session = window_.Session();
  // Copy mode and the offer to fit depend on the session, which may have changed since the last
  // showing, so they are set each time. Fitting needs at least one element and a view that is not
  // rotated.
  dialog.ShowCopyMode(session.Command.CopyMode);
  dialog.OfferFit(session.Db.Store.Count > ElementStore::kEmptyCount && !session.View.Rotated());
  dialog.exec();
}

void DrawingWiring::SheetOk() {
  frmDrawing& dialog = SheetDialog();
  TessmarkSession& session = window_.Session();
  SheetView view;
  view.ViewScale = session.View.ViewScale[kMainView];
  const QString font_name = platform::ToQString(session.Db.Style.FontName);
  const double scale = view.ViewScale;
  // Sheet texts are drawing units that follow the zoom, as the renderer draws them.
  view.TextWidth = [font_name, scale](const std::string& text, double height) {
    QFont font(font_name);
    // Height 5 at scale 4 gives 5 * 4 * 0.8 = 16 pixels, while height 200 gives 640 and is held at
    // 400. The next line rounds and keeps at least 1, since Qt does not accept a pixel size of
    // zero. The width returned is in pixels.
    const double pixels = std::min(height * scale * 0.8, kLargestFontPixels);
    font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    return QFontMetricsF(font).horizontalAdvance(platform::ToQString(text));
  };
  const bool fit = dialog.FitBox()->isChecked();
  if (fit) {
    // The extents are worked out again first, so the sheet is fitted to the drawing as it is now.
    // Without fitting, the view's limits stay at their defaults.
    session.Zoom.GetDrawingExtents();
    view.MinX = session.View.Extents.MinX;
    view.MaxX = session.View.Extents.MaxX;
    view.MinY = session.View.Extents.MinY;
    view.MaxY = session.View.Extents.MaxY;
  }
  const SheetPlan plan =
      PlanDrawingSheet(dialog.Fields(), dialog.Labels(), fit, dialog.BoldBox()->isChecked(), view,
                       [](const std::string& text) { return EvaluateText(text); });
  // A refused plan leaves drawing, zoom and stored values untouched. With StayOpen set the window
  // remains, so the entry can be corrected.
  if (plan.Refusal) {
    QMessageBox::information(&dialog, kSheetRefusalTitle, platform::ToQString(*plan.Refusal));
    if (!plan.StayOpen) dialog.reject();
    return;
  }
  AddDrawingSheet(chains_, plan, dialog.LayerList()->currentIndex(),
                  dialog.GroupBox()->isChecked());
  // The box goes over as right, left, top and bottom. With X0 at 10 and Length 297, max_x is 307
  // and min_x is 10.
  double max_x = plan.X0 + plan.Length;
  double min_x = plan.X0;
  session.Zoom.ZoomToBox(max_x, min_x, plan.Y0 + plan.Height, plan.Y0);
  // Reached only for a sheet that was drawn, so refused or cancelled values are never stored.
  StoreSheet();
  window_.Shell().UpdateMenusByCounts();
  window_.RedrawDrawing();
  dialog.accept();
}

// The keys run from "0Drawing" to "7Drawing", plus the four options. They must match those
// SheetDialog() reads, or the values are lost at the next start.
void DrawingWiring::StoreSheet() {
  frmDrawing& dialog = SheetDialog();
  for (int i = 0; i <= 7; ++i) {
    registry_.Write(kSheetSection, std::to_string(i) + "Drawing",
                    dialog.Field(i)->text().toStdString());
  }
  registry_.Write(kSheetSection, "DrawingFit", dialog.FitBox()->isChecked() ? "1" : "0");
  registry_.Write(kSheetSection, "DrawingBold", dialog.BoldBox()->isChecked() ? "1" : "0");
  registry_.Write(kSheetSection, "DrawingGroup", dialog.GroupBox()->isChecked() ? "1" : "0");
  registry_.Write(kSheetSection, "DrawingLayer",
                  std::to_string(dialog.LayerList()->currentIndex()));
}

void DrawingWiring::ShowMachiningText() {
  TessmarkSession& session = window_.Session();
  const std::vector<std::string> fonts = AvailableMachiningFonts(
      session.Settings.MachiningFonts, platform::ToNativePath(session.Paths.data_folder));
  if (fonts.empty()) {
    // Without a font there is nothing to write with: the window goes and so does its entry.
    text_.reset();
    window_.Menus().Enable("mnuDMarvaneFonts", false);
    return;
  }
  if (!text_) {
    text_ = std::make_unique<frmText>(fonts, &window_);
    text_->OnOk = [this]() { MachiningTextOk(); };
    text_->OnSelectPoint = [this]() { SelectPoint(kSelectForText); };
  }
  text_->exec();
}

void DrawingWiring::MachiningTextOk() {
  frmText& dialog = *text_;
  // The window is closed first, but the object lives on in text_, so its fields can still be read
  // below.
  dialog.accept();
  TessmarkSession& session = window_.Session();
  const double height = Evaluate(dialog, 2);
  GlyphTextSettings& glyphs = files_.Reader().Reader().Glyphs;
  glyphs.X = Evaluate(dialog, 4);
  glyphs.Y = Evaluate(dialog, 5);
  glyphs.Height = height;
  // Spacing is typed as a percentage of the height: height 10 with 120 gives 12.
  glyphs.Spacing = height * Evaluate(dialog, 3) / 100;
  // 1 sets the text along the top of an arc, -1 along the bottom, and 0 leaves it straight.
  glyphs.Bend = dialog.TopOfArc()->isChecked() ? 1 : dialog.BottomOfArc()->isChecked() ? -1 : 0;
  glyphs.Group = true;
  const std::string path =
      MachiningTextPath(dialog.FontList()->currentText().toStdString(), dialog.FieldText(1));
  if (glyphs.Bend != 0) {
    // The circle is picked in the drawing window, which lays the text round it.
    pending_arc_text_ = path;
    // No text is loaded yet. The file path waits in pending_arc_text_ while the command state asks
    // for a circle, and PlaceTextRoundArc() finishes the job with the settings made above.
    session.Command.TextRoundArc = true;
    session.Command.PromptText = Text(kPickArc);
    session.Command.nCommand = CommandCode::kCentrePoint;
    session.Command.nSelect = 1;
    window_.Shell().ShowPrompt();
  } else {
    // Forgets a bent text whose circle was never picked, so a later pick cannot lay it out after
    // this straight one.
    pending_arc_text_.clear();
    // The options are refreshed before loading, so the reader works with the present ones.
    files_.RefreshOptions();
    files_.Reader().Reader().LoadDrawing(path);
    session.Command.TextRoundArc = false;
    if (QAction* autofit = window_.MenuAction("mnuWAutoFit"); autofit && autofit->isChecked()) {
      session.Zoom.ZoomFit();
    }
  }
  window_.Shell().UpdateMenusByCounts();
  window_.RedrawDrawing();
}

void DrawingWiring::ConnectEngine(CommandEngine& engine) {
  // Kept as a plain pointer; the engine must outlive its use here. Until this is set,
  // SelectPoint() prepares the pick by itself.
  engine_ = &engine;
  engine.Steps.ShowPointsOnLineDialog = [this](const std::string& count) {
    ShowPointsOnLine(count);
  };
  // The machining dialogs wait for the same pick: whichever window asked takes it.
  engine.Steps.DialogPoint = [this, earlier = engine.Steps.DialogPoint](double x, double y,
                                                                        double z) {
    // This window set is asked first, and the earlier handler only if the pick was not for it. The
    // earlier handler was captured when connecting, so one installed afterwards would replace this
    // whole chain.
    return DialogPicked(x, y, z) || (earlier && earlier(x, y, z));
  };
}

void DrawingWiring::ConnectTextRoundArc(ConstructionHooks& links) {
  links.PlaceTextRoundArc = [this](double x, double y, double z, double radius) {
    PlaceTextRoundArc(x, y, z, radius);
  };
}

void DrawingWiring::SelectPoint(int window) {
  CommandState& command = window_.Session().Command;
  if (engine_ != nullptr) {
    engine_->SelectPointForDialog();
    // Read after the request was made, so it is the number of this very request; DialogPicked()
    // compares it to see whether a newer one has come since.
    select_request_ = engine_->DialogPointRequests;
  } else {
    // Without an engine the same wait is set up by hand. MachiningSelectPending must be set,
    // because DialogPicked() refuses a point without it.
    command.PromptText = Text(kPickPoint);
    command.nSelect = 1;
    command.nCommand = CommandCode::kSelectPoint;
    command.MachiningSelectPending = true;
    window_.Shell().ShowPrompt();
  }
  select_for_ = window;
  if (QWidget* view = window_.DrawWindow()) view->setFocus();
}

// Returns false when the point was meant for someone else, so the caller can offer it on. If the
// line window asked with request 5 and another dialog then made request 6, the numbers differ: the
// line window's wait is dropped and the point is passed on.
bool DrawingWiring::DialogPicked(double x, double y, double z) {
  CommandState& command = window_.Session().Command;
  const int window = select_for_;
  // A cancel, or a later Select Point of another window, ended this wait.
  const bool latest = engine_ == nullptr || engine_->DialogPointRequests == select_request_;
  if (window == 0 || !command.MachiningSelectPending || !latest) {
    select_for_ = 0;
    return false;
  }
  // The wait is over before the window is shown again, so a new Select Point from that window
  // starts afresh.
  select_for_ = 0;
  command.MachiningSelectPending = false;
  command.nSelect = 0;
  command.nCommand = 0;
  command.PromptText.clear();
  window_.Shell().ShowPrompt();
  // The picked point becomes the current point.
  chains_.Pick.Pen = {x, y, z};
  // Both pens are set to the same point, as the chain context and the command state each hold one.
  command.Pick.Pen = {x, y, z};
  // Fields 4 and 5 are the ones MachiningTextOk() reads as the text's position. The line window
  // needs no such filling: its next line is made with the pen set above.
  if (window == kSelectForText && text_) {
    text_->Field(4)->setText(platform::ToQString(FormatValue(x, false, 1)));
    text_->Field(5)->setText(platform::ToQString(FormatValue(y, false, 1)));
  }
  // The window comes back once the drawing window's click has been handled.
  QTimer::singleShot(0, &window_, [this, window]() {
    // The window number was captured by value, since select_for_ is already back to 0 when this
    // runs.
    if (window == kSelectForLine) {
      LineValues().exec();
    } else if (text_) {
      text_->exec();
    }
  });
  return true;
}

void DrawingWiring::PlaceTextRoundArc(double centre_x, double centre_y, double /*centre_z*/,
                                      double radius) {
  // An empty path means that no bent text is waiting, so the pick changes nothing.
  if (pending_arc_text_.empty()) return;
  TessmarkSession& session = window_.Session();
  GlyphTextSettings& glyphs = files_.Reader().Reader().Glyphs;
  // Only the arc is added here; height, spacing and bend are still those MachiningTextOk() put
  // into the same settings.
  glyphs.ArcCentreX = centre_x;
  glyphs.ArcCentreY = centre_y;
  glyphs.ArcRadius = radius;
  files_.RefreshOptions();
  files_.Reader().Reader().LoadDrawing(pending_arc_text_);
  // Cleared once the text is loaded, so one OK places one text and a further pick does nothing.
  pending_arc_text_.clear();
  if (QAction* autofit = window_.MenuAction("mnuWAutoFit"); autofit && autofit->isChecked()) {
    session.Zoom.ZoomFit();
  }
  window_.Shell().UpdateMenusByCounts();
  window_.RedrawDrawing();
}

namespace {

// The flag is set directly because setChecked() does not emit clicked. The handlers hold it by
// reference, so it must live as long as the dialog. A template lets both pattern windows use it
// through their equally named options.
template <typename Dialog>
void ConnectMakeChain(Dialog& dialog, bool& make_chain) {
  make_chain = true;
  dialog.ChainOption()->setChecked(true);
  QObject::connect(dialog.ChainOption(), &QRadioButton::clicked,
                   [&make_chain]() { make_chain = true; });
  QObject::connect(dialog.PointsOption(), &QRadioButton::clicked,
                   [&make_chain]() { make_chain = false; });
}

}  // namespace

frmPCD& DrawingWiring::PitchCircleDialog() {
  if (!pcd_) {
    pcd_ = std::make_unique<frmPCD>([this](int n) { return Text(n); }, &window_);
    pcd_->OnOk = [this]() { PitchCircleOk(); };
    ConnectMakeChain(*pcd_, make_chain_);
  }
  return *pcd_;
}

frmPOL& DrawingWiring::PointsOnLineDialog() {
  if (!pol_) {
    pol_ = std::make_unique<frmPOL>([this](int n) { return Text(n); }, &window_);
    pol_->OnOk = [this]() { PointsOnLineOk(); };
    ConnectMakeChain(*pol_, make_chain_);
    QObject::connect(pol_->CancelButton(), &QPushButton::clicked,
                     [this]() { PointsOnLineCancel(); });
  }
  return *pol_;
}

void DrawingWiring::ShowPitchCircle() {
  PitchCircleDialog().exec();
}

void DrawingWiring::ShowPitchCircleAt(double x, double y, double z) {
  // The centre travels through the pen: PitchCircleOk() passes on only the chain context and the
  // typed values.
  chains_.Pick.Pen = {x, y, z};
  ShowPitchCircle();
}

void DrawingWiring::ShowPointsOnLine(const std::string& count) {
  frmPOL& dialog = PointsOnLineDialog();
  // The count offered replaces whatever was typed at the last showing.
  dialog.Field(1)->setText(platform::ToQString(count));
  dialog.exec();
}

void DrawingWiring::PitchCircleOk() {
  frmPCD& dialog = PitchCircleDialog();
  dialog.accept();
  PitchCircleValues values;
  values.Radius = Evaluate(dialog, 1);
  values.Count = Evaluate(dialog, 2);
  values.StartAngle = Evaluate(dialog, 3);
  values.Increment = Evaluate(dialog, 4);
  TessmarkSession& session = window_.Session();
  // The window is already closed here. On failure there is only a beep, with no new pick and no
  // redraw; on success the prompt asks for the next centre.
  if (!PlacePitchCirclePoints(chains_, values, make_chain_)) {
    Beep();
    return;
  }
  session.Command.PromptText = Text(kPickCentrePoint);
  session.Command.nSelect = 1;
  window_.Shell().ShowPrompt();
  if (QAction* autofit = window_.MenuAction("mnuWAutoFit"); autofit && autofit->isChecked()) {
    session.Zoom.ZoomFit();
  }
  window_.RedrawDrawing();
}

void DrawingWiring::PointsOnLineOk() {
  frmPOL& dialog = PointsOnLineDialog();
  dialog.accept();
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The rounded count is remembered
  // even if the points cannot be placed.
  const std::int64_t count = RoundHalfEven(Evaluate(dialog, 1));
  if (engine_ != nullptr) engine_->Remembered.PointsOnLineCount = static_cast<double>(count);
  TessmarkSession& session = window_.Session();
  if (!PlacePointsOnLine(chains_, count, make_chain_)) {
    Beep();
    return;
  }
  session.Command.PromptText = Text(kPickLine);
  // Both picks are cleared so that the next click counts as the first pick of a new line.
  session.Command.FirstPick = 0;
  session.Command.SecondPick = 0;
  session.Command.nSelect = 1;
  window_.Shell().ShowPrompt();
  window_.RedrawDrawing();
}

void DrawingWiring::PointsOnLineCancel() {
  window_.Shell().CancelCommand();
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
}

}  // namespace marvane::tessmark::ui
