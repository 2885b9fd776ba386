#include "tessmark/ui/toolpath/backplot_wiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/toolpath/tool_picture_frames.h"

namespace marvane::tessmark::ui {

namespace {

bool IniOn(const TessmarkSession& session, std::string_view section, std::string_view key) {
  const std::string value = session.ReadIni(section, key);
  return !value.empty() && value != "0" && value != "False" && value != "false";
}

double IniNumber(const TessmarkSession& session, std::string_view section, std::string_view key,
                 double fallback) {
  const std::string value = session.ReadIni(section, key);
  if (value.empty()) return fallback;
  try {
    return std::stod(value);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// The plot's progress on the main window's bar, in hundredths: the bar changes a hundred times
// however many records the file holds.
class BackplotProgressSteps {
 public:
  explicit BackplotProgressSteps(frmMain& window) : window_(window) {}
  void Show(std::uint64_t value, std::uint64_t maximum) {
    if (maximum == 0) return;
    const int step = static_cast<int>(std::min<std::uint64_t>(value, maximum) * 100 / maximum);
    if (step == shown_) return;
    shown_ = step;
    window_.ShowProgress(step, 100);
  }
  void Hide() {
    shown_ = -1;
    window_.HideProgress();
  }

 private:
  frmMain& window_;
  int shown_ = -1;
};

// The plot's window side: draws into the main view, turns the message loop, and maps the abort
// flag and a vanished window to the stop request.
class BackplotWiring::WindowHost : public BackplotHost {
 public:
  explicit WindowHost(BackplotWiring& owner) : owner_(owner), progress_(owner.window_) {}

  void Progress(std::uint64_t value, std::uint64_t maximum) override {
    if (owner_.alive_) progress_.Show(value, maximum);
  }
  void EndProgress() override {
    if (owner_.alive_) progress_.Hide();
  }

  void Draw(const PlotElement& element) override {
    if (!owner_.alive_) return;
    owner_.drawing_.Draw(element);
    if (element.Kind == PlotElement::Shape::kElement) PlaceTool(element);
    if (!owner_.window_.Session().Backplot.PlotToEnd) Show();
  }
  void ShowTool(const ToolShown& tool) override {
    // The main window's tool panels show the tool as plain numbers.
    const std::pair<const char*, double> panels[] = {{"pnlToolNumber", tool.ToolNumber},
                                                     {"pnlDiameter", tool.Diameter},
                                                     {"pnlFeedrate", tool.Feed},
                                                     {"pnlSpindle", tool.Spindle}};
    for (const auto& [name, value] : panels) {
      if (auto* label = qobject_cast<QLabel*>(owner_.window_.Control(name)))
        label->setText(QString::fromStdString(platform::GeneralForm(value)));
    }
    ToolPictureOverlay* pictures = owner_.pictures_;
    if (pictures == nullptr || !owner_.pictures_on_) return;
    TessmarkSession& s = owner_.window_.Session();
    if (!s.Backplot.BackplotActive) return;
    const double view_scale = s.View.ViewScale[static_cast<std::size_t>(s.View.CurrentView)];
    const double scale = ToolPictureScale(view_scale);
    if (scale > 25.4) return;
    const bool plan = !s.View.Rotated();
    pictures->SetPicture(tool.Picture, tool.Diameter, scale, owner_.aspect_,
                         plan ? tool.SignedTool : std::abs(tool.SignedTool));
    PlaceAt(tool.HomeX, tool.HomeY, tool.HomeZ);
  }
  void Yield(bool quick) override {
    // A quick turn comes at most every so often so that a long plot to the end keeps its pace.
    // A re-plot after a view command keeps its turns further apart still.
    const BackplotState& st = owner_.window_.Session().Backplot;
    const qint64 gap = st.ToolpathShown && !st.BackplotActive ? 1200 : 50;
    if (quick && since_.isValid() && since_.elapsed() < gap) return;
    since_.restart();
    Show();
    Turn();
  }
  void WaitSeconds(double seconds) override {
    QElapsedTimer timer;
    timer.start();
    Show();
    while (timer.elapsed() < seconds * 1000.0 && !Stopping()) Turn(20);
  }
  void WaitForStep(BackplotState& state) override {
    Show();
    while (state.BackplotKey == 0 && state.Interactive && !state.NextOperationMode &&
           !state.PlotToEnd) {
      Turn(50);
      if (Stopping()) break;
    }
  }
  void ShowReadOut(const AnalysisLines& lines) override {
    if (owner_.ShowReadOut) {
      owner_.ShowReadOut(lines);
      return;
    }
    Prompt(lines.Line1 + lines.Line2);
  }
  void Prompt(const std::string& text) override {
    if (!owner_.alive_) return;
    TessmarkSession& s = owner_.window_.Session();
    s.Command.PromptText = text;
    owner_.window_.Shell().ShowPrompt();
  }
  void ErrorBeep() override { QApplication::beep(); }
  bool OperationExcluded(int operation) const override {
    return owner_.OperationExcluded && owner_.OperationExcluded(operation);
  }
  void RedrawAll() override {
    if (owner_.alive_) owner_.window_.RedrawDrawing();
  }
  void ShowSummary(const AnalysisLines& lines, bool invisible) override {
    owner_.last_summary_ = lines.Line1 + lines.Line2 + lines.Line3;
    Prompt(std::string(kBackplotCompleteText));
    if (owner_.ShowReadOut) owner_.ShowReadOut(lines);
    if (invisible && owner_.alive_) {
      QMessageBox::information(&owner_.window_, "Information",
                               QString::fromStdString(std::string(kPathsInvisibleText)));
    }
  }
  void WriteToolFileUsed(const std::string& path) override {
    if (!owner_.alive_) return;
    TessmarkSession& s = owner_.window_.Session();
    if (s.Ini) s.Ini->Write("PostProcessor", "ToolFileUsed", path);
  }

 private:
  bool Stopping() {
    BackplotState& st = owner_.window_.Session().Backplot;
    if (!owner_.alive_) {
      st.BackplotKey = 27;
      return true;
    }
    GuardFlags& guards = owner_.window_.Session().Render.Context.guards;
    if (guards.AbortFlag) {
      guards.AbortFlag = false;
      st.BackplotKey = 27;
    }
    return st.BackplotKey == 27 || st.BackplotKey == 2;
  }
  void Turn(int wait_ms = 0) {
    if (wait_ms > 0)
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, wait_ms);
    else
      QApplication::processEvents();
    Stopping();
  }
  void Show() {
    if (!owner_.alive_) return;
    if (DrawingSurface* surface = owner_.window_.Session().Render.Context.Surface())
      surface->Refresh();
  }
  void PlaceTool(const PlotElement& e) {
    if (e.Type == 2 || e.Type == 4) {
      const double a = e.D[5] * 3.14159265358979 / 180.0;
      const double r = std::abs(e.D[4]);
      PlaceAt(e.D[1] + r * std::cos(a), e.D[2] + r * std::sin(a), e.Type == 2 ? e.D[3] : 0.0);
    } else {
      PlaceAt(e.D[4], e.D[5], e.Type == 3 ? e.D[3] : e.D[6]);
    }
  }
  void PlaceAt(double x, double y, double z) {
    ToolPictureOverlay* pictures = owner_.pictures_;
    if (pictures == nullptr || !pictures->isVisible()) return;
    const ScreenPoint p = owner_.window_.Session().View.Project(x, y, z);
    pictures->MoveTo(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  BackplotWiring& owner_;
  QElapsedTimer since_;
  BackplotProgressSteps progress_;
};

// Import mode: the moves become elements of the drawing. A move the drawing cannot hold (one on
// the spot, one beyond the coordinate limit, an arc of no radius or beyond the largest radius, any
// move once the store is full, one the plot refused for a coordinate without a finite number) is
// counted rather than reported one by one: a file from elsewhere
// may hold thousands of them, each of which would otherwise ask the user for an OK.
class BackplotWiring::ImportHost : public BackplotHost {
 public:
  explicit ImportHost(BackplotWiring& owner)
      : owner_(owner),
        progress_(owner.window_),
        kept_silent_(Db().Flags.ZeroLengthSilent),
        kept_zero_count_(Db().Flags.ZeroLengthCount) {
    Db().Flags.ZeroLengthSilent = 3;
    Db().Flags.ZeroLengthCount = 0;
  }
  ~ImportHost() override {
    Db().Flags.ZeroLengthSilent = kept_silent_;
    Db().Flags.ZeroLengthCount = kept_zero_count_;
  }
  ImportHost(const ImportHost&) = delete;
  ImportHost& operator=(const ImportHost&) = delete;

  void AddLine(double x1, double y1, double z1, double x2, double y2, double z2,
               int colour) override {
    LayerTable& layers = Db().Layers;
    const std::int16_t kept = layers.CurrentColour;
    if (colour != 0) layers.CurrentColour = static_cast<std::int16_t>(colour);
    Add([&]() { Db().AddLine(x1, y1, z1, x2, y2, z2); });
    layers.CurrentColour = kept;
  }
  void AddArc(double cx, double cy, double z, double radius, double start, double end) override {
    if (radius == 0 || !(std::fabs(radius) <= Db().Options.MaximumRad)) {
      ++refused_;
      return;
    }
    // An arc keeps the depth of its move, as a line does: the store keeps an arc's Z only for a
    // reader, which brings its own colour and layer, here the tool's.
    DrawingDatabase& db = Db();
    db.Current.Colour = db.Layers.CurrentColour;
    db.Current.Layer = db.Layers.CurrentLayer;
    db.Current.Attribute = 0.0;
    const bool kept = db.Flags.ImportInProgress;
    db.Flags.ImportInProgress = true;
    Add([&]() { db.AddArc(cx, cy, z, radius, start, end); });
    db.Flags.ImportInProgress = kept;
  }
  void AddPoint(double x, double y, double z) override {
    Add([&]() { Db().AddPoint(x, y, z); });
  }
  bool EndImportAtArc() override {
    return QMessageBox::question(&owner_.window_, "Display Error",
                                 QString::fromStdString(std::string(kArcNotInPlaneText)),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  void ShowTool(const ToolShown& tool) override {
    LayerTable& layers = Db().Layers;
    layers.CurrentLayer = static_cast<std::int16_t>(tool.ToolNumber % 10);
    // The drawing reader translates no old colours, so each entry of its table is its own number.
    layers.CurrentColour =
        static_cast<std::int16_t>(ImportToolColour(tool.ToolNumber, {}, layers.DefaultColour));
  }
  void Prompt(const std::string& text) override {
    if (text.empty()) return;
    TessmarkSession& s = owner_.window_.Session();
    s.Command.PromptText = text;
    owner_.window_.Shell().ShowPrompt();
  }
  void ErrorBeep() override { QApplication::beep(); }
  void Progress(std::uint64_t value, std::uint64_t maximum) override {
    progress_.Show(value, maximum);
  }
  void EndProgress() override { progress_.Hide(); }
  // A turn of the message loop at the pace of a drawing file's read; Escape in it stops the
  // import, and what was read so far stays.
  void Yield(bool quick) override {
    (void)quick;
    if (!Session().Yielder.YieldEvents() || !owner_.alive_) return;
    TessmarkSession& s = Session();
    GuardFlags& guards = s.Render.Context.guards;
    if (guards.AbortFlag) {
      guards.AbortFlag = false;
      s.Backplot.BackplotKey = 27;
    }
  }

  // Moves the plot refused before they reached the drawing.
  void CountRefused(int moves) { refused_ += moves; }

  // What the import passed over, for the prompt line; empty when it took every move.
  std::string PassedOverText() const {
    std::string text;
    if (const std::int32_t zero = Db().Flags.ZeroLengthCount; zero > 0)
      text = std::to_string(zero) + Db().Text(StoreTextNumbers::kZeroLengthLinesIgnored);
    if (refused_ > 0) {
      if (!text.empty()) text += "; ";
      text += std::to_string(refused_) + (refused_ == 1 ? " move" : " moves") +
              " beyond what the drawing holds passed over";
    }
    return text;
  }

 private:
  TessmarkSession& Session() const { return owner_.window_.Session(); }
  DrawingDatabase& Db() const { return Session().Db; }
  // Runs one add; a move the store did not take and did not count as zero-length is refused.
  // Once the store is full nothing more is tried, so that its message comes once.
  template <typename AddOne>
  void Add(AddOne add_one) {
    DrawingDatabase& db = Db();
    if (full_) {
      ++refused_;
      return;
    }
    const std::int32_t count = db.Store.Count;
    const std::int32_t zero = db.Flags.ZeroLengthCount;
    add_one();
    if (db.Store.Count != count || db.Flags.ZeroLengthCount != zero) return;
    ++refused_;
    full_ = count >= ElementStore::kMaximumIndex;
  }

  BackplotWiring& owner_;
  BackplotProgressSteps progress_;
  std::int16_t kept_silent_;
  std::int32_t kept_zero_count_;
  int refused_ = 0;
  bool full_ = false;
};

void BackplotWiring::ToolpathLoader::ImportDrawing(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto ends = [&](std::string_view e) { return lower.ends_with(e); };
  if (ends(".pst") || ends(".cnk") || ends(".lnk")) {
    owner_.Import(path);
    return;
  }
  owner_.previous_loader_->ImportDrawing(path);
}

PlotEnd BackplotWiring::Import(std::string path) {
  if (plotter_.Running() || importing_) return PlotEnd::kBusy;
  TessmarkSession& s = window_.Session();
  BackplotState& st = s.Backplot;
  ReadSettings();
  ImportHost host(*this);
  Backplotter importer(st, host);
  importer.Settings = plotter_.Settings;
  const std::int16_t layer = s.Db.Layers.CurrentLayer;
  const std::int16_t colour = s.Db.Layers.CurrentColour;
  s.Db.Layers.CurrentColour = s.Db.Layers.DefaultColour;
  const bool shown = st.ToolpathShown;
  st.ImportMode = true;
  st.ToolpathShown = false;
  importing_ = true;
  const PlotEnd end = importer.PlotToolPath(path);
  importing_ = false;
  if (!alive_) return end;
  host.CountRefused(importer.Statistics().RefusedMoves);
  // What was passed over is the last word, before any warning the plot left, in place of the
  // file's name.
  if (std::string passed = host.PassedOverText(); !passed.empty()) {
    const std::string& last = s.Command.PromptText;
    if (!last.empty() && last != LoadedFileText(path)) passed += "; " + last;
    host.Prompt(passed);
  }
  st.ImportMode = false;
  st.ToolpathShown = shown;
  s.Db.Layers.CurrentLayer = layer;
  s.Db.Layers.CurrentColour = colour;
  window_.RedrawDrawing();
  window_.Shell().UpdateMenusByCounts();
  return end;
}

BackplotWiring::BackplotWiring(frmMain& window)
    : window_(window),
      alive_(&window),
      drawing_(window.Session().Render),
      host_(std::make_unique<WindowHost>(*this)),
      plotter_(window.Session().Backplot, *host_) {
  // The drawing window's stepping keys (space, "+", "-", "A", "S" and their translated letters).
  window_.Dispatch().Register("DrawWindow.BackplotKey", [this]() {
    if (plotter_.Running()) Key(window_.Session().Backplot.KeyRequest);
  });
  ZoomHooks& links = window_.Session().Zoom.Hooks;
  links.ReplotToolpath = [this]() {
    if (!fitting_) Replot();
  };
  links.ToolpathBounds = [this](std::array<double, 3>& max, std::array<double, 3>& min) {
    const auto& e = window_.Session().Backplot.ToolpathExtents;
    max = {e[0], e[1], e[2]};
    min = {e[3], e[4], e[5]};
  };
  links.BackplotPaused = [this]() { return window_.Session().Backplot.PausedAtOperation; };
  window_.installEventFilter(this);
  if (QWidget* draw = window_.DrawWindow()) {
    draw->installEventFilter(this);
    pictures_ = new ToolPictureOverlay(draw);
  }
  previous_loader_ = &window_.Loader();
  window_.SetLoader(&loader_);
}

BackplotWiring::~BackplotWiring() {
  if (!alive_) return;
  if (&window_.Loader() == &loader_) window_.SetLoader(previous_loader_);
  ZoomHooks& links = window_.Session().Zoom.Hooks;
  links.ReplotToolpath = nullptr;
  links.ToolpathBounds = nullptr;
  links.BackplotPaused = nullptr;
}

void BackplotWiring::ReadSettings() {
  TessmarkSession& s = window_.Session();
  BackplotSettings& b = plotter_.Settings;
  b.NoAddPath = IniOn(s, "Options", "NoAddPath");
  b.HomeMoveOff = IniOn(s, "RidaRevoDuzo", "HomeMoveOff");
  b.RoundValues = IniOn(s, "RidaRevoDuzo", "BackplotWithDecimalPlaces");
  b.DimPlaces = static_cast<int>(IniNumber(s, "Options", "DimPlaces", 3));
  b.NotPostOut = IniOn(s, "Options", "NotPostOut");
  b.SelectTools = s.Settings.SelectTools;
  b.MakeRapidsLine = static_cast<int>(IniNumber(s, "Options", "MakeRapidsLine", 0));
  b.AllowTools = s.Settings.AllowTools;
  b.AutoAnalyse = s.Settings.AutoAnalyse;
  b.ExpandPecking = static_cast<int>(IniNumber(s, "RidaRevoDuzo", "ExpandPecking", 1));
  b.BackPlotDelay = s.Settings.BackPlotDelay;
  const ViewState& v = s.View;
  plotter_.ViewRotated = v.Rotated();
  plotter_.PlanView = !v.Rotated();
  constexpr double kDegree = 3.14159265358979 / 180.0;
  const bool isometric =
      std::abs(v.ViewAngle1 - 315 * kDegree) < 1e-6 && std::abs(v.ViewAngle2 - 60 * kDegree) < 1e-6;
  pictures_on_ = b.AllowTools && (!v.Rotated() || isometric);
  aspect_ = IniNumber(s, "Options", "Aspect", 1.0);
  if (!(aspect_ > 0)) aspect_ = 1.0;
}

void BackplotWiring::CloseShown() {
  BackplotState& st = window_.Session().Backplot;
  st.ToolpathShown = false;
  st.ToolpathExtents = BackplotState{}.ToolpathExtents;
}

PlotEnd BackplotWiring::Plot(std::string path) {
  if (plotter_.Running()) return PlotEnd::kBusy;
  TessmarkSession& s = window_.Session();
  BackplotState& st = s.Backplot;
  ReadSettings();
  CloseShown();
  // The toolpath's extents first, from a quiet pass, so that the view fits drawing and toolpath.
  {
    BackplotState quiet;
    quiet.ToolpathShown = true;
    BackplotHost nothing;
    Backplotter measure(quiet, nothing);
    measure.Settings = plotter_.Settings;
    std::string probe = path;
    if (measure.PlotToolPath(probe) == PlotEnd::kNotFound) {
      host_->Prompt(FileNotFoundText(probe));
      return PlotEnd::kNotFound;
    }
    st.ToolpathExtents = quiet.ToolpathExtents;
    st.ToolpathShown = true;
    // The Backplot button holds the busy flag for the whole backplot, which keeps the view
    // commands out; the fit before the plot is part of the backplot itself.
    bool& busy = s.Render.Context.guards.BusyFlag;
    const bool kept_busy = busy;
    busy = false;
    fitting_ = true;
    s.Zoom.ZoomFit();
    fitting_ = false;
    busy = kept_busy;
    CloseShown();
  }
  st.WidthDisplay = true;
  st.BackplotActive = true;
  st.ReplotInProgress = false;
  // Traced moves advance two picture scales a piece.
  st.ToolStepScale =
      ToolPictureScale(s.View.ViewScale[static_cast<std::size_t>(s.View.CurrentView)]);
  s.Render.Context.guards.AbortFlag = false;
  const PlotEnd end = plotter_.PlotToolPath(path);
  if (!alive_) return end;
  if (pictures_) pictures_->hide();
  st.BackplotActive = false;
  st.BackplotWaiting = false;
  if (end == PlotEnd::kCompleted) shown_file_ = path;
  if (DrawingSurface* surface = s.Render.Context.Surface()) surface->Refresh();
  return end;
}

PlotEnd BackplotWiring::PlotRecords(std::string path) {
  if (plotter_.Running() || importing_) return PlotEnd::kBusy;
  TessmarkSession& s = window_.Session();
  BackplotState& st = s.Backplot;
  ReadSettings();
  // The record file is written anew for every operation, possibly within one time stamp.
  plotter_.DropParsed();
  st.ToolpathExtents = BackplotState{}.ToolpathExtents;
  // A shown toolpath is plotted to its end without pauses or read-outs.
  st.ToolpathShown = true;
  st.RecordsReady = 1;
  s.Render.Context.guards.AbortFlag = false;
  const PlotEnd end = plotter_.PlotToolPath(path);
  if (!alive_) return end;
  st.RecordsReady = 0;
  // Only a plot that ran to its end stays on show for the view commands to draw again.
  if (end == PlotEnd::kCompleted) {
    shown_file_ = path;
  } else {
    st.ToolpathShown = false;
  }
  if (DrawingSurface* surface = s.Render.Context.Surface()) surface->Refresh();
  return end;
}

void BackplotWiring::Replot() {
  if (plotter_.Running() || shown_file_.empty()) return;
  if (!window_.Session().Backplot.ToolpathShown) return;
  std::string path = shown_file_;
  plotter_.PlotToolPath(path);
  if (DrawingSurface* surface = window_.Session().Render.Context.Surface()) surface->Refresh();
}

void BackplotWiring::Key(int request) {
  window_.Session().Backplot.BackplotKey = request;
}

bool BackplotWiring::eventFilter(QObject* watched, QEvent* event) {
  BackplotState& st = window_.Session().Backplot;
  if (watched == &window_ && event->type() == QEvent::Close && plotter_.Running()) {
    Key(27);
    return false;
  }
  if (!plotter_.Running() || watched == &window_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Key(27);
    return false;  // the window's own cancel runs as well
  }
  if (event->type() == QEvent::MouseButtonPress && st.BackplotWaiting) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      st.StepLatch = 1;
      Key(1);
      return true;
    }
    if (mouse->button() == Qt::RightButton) {
      st.StepLatch = 2;
      Key(2);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
