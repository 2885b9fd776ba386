#pragma once
// A drawing database, views, chain files and a temp folder wired to the drawing file reader and
// writer, with a window side that records what it was asked to show.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/number_forms.h"
#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/drawing_writer.h"
#include "tessmark/geometry/chain_block_sink.h"

namespace marvane::tessmark::testing {

class RecordingMessages : public ShellMessages {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title, MessageIcon) override {
    boxes.push_back(title + ": " + text);
  }
  void Beep(int) override {}
  void ClearPrompt() override {}
  std::vector<std::string> boxes;
};

class RecordingFileShell : public DrawingFileHost {
 public:
  void ShowStatus(const std::string& text) override { status.push_back(text); }
  bool AskYesNo(const std::string& text, const std::string& title) override {
    questions.push_back(title + ": " + text);
    return answer;
  }
  bool AxisVisible() const override { return axis; }
  void SetAxisVisible(bool visible) override { axis = visible; }
  void SetCaption(const std::string& text) override { caption = text; }
  void DrawCurrent(CurrentElement&, std::int16_t colour) override { drawn.push_back(colour); }
  std::vector<std::string> status;
  std::vector<std::string> questions;
  std::vector<std::int16_t> drawn;
  std::string caption;
  bool answer = true;
  bool axis = false;
};

// A shell that presses Escape after a number of turns of the message loop and records the
// progress bar.
class AbortingShell : public RecordingFileShell {
 public:
  bool AbortRequested() const override { return yields >= abort_after_yields; }
  void YieldEvents() override { ++yields; }
  void ShowProgress(std::int32_t value, std::int32_t maximum) override {
    progress.push_back(value);
    progress_maximum = maximum;
  }
  int yields = 0;
  int abort_after_yields = 1 << 30;
  std::vector<std::int32_t> progress;
  std::int32_t progress_maximum = 0;
};

inline std::filesystem::path MakeTempFolder(const std::string& tag) {
  const auto base = std::filesystem::temp_directory_path() /
                    ("tessmark_files_" + tag + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One drawing with its own database, views and chain files.
struct DrawingSide {
  explicit DrawingSide(const std::filesystem::path& temp) : chains(temp / "temp"), ctx(db, view) {
    std::filesystem::create_directories(temp / "temp");
    db.InitialiseStore();
    db.Messages = &messages;
    db.Flags.DrawingChanged = false;
    ctx.shell = &shell;
    ctx.chains = &chains;
    ctx.registry = [this](std::string_view section, std::string_view key, std::string_view value) {
      registry.push_back(std::string(section) + "/" + std::string(key) + "=" + std::string(value));
    };
    ctx.options.AnnotateHeights = true;
    ctx.options.DataFolder = temp.string();
  }

  // Adds an element straight through the store's routine, as a command would.
  void Add(const CurrentElement& e) {
    db.Current = e;
    ASSERT_TRUE(db.NextElementIndex());
    ASSERT_TRUE(db.SaveElem(db.Store.Count));
  }

  DrawingDatabase db;
  ViewState view;
  RecordingMessages messages;
  RecordingFileShell shell;
  TempFolderChainSink chains;
  std::vector<std::string> registry;
  DrawingFileContext ctx;
  DrawingWriter writer{ctx};
  DrawingReader reader{ctx};
};

inline CurrentElement Element(std::int16_t type, std::array<double, 6> d, std::int16_t colour = 3,
                              std::int16_t layer = 0) {
  CurrentElement e;
  e.Type = type;
  for (std::size_t i = 0; i < 6; ++i) e.D[i + 1] = d[i];
  e.Colour = colour;
  e.Layer = layer;
  return e;
}

// A drawing of every element type with a header of its own: a view, a font, named and hidden
// layers.
inline void FillEveryType(DrawingSide& side) {
  side.Add(Element(ElementType::kPoint, {1.25, -2, 0, 0, 0, 0}, 3, 0));
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1.0 / 3.0, 1e-5, -4}, 5, 1));
  CurrentElement dotted = Element(ElementType::kLine, {0, 0, 0, 10, 10, 0}, 7, 2);
  dotted.Attribute = LineStyle::kDashDot;
  side.Add(dotted);
  side.Add(Element(ElementType::kArc, {10, 5, 0, 5, 30, 390}, 12, 3));
  side.Add(Element(ElementType::kArc, {-1e6, 2.5, 1, 0.001, 0, 90}, 0, 9));
  CurrentElement hand = Element(ElementType::kPathLine, {0, 0, -1, 10, 0, .5}, 21, 4);
  side.Add(hand);  // its group number is written but never read back
  side.Add(Element(ElementType::kDimension, {0, 0, 0, 10, 0, 5}, 1002, 5));
  side.Add(Element(ElementType::kAngleDimension, {1, 1, 0, 10, 3, 0}, 2, 5));
  CurrentElement hatch = Element(ElementType::kHatchLine, {0, 0, 0, 10, 10, 0}, 5, 6);
  hatch.Group = 2;
  side.Add(hatch);
  CurrentElement text = Element(ElementType::kText, {1, 2, 5, 0, 0, 45}, 4, 7);
  text.Text = "Part 7; A,B";
  side.Add(text);
  CurrentElement spline = Element(ElementType::kSplinePoint, {3, 4, 0, 0, 0, 0}, 6, 8);
  spline.Text = "BSPLIN";
  spline.SplineParam = 3;
  spline.Group = -4;
  side.Add(spline);
  CurrentElement taper = Element(ElementType::kLine, {0, 0, 0, 5, 0, 0}, 23, 0);
  taper.Attribute = 2.5;  // the taper number
  side.Add(taper);

  side.view.Extents.MinX = -1000000;
  side.view.Extents.MaxX = 15;
  side.view.Extents.MinY = -2;
  side.view.Extents.MaxY = 10;
  side.view.ViewOriginX[kMainView] = 412.5;
  side.view.ViewOriginY[kMainView] = 280;
  side.view.ViewScale[kMainView] = 0.0123f;
  side.view.ViewAngle1 = 315 * 3.14159265358979 / 180;
  side.view.ViewAngle2 = 60 * 3.14159265358979 / 180;
  side.db.Layers.SelectLayer(4);
  side.db.Layers.SetVisible(2, false);
  side.db.Layers.SetLayerName(3, "Holes and slots");
  side.db.Layers.SetLayerColour(3, 12);
  side.db.Style.FontName = "Courier New";
  side.db.Style.TextHeight = 3.5;
  side.db.Style.DecimalPlaces = 2;
  side.shell.axis = true;
}

// One line per element of the drawing: type, layer, group, colour, the six values, the text. What
// the file does not carry is left out: a point's last three values (the reader fills them with
// the record's closing fields) and a spline control point's colour (it takes the current colour).
inline std::string DumpElements(DrawingDatabase& db) {
  std::string out;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    const ElementRecord& r = db.Store[i];
    const std::int16_t type = db.Store.TypeAt(i);
    out += std::to_string(type) + " L" + std::to_string(db.Store.LayerAt(i)) + " G" +
           std::to_string(r.Group);
    if (type != ElementType::kSplinePoint) out += " C" + std::to_string(r.Colour);
    const int values = type == ElementType::kPoint ? 3 : 6;
    for (int k = 1; k <= values; ++k) {
      out += " " + platform::GeneralForm(r.D[static_cast<std::size_t>(k)]);
    }
    out += " [" + r.Attribute.AsText() + "]\n";
  }
  return out;
}

}  // namespace marvane::tessmark::testing
