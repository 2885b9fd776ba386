// The trace filter in the running program: shown only in development mode, it writes the
// drawing's points, or those of the test toolpath file (File > Filter), as toolpath records to
// "pp.pst" in the temp folder and reports the reduction.

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>

#include "platform/windows_paths.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;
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

// File > Filter reads the test toolpath file of the development data folder and hands its points
// to the trace filter; a file that is missing or gives no point is named in a message, and no
// filter output is written for it.
TEST(TraceFilterWindow, FileFilterTakesThePointsOfTheTestToolpathFileOrSaysWhyNot) {
  DataFolder folder("trace-file");
  RunningProgram run(folder, "develOpment");
  ASSERT_TRUE(run.opened);
  QAction* entry = run.Window().MenuAction("mnuFFilter");
  ASSERT_TRUE(entry->isVisible());
  // The data folder of development mode is the installation's (its INI names it).
  const fs::path file = folder.root / "data" / "Mill Toolpath" / "Filter Test.pst";
  ASSERT_EQ(platform::ResolvePath(run.Window().Session().Paths.data_folder) / "Mill Toolpath" /
                "Filter Test.pst",
            file);

  struct Case {
    const char* content;  // nothing: no file
    std::string message;
    const char* output;  // "pp.pst" afterwards; nothing: not written
  };
  const std::string named = "Filter: [" + file.string() + "] ";
  const Case cases[] = {
      {nullptr, named + "not found", nullptr},
      {"15\r\nOutline\r\n12\r\n5.165\r\n",
       named + "cannot be filtered: it holds no record with three values after its first: not a "
               "toolpath file",
       nullptr},
      // Five moves along y = 1 behind a title: one straight run.
      {"15\r\nOutline\r\n1\r\n41 0 1 0 100\r\n1\r\n41 2 1 0 100\r\n1\r\n41 4 1 0 100\r\n"
       "1\r\n41 6 1 0 100\r\n1\r\n41 8 1 0 100\r\n",
       " Compressed by 60%", "1\r\n0 0.0 1.0 0.0 0\r\n1\r\n0 8.0 1.0 0.0 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(folder.Temp() / "pp.pst", ignored);
    if (c.content != nullptr) testing::WriteWhole(file, c.content);
    WindowAnswerer answers;
    std::string message;
    answers.Then([&message](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      message = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
    entry->trigger();
    ASSERT_TRUE(answers.Done());
    EXPECT_EQ(message, c.message);
    if (c.output == nullptr) {
      EXPECT_FALSE(fs::exists(folder.Temp() / "pp.pst"));
    } else {
      EXPECT_EQ(ReadWhole(folder.Temp() / "pp.pst"), c.output);
    }
  }
  EXPECT_TRUE(run.Window().isVisible());
}

}  // namespace
}  // namespace marvane::tessmark::ui
