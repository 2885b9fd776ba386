// The standard pockets dialog in the running program, offscreen: the machining bar's Standard
// Pockets button, the circular page filled, Ok, acceptance, and the toolpath file compared with
// its golden copy; with Create and Include Geometry the pocket's circle comes into the drawing.
// Values the generator refuses keep the dialog up with its message and store nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/number_forms.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/machining/frm_drill.h"
#include "tessmark/ui/machining/frm_pocket.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tests/tessmark/machining/toolpath_cuts.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/screen_size.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

using machining_test::Child;

using machining_test::FillBox;

// A circular pocket of diameter 26 centred at (50, 40), tool 10, depth -7 in passes of 5.
void FillCircularPocket(QWidget* dialog) {
  FillBox(dialog, "txtData(7)", "26");
  FillBox(dialog, "txtData(10)", "50");
  FillBox(dialog, "txtData(6)", "40");
  FillBox(dialog, "txtTool(8)", "50");
  FillBox(dialog, "txtTool(9)", "10");
  FillBox(dialog, "txtTool(10)", "5");
  FillBox(dialog, "txtTool(11)", "-7");
  FillBox(dialog, "txtTool(12)", "5");
  Child<QRadioButton>(dialog, "optDatum(5)")->click();
}

void NamePocketsJob(QWidget* jobs) {
  machining_test::NameJob(jobs, "Pockets");
}

std::string YesOrClose(QWidget* question) {
  if (auto* own = dynamic_cast<frmMessage*>(question)) {
    const std::string text = own->MessageText().toStdString();
    own->YesButton()->click();
    return text;
  }
  auto* box = qobject_cast<QMessageBox*>(question);
  EXPECT_NE(box, nullptr) << question->windowTitle().toStdString();
  if (box == nullptr) return {};
  const std::string text = box->text().toStdString();
  if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
    yes->click();
    return text;
  }
  box->close();
  return box->windowTitle().toStdString() + ": " + text;
}

// Stops a plot that waits for a step or runs on, so that such a fault fails the test instead of
// holding it up.
class PlotWatch {
 public:
  explicit PlotWatch(TessmarkProgram& program) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, &program]() {
      BackplotState& state = program.Window().Session().Backplot;
      if (!program.Backplot()->Running()) {
        running_.invalidate();
        return;
      }
      if (!running_.isValid()) running_.start();
      if (state.BackplotWaiting || running_.elapsed() > 20000) {
        stalled = true;
        state.BackplotKey = 27;
      }
    });
    timer_.start();
  }
  bool stalled = false;

 private:
  QTimer timer_;
  QElapsedTimer running_;
};

// What the drawing window shows while the acceptance asks about the records.
struct PlotSeen {
  bool shown = false;
  std::array<float, 6> extents{};
  std::string file;
  int ink = 0;
};

class StandardPocketWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.opened);
    frmMain& window = run_.Window();
    machining_test::SetTestView(window);
    // A job needs a drawing: one line away from the pocket.
    window.Session().Db.AddLine(300, 300, 0, 400, 300, 0);
    qobject_cast<QLabel*>(window.Control("pnlToolNumber"))->setText("3");
    qobject_cast<QLabel*>(window.Control("pnlDiameter"))->setText("6");
    qobject_cast<QLabel*>(window.Control("pnlFeedrate"))->setText("400");
    qobject_cast<QLabel*>(window.Control("pnlSpindle"))->setText("2000");
    run_.program.Machining()->ToolDialog().SetSafetyText("2.0");
  }
  // Pixels other than the background within `half` drawing units of (x, y).
  int InkAround(double x, double y, double half) {
    const QImage& image = run_.Window().DrawWindow()->Surface().Image();
    const QRgb background = image.pixel(0, 0);
    const QPoint low = machining_test::Pixel(x - half, y + half);
    const QPoint high = machining_test::Pixel(x + half, y - half);
    int count = 0;
    for (int py = std::max(low.y(), 0); py <= std::min(high.y(), image.height() - 1); ++py)
      for (int px = std::max(low.x(), 0); px <= std::min(high.x(), image.width() - 1); ++px)
        if (image.pixel(px, py) != background) ++count;
    return count;
  }
  PlotSeen Seen(double x, double y, double half) {
    PlotSeen seen;
    const BackplotState& state = run_.Window().Session().Backplot;
    seen.shown = state.ToolpathShown;
    seen.extents = state.ToolpathExtents;
    seen.file = run_.program.Backplot()->ShownFile();
    seen.ink = InkAround(x, y, half);
    return seen;
  }
  // A rectangular pocket typed into the dialog (size, corner and datum corner as texts), cut with
  // the tool of 6 at `stepover` % to -7 in passes of 5, "Machine from pocket centre" as `centre`
  // says; the toolpath file written, read back.
  ToolpathReadResult CutRectangularPocket(const char* width, const char* height, const char* corner,
                                          const char* x, const char* y, const char* stepover,
                                          bool centre) {
    return PocketAccepted([&](QWidget* dialog) {
      FillBox(dialog, "txtData(0)", width);
      FillBox(dialog, "txtData(1)", height);
      FillBox(dialog, "txtData(2)", corner);
      FillBox(dialog, "txtData(3)", x);
      FillBox(dialog, "txtData(4)", y);
      FillBox(dialog, "txtTool(8)", stepover);
      FillBox(dialog, "txtTool(9)", "10");
      FillBox(dialog, "txtTool(10)", "5");
      FillBox(dialog, "txtTool(11)", "-7");
      FillBox(dialog, "txtTool(12)", "5");
      Child<QRadioButton>(dialog, "optDatum(1)")->click();
      if (centre) {
        Child<QRadioButton>(dialog, "optStyle(0)")->click();
        QCheckBox* from_centre = Child<QCheckBox>(dialog, "chkArcs");
        if (!from_centre->isChecked()) from_centre->click();
      }
    });
  }
  // Job Pockets named, the standard pocket dialog filled by `fill`, Ok pressed and the toolpath
  // accepted; the toolpath file read back.
  ToolpathReadResult PocketAccepted(const std::function<void(QWidget*)>& fill) {
    frmMain& window = run_.Window();
    WindowAnswerer answers;
    answers.Then(NamePocketsJob);
    answers.Then([&fill](QWidget* dialog) {
      fill(dialog);
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
    });
    answers.Then([](QWidget* accept) { YesOrClose(accept); });
    PlotWatch watch(run_.program);
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    return ReadToolpathFile(folder_.root / "data" / "Mill Toolpath" / "Pockets.pst");
  }
  std::string Stored(const char* key) {
    return settings::RegistrySettings(platform::UserSettingsStore(folder_.Store()))
        .Read("RidaRevoDuzo", key);
  }

  DataFolder folder_{"standard-pocket"};
  RunningProgram run_{folder_};
};

