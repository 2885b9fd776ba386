// The backplot in the real main window, offscreen: a toolpath file the machining side wrote is
// plotted into the drawing window as the backplot panel's Backplot button plots it (the panel's
// tests press the button), the drawing window's keys step and finish it, Escape stops it, and a
// second plot asked for while one runs is refused.

#include "tessmark/ui/toolpath/backplot_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/toolpath/machining_driver_support.h"
#include "tests/tessmark/ui/support/ink_pixels.h"

namespace marvane::tessmark::ui {
namespace {
namespace fs = std::filesystem;

// A profile round a 40 x 20 rectangle with a drilled hole, as the writers lay it out.
const char* const kJob =
    "15\r\nOutline\r\n"
    "11\r\n0 6 10 0 0 6\r\n"
    "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50\r\n"
    "0\r\n0 0 0 5 0\r\n"
    "1\r\n41 0 0 -1 100\r\n"
    "1\r\n41 40 0 -1 100\r\n"
    "1\r\n41 40 20 -1 100\r\n"
    "3\r\n41 0 0 20 20 20 -1 100\r\n"
    "1\r\n41 0 0 -1 100\r\n"
    "0\r\n0 0 0 5 0\r\n"
    "12\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50 5.165\r\n";

// Runs the action once the window's plot waits for a step (polled from the message loop it
// turns).
void WhenPlotWaits(frmMain& window, std::function<void()> action) {
  auto* timer = new QTimer(&window);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&window, timer, action]() {
    if (!window.Session().Backplot.BackplotWaiting) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

class BackplotWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("bpw" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    file_ = folder_ / "job.pst";
    std::ofstream(file_, std::ios::binary) << kJob;
    window_.resize(900, 650);
    window_.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Runs the action once the plot waits for a step (polled from the message loop it turns).
  void WhenWaiting(std::function<void()> action) { WhenPlotWaits(window_, std::move(action)); }
  int InkPixels() { return testing::InkPixels(window_.DrawWindow()->Surface().Image()); }
  PlotEnd PlotJob() { return wiring_.Plot(file_.string()); }

  fs::path folder_;
  fs::path file_;
  frmMain window_;
  BackplotWiring wiring_{window_};
};

TEST_F(BackplotWindow, StepsThenPlotsToTheEndAndShowsTheSummary) {
  window_.RedrawDrawing();
  const int before = InkPixels();
  int steps = 0;
  std::function<void()> step = [&]() {
    ++steps;
    // Two steps with space and a left click, then "+" plots the rest.
    if (steps == 1) {
      QTest::keyClick(window_.DrawWindow(), Qt::Key_Space);
    } else if (steps == 2) {
      QTest::mouseClick(window_.DrawWindow(), Qt::LeftButton, {}, QPoint(10, 10));
    } else {
      QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus);
      return;
    }
    WhenWaiting(step);
  };
  WhenWaiting(step);
  EXPECT_EQ(PlotJob(), PlotEnd::kCompleted);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(wiring_.Running());
  EXPECT_TRUE(window_.Session().Backplot.ToolpathShown);
  EXPECT_EQ(wiring_.ShownFile(), file_.string());
  EXPECT_NE(wiring_.LastSummary().find("Number of Tools used:1"), std::string::npos)
      << wiring_.LastSummary();
  EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(), "Backplot Complete");
  EXPECT_GT(InkPixels(), before + 200);

  // A zoom re-plots the shown toolpath from the records read before.
  const int parses = wiring_.Plotter().ParseCount();
  window_.Session().Zoom.ZoomFit();
  EXPECT_EQ(wiring_.Plotter().ParseCount(), parses);
  EXPECT_GT(InkPixels(), before + 200);
}

TEST_F(BackplotWindow, ToolPictureSitsOnTheToolWhileThePlotRuns) {
  window_.Session().Settings.AllowTools = true;
  bool shown = false;
  int number = 0;
  WhenWaiting([&]() {
    shown = wiring_.Pictures()->isVisible();
    number = wiring_.Pictures()->Number();
    QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus);
  });
  PlotJob();
  EXPECT_TRUE(shown);
  // The end mill of the tool record (picture 6) seen from above in the plan view.
  EXPECT_EQ(number, 14);
  EXPECT_FALSE(wiring_.Pictures()->isVisible());
}

