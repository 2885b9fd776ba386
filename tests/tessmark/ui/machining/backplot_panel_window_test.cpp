// The backplot control panel in the running program, offscreen: the Backplot button asks for the
// file in the file window titled "BackPlot Filename", the panel steps and finishes the plot with
// the tool picture travelling along the moves, a second press closes the shown plot; closing the
// panel or opening a top-level menu stops a running plot; a long draw delay still plots.

#include "tessmark/ui/machining/backplot_panel_wiring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "tessmark/geometry/command_engine.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/machining/frm_analyse.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tests/tessmark/ui/support/double_click.h"
#include "tests/tessmark/ui/support/ink_pixels.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;
using testing::WriteWhole;

// A profile round a 40 x 20 rectangle with one tool, as the writers lay it out.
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

// The data folder with the file-dialog style, tool pictures on and the draw delay given.
void PrepareFolder(const DataFolder& folder, const std::string& draw_delay) {
  folder.UseSetupStyle("AllowTools=1\r\nDrawDelay=" + draw_delay + "\r\n");
  WriteWhole(folder.root / "data" / "Mill Toolpath" / "job.pst", kJob);
}

class BackplotPanelWindow : public ::testing::Test {
 protected:
  void Start(const std::string& name, const std::string& draw_delay = "10") {
    folder_ = std::make_unique<DataFolder>(name);
    PrepareFolder(*folder_, draw_delay);
    run_ = std::make_unique<RunningProgram>(*folder_);
    ASSERT_TRUE(run_->opened);
    job_ = (folder_->root / "data" / "Mill Toolpath" / "job.pst").string();
  }
  void TearDown() override {
    run_.reset();
    folder_.reset();
  }
  frmMain& Window() { return run_->Window(); }
  BackplotPanelWiring& Wiring() { return *run_->program.BackplotPanel(); }
  BackplotState& State() { return Window().Session().Backplot; }

  // The file window answered with the job, as a user types its name.
  void AnswerFileChoice(WindowAnswerer& answers) {
    answers.Then([this](QWidget* window) {
      auto* dialog = dynamic_cast<frmToolpathFile*>(window);
      ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
      EXPECT_EQ(dialog->windowTitle().toStdString(), "BackPlot Filename");
      auto* name = dialog->Files()->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(job_));
      static_cast<QDialog*>(dialog->Files())->accept();
    });
  }
  // Runs the action each time the plot waits for a step, until it returns false.
  void WhileWaiting(std::function<bool()> action) {
    auto* timer = new QTimer(&Window());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, timer, action]() {
      if (!State().BackplotWaiting || State().BackplotKey != 0) return;
      if (!action()) {
        timer->stop();
        timer->deleteLater();
      }
    });
    timer->start();
  }
  // "+" at the first wait plots the rest of the job at once.
  void PlotToEndAtFirstWait() {
    WhileWaiting([this]() {
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
      return false;
    });
  }
  void ClickBackplot() {
    QAbstractButton* button = Window().Button("cmdBackplot");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  std::string Label(const char* name) {
    auto* label = qobject_cast<QLabel*>(Window().Control(name));
    return label != nullptr ? label->text().toStdString() : "(none)";
  }
  std::string ButtonText() { return Window().Button("cmdBackplot")->text().toStdString(); }
  int InkPixels() { return testing::InkPixels(Window().DrawWindow()->Surface().Image()); }

  std::unique_ptr<DataFolder> folder_;
  std::unique_ptr<RunningProgram> run_;
  std::string job_;
};