// Swapping the pages leaves the window at the size the page shown needs, never at the size of
// both pages together, however often the pages are swapped; it stays within the screen's width
// and its top on the screen.
TEST_F(StandardPocketWindow, SwappingThePagesKeepsTheWindowAtTheSizeOfThePageShown) {
  if (!OnScreenOfSize(1024, 768)) return;
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  std::vector<int> heights, needed, tops;
  answers.Then([&](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    auto* page = Child<QCheckBox>(dialog, "chkPocket");
    for (int swap = 0; swap < 5; ++swap) {
      page->click();
      QApplication::processEvents();
      heights.push_back(dialog->height());
      needed.push_back(dialog->sizeHint().height());
      tops.push_back(dialog->frameGeometry().top());
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  ASSERT_EQ(heights.size(), 5u);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    EXPECT_LE(heights[i], needed[i]) << "swap " << i;
    EXPECT_GE(tops[i], 0) << "swap " << i;
  }
  // Circular, rectangular, circular, ...: each page keeps its own height.
  EXPECT_EQ(heights[0], heights[2]);
  EXPECT_EQ(heights[2], heights[4]);
  EXPECT_EQ(heights[1], heights[3]);
}

// On a 1024 x 768 screen, lower than the dialog on either page, the dialog opens wholly on the
// screen, its content scrolls, and Ok, scrolled to, writes the pocket into the toolpath file.
TEST_F(StandardPocketWindow, OnA1024By768ScreenOkIsReachedByScrollingAndWritesThePocket) {
  if (!OnScreenOfSize(1024, 768)) return;
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  std::vector<std::string> off_screen;
  std::vector<bool> scrolls;
  bool reached = false;
  answers.Then([&](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    // The rectangular page, then the circular one.
    for (int page = 0; page < 2; ++page) {
      if (page == 1) Child<QCheckBox>(dialog, "chkPocket")->click();
      // The window system takes a new size in its own time.
      static_cast<void>(QTest::qWaitFor([dialog] { return OffScreen(*dialog).empty(); }, 2000));
      off_screen.push_back(OffScreen(*dialog));
      scrolls.push_back(ContentScrolls(*dialog));
    }
    FillCircularPocket(dialog);
    auto* ok = Child<QPushButton>(dialog, "cmdProcess");
    reached = ScrolledTo(*ok);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  std::vector<std::string> questions;
  answers.Then([&questions](QWidget* q) { questions.push_back(YesOrClose(q)); });
  PlotWatch watch(run_.program);
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(200);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(off_screen, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(scrolls, (std::vector<bool>{true, true})) << "both pages are taller than the screen";
  EXPECT_TRUE(reached);
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath"}));
  EXPECT_TRUE(fs::exists(folder_.root / "data" / "Mill Toolpath" / "Pockets.pst"));
}

// On a screen with room each page shows whole at the size it needs: no scroll bar, Ok in sight.
TEST_F(StandardPocketWindow, OnA1920By1080ScreenEachPageShowsWholeWithoutScrollBars) {
  if (!OnScreenOfSize(1920, 1080)) return;
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  std::vector<std::string> seen;
  answers.Then([&seen](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (int page = 0; page < 3; ++page) {
      if (page > 0) Child<QCheckBox>(dialog, "chkPocket")->click();
      const auto whole_now = [dialog]() {
        const QSize needed = dialog->sizeHint();
        return !ContentScrolls(*dialog) && OffScreen(*dialog).empty() &&
               Reachable(*Child<QPushButton>(dialog, "cmdProcess")) &&
               dialog->height() >= needed.height() && dialog->width() >= needed.width();
      };
      // The window system takes a new size in its own time.
      const bool whole = QTest::qWaitFor(whole_now, 2000);
      const QSize needed = dialog->sizeHint();
      seen.push_back(whole ? "whole"
                           : std::to_string(dialog->width()) + " x " +
                                 std::to_string(dialog->height()) + " needing " +
                                 std::to_string(needed.width()) + " x " +
                                 std::to_string(needed.height()) + " " + OffScreen(*dialog));
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(seen, (std::vector<std::string>{"whole", "whole", "whole"}));
}

TEST_F(StandardPocketWindow, ACircularPocketIsWrittenIntoTheToolpathFile) {
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  std::string title;
  answers.Then([&title](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    // The first use: every box empty, so Ok refuses.
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtTool(8)")->text(), "");
    Child<QCheckBox>(dialog, "chkPocket")->click();
    title = dialog->windowTitle().toStdString();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
  });
  std::string refusal;
  answers.Then([&refusal](QWidget* box) {
    refusal = box->windowTitle().toStdString() + ": " +
              qobject_cast<QMessageBox*>(box)->text().toStdString();
    box->close();
  });
  answers.Then([](QWidget* dialog) {
    FillCircularPocket(dialog);
    Child<QCheckBox>(dialog, "chkGeometry")->click();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
  });
  std::vector<std::string> questions;
  PlotSeen seen;
  answers.Then([&](QWidget* q) {
    seen = Seen(50, 40, 16);
    questions.push_back(YesOrClose(q));
  });
  PlotWatch watch(run_.program);
  const int ink_before = InkAround(50, 40, 16);
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(200);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_FALSE(watch.stalled) << "the plot did not run to its end by itself";
  EXPECT_EQ(title, "Circular Pocket");
  EXPECT_EQ(refusal, "Marvane V5: Pocket Radius Must be greater than the Tool Radius");
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath"}));
  // The records were on show when the question came: the outer ring's end point lies on the
  // pocket wall less the tool radius, widened by the tool's diameter.
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.file, (folder_.Temp() / "Marvane V5.ln$").string());
  EXPECT_NEAR(seen.extents[0], 50 + 10 + 6, 0.01);
  EXPECT_GT(seen.ink, ink_before + 200);
  // Afterwards the drawing is shown without them.
  EXPECT_FALSE(window.Session().Backplot.ToolpathShown);

  const fs::path pst = folder_.root / "data" / "Mill Toolpath" / "Pockets.pst";
  ASSERT_TRUE(fs::exists(pst));
  EXPECT_EQ(ReadWhole(pst),
            ReadWhole(fs::path(MACHINING_UI_TEST_FOLDER) / "golden" / "standard_circular.pst"));
  // The outline came into the drawing and its file is gone.
  EXPECT_FALSE(fs::exists(folder_.Temp() / "SHAPE.MVN"));
  const DrawingDatabase& db = window.Session().Db;
  CurrentElement circle;
  db.LoadInto(db.Store.Count, circle);
  EXPECT_EQ(circle.Type, ElementType::kArc);
  EXPECT_DOUBLE_EQ(circle.D[1], 50);
  EXPECT_DOUBLE_EQ(circle.D[2], 40);
  EXPECT_EQ(Stored("Pocket7"), "26");
  EXPECT_EQ(Stored("PocketDatum"), "5");
  EXPECT_EQ(Stored("PocketStyle"), "False");
  EXPECT_EQ(Stored("UseArcs"), "1");
}

// The tool window's safety distance and the pocket's depth typed with decimal commas: the pocket
// description carries them as numbers, and the first level lies the safety distance below the
// rapid height, not 2 below it.
TEST_F(StandardPocketWindow, DecimalCommasSetTheLevelsAndTheDescription) {
  run_.program.Machining()->ToolDialog().SetSafetyText("2,5");
  const ToolpathReadResult read = PocketAccepted([](QWidget* dialog) {
    Child<QCheckBox>(dialog, "chkPocket")->click();
    FillCircularPocket(dialog);
    FillBox(dialog, "txtTool(11)", "-7,5");
  });
  ASSERT_TRUE(read.Ok()) << read.Error;
  std::vector<std::string> description;
  double first_level = 1e9;
  for (const ToolpathRecord& record : read.Records) {
    const std::vector<std::string> f = SplitDataFields(record.Data);
    if (record.Code == 35) description = f;
    // The plunges to the levels, below the safety plane at the rapid height less the safety.
    if (record.Code == 1 && f.size() >= 4 && first_level == 1e9 && FieldNumber(f[3]) < 2.5) {
      first_level = FieldNumber(f[3]);
    }
  }
  ASSERT_EQ(description.size(), 10U) << cuts::Listing(read.Records);
  EXPECT_EQ(description[5], "2.5");
  EXPECT_EQ(description[7], "-7.5");
  // Two passes of 5 at most from the top at 5 - 2.5 down to -7.5.
  EXPECT_DOUBLE_EQ(first_level, 2.5 - 5) << cuts::Listing(read.Records);
}

// Without Create and Include Geometry the pocket brings nothing into the drawing, and accepting it
// leaves the drawing as it was: its name, the caption, the current layer and its label, the
// changed flag; and no box about a file with nothing in it.
TEST_F(StandardPocketWindow, APocketWithoutItsOutlineLeavesTheDrawingAsItWas) {
  frmMain& window = run_.Window();
  DrawingDatabase& db = window.Session().Db;
  db.Layers.SetLayerName(3, "Plate");
  db.Layers.CurrentLayer = 3;
  window.ShowCurrentLayer();
  struct Drawing {
    std::string name, caption, label;
    int layer = -1;
    bool changed = false;
    bool operator==(const Drawing&) const = default;
  };
  const auto drawing = [&window, &db]() {
    return Drawing{db.Flags.CurrentDrawingName, window.windowTitle().toStdString(),
                   window.Button("LayerBox")->text().toStdString(), db.Layers.CurrentLayer,
                   db.Flags.DrawingChanged};
  };
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  Drawing before;
  answers.Then([&](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    // The job's name was given: the drawing is saved under it before the pocket.
    before = drawing();
    Child<QCheckBox>(dialog, "chkPocket")->click();
    FillCircularPocket(dialog);
    EXPECT_FALSE(Child<QCheckBox>(dialog, "chkGeometry")->isChecked());
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
  });
  std::vector<std::string> questions;
  answers.Then([&](QWidget* q) { questions.push_back(YesOrClose(q)); });
  PlotWatch watch(run_.program);
  const int elements = db.Store.Count;
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(300);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath"}));
  EXPECT_TRUE(fs::exists(folder_.root / "data" / "Mill Toolpath" / "Pockets.pst"));
  EXPECT_FALSE(fs::exists(folder_.Temp() / "SHAPE.MVN"));
  EXPECT_EQ(db.Store.Count, elements);
  EXPECT_EQ(before.label, "Plate");
  EXPECT_EQ(drawing(), before) << drawing().name << " / " << drawing().caption << " / "
                               << drawing().label << " / " << drawing().layer;
}

// A wide rectangular pocket turned 30 degrees about its bottom-left corner, with its outline: the
// toolpath file matches its golden copy, the outline comes into the drawing, and the drawing saved
// under the job's name keeps the one it replaces as ".BAK".
TEST_F(StandardPocketWindow, ATurnedRectangularPocketWithItsOutline) {
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  std::string title;
  answers.Then([&title](QWidget* dialog) {
    title = dialog->windowTitle().toStdString();
    FillBox(dialog, "txtData(0)", "88");
    FillBox(dialog, "txtData(1)", "28");
    FillBox(dialog, "txtData(2)", "6");
    FillBox(dialog, "txtData(3)", "20");
    FillBox(dialog, "txtData(4)", "10");
    FillBox(dialog, "txtData(8)", "30");
    FillBox(dialog, "txtTool(8)", "50");
    FillBox(dialog, "txtTool(9)", "10");
    FillBox(dialog, "txtTool(10)", "5");
    FillBox(dialog, "txtTool(11)", "-7");
    FillBox(dialog, "txtTool(12)", "5");
    Child<QRadioButton>(dialog, "optDatum(1)")->click();
    Child<QRadioButton>(dialog, "optDirection(0)")->click();
    Child<QCheckBox>(dialog, "chkArcs")->click();
    Child<QCheckBox>(dialog, "chkGeometry")->click();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
  });
  std::vector<std::string> questions;
  PlotSeen seen;
  // The pocket's centre lies 44 along and 14 up from the datum (20, 10), turned by 30 degrees.
  answers.Then([&](QWidget* q) {
    seen = Seen(51.1, 44.1, 10);
    questions.push_back(YesOrClose(q));
  });
  PlotWatch watch(run_.program);
  const int elements_before = window.Session().Db.Store.Count;
  const int ink_before = InkAround(51.1, 44.1, 10);
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(200);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_FALSE(watch.stalled) << "the plot did not run to its end by itself";
  EXPECT_EQ(title, "Rectangular Pocket");
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath"}));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.file, (folder_.Temp() / "Marvane V5.ln$").string());
  EXPECT_GT(seen.ink, ink_before + 200);
  EXPECT_FALSE(window.Session().Backplot.ToolpathShown);
  const fs::path pst = folder_.root / "data" / "Mill Toolpath" / "Pockets.pst";
  ASSERT_TRUE(fs::exists(pst));
  EXPECT_EQ(ReadWhole(pst),
            ReadWhole(fs::path(MACHINING_UI_TEST_FOLDER) / "golden" / "standard_rectangular.pst"));
  // Four sides and four corners.
  EXPECT_EQ(window.Session().Db.Store.Count, elements_before + 8);
  const fs::path drawing = folder_.Geometry() / "Pockets.Geo";
  EXPECT_TRUE(fs::exists(drawing));
  EXPECT_TRUE(fs::exists(folder_.Geometry() / "Pockets.BAK"));
  EXPECT_EQ(Stored("PocketDatum"), "1");
  EXPECT_EQ(Stored("PocketDirection"), "True");
  EXPECT_EQ(Stored("UseArcs"), "0");
}

// A rectangular pocket 12 by 7.5 with corners of 3.5, typed into the dialog, cut with the tool of
// 6 at a stepover of 50 %: one ring either way, the step taken from the shorter side, so that the
// lead-in and lead-out arcs stay inside. No cutting move or arc of the written file comes nearer
// the pocket's outline than the tool radius.
TEST_F(StandardPocketWindow, ANarrowRectangularPocketsLeadArcsKeepOffItsSides) {
  const ToolpathReadResult read = CutRectangularPocket("12", "7.5", "3.5", "20", "10", "50", false);
  ASSERT_TRUE(read.Ok()) << read.Error;
  // The distance inside the outline from (20, 10) to (32, 17.5), corners 3.5.
  const auto inside = [](double x, double y) {
    const double qx = std::fabs(x - 26) - (6 - 3.5), qy = std::fabs(y - 13.75) - (3.75 - 3.5);
    return 3.5 - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
  };
  int cutting = 0;
  double least = 1e300, least_x = 0, least_y = 0;
  for (const cuts::Span& cut : cuts::FeedSpans(read.Records)) {
    if (cut.Sz > -1e-9 && cut.Ez > -1e-9) continue;
    ++cutting;
    const int steps = std::max(8, static_cast<int>(cut.Length() / 0.05));
    for (int i = 0; i <= steps; ++i) {
      double x, y, dx, dy;
      cut.At(static_cast<double>(i) / steps, x, y, dx, dy);
      if (inside(x, y) < least) {
        least = inside(x, y);
        least_x = x;
        least_y = y;
      }
    }
  }
  EXPECT_GT(cutting, 8);
  // The lead's written start lies a few millionths of the step off its arc's circle.
  EXPECT_GE(least, 3 - 1e-4) << least_x << ", " << least_y << "\n" << cuts::Listing(read.Records);
}

// A wide rectangular pocket 64 by 30 with corners of 6, cut with the tool of 6 at a stepover of
// 75 %, plunged at its centre on every pass as "Machine from pocket centre" asks: the written cut
// at the depth comes within the tool radius of every point of the floor, the centre line beside
// the entry included.
TEST_F(StandardPocketWindow, AWidePocketPlungedAtItsCentreClearsItsWholeFloor) {
  const ToolpathReadResult read = CutRectangularPocket("64", "30", "6", "0", "0", "75", true);
  ASSERT_TRUE(read.Ok()) << read.Error;
  std::vector<cuts::Span> deep;
  for (const cuts::Span& cut : cuts::FeedSpans(read.Records)) {
    if (std::fabs(cut.Sz + 7) < 1e-9 && std::fabs(cut.Ez + 7) < 1e-9) deep.push_back(cut);
  }
  // The floor from (0, 0) to (64, 30), its corners rounded to 6.
  double worst = 0, worst_x = 0, worst_y = 0;
  for (int i = 0; i <= 64; ++i) {
    for (int j = 0; j <= 30; ++j) {
      const double qx = std::fabs(i - 32.0) - 26, qy = std::fabs(j - 15.0) - 9;
      if (std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) > 6) continue;
      double nearest = 1e300;
      for (const cuts::Span& cut : deep) nearest = std::min(nearest, cut.Distance(i, j));
      if (nearest > worst) worst = nearest, worst_x = i, worst_y = j;
    }
  }
  EXPECT_LE(worst, 3 + 1e-6) << worst_x << ", " << worst_y << "\n" << cuts::Listing(read.Records);
}

// Operations appended to one job keep or change the tool as their tool numbers say, also after
// pockets whose dialog writes its own records: a rectangular pocket with tool 4 starts the job
// with a tool change (record 10), a second one with tool 4 keeps it (14), a circular pocket with
// tool 10 changes it (10), and peck drilling with tool 10 after it keeps it (14).
TEST_F(StandardPocketWindow, TheToolCarriesOnFromPocketToPocketAndIntoDrilling) {
  frmMain& window = run_.Window();
  auto* tool = qobject_cast<QLabel*>(window.Control("pnlToolNumber"));
  tool->setText("4");
  const auto geometry_on = [](QWidget* dialog) {
    auto* geometry = Child<QCheckBox>(dialog, "chkGeometry");
    if (!geometry->isChecked()) geometry->click();
  };
  const auto rectangular = [&geometry_on](QWidget* dialog) {
    FillBox(dialog, "txtData(0)", "40");
    FillBox(dialog, "txtData(1)", "30");
    FillBox(dialog, "txtData(2)", "6");
    FillBox(dialog, "txtData(3)", "20");
    FillBox(dialog, "txtData(4)", "10");
    FillBox(dialog, "txtData(8)", "0");
    FillBox(dialog, "txtTool(8)", "50");
    FillBox(dialog, "txtTool(9)", "10");
    FillBox(dialog, "txtTool(10)", "5");
    FillBox(dialog, "txtTool(11)", "-4");
    FillBox(dialog, "txtTool(12)", "0");
    Child<QRadioButton>(dialog, "optDatum(1)")->click();
    geometry_on(dialog);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
  };
  std::vector<std::string> questions;
  const auto yes = [&questions](QWidget* q) { questions.push_back(YesOrClose(q)); };
  PlotWatch watch(run_.program);

  for (int pocket = 0; pocket < 3; ++pocket) {
    WindowAnswerer answers;
    if (pocket == 0) answers.Then(NamePocketsJob);
    if (pocket < 2) {
      answers.Then(rectangular);
    } else {
      tool->setText("10");
      answers.Then([&geometry_on](QWidget* dialog) {
        Child<QCheckBox>(dialog, "chkPocket")->click();
        FillBox(dialog, "txtData(7)", "26");
        FillBox(dialog, "txtData(10)", "50");
        FillBox(dialog, "txtData(6)", "40");
        Child<QRadioButton>(dialog, "optDatum(5)")->click();
        geometry_on(dialog);
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
      });
    }
    answers.Then(yes);
    if (pocket == 0) QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  // Two holes, each chained on its own, drilled G83 with tool 10.
  DrawingDatabase& db = window.Session().Db;
  for (const double x : {150.0, 170.0}) db.AddPoint(x, 20, 0);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  for (const double x : {150.0, 170.0}) {
    window.Button("cmdChain")->click();
    machining_test::ClickDrawing(window, x, 20);
    machining_test::ClickDrawing(window, x, 20);
  }
  WindowAnswerer answers;
  answers.Then([](QWidget* drill) {
    ASSERT_NE(dynamic_cast<frmDrill*>(drill), nullptr) << drill->windowTitle().toStdString();
    Child<QRadioButton>(drill, "optG80(2)")->click();
    FillBox(drill, "txtData(0)", "25");
    FillBox(drill, "txtData(1)", "2");
    FillBox(drill, "txtData(2)", "-12");
    FillBox(drill, "txtData(3)", "3");
    FillBox(drill, "txtData(4)", "Drill G83");
    QTest::mouseClick(Child<QPushButton>(drill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then(yes);
  answers.Then([&questions](QWidget* q) {
    auto* own = dynamic_cast<frmMessage*>(q);
    questions.push_back(own != nullptr ? own->MessageText().toStdString()
                                       : q->windowTitle().toStdString());
    machining_test::AnswerNo(q);
  });
  answers.Then(yes);
  QTest::mouseClick(window.Button("tbButton(1)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_FALSE(watch.stalled);
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath", "Accept Toolpath",
                                                 "Accept Toolpath", "Accept Toolpath",
                                                 "Repeat with the same Points", "Undo Chain(s)"}));

  const fs::path pst = folder_.root / "data" / "Mill Toolpath" / "Pockets.pst";
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  std::vector<std::string> starts;
  for (const ToolpathOperation& op : SplitOperations(read.Records).Operations) {
    for (const ToolpathRecord& r : op.Records) {
      if (r.Code != ToolpathCode::kToolChangeStart && r.Code != ToolpathCode::kSameToolStart) {
        continue;
      }
      // The record's code and the tool number it names.
      starts.push_back(std::to_string(r.Code) + " T" + SplitDataFields(r.Data).at(3));
      break;
    }
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"10 T4", "14 T4", "10 T10", "14 T10"}))
      << ReadWhole(pst);
}

// Select Centre Point on the circular page: the pick becomes the datum, the home point stays; and
// Cancel leaves nothing stored.
TEST_F(StandardPocketWindow, SelectCentrePointMakesThePickTheDatum) {
  frmMain& window = run_.Window();
  ViewState& view = window.Session().View;
  view.ViewScale[kMainView] = 1;
  view.ViewOriginX[kMainView] = 0;
  view.ViewOriginY[kMainView] = window.DrawWindow()->height();
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  answers.Then([](QWidget* dialog) {
    Child<QCheckBox>(dialog, "chkPocket")->click();
    FillBox(dialog, "HomeX", "7");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdFindCentrePointC"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(5)"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  std::array<std::string, 3> shown;
  answers.Then([&shown](QWidget* dialog) {
    shown = {Child<QLineEdit>(dialog, "txtData(10)")->text().toStdString(),
             Child<QLineEdit>(dialog, "txtData(6)")->text().toStdString(),
             Child<QLineEdit>(dialog, "HomeX")->text().toStdString()};
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
  });
  DrawingView* draw = window.DrawWindow();
  const QPoint at(300, draw->height() - 300);
  QTest::mouseMove(draw, at);
  QTest::qWait(150);
  QTest::mouseClick(draw, Qt::LeftButton, {}, at);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_NEAR(platform::Val(shown[0]), 300, 1) << shown[0];
  EXPECT_NEAR(platform::Val(shown[1]), 300, 1) << shown[1];
  EXPECT_EQ(shown[2], "7") << "the home point is not the pick";
  EXPECT_EQ(Stored("HomeX"), "");
  EXPECT_EQ(Stored("Pocket10"), "") << "nothing is stored before a pocket is made";
}

// With a language file, every caption and tool tip of the dialog comes from its entry, and the
// title and the centre box follow the page shown.
TEST(StandardPocketCaptions, TheDialogTakesItsTextsFromTheLanguageFile) {
  enum class Part { kText, kToolTip, kBoth };
  struct Row {
    const char* control;
    Part part;
    int number;
  };
  const Row rows[] = {
      {"cmdChangeTool", Part::kBoth, 305},   {"cmdCancel", Part::kBoth, 287},
      {"cmdProcess", Part::kBoth, 660},      {"cmdChangePath", Part::kBoth, 634},
      {"chkPocket", Part::kBoth, 876},       {"optDirection(0)", Part::kBoth, 358},
      {"optDirection(1)", Part::kBoth, 289}, {"optStyle(1)", Part::kBoth, 799},
      {"optStyle(0)", Part::kBoth, 757},     {"cmdSelect", Part::kToolTip, 877},
      {"fraDetails", Part::kText, 357},      {"fraDirection", Part::kText, 390},
      {"fraStyle", Part::kText, 934},        {"fraDatumR", Part::kText, 361},
      {"fraDatumC", Part::kText, 361},       {"fraRectangular", Part::kText, 383},
      {"fraCircular", Part::kText, 758},     {"chkGeometry", Part::kText, 348},
      {"chkIndex", Part::kText, 517},        {"lblTool(8)", Part::kText, 930},
      {"lblTool(12)", Part::kText, 600},     {"lblTool(11)", Part::kText, 589},
      {"lblTool(10)", Part::kText, 801},     {"lblTool(9)", Part::kText, 314},
      {"lblData(8)", Part::kText, 848},      {"lblData(4)", Part::kText, 363},
      {"lblData(6)", Part::kText, 363},      {"lblData(3)", Part::kText, 362},
      {"lblData(10)", Part::kText, 362},     {"lblData(2)", Part::kText, 342},
      {"lblData(1)", Part::kText, 761},      {"lblData(0)", Part::kText, 760},
      {"lblData(7)", Part::kText, 759},      {"SSPanel2", Part::kText, 70},
      {"SSPanel1", Part::kText, 87},         {"lblHomeX", Part::kText, 1041},
      {"lblHomeY", Part::kText, 1055},
  };
  // Every entry the dialog reads, each with a text of its own.
  const auto translated = [](int number) { return "Wort " + std::to_string(number); };
  std::string file;
  for (const int number : {305, 287, 660, 634, 876, 358, 289,  799,  757, 877, 357,  390, 934,
                           361, 383, 758, 348, 517, 930, 600,  589,  801, 314, 848,  363, 362,
                           342, 761, 760, 759, 70,  87,  1041, 1055, 312, 811, 1181, 1182}) {
    file += std::to_string(number) + " \"" + translated(number) + "\"\r\n";
  }
  DataFolder folder("standard-pocket-captions");
  WriteWhole(folder.root / "data" / "Marvane V5.rc", file);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  run.Window().Session().Db.AddLine(0, 0, 0, 10, 0, 0);

  std::vector<std::string> seen;
  std::vector<std::string> pages;
  WindowAnswerer answers;
  answers.Then(NamePocketsJob);
  answers.Then([&](QWidget* dialog) {
    for (const Row& row : rows) {
      auto* control = Child<QWidget>(dialog, row.control);
      if (control == nullptr) continue;
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
      if (auto* frame = qobject_cast<QGroupBox*>(control)) text = frame->title();
      const bool caption = row.part != Part::kToolTip;
      const bool tip = row.part != Part::kText;
      seen.push_back(std::string(row.control) + ": " + (caption ? text.toStdString() : "") + " | " +
                     (tip ? control->toolTip().toStdString() : ""));
    }
    const auto page = [&]() {
      pages.push_back(dialog->windowTitle().toStdString() + " / " +
                      Child<QCheckBox>(dialog, "chkArcs")->text().toStdString());
    };
    page();
    Child<QCheckBox>(dialog, "chkPocket")->click();
    page();
    Child<QCheckBox>(dialog, "chkPocket")->click();
    page();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(run.Window().Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(run.Window().Button("tbButton(5)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

  std::vector<std::string> expected;
  for (const Row& row : rows) {
    const bool caption = row.part != Part::kToolTip;
    const bool tip = row.part != Part::kText;
    expected.push_back(std::string(row.control) + ": " + (caption ? translated(row.number) : "") +
                       " | " + (tip ? translated(row.number) : ""));
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(pages, (std::vector<std::string>{"Wort 811 / Wort 1182", "Wort 312 / Wort 1181",
                                             "Wort 811 / Wort 1182"}));
}

}  // namespace
}  // namespace marvane::tessmark::ui