TEST_F(BackplotWindow, EscapeStopsARunningPlotAndASecondPlotIsRefused) {
  bool refused = false;
  WhenWaiting([&]() {
    // A plot asked for while this one waits: nothing nests.
    refused = wiring_.Running() && wiring_.Plot(file_.string()) == PlotEnd::kBusy;
    QTest::keyClick(window_.DrawWindow(), Qt::Key_Escape);
  });
  PlotJob();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(wiring_.Running());
  EXPECT_FALSE(window_.Session().Backplot.ToolpathShown);
  EXPECT_FALSE(window_.Session().Backplot.BackplotActive);
  EXPECT_TRUE(wiring_.LastSummary().empty());
}

TEST_F(BackplotWindow, ClosingTheWindowStopsThePlot) {
  WhenWaiting([&]() { window_.close(); });
  PlotJob();
  EXPECT_FALSE(wiring_.Running());
  EXPECT_FALSE(window_.Session().Backplot.ToolpathShown);
}

TEST_F(BackplotWindow, OpeningAToolpathFileImportsItsMovesAsElements) {
  DrawingDatabase& db = window_.Session().Db;
  const auto before = db.Store.Count;
  // File Open and Import hand every file to the window's loader.
  const std::int16_t colour = db.Layers.CurrentColour;
  window_.Loader().ImportDrawing(file_.string());
  EXPECT_EQ(db.Layers.CurrentColour, colour);
  // Two rapids as points, four feed moves as lines, one arc; all on the tool's layer.
  ASSERT_EQ(db.Store.Count - before, 7);
  int lines = 0, arcs = 0, points = 0;
  for (auto i = before + 1; i <= db.Store.Count; ++i) {
    ASSERT_TRUE(db.LoadElem(i));
    EXPECT_EQ(db.Current.Layer, 1);
    // Tool 1 takes entry 15 of the colour table.
    if (db.Current.Type != ElementType::kPoint) {
      EXPECT_EQ(db.Current.Colour, 15);
    }
    lines += db.Current.Type == ElementType::kLine;
    arcs += db.Current.Type == ElementType::kArc;
    // The arc is cut at the depth of its move, as the lines beside it are.
    if (db.Current.Type == ElementType::kArc) {
      EXPECT_EQ(db.Current.D[3], -1);
    }
    points += db.Current.Type == ElementType::kPoint;
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(points, 2);
  EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(),
            "Loaded File [" + file_.string() + "]");
  EXPECT_FALSE(window_.Session().Backplot.ImportMode);
  EXPECT_FALSE(window_.Session().Backplot.ToolpathShown);
}

// A file from elsewhere with moves the drawing cannot hold: twenty moves on the spot, moves out
// beyond the coordinate limit and back, moves to "nan" and to a number too large for a double, an
// arc far larger than the largest radius and one of no radius. The import asks nothing of the user
// for each of them, keeps every other move, and the prompt line says how many it passed over.
TEST_F(BackplotWindow, MovesTheDrawingCannotHoldAreCountedOnThePromptNotBoxedOneByOne) {
  std::string moves;
  for (int i = 0; i < 20; ++i) moves += "1\r\n41 10 0 -1 100\r\n";
  std::ofstream(file_, std::ios::binary | std::ios::trunc)
      << "15\r\nOutline\r\n11\r\n0 6 10 0 0 6\r\n"
         "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50\r\n"
         "0\r\n0 0 0 5 0\r\n"
         "1\r\n41 10 0 -1 100\r\n"
      << moves
      << "1\r\n41 2e9 0 -1 100\r\n"
         "1\r\n41 20 0 -1 100\r\n"
         "1\r\n41 30 0 -1 100\r\n"
         "1\r\n41 nan 0 -1 100\r\n"
         "1\r\n41 40 1e999 -1 100\r\n"
         "2\r\n41 0 40 0 35 300000 -1 100\r\n"
         "2\r\n41 0 50 0 50 0 -1 100\r\n"
         "1\r\n41 60 0 -1 100\r\n"
         "12\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50 5.165\r\n";
  std::vector<std::string> boxes;
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&]() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      boxes.push_back(modal->windowTitle().toStdString());
      modal->close();
    }
  });
  answer.start();
  DrawingDatabase& db = window_.Session().Db;
  const auto before = db.Store.Count;
  window_.Loader().ImportDrawing(file_.string());
  answer.stop();
  EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes, the first " << boxes.front();
  // The rapid's point, the lines 0 to 10, 20 to 30 and 50 to 60.
  ASSERT_EQ(db.Store.Count - before, 4);
  const double starts[] = {0, 0, 20, 50};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(db.LoadElem(before + 1 + i));
    EXPECT_EQ(db.Current.Type, i == 0 ? ElementType::kPoint : ElementType::kLine) << i;
    EXPECT_EQ(db.Current.D[1], starts[i]) << i;
  }
  EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(),
            "20 Zero Length Line(s) Ignored; 6 moves beyond what the drawing holds passed over");
  // The store's own warning of a zero-length line is back for the commands after the import.
  EXPECT_EQ(db.Flags.ZeroLengthSilent, 0);
}

