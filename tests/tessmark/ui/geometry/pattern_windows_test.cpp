// The pattern windows in the running program: the engine's points-on-line step opens frmPOL on
// the picked line's two ends, and frmPCD places points round the current point; both chain
// their points unless Points is chosen.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/drawing_wiring.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

std::vector<std::array<double, 3>> Points(frmMain& window, std::vector<int>* groups = nullptr) {
  std::vector<std::array<double, 3>> points;
  DrawingDatabase& db = window.Session().Db;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    if (db.Current.Type != ElementType::kPoint) continue;
    points.push_back({db.Current.D[1], db.Current.D[2], db.Current.D[3]});
    if (groups != nullptr) groups->push_back(db.Current.Group);
  }
  return points;
}

TEST(PatternWindows, PointsOnLineSpreadsTheCountAlongThePickedLineAsOneChain) {
  DataFolder folder("pattern-pol");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  ChainContext& chains = run.program.DrawingFiles().Chains();
  // These two positions replace a real pick: they are the line's ends, and they have to be set
  // before the dialog step runs.
  chains.Pick.Pen = {0, 0, 0};
  chains.Pick.ChainEnd = {100, 0, 0};
  CommandEngine& engine = run.program.CommandEngine()->Engine();
  // Differs from the 5 typed below, so the test can tell the prefilled count from the one stored
  // on OK.
  engine.Remembered.PointsOnLineCount = 3;

  WindowAnswerer answers;
  // The answer is queued before the window opens, because Done() is checked as soon as the opening
  // call returns.
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmPOL*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Points on Line");
    EXPECT_EQ(dialog->Field(1)->text(), "3");
    dialog->Field(1)->setText("5");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  engine.OpenPointsOnLineDialog();
  ASSERT_TRUE(answers.Done());
  std::vector<int> groups;
  const auto points = Points(run.Window(), &groups);
  ASSERT_EQ(points.size(), 5u);
  // Both ends are included, so 5 points leave 4 gaps of 100 / 4 = 25: x = 0, 25, 50, 75, 100.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(points[i][0], 25.0 * i, 1e-9);
  for (int g : groups) EXPECT_EQ(g, 1);
  EXPECT_EQ(engine.Remembered.PointsOnLineCount, 5);
  EXPECT_EQ(run.Window().Session().Command.PromptText, "Pick Line");
}

TEST(PatternWindows, PitchCircleWithPointsOnlyPlacesUnchainedPoints) {
  DataFolder folder("pattern-pcd");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  run.program.DrawingFiles().Chains().Pick.Pen = {5, 5, 0};

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmPCD*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Pitch Circle Diameter");
    dialog->Field(1)->setText("10");
    dialog->Field(2)->setText("4");
    QTest::mouseClick(dialog->PointsOption(), Qt::LeftButton);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  run.program.Drawing()->ShowPitchCircle();
  ASSERT_TRUE(answers.Done());
  std::vector<int> groups;
  const auto points = Points(run.Window(), &groups);
  ASSERT_EQ(points.size(), 4u);
  // Centre (5, 5) with each point 10 away, so the 10 typed acts as the radius. Four points stand
  // 90 degrees apart, counterclockwise from +X.
  const double expected[4][2] = {{15, 5}, {5, 15}, {-5, 5}, {5, -5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i][0], expected[i][0], 1e-9);
    EXPECT_NEAR(points[i][1], expected[i][1], 1e-9);
    // Group 0 marks a point outside any chain, where the chained points of the test above carry
    // group 1.
    EXPECT_EQ(groups[i], 0);
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