TEST_F(BackplotPanelWindow, BackplotButtonPlotsThroughThePanelStepByStep) {
  Start("panel-plot");
  Window().RedrawDrawing();
  const int before = InkPixels();
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  int waits = 0;
  const std::string diameter_before = Label("pnlDiameter");
  std::string caption, button_during, diameter_during;
  bool panel_shown = false;
  bool accelerate_enabled = true;
  WhileWaiting([&]() {
    ++waits;
    frmAnalyse& panel = Wiring().PanelWindow();
    if (waits == 1) {
      panel_shown = panel.isVisible() && panel.PlotPanel()->isVisible();
      caption = panel.windowTitle().toStdString();
      button_during = ButtonText();
      diameter_during = Label("pnlDiameter");
      // The panel's "Next move", then a space in the drawing window.
      panel.ToolbarButton(BackplotToolbarTag::kNextMove)->trigger();
      return true;
    }
    if (waits == 2) {
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Space);
      return true;
    }
    // A toolbar button has disabled "Plot to end"; "+" plots the rest.
    accelerate_enabled = panel.Accelerate()->isEnabled();
    QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
    return false;
  });
  ClickBackplot();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(panel_shown);
  EXPECT_EQ(caption, "Plot");
  EXPECT_EQ(button_during, "Run");
  EXPECT_FALSE(accelerate_enabled);
  // The tool panel showed the plot's tool and has its own values back.
  EXPECT_EQ(diameter_during, "6");
  EXPECT_EQ(Label("pnlDiameter"), diameter_before);

  // The plot reached its end and stays shown, with its summary in the panel's read-out.
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
  EXPECT_TRUE(State().ToolpathShown);
  EXPECT_FALSE(State().BackplotActive);
  EXPECT_EQ(ButtonText(), "Cancel");
  EXPECT_EQ(Wiring().Panel().DeleteMode(), DeleteButtonMode::kDelete);
  frmAnalyse& panel = Wiring().PanelWindow();
  EXPECT_FALSE(panel.PlotPanel()->isVisible());
  const std::string summary = panel.ReadOut()->toPlainText().toStdString();
  EXPECT_NE(summary.find("Number of Tools used:1"), std::string::npos) << summary;
  EXPECT_GT(InkPixels(), before + 200);
  // The tool picture travelled along the traced moves.
  EXPECT_GT(Wiring().PositionsTaken(), 10);
  EXPECT_EQ(Wiring().AnimationTimer().interval(), 10);
  EXPECT_FALSE(Wiring().AnimationTimer().isActive());

  // A double click copies the read-out.
  testing::DoubleClick(panel.ReadOut()->viewport(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), summary);

  // The next press closes the shown plot only.
  ClickBackplot();
  EXPECT_FALSE(State().ToolpathShown);
  EXPECT_EQ(ButtonText(), "Backplot");
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
}

// However a plot ends, a panel still on the screen is the read-out alone: the button area is
// hidden and the window no taller than the read-out and its margin, so that it does not cover
// the windows that open after it.
TEST_F(BackplotPanelWindow, EveryEndOfAPlotLeavesThePanelAsTheReadOutAlone) {
  struct Ending {
    const char* name;
    std::function<void()> end;
  };
  const Ending endings[] = {
      {"plot to the end with +",
       [this]() { QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus); }},
      {"Escape in the drawing window",
       [this]() { QTest::keyClick(Window().DrawWindow(), Qt::Key_Escape); }},
      {"the panel's Stop button",
       [this]() { Wiring().PanelWindow().ToolbarButton(BackplotToolbarTag::kStop)->trigger(); }},
      {"a right click in the drawing window",
       [this]() { QTest::mouseClick(Window().DrawWindow(), Qt::RightButton, {}, QPoint(50, 50)); }},
  };
  Start("panel-ends");
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    WindowAnswerer answers;
    AnswerFileChoice(answers);
    WhileWaiting([&ending]() {
      ending.end();
      return false;
    });
    ClickBackplot();
    EXPECT_TRUE(answers.Done());
    EXPECT_FALSE(State().BackplotActive);
    frmAnalyse& panel = Wiring().PanelWindow();
    QApplication::processEvents();
    if (panel.isVisible()) {
      EXPECT_FALSE(panel.PlotPanel()->isVisible());
      const QRect read_out = panel.ReadOut()->geometry();
      EXPECT_EQ(read_out.top(), 0);
      EXPECT_LE(panel.height(), read_out.height() + 360 / 15);
    }
    // The next press closes a plot left shown; the press after it starts a new one.
    if (ButtonText() == "Cancel") ClickBackplot();
    EXPECT_EQ(ButtonText(), "Backplot");
  }
}

// What the read-out box shows: its lines, and each line that the box cuts (wider or lower than
// what the box shows of its text) or that holds more than one value.
struct ReadOutView {
  QStringList lines;
  QStringList cut;
  QStringList crowded;
  bool scroll_bars = false;
};

ReadOutView ViewOf(frmAnalyse& panel) {
  ReadOutView view;
  QPlainTextEdit* box = panel.ReadOut();
  view.lines = box->toPlainText().split('\n');
  const QFontMetrics metrics(box->font());
  const QRect shown = box->viewport()->rect();
  const double margin = box->document()->documentMargin();
  int row = 0;
  for (const QString& line : view.lines) {
    const bool wide = metrics.horizontalAdvance(line) + 2 * margin > shown.width();
    const bool low = (row + 1) * metrics.lineSpacing() + margin > shown.height() + 1;
    if (wide || low) view.cut << line;
    if (line.trimmed().contains(' ')) view.crowded << line;
    ++row;
  }
  view.scroll_bars =
      box->horizontalScrollBar()->isVisible() || box->verticalScrollBar()->isVisible();
  // The window holds the whole box.
  if (!panel.rect().contains(box->geometry())) view.cut << "(the box is larger than the window)";
  return view;
}