// The records a machining dialog wrote, two operations with a tool change between them: plotted
// to their end with no step asked for and no summary, and left on show. A step asked for is
// answered with Escape, so that the fault fails the test instead of holding it up.
TEST_F(BackplotWindow, ADialogsRecordsPlotToTheirEndWithoutAStepAndStayShown) {
  std::ofstream(file_, std::ios::binary) << kJob << kJob;
  // The view as it stands is kept: one where the job is large.
  ViewState& view = window_.Session().View;
  view.ViewScale[kMainView] = 5.0f;
  view.ViewOriginX[kMainView] = 100;
  view.ViewOriginY[kMainView] = 400;
  window_.RedrawDrawing();
  const int before = InkPixels();
  bool waited = false;
  WhenWaiting([&]() {
    waited = true;
    QTest::keyClick(window_.DrawWindow(), Qt::Key_Escape);
  });
  EXPECT_EQ(wiring_.PlotRecords(file_.string()), PlotEnd::kCompleted);
  EXPECT_FALSE(waited);
  const BackplotState& state = window_.Session().Backplot;
  EXPECT_TRUE(state.ToolpathShown);
  EXPECT_FALSE(state.BackplotActive);
  EXPECT_EQ(state.RecordsReady, 0);
  EXPECT_FLOAT_EQ(state.ToolpathExtents[0], 40 + 6);
  EXPECT_EQ(wiring_.ShownFile(), file_.string());
  EXPECT_TRUE(wiring_.LastSummary().empty()) << wiring_.LastSummary();
  EXPECT_NE(window_.MessageBox()->text().trimmed().toStdString(), "Backplot Complete");
  EXPECT_GT(InkPixels(), before + 200);

  // A missing file is named and leaves nothing on show.
  const std::string missing = (folder_ / "none.ln$").string();
  EXPECT_EQ(wiring_.PlotRecords(missing), PlotEnd::kNotFound);
  EXPECT_FALSE(state.ToolpathShown);
  EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(),
            "File [" + missing + "] not found");
}

// The job as other programs write it: bare CR line ends, or LF ends with blank lines between the
// records. File Open takes in the same moves as from the writers' own CR LF file.
TEST_F(BackplotWindow, OutsideLineEndsAndBlankLinesImportTheSameMoves) {
  DrawingDatabase& db = window_.Session().Db;
  const auto imported = [&](const std::string& text) {
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
    const auto before = db.Store.Count;
    window_.Loader().ImportDrawing(file_.string());
    std::vector<std::array<double, 7>> elements;
    for (auto i = before + 1; i <= db.Store.Count; ++i) {
      if (!db.LoadElem(i)) continue;
      elements.push_back({static_cast<double>(db.Current.Type), db.Current.D[1], db.Current.D[2],
                          db.Current.D[3], db.Current.D[4], db.Current.D[5], db.Current.D[6]});
    }
    return elements;
  };
  const std::string job = kJob;
  std::string lone_cr;
  std::string spaced;
  std::size_t line = 0;
  for (std::size_t at = 0; at < job.size();) {
    const std::size_t end = job.find("\r\n", at);
    const std::string text = job.substr(at, end - at);
    lone_cr += text + "\r";
    spaced += (line % 2 == 0 ? "\n  \n" : "") + text + "\n";
    ++line;
    at = end + 2;
  }
  const auto expected = imported(job);
  ASSERT_EQ(expected.size(), 7u);
  for (const auto& [name, text] :
       {std::pair<const char*, std::string>{"lone CR", lone_cr}, {"blank lines", spaced}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(imported(text), expected);
    EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(),
              "Loaded File [" + file_.string() + "]");
  }
}

