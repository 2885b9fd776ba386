// The Spline submenu in the running program: a spline made from the chain files of the temp
// folder through its parameter window, drawn, and turned into lines by Splines to Lines.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// Replaces the chain file of one slot, one record per line. Binary mode keeps the written "\r\n"
// as it is; text mode on Windows would expand its "\n" again. The stream closes on return, so the
// file is complete before a menu entry reads it.
void WriteChain(const std::filesystem::path& folder, int slot,
                const std::vector<std::string>& records) {
  std::ofstream out(ChainTempFilePath(folder, slot), std::ios::binary);
  for (const std::string& r : records) out << r << "\r\n";
}

// Reads the types straight from the store, without LoadElem, so db.Current keeps its element. The
// last index is Store.Count itself.
int CountOfType(frmMain& window, int type) {
  DrawingDatabase& db = window.Session().Db;
  int count = 0;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) == type) ++count;
  }
  return count;
}

// Two chains form a corner: (0, 0) to (10, 0), then (10, 0) to (10, 10). The folder is declared
// before run because run is built from it and must be destroyed first. The chain files are written
// once the program has started, but before any test triggers an entry.
class SplineWindows : public ::testing::Test {
 protected:
  SplineWindows() : folder("spline-windows"), run(folder) {
    WriteChain(folder.Temp(), 1,
               {ChainPointRecord(9, 0, 0, 0, 3, 0), ChainPointRecord(1, 10, 0, 0, 3, 0)});
    WriteChain(folder.Temp(), 2,
               {ChainPointRecord(9, 10, 0, 0, 3, 0), ChainPointRecord(1, 10, 10, 0, 3, 0)});
  }
  QAction* Entry(const char* name) { return run.Window().MenuAction(name); }
  DataFolder folder;
  RunningProgram run;
  WindowAnswerer answers;
};

TEST_F(SplineWindows, NaturalSplineIsStoredDrawnAndTurnedIntoLines) {
  ASSERT_TRUE(run.opened);
  EXPECT_FALSE(Entry("mnuLSplineLines")->isEnabled());
  answers.Then([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Natural Spline");
    auto* degree = dialog->findChild<QLineEdit*>("Text1");
    auto* segments = dialog->findChild<QLineEdit*>("Text2");
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(degree->text(), "3.0");
    EXPECT_EQ(segments->text(), "40.0");
    // Changed from the default of 40 so that the line count below shows the typed value was used.
    segments->setText("21");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
  });
  Entry("mnuLBspline")->trigger();
  ASSERT_TRUE(answers.Done());
  // Matches the records written, two in each of two files; the shared corner (10, 0) is in both.
  EXPECT_EQ(CountOfType(run.Window(), ElementType::kSplinePoint), 4);
  // Drawing the spline enabled Splines to Lines.
  EXPECT_TRUE(Entry("mnuLSplineLines")->isEnabled());

  Entry("mnuLSplineLines")->trigger();
  EXPECT_EQ(CountOfType(run.Window(), ElementType::kSplinePoint), 0);
  EXPECT_EQ(CountOfType(run.Window(), ElementType::kPoint), 4);
  // The 21 typed gives 21 - 1 = 20 lines, and the four spline points are now counted as plain
  // points. With no spline point left, the entry is disabled again.
  EXPECT_EQ(CountOfType(run.Window(), ElementType::kLine), 20);
  EXPECT_FALSE(Entry("mnuLSplineLines")->isEnabled());
}

TEST_F(SplineWindows, CancelledClosedSplinesLeaveNoSlotInUse) {
  ASSERT_TRUE(run.opened);
  // Repeated so that a slot kept by one cancelled window would add up or disturb the next round.
  // Each round queues its own answer before the trigger.
  for (int i = 0; i < 3; ++i) {
    answers.Then([](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Closed Spline");
      QTest::mouseClick(dialog->findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
    });
    Entry("mnuLClosed")->trigger();
    ASSERT_TRUE(answers.Done());
  }
  EXPECT_EQ(CountOfType(run.Window(), ElementType::kSplinePoint), 0);
  EXPECT_EQ(run.Window().Session().Command.ChainCount, 0);
}

}  // namespace
}  // namespace marvane::tessmark::ui
