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
#include "tessmark/geometry/chain_block_sink.h"
#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/drawing_writer.h"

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

class RecordingFileShell : public DrawingFileShell {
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