// Each move's read-out has one value on a line, and the box and the window grow to the widest
// line, so no value is cut or hidden behind a scroll bar; the summary at the end likewise.
TEST_F(BackplotPanelWindow, TheReadOutHasOneValuePerLineAndShowsEveryLineWhole) {
  Start("panel-read-out");
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  std::vector<ReadOutView> moves;
  WhileWaiting([&]() {
    QApplication::processEvents();
    moves.push_back(ViewOf(Wiring().PanelWindow()));
    if (moves.size() < 4) {
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Space);
      return true;
    }
    QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
    return false;
  });
  ClickBackplot();
  ASSERT_EQ(moves.size(), 4u);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const ReadOutView& move = moves[i];
    SCOPED_TRACE("move " + std::to_string(i));
    EXPECT_GE(move.lines.size(), 3) << move.lines.join('|').toStdString();
    EXPECT_TRUE(move.crowded.isEmpty()) << move.crowded.join('|').toStdString();
    EXPECT_TRUE(move.cut.isEmpty()) << move.cut.join('|').toStdString();
    EXPECT_FALSE(move.scroll_bars);
    // The coordinates of the move each stand on a line of their own.
    bool x_line = false;
    for (const QString& line : move.lines) x_line = x_line || line.startsWith("X:");
    EXPECT_TRUE(x_line) << move.lines.join('|').toStdString();
  }
  QApplication::processEvents();
  const ReadOutView summary = ViewOf(Wiring().PanelWindow());
  EXPECT_TRUE(summary.lines.join('\n').contains("Number of Tools used:1"));
  EXPECT_TRUE(summary.cut.isEmpty()) << summary.cut.join('|').toStdString();
  EXPECT_FALSE(summary.scroll_bars);
  ClickBackplot();
}

TEST_F(BackplotPanelWindow, ClosingThePanelStopsThePlotAndKeepsItsPlace) {
  Start("panel-close");
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  WhileWaiting([&]() {
    frmAnalyse& panel = Wiring().PanelWindow();
    panel.move(40, 30);
    panel.close();
    return false;
  });
  ClickBackplot();
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kStopped);
  EXPECT_FALSE(State().ToolpathShown);
  EXPECT_FALSE(State().BackplotActive);
  EXPECT_FALSE(State().FeedStepping);
  EXPECT_EQ(ButtonText(), "Backplot");
  EXPECT_FALSE(Window().Session().Render.Context.guards.BusyFlag);
  settings::RegistrySettings registry(platform::UserSettingsStore(folder_->Store()));
  EXPECT_FALSE(registry.Read("frmAnalyse", "Top").empty());
  EXPECT_FALSE(registry.Read("frmAnalyse", "Left").empty());
}

TEST_F(BackplotPanelWindow, OpeningATopMenuStopsThePlotAndUnloadsThePanel) {
  Start("panel-menu");
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  WhileWaiting([&]() {
    run_->program.CommandEngine()->Engine().TopMenuOpened();
    return false;
  });
  ClickBackplot();
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kStopped);
  EXPECT_FALSE(Wiring().PanelWindow().isVisible());
  EXPECT_EQ(ButtonText(), "Backplot");
}

TEST_F(BackplotPanelWindow, DeleteButtonTogglesAutomaticPlotting) {
  Start("panel-delete");
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  std::vector<int> keys;
  WhileWaiting([&]() {
    // The Delete key runs the Delete button: "Auto" becomes "Single" and steps run on.
    QTest::keyClick(Window().DrawWindow(), Qt::Key_Delete);
    keys.push_back(State().BackplotKey);
    return false;
  });
  ClickBackplot();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], BackplotRequest::kAutomatic);
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
}

TEST_F(BackplotPanelWindow, LongDrawDelayWaitsWithoutSpinning) {
  Start("panel-delay", "2000");
  EXPECT_EQ(Wiring().AnimationTimer().interval(), 10);
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  // Two traced steps, then the panel's "Plot to end".
  int waits = 0;
  WhileWaiting([&]() {
    ++waits;
    if (waits < 3) {
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Space);
      return true;
    }
    QToolButton* accelerate = Wiring().PanelWindow().Accelerate();
    QTest::mousePress(accelerate, Qt::LeftButton);
    QTest::mouseRelease(accelerate, Qt::LeftButton);
    return false;
  });
  ClickBackplot();
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
  EXPECT_GT(Wiring().PositionsTaken(), 0);
  EXPECT_TRUE(State().ToolpathShown);
  EXPECT_FALSE(Wiring().PanelWindow().Accelerate()->isEnabled());
}

