// The chain command in the real window, wired the way the program wires it: a contour of lines and
// arcs is chained by clicking one of its elements and pressing the Chain button, and the chain file
// lands in the session's temp folder even though no drawing was opened or saved first.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tests/tessmark/ui/support/drawing_window_driver.h"

namespace marvane::tessmark::ui {
namespace {

std::filesystem::path ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path folder =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "chain-window-temp";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The main window wired for chaining, its main view the driven view of the window tests, and the
// chain temp files in a scratch folder.
struct ChainWindow {
  ChainWindow()
      : session(window.Session()),
        temp(ScratchFolder()),
        drawing_files(window),
        deleter(session.Db, session.Render.Elements, session.Command, window.Menus()),
        wiring(window, deleter) {
    session.Paths.temp_folder = temp.string();
    session.Chains.Allocate(20);
    wiring.ConnectChains(drawing_files.Chains());
    wiring.Engine().Options.MouseBounce = 0;
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    testing::SetDrivenView(window);
  }
  ~ChainWindow() { std::filesystem::remove_all(temp); }

  void Click(double x, double y) { testing::ClickDrawing(window, x, y); }
  // Clicks the Chain button above the side panel.
  void PressChain() {
    QAbstractButton* chain = window.Button("cmdChain");
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->isVisible() && chain->isEnabled());
    QTest::mouseClick(chain, Qt::LeftButton);
  }

  frmMain window;
  TessmarkSession& session;
  std::filesystem::path temp;
  DrawingFileWiring drawing_files;
  DeleteCommands deleter;
  CommandEngineWiring wiring;
};

TEST(ChainWindowTest, PickingOneElementChainsTheContourIntoTheTempFolder) {
  ChainWindow w;
  TessmarkSession& session = w.session;

  // A slot away from the origin: two lines closed by two half circles.
  session.Db.AddLine(50, 50, 0, 90, 50, 0);
  const std::int32_t first = session.Db.Store.Count;
  session.Db.AddArc(90, 60, 0, 10, 270, 90);
  session.Db.AddLine(90, 70, 0, 50, 70, 0);
  session.Db.AddArc(50, 60, 0, 10, 90, 270);

  w.PressChain();
  EXPECT_EQ(session.Command.PromptText, "Pick Start of Chain");
  w.Click(52, 50);  // on the first line, near its start

  EXPECT_EQ(session.Command.Pick.PickedElement, first);
  EXPECT_EQ(session.Command.ChainCount, 1);
  EXPECT_TRUE(session.Command.ChainStarted);

  // The Chain button follows the started chain round to its start.
  w.PressChain();
  for (std::int32_t e = first; e < first + 4; ++e) {
    EXPECT_NE(session.Db.Store[e].Group, 0) << "element " << e << " joined the chain";
  }
  const std::filesystem::path chain_file = ChainTempFilePath(w.temp, 1);
  EXPECT_TRUE(std::filesystem::exists(chain_file)) << chain_file;
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(std::filesystem::path(), 1)))
      << "nothing written relative to the working folder";
}

// Outlines as drawings from elsewhere bring them: a loop with a lead line drawn to its start, a
// curve exported as lines finer than the chaining tolerance. Picking the loop and pressing the
// Chain button closes it silently with every element of the loop and nothing else.
TEST(ChainWindowTest, TheChainButtonClosesImportedLoopsOnTheirStart) {
  struct Case {
    const char* what;
    void (*draw)(DrawingDatabase&);
    double pick_x, pick_y;  // on the first element, near its start
    std::int32_t loop;      // elements 11 on that belong to the loop
  };
  const Case cases[] = {
      {"a line and a half circle with a lead line at the start",
       [](DrawingDatabase& db) {
         db.AddLine(50, 50, 0, 90, 50, 0);
         db.AddArc(70, 50, 0, 20, 0, 180);
         db.AddLine(50, 50, 0, 30, 30, 0);
       },
       52, 50, 2},
      {"a square of lines finer than the tolerance at its corners",
       [](DrawingDatabase& db) {
         db.AddLine(50, 50, 0, 90, 50, 0);
         db.AddLine(90, 50, 0, 90.0004, 50.0002, 0);
         db.AddLine(90.0004, 50.0002, 0, 90.0006, 50.0006, 0);
         db.AddLine(90.0006, 50.0006, 0, 90.0006, 90, 0);
         db.AddLine(90.0006, 90, 0, 50, 90, 0);
         db.AddLine(50, 90, 0, 50, 50.0007, 0);
         db.AddLine(50, 50.0007, 0, 50.0003, 50.0003, 0);
         db.AddLine(50.0003, 50.0003, 0, 50, 50, 0);
       },
       52, 50, 8},
  };
  // None of these asks which way to go on; a question would wait for a click that never comes,
  // so it is counted and cancelled.
  struct CountedQuestions : ChainPickSource {
    ChainPickAnswer PickBranch(const std::vector<std::int32_t>&) override {
      ++Asked;
      return {ChainPickAnswer::Kind::kCancel, -1, 0, 0};
    }
    ChainPickAnswer PickGroupStart(int, int) override {
      ++Asked;
      return {ChainPickAnswer::Kind::kCancel, -1, 0, 0};
    }
    int Asked = 0;
  };
  for (const Case& c : cases) {
    CountedQuestions questions;
    ChainWindow w;
    TessmarkSession& session = w.session;
    w.drawing_files.Chains().Picks = &questions;
    c.draw(session.Db);
    w.PressChain();
    w.Click(c.pick_x, c.pick_y);
    ASSERT_EQ(session.Command.Pick.PickedElement, ElementStore::kFirstDrawingIndex) << c.what;
    w.PressChain();

    EXPECT_EQ(questions.Asked, 0) << c.what;
    EXPECT_NE(session.Command.PromptText, "Chain is not Closed!") << c.what;
    for (std::int32_t e = ElementStore::kFirstDrawingIndex; e <= session.Db.Store.Count; ++e) {
      const bool in_loop = e < ElementStore::kFirstDrawingIndex + c.loop;
      EXPECT_EQ(session.Db.Store[e].Group, in_loop ? 1 : 0) << c.what << ", element " << e;
    }
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ReadChainLines(ChainTempFilePath(w.temp, 1), error, lines)) << c.what << error;
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.loop) + 1) << c.what;
    ASSERT_FALSE(lines.empty()) << c.what;
    // The last record ends on the start point the first record names.
    const std::string start = lines.front().substr(2, lines.front().find(",0.0,") - 2);
    EXPECT_EQ(lines.back().substr(2, start.size()), start) << c.what << "\n" << lines.back();
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
