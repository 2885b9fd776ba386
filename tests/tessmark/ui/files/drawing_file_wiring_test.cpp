#include "tessmark/ui/files/drawing_file_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/thumbnail_names.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;

using testing::AnsweringDialogs;
using testing::ReadWhole;
using testing::WriteWhole;

// The element records of the drawing: type, layer, colour and values, in store order.
struct ElementDump {
  std::int16_t TypeLayer;
  std::int16_t Colour;
  std::array<double, 7> D;
  bool operator==(const ElementDump&) const = default;
};

std::vector<ElementDump> Elements(const DrawingDatabase& db) {
  std::vector<ElementDump> elements;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db.Store.Count; ++index) {
    const ElementRecord& record = db.Store[index];
    std::array<double, 7> values = record.D;
    // A point has three values; the rest of its record holds nothing.
    if (db.Store.TypeAt(index) == ElementType::kPoint) values[4] = values[5] = values[6] = 0;
    elements.push_back({record.TypeLayer, record.Colour, values});
  }
  return elements;
}

// The pixels where two pictures of the same size differ.
int DifferingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

// One run of the whole program on the test's data folder, with the command line given.
struct ProgramRun {
  ProgramRun(const testing::DataFolder& folder, const std::string& command_line)
      : run(folder, command_line), window(run.Window()), files(run.program.DrawingFiles()) {}

  testing::RunningProgram run;
  frmMain& window;
  DrawingFileWiring& files;
};

class DrawingFileWiringTest : public ::testing::Test {
 protected:
  DrawingFileWiringTest()
      : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        root(folder.root),
        drawing(folder.Geometry() / "BRACKET.Geo") {}

  // What the first run saved and showed.
  struct Saved {
    std::vector<ElementDump> Elements;
    QImage Shown;
    float Scale = 0;
    double OriginX = 0, OriginY = 0;
  };

  // Draws a bracket in a first run, fits it to the window and saves it under its name.
  Saved SaveBracket() {
    ProgramRun first(folder, "");
    TessmarkSession& session = first.window.Session();
    DrawingDatabase& db = session.Db;
    db.AddLine(0, 0, 0, 120, 0, 0);
    db.AddLine(120, 0, 0, 120, 40, 0);
    db.AddArc(60, 20, 0, 15, 0, 360);
    db.AddPoint(100, 30, 0);
    first.window.Dispatch().Dispatch("mnuWZoomFit");
    first.files.RefreshOptions();
    first.files.Writer().SaveDrawing(drawing.string());
    EXPECT_FALSE(db.Flags.DrawingChanged);
    first.window.RedrawDrawing();
    return {Elements(db), first.window.DrawWindow()->grab().toImage(),
            session.View.ViewScale[kMainView], session.View.ViewOriginX[kMainView],
            session.View.ViewOriginY[kMainView]};
  }

  testing::DataFolder folder;
  fs::path root;
  fs::path drawing;
};

TEST_F(DrawingFileWiringTest, ACommandLineDrawingIsShownAsSavedAndSavedBackUnchanged) {
  const Saved saved = SaveBracket();
  ASSERT_TRUE(fs::exists(drawing));
  const std::string first_bytes = ReadWhole(drawing);

  ProgramRun second(folder, drawing.string());
  TessmarkSession& session = second.window.Session();
  ASSERT_TRUE(second.run.opened);
  EXPECT_EQ(second.window.windowTitle().toStdString(),
            session.Caption(FileTitle(drawing.string())));
  EXPECT_EQ(Elements(session.Db), saved.Elements);
  EXPECT_FALSE(session.Db.Flags.DrawingChanged);
  // The drawing keeps the view it was saved with: the window shows what the first run showed.
  DrawingFileWiring& files = second.files;
  EXPECT_EQ(files.Writer().FormatDrawing(), first_bytes);
  second.window.RedrawDrawing();
  const QImage shown = second.window.DrawWindow()->grab().toImage();
  ASSERT_EQ(shown.size(), saved.Shown.size());
  const int differing = DifferingPixels(shown, saved.Shown);
  // The file keeps the scale to six places, which may move a few arc pixels by one.
  EXPECT_LE(differing, 16);
  if (const char* snapshots = std::getenv("MARVANE_SNAPSHOT_FOLDER"); snapshots != nullptr) {
    saved.Shown.save(QString::fromLocal8Bit(snapshots) + "/tessmark_saved.png");
    shown.save(QString::fromLocal8Bit(snapshots) + "/tessmark_reopened.png");
  }

  // File > Save writes the named drawing over its file without a question, and its thumbnail.
  session.Db.AddLine(0, 40, 0, 120, 40, 0);
  session.Db.Flags.DrawingChanged = true;
  const std::string expected = files.Writer().FormatDrawing();
  ASSERT_TRUE(second.window.Dispatch().Dispatch("mnuFSave"));
  EXPECT_EQ(ReadWhole(drawing), expected);
  EXPECT_FALSE(session.Db.Flags.DrawingChanged);
  const fs::path thumbnail =
      ThumbnailPathForSave(drawing.string(), session.Paths.geometry_folder).Path;
  ASSERT_TRUE(fs::exists(thumbnail)) << thumbnail;
  EXPECT_EQ(ReadWhole(thumbnail).substr(0, 2), "BM");
  EXPECT_TRUE(second.run.dialogs.asked.empty());
}