// A whole circle whose end an outside program rounded a shade past its start: the backplot draws
// the whole circle, as much ink as the circle written exactly, not a sliver.
TEST_F(BackplotWindow, AWholeCircleWrittenAShadeOffPlotsTheWholeCircle) {
  const auto circle_job = [](const char* end_y) {
    return std::string("15\r\nCircle\r\n11\r\n0 6 10 0 0 6\r\n") +
           "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 40 20 5 0 50\r\n" +
           "1\r\n41 40 20 -1 100\r\n2\r\n41 0 40 " + end_y + " 20 20 -1 100\r\n";
  };
  const auto ink = [&](frmMain& window, BackplotWiring& wiring, const std::string& text) {
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
    window.resize(900, 650);
    window.show();
    QApplication::processEvents();
    ViewState& view = window.Session().View;
    view.ViewScale[kMainView] = 5.0f;
    view.ViewOriginX[kMainView] = 100;
    view.ViewOriginY[kMainView] = 400;
    window.RedrawDrawing();
    WhenPlotWaits(window, [&window]() { QTest::keyClick(window.DrawWindow(), Qt::Key_Plus); });
    EXPECT_EQ(wiring.Plot(file_.string()), PlotEnd::kCompleted);
    return testing::InkPixels(window.DrawWindow()->Surface().Image());
  };
  const int exact = ink(window_, wiring_, circle_job("20"));
  frmMain other;
  BackplotWiring other_wiring{other};
  const int shaded = ink(other, other_wiring, circle_job("19.99999"));
  EXPECT_GT(exact, 2000);
  EXPECT_NEAR(shaded, exact, exact / 50);
}