// A job edited by hand, with notes where record codes belong, plots the moves of the job as
// written: the summary's distances are those of the clean file and the prompt line names the
// lines passed over. A job an editor saved with the UTF-8 mark plots as the clean file does.
TEST_F(BackplotPanelWindow, NotesAddedByHandAndTheUtf8MarkLeaveTheMovesAsWritten) {
  Start("panel-notes");
  std::string prompt;
  const auto plot_summary = [this, &prompt](const std::string& text) {
    WriteWhole(job_, text);
    WindowAnswerer answers;
    AnswerFileChoice(answers);
    PlotToEndAtFirstWait();
    ClickBackplot();
    // The prompt line as the plot left it, before the events still queued are handled.
    prompt = Window().Session().Command.PromptText;
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
    QApplication::processEvents();
    const std::string summary = Wiring().PanelWindow().ReadOut()->toPlainText().toStdString();
    ClickBackplot();
    return summary;
  };
  const std::string clean = plot_summary(kJob);
  EXPECT_NE(clean.find("Number of Tools used:1"), std::string::npos) << clean;
  EXPECT_EQ(prompt, kBackplotCompleteText);

  std::string edited = kJob;
  // A note before the anticlockwise arc.
  edited.insert(edited.find("3\r\n41 0 0 20"), "(corner by hand)\r\n");
  EXPECT_EQ(plot_summary(edited), clean);
  EXPECT_EQ(prompt, "1 line that is not a record code passed over (line 15)");

  EXPECT_EQ(plot_summary("\xEF\xBB\xBF" + std::string(kJob)), clean);
  EXPECT_EQ(prompt, kBackplotCompleteText);
}

TEST_F(BackplotPanelWindow, OlderToolpathFilesPlotFromTheBackplotButton) {
  Start("panel-lnk");
  job_ = (folder_->root / "data" / "Mill Toolpath" / "older.lnk").string();
  WriteWhole(job_, kJob);
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  PlotToEndAtFirstWait();
  ClickBackplot();
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(Wiring().Panel().CurrentFile(), job_);
  EXPECT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
  EXPECT_TRUE(State().ToolpathShown);
}

// A job 100000 along X and 50000 along Y plotted into the empty drawing from the Backplot button:
// while it plots, once it is shown, and after Screen > Zoom > Fit, the window frames the toolpath
// (its 50 x 30 box, tool width included, fills most of the window and sits in its middle), not the
// origin with the toolpath as a dot in a corner.
TEST_F(BackplotPanelWindow, AJobFarFromTheOriginIsFramedByThePlotAndByZoomFit) {
  Start("panel-far");
  WriteWhole(job_,
             "15\r\nFar\r\n11\r\n0 6 10 0 0 6\r\n"
             "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 100000 50000 30 0 50\r\n"
             "0\r\n0 100000 50000 5 0\r\n"
             "1\r\n41 100000 50000 -1 100\r\n"
             "1\r\n41 100040 50000 -1 100\r\n"
             "1\r\n41 100040 50020 -1 100\r\n"
             "1\r\n41 100000 50020 -1 100\r\n"
             "1\r\n41 100000 50000 -1 100\r\n");
  const ViewState& view = Window().Session().View;
  const auto framed = [&](const char* when) {
    SCOPED_TRACE(when);
    const double scale = view.ViewScale[kMainView];
    EXPECT_GT(std::max(50 * scale / view.TargetWidth, 30 * scale / view.TargetHeight), 0.8);
    const double cx = view.ViewOriginX[kMainView] + 100020 * scale;
    const double cy = view.ViewOriginY[kMainView] - view.YSign * 50010 * scale;
    EXPECT_NEAR(cx, view.TargetWidth / 2.0, view.TargetWidth * 0.05);
    EXPECT_NEAR(cy, view.TargetHeight / 2.0, view.TargetHeight * 0.1);
  };
  WindowAnswerer answers;
  AnswerFileChoice(answers);
  WhileWaiting([&]() {
    framed("while it plots");
    QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
    return false;
  });
  ClickBackplot();
  EXPECT_TRUE(answers.Done());
  ASSERT_EQ(Wiring().Panel().LastEnd(), PlotEnd::kCompleted);
  framed("shown");
  Window().MenuAction("mnuWZoomFit")->trigger();
  QApplication::processEvents();
  framed("after Zoom Fit");

  // A larger main window, with AutoFit off: the toolpath stays in the drawing window.
  if (Window().MenuAction("mnuWAutoFit")->isChecked())
    Window().MenuAction("mnuWAutoFit")->trigger();
  Window().resize(Window().width() + 200, Window().height() + 100);
  QTest::qWait(50);
  QApplication::processEvents();
  const QWidget* drawing = Window().DrawWindow();
  const double scale = view.ViewScale[kMainView];
  const double cx = view.ViewOriginX[kMainView] + 100020 * scale;
  const double cy = view.ViewOriginY[kMainView] - view.YSign * 50010 * scale;
  EXPECT_GT(cx, 0);
  EXPECT_LT(cx, drawing->width());
  EXPECT_GT(cy, 0);
  EXPECT_LT(cy, drawing->height());
}

}  // namespace
}  // namespace marvane::tessmark::ui