// Another program wrote the bracket's circle as running from 0 to 900000000 degrees: the drawing
// opens and shows the same circle, without walking two and a half million turns of it.
TEST_F(DrawingFileWiringTest, ACircleWrittenAsManyTurnsOpensAndShowsTheCircle) {
  const Saved saved = SaveBracket();
  std::string text = ReadWhole(drawing);
  const std::size_t arc = text.find("ARC");
  ASSERT_NE(arc, std::string::npos);
  const std::size_t end_angle = text.find(",  360,", arc);
  ASSERT_NE(end_angle, std::string::npos) << text.substr(arc, 80);
  text.replace(end_angle, 7, ",  900000000,");
  WriteWhole(drawing, text);

  ProgramRun run(folder, drawing.string());
  ASSERT_TRUE(run.run.opened);
  run.window.RedrawDrawing();
  const QImage shown = run.window.DrawWindow()->grab().toImage();
  ASSERT_EQ(shown.size(), saved.Shown.size());
  const int differing = DifferingPixels(shown, saved.Shown);
  EXPECT_LE(differing, 16);
}

TEST_F(DrawingFileWiringTest, ADrawingWithoutItsViewIsFittedToTheWindow) {
  const Saved saved = SaveBracket();
  // Another program's drawing carries no view of its own.
  std::string text = ReadWhole(drawing);
  const std::size_t view_line = text.find("WINDOW##");
  ASSERT_NE(view_line, std::string::npos);
  text.erase(view_line, text.find('\n', view_line) + 1 - view_line);
  WriteWhole(drawing, text);

  ProgramRun run(folder, drawing.string());
  TessmarkSession& session = run.window.Session();
  EXPECT_EQ(session.Db.Store.Count, ElementStore::kFirstDrawingIndex + 3);
  // Fitted as the first run fitted it, not left at the scale of a new drawing.
  EXPECT_FLOAT_EQ(session.View.ViewScale[kMainView], saved.Scale);
  EXPECT_NEAR(session.View.ViewOriginX[kMainView], saved.OriginX, 1e-6);
  EXPECT_NEAR(session.View.ViewOriginY[kMainView], saved.OriginY, 1e-6);
  EXPECT_GT(saved.Scale, 2.0f);
}

// A text and a layer name holding characters the file's code page lacks, saved by File > Save,
// come back whole when the drawing is opened again.
TEST_F(DrawingFileWiringTest, CharactersBeyondTheCodePageComeBackAfterFileSave) {
  SaveBracket();
  const std::string text = "\u00D8 12 \u4E2D\u6587 \u2192 \u03A9 \U0001F600";
  {
    ProgramRun second(folder, drawing.string());
    DrawingDatabase& db = second.window.Session().Db;
    CurrentElement label;
    label.Type = ElementType::kText;
    label.D = {0, 10, 10, 5, 0, 0, 0};
    label.Colour = 4;
    label.Text = text;
    db.Current = label;
    ASSERT_TRUE(db.NextElementIndex());
    ASSERT_TRUE(db.SaveElem(db.Store.Count));
    db.Layers.SetLayerName(2, text);
    db.Flags.DrawingChanged = true;
    ASSERT_TRUE(second.window.Dispatch().Dispatch("mnuFSave"));
    EXPECT_FALSE(db.Flags.DrawingChanged);
  }
  ProgramRun third(folder, drawing.string());
  const DrawingDatabase& db = third.window.Session().Db;
  ASSERT_EQ(db.Store.TypeAt(db.Store.Count), ElementType::kText);
  EXPECT_EQ(db.Store[db.Store.Count].Attribute.AsText(), text);
  EXPECT_EQ(db.Layers.LayerName(2), text);
}

TEST_F(DrawingFileWiringTest, SaveOfANewDrawingWithoutANameAsksForOneAndACancelWritesNothing) {
  ProgramRun run(folder, "");
  DrawingDatabase& db = run.window.Session().Db;
  db.AddLine(0, 0, 0, 10, 0, 0);
  db.Flags.DrawingChanged = true;
  std::vector<FileDialogRequest> asked;
  run.run.program.FileMenu()->ChooseFileDialog = [&asked](const FileDialogRequest& request) {
    asked.push_back(request);
    return std::optional<FileChoice>();
  };
  run.window.Dispatch().Dispatch("mnuFSave");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked.front().SaveForm);
  EXPECT_TRUE(db.Flags.DrawingChanged);
  EXPECT_TRUE(fs::is_empty(root / "data" / "Mill Geometry"));
}

}  // namespace
}  // namespace marvane::tessmark::ui