// An arc of radius 10000 turning through 0.0004 degrees, 0.07 long: opened, the drawing holds
// its chord (an arc element so short would be a whole circle), and plotted, the summary counts 0.07
// of feed, not a whole circle of 62832.
TEST_F(BackplotWindow, AShortArcOfALargeRadiusStaysShortInTheDrawingAndTheSummary) {
  std::ofstream(file_, std::ios::binary | std::ios::trunc)
      << "15\r\nArc\r\n11\r\n0 6 10 0 0 6\r\n"
         "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 10000 0 -1 0 50\r\n"
         "3\r\n41 0 9999.999999756306 0.06981317007920608 0 0 -1 100\r\n";
  DrawingDatabase& db = window_.Session().Db;
  const auto before = db.Store.Count;
  window_.Loader().ImportDrawing(file_.string());
  ASSERT_EQ(db.Store.Count - before, 1);
  ASSERT_TRUE(db.LoadElem(before + 1));
  ASSERT_EQ(db.Current.Type, ElementType::kLine);
  EXPECT_NEAR(db.Current.D[4], 10000, 1e-6);
  EXPECT_NEAR(db.Current.D[5], 0.0698132, 1e-6);

  WhenWaiting([&]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
  ASSERT_EQ(PlotJob(), PlotEnd::kCompleted);
  EXPECT_NE(wiring_.LastSummary().find("Feed distance:0.07\n"), std::string::npos)
      << wiring_.LastSummary();
}

// The summary's extents of a job whose circle runs far beyond its start: the far sides of the
// circle, widened by the tool, not only the start and end point.
TEST_F(BackplotWindow, TheSummaryExtentsReachTheFarSidesOfACircle) {
  std::ofstream(file_, std::ios::binary | std::ios::trunc)
      << "15\r\nCircle\r\n11\r\n0 6 10 0 0 6\r\n"
         "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 40 20 5 0 50\r\n"
         "1\r\n41 40 20 -1 100\r\n3\r\n41 0 40 20 20 20 -1 100\r\n";
  WhenWaiting([&]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
  ASSERT_EQ(PlotJob(), PlotEnd::kCompleted);
  EXPECT_NE(wiring_.LastSummary().find("<X-6.0:46.0  Y-6.0:46.0>"), std::string::npos)
      << wiring_.LastSummary();
}

// A file of 1000 feed moves along rows, read as a large one is on a slow machine (every yield of
// the drawing's event yielder turns the message loop): the main window's progress bar shows how
// far the plot and the import have come, Escape in the drawing window stops either part way, the
// bar goes when they end, and an import stopped keeps the moves it took.
TEST_F(BackplotWindow, ProgressShowsAndEscapeStopsAPlotAndAnImportPartWay) {
  constexpr int kMoves = 1000;
  std::string text =
      "15\r\nRows\r\n11\r\n0 6 10 0 0 6\r\n"
      "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 5 0 50\r\n";
  for (int i = 1; i <= kMoves; ++i)
    text += "1\r\n41 " + std::to_string(i % 100) + " " + std::to_string(i / 100) + " -1 100\r\n";
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
  QProgressBar* bar = window_.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EventYielder& yielder = window_.Session().Yielder;
  EventPump* pump = yielder.Pump();
  yielder = EventYielder([seconds = 0.0]() mutable { return seconds += 2; });
  yielder.SetPump(pump);

  DrawingDatabase& db = window_.Session().Db;
  const auto before = db.Store.Count;
  struct Seen {
    int value = -1;
    bool visible = false;
  };
  // Escape once the bar shows some progress (and, importing, some moves were taken); the plot
  // is stepped move by move up to there.
  const auto stop_part_way = [&](Seen& seen, bool importing) {
    auto* timer = new QTimer(&window_);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [&, timer, importing]() {
      const bool waiting = window_.Session().Backplot.BackplotWaiting;
      if (!importing && !waiting) return;
      if (!bar->isVisible() || bar->value() < 1) {
        if (waiting) QTest::keyClick(window_.DrawWindow(), Qt::Key_Space);
        return;
      }
      if (importing && db.Store.Count < before + 100) return;
      seen = {bar->value(), true};
      timer->stop();
      timer->deleteLater();
      QTest::keyClick(window_.DrawWindow(), Qt::Key_Escape);
    });
    timer->start();
  };

  Seen plotted;
  stop_part_way(plotted, false);
  EXPECT_EQ(PlotJob(), PlotEnd::kStopped);
  EXPECT_TRUE(plotted.visible);
  EXPECT_GT(plotted.value, 0);
  EXPECT_LT(plotted.value, 100);
  EXPECT_FALSE(bar->isVisible());

  Seen imported;
  stop_part_way(imported, true);
  EXPECT_EQ(wiring_.Import(file_.string()), PlotEnd::kStopped);
  EXPECT_TRUE(imported.visible);
  EXPECT_LT(imported.value, 100);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_GE(db.Store.Count - before, 100);
  EXPECT_LT(db.Store.Count - before, kMoves);
  EXPECT_NE(window_.MessageBox()->text().trimmed().toStdString(),
            "Loaded File [" + file_.string() + "]");
  EXPECT_FALSE(window_.Session().Backplot.ImportMode);
}

// Jobs far from the origin, and one round it, plotted into an empty drawing: the plot and a Zoom
// Fit after it frame the toolpath, so that its width fills most of the window instead of shrinking
// to a dot beside the origin.
TEST_F(BackplotWindow, APlotAndAZoomFitFrameAToolpathFarFromTheOrigin) {
  // The temporary slots free, as the program starts with them.
  window_.Session().Db.InitialiseStore();
  struct Case {
    double x, y;
  };
  for (const Case c : {Case{100000, 0}, Case{100000, 50000}, Case{-3000, 70000}, Case{0, 0}}) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    const auto at = [&c](double dx, double dy) {
      return std::to_string(c.x + dx) + " " + std::to_string(c.y + dy);
    };
    std::ofstream(file_, std::ios::binary | std::ios::trunc)
        << "15\r\nFar\r\n11\r\n0 6 10 0 0 6\r\n"
        << "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 " << at(0, 0) << " 30 0 50\r\n"
        << "0\r\n0 " << at(0, 0) << " 5 0\r\n"
        << "1\r\n41 " << at(0, 0) << " -1 100\r\n"
        << "1\r\n41 " << at(40, 0) << " -1 100\r\n"
        << "1\r\n41 " << at(40, 20) << " -1 100\r\n"
        << "1\r\n41 " << at(0, 20) << " -1 100\r\n"
        << "1\r\n41 " << at(0, 0) << " -1 100\r\n";
    const ViewState& view = window_.Session().View;
    // The toolpath's box, tool width included, in the window's pixels.
    const auto box_pixels = [&]() {
      const double scale = view.ViewScale[kMainView];
      return std::pair{(40 + 10) * scale, (20 + 10) * scale};
    };
    const auto centre_pixel = [&]() {
      const double scale = view.ViewScale[kMainView];
      return std::pair{view.ViewOriginX[kMainView] + (c.x + 20) * scale,
                       view.ViewOriginY[kMainView] - view.YSign * (c.y + 10) * scale};
    };
    WhenWaiting([&]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
    ASSERT_EQ(PlotJob(), PlotEnd::kCompleted);
    for (const char* after : {"the plot", "Zoom Fit"}) {
      SCOPED_TRACE(after);
      if (std::string(after) == "Zoom Fit") window_.Session().Zoom.ZoomFit();
      const auto [w, h] = box_pixels();
      EXPECT_GT(std::max(w / view.TargetWidth, h / view.TargetHeight), 0.8);
      const auto [cx, cy] = centre_pixel();
      EXPECT_NEAR(cx, view.TargetWidth / 2.0, view.TargetWidth * 0.05);
      EXPECT_NEAR(cy, view.TargetHeight / 2.0, view.TargetHeight * 0.1);
    }
  }
}

// A whole circle cut without tool width, about centres far from the origin (the axes are out of the
// window): once the plot has fitted the view, every pixel it inked away from the rapid in from the
// centre lies on the circle, within a pixel and a half, and the circle is inked all round.
TEST_F(BackplotWindow, APlottedCircleFarFromTheOriginLiesOnItsCircle) {
  window_.Session().Db.InitialiseStore();
  struct Case {
    double x, y, r;
  };
  for (const Case c :
       {Case{100000, 50000, 20}, Case{-300000, 200000, 3}, Case{100000, 50000, 2000}}) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " r " + std::to_string(c.r));
    const auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    // Operation kind 0: the moves are drawn as plain lines and arcs.
    std::ofstream(file_, std::ios::binary | std::ios::trunc)
        << "15\r\nCircle\r\n11\r\n0 6 10 0 0 6\r\n"
        << "10\r\n0 0 5 1 0 0 0 1000 100 0 0 0 0 " << at(c.x, c.y) << " 30 0 50\r\n"
        << "0\r\n0 " << at(c.x + c.r, c.y) << " 5 0\r\n"
        << "1\r\n41 " << at(c.x + c.r, c.y) << " -1 100\r\n"
        << "3\r\n41 0 " << at(c.x + c.r, c.y) << " " << at(c.x, c.y) << " -1 100\r\n";
    WhenWaiting([&]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
    ASSERT_EQ(PlotJob(), PlotEnd::kCompleted);
    const ViewState& view = window_.Session().View;
    const double scale = view.ViewScale[kMainView];
    const double cx = view.ViewOriginX[kMainView] + c.x * scale;
    const double cy = view.ViewOriginY[kMainView] - view.YSign * c.y * scale;
    const QImage image = window_.DrawWindow()->Surface().Image();
    const QRgb background = image.pixel(0, 0);
    int off = 0;
    std::array<bool, 36> sectors{};
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == background) continue;
        const double d = std::hypot(x - cx, y - cy);
        // The rapid runs from the centre to the circle's right-hand point.
        if (x <= cx + c.r * scale - 1.5 && std::abs(y - cy) < 2) continue;
        if (std::abs(d - c.r * scale) > 1.5) {
          ++off;
          continue;
        }
        const double turn = std::atan2(cy - y, x - cx) * 180 / 3.14159265358979 + 360;
        sectors[static_cast<std::size_t>(std::fmod(turn, 360.0) / 10) % 36] = true;
      }
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(std::count(sectors.begin(), sectors.end(), true), 36);
  }
}

