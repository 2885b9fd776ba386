// The chain context names a constructor parameter "slots", which Qt's headers define away: the
// drawing file wiring (which brings it in) goes before any Qt header.
#include "tessmark/ui/files/drawing_file_wiring.h"
// Qt headers may follow.
#include "tessmark/ui/files/exchange_wiring.h"

#include <QAction>

#include "platform/windows_paths.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/shell/startup_settings.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

// An option of section "Options": its truth value, or the default when missing or unreadable.
bool Option(const TessmarkSession& session, std::string_view key, bool fallback) {
  return SettingConversions::Boolean(session.ReadIni("Options", key)).value_or(fallback);
}

double PositiveNumber(const TessmarkSession& session, std::string_view key, double fallback) {
  const auto value = ParseReal(session.ReadIni("Options", key));
  return value && *value > 0 ? *value : fallback;
}

// Dimension texts measured in the window's dimension font, as the dimensions are drawn.
class WindowTextMetrics : public DxfTextMetrics {
 public:
  explicit WindowTextMetrics(TextRenderer& text) : text_(text) {}
  double Width(const std::string& text, double text_height) const override {
    text_.MakeDimensionFont();
    const TextSize size = text_.MeasureInFont(text_.ScreenFont(), text);
    return size.width > 0 ? size.width : DxfTextMetrics::Width(text, text_height);
  }
  double CapitalHeight(double text_height) const override {
    text_.MakeDimensionFont();
    const TextSize size = text_.MeasureInFont(text_.ScreenFont(), "R");
    return size.height > 0 ? size.height : DxfTextMetrics::CapitalHeight(text_height);
  }

 private:
  TextRenderer& text_;
};

}  // namespace

ExchangeWiring::ExchangeWiring(frmMain& window, DrawingFileWiring& files)
    : window_(window), files_(files) {
  files_.Reader().ImportOther = [this](const std::string& path) { Import(path); };
}

ExchangeWiring::~ExchangeWiring() {
  files_.Reader().ImportOther = nullptr;
}

DxfImportOptions ExchangeWiring::DxfOptions() const {
  const TessmarkSession& session = window_.Session();
  DxfImportOptions options;
  options.Intelligent = session.Settings.DxfPolyline;
  options.Texts = session.Settings.DxfText;
  options.Flat = session.Settings.FlatDxf;
  options.ScaleDimensions = session.Settings.ScaleDimensions;
  options.MaximumRad = session.Settings.MaximumRad;
  options.DimModifier = PositiveNumber(session, "DXFDimModifier", 0.75);
  options.IgnoreSplines = Option(session, "IgnoreDXFSplines", false);
  options.CreateSplines = Option(session, "CreateSplines", false);
  return options;
}

void ExchangeWiring::Import(const std::string& path) {
  ImportAs(path, platform::EndsWithIgnoringCase(path, ".dxf"));
}

void ExchangeWiring::ImportAs(const std::string& path, bool dxf) {
  TessmarkSession& session = window_.Session();
  files_.RefreshOptions();
  DrawingFileContext& ctx = files_.Context();
  ctx.Shell().ClearAbort();
  std::string name = path;
  if (dxf) {
    DxfImporter importer(ctx);
    importer.Options = DxfOptions();
    last_ = importer.ReadDXF(name);
  } else {
    IgesImporter importer(ctx);
    importer.Flat = session.Settings.FlatDxf;
    importer.MaximumRad = session.Settings.MaximumRad;
    importer.UseTransforms = Option(session, "IGSTransform", true);
    last_ = importer.ReadIGES(name);
  }
  // A file that could not be read leaves the drawing, and its name, as they were.
  if (!last_.Failed()) {
    session.Db.Flags.CurrentDrawingName = name;
    window_.setWindowTitle(QString::fromStdString(session.Caption(name)));
  }
  window_.Dispatch().Dispatch("mnuWZoomFit");
  window_.Shell().UpdateMenusByCounts();
}

void ExchangeWiring::ExportDxf(const std::string& path) {
  files_.RefreshOptions();
  TessmarkSession& session = window_.Session();
  DxfExporter exporter(files_.Context());
  const WindowTextMetrics metrics(window_.Session().Render.Text);
  exporter.Metrics = &metrics;
  exporter.Options.SuppressHeader = Option(session, "SuppressHeader", false);
  exporter.Options.AutoBreakCircle = Option(session, "DXFAutoBreakCircle", false);
  exporter.Options.DimModifier = PositiveNumber(session, "DXFDimModifier", 0.75);
  exporter.WriteDXF(path);
}

}  // namespace marvane::tessmark::ui
