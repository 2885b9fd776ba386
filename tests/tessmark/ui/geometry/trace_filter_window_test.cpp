// The trace filter in the running program: shown only in development mode, it writes the
// drawing's points as toolpath records to "pp.pst" in the temp folder and reports the reduction.

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>

#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;

TEST(TraceFilterWindow, HiddenOutsideDevelopmentMode) {
  DataFolder folder("trace-plain");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  EXPECT_FALSE(run.Window().MenuAction("mnuLSplineFilter")->isVisible());
}

TEST(TraceFilterWindow, AStraightRunOfPointsBecomesTwoFeedRecords) {
  DataFolder folder("trace-dev");
  RunningProgram run(folder, "develOpment");
  ASSERT_TRUE(run.opened);
  QAction* entry = run.Window().MenuAction("mnuLSplineFilter");
  ASSERT_TRUE(entry->isVisible());
  DrawingDatabase& db = run.Window().Session().Db;
  for (int i = 0; i < 5; ++i) db.AddPoint(i * 2.0, 1, 0);

  WindowAnswerer answers;
  std::string report;
  answers.Then([&report](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    report = box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  entry->trigger();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(report, " Compressed by 60%");
  EXPECT_EQ(ReadWhole(folder.Temp() / "pp.pst"),
            "1\r\n0 0.0 1.0 0.0 0\r\n1\r\n0 8.0 1.0 0.0 0\r\n");
}

}  // namespace
}  // namespace marvane::tessmark::ui