// In the isometric view, a plot and a Zoom Fit after it keep the whole toolpath inside the window:
// every corner of the profile at its depth, tool width included, and the tool at the home point,
// for profiles long, tall, deep and flat.
TEST_F(BackplotWindow, AnIsometricFitKeepsTheWholeToolpathInTheWindow) {
  window_.Session().Db.InitialiseStore();
  ViewState& view = window_.Session().View;
  constexpr double kDegree = 3.14159265358979 / 180.0;
  view.ViewAngle1 = 315 * kDegree;
  view.ViewAngle2 = 60 * kDegree;
  struct Box {
    double w, h, depth;
  };
  for (const Box b : {Box{300, 40, -20}, Box{40, 300, -20}, Box{300, 300, -300}, Box{10, 10, -400},
                      Box{400, 5, -1}, Box{5, 400, -1}}) {
    SCOPED_TRACE(std::to_string(b.w) + " x " + std::to_string(b.h) + " to " +
                 std::to_string(b.depth));
    const auto at = [&b](double x, double y) {
      return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b.depth);
    };
    std::ofstream(file_, std::ios::binary | std::ios::trunc)
        << "15\r\nBox\r\n11\r\n0 6 10 0 0 6\r\n"
        << "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50\r\n"
        << "1\r\n41 " << at(0, 0) << " 100\r\n1\r\n41 " << at(b.w, 0) << " 100\r\n"
        << "1\r\n41 " << at(b.w, b.h) << " 100\r\n1\r\n41 " << at(0, b.h) << " 100\r\n"
        << "1\r\n41 " << at(0, 0) << " 100\r\n";
    WhenWaiting([&]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
    ASSERT_EQ(PlotJob(), PlotEnd::kCompleted);
    for (const char* after : {"the plot", "Zoom Fit"}) {
      SCOPED_TRACE(after);
      if (std::string(after) == "Zoom Fit") window_.Session().Zoom.ZoomFit();
      const double scale = view.ViewScale[kMainView];
      // The profile at its depth, and the tool at the home point above its start.
      for (const double x : {-6.0, b.w + 6}) {
        for (const double y : {-6.0, b.h + 6}) {
          for (const double z : {b.depth, 30.0}) {
            if (z == 30.0 && (x > 6 || y > 6)) continue;
            double rx = x, ry = y;
            RotateIntoView(rx, ry, z, view.ViewAngle1, view.ViewAngle2);
            const double px = view.ViewOriginX[kMainView] + rx * scale;
            const double py = view.ViewOriginY[kMainView] - view.YSign * ry * scale;
            EXPECT_GE(px, 0) << x << " " << y << " " << z;
            EXPECT_LE(px, view.TargetWidth) << x << " " << y << " " << z;
            EXPECT_GE(py, 0) << x << " " << y << " " << z;
            EXPECT_LE(py, view.TargetHeight) << x << " " << y << " " << z;
          }
        }
      }
    }
  }
}

TEST_F(BackplotWindow, MissingFileIsNamedInThePrompt) {
  EXPECT_EQ(wiring_.Plot((folder_ / "none").string()), PlotEnd::kNotFound);
  EXPECT_EQ(window_.MessageBox()->text().trimmed().toStdString(),
            "File [" + (folder_ / "none.pst").string() + "] not found");
}

// The operation the machining driver writes for a square, handed off into the job's toolpath file
// as the acceptance copies it, plotted as the Backplot button plots it.
class DriverJobInTheWindow : public driver_test::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    WriteChainFile("00001.CM$", driver_test::SquareChain(40));
    MachiningDriver driver(session_);
    driver.MachineChains();
    fs::copy_file(session_.RecordFilePath(), session_.ToolpathFile,
                  fs::copy_options::overwrite_existing);
    window_.resize(900, 650);
    window_.show();
    QApplication::processEvents();
  }
  void WhenWaiting(std::function<void()> action) { WhenPlotWaits(window_, std::move(action)); }

  frmMain window_;
  BackplotWiring wiring_{window_};
};

TEST_F(DriverJobInTheWindow, EscapeStopsThenAFullPlotCompletes) {
  WhenWaiting([this]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Escape); });
  wiring_.Plot(session_.ToolpathFile.string());
  EXPECT_FALSE(window_.Session().Backplot.ToolpathShown);
  EXPECT_TRUE(wiring_.LastSummary().empty());

  WhenWaiting([this]() { QTest::keyClick(window_.DrawWindow(), Qt::Key_Plus); });
  EXPECT_EQ(wiring_.Plot(session_.ToolpathFile.string()), PlotEnd::kCompleted);
  EXPECT_TRUE(window_.Session().Backplot.ToolpathShown);
  EXPECT_NE(wiring_.LastSummary().find("Feed distance:143.0"), std::string::npos)
      << wiring_.LastSummary();
}

}  // namespace
}  // namespace marvane::tessmark::ui
