// Dimension > Analyse, Distance and Annotate in the running program, offscreen: the entries open
// the backplot panel without its buttons, clicks in the real drawing window fill its read-out,
// a double click copies the read-out, and closing the panel ends the command.

#include "tessmark/ui/machining/analysis_wiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <filesystem>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/value_dialogs.h"
#include "tessmark/ui/machining/backplot_panel_wiring.h"
#include "tessmark/ui/machining/frm_analyse.h"
#include "tests/tessmark/ui/support/drawing_window_driver.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// The program with a view of known scale and no mouse-bounce pause.
struct AnalysisProgram {
  explicit AnalysisProgram(const std::string& name) : folder(name), run(folder) {
    testing::SetDrivenView(run.Window());
    run.program.CommandEngine()->Engine().Options.MouseBounce = 0;
  }
  TessmarkSession& Session() { return run.Window().Session(); }
  DrawingDatabase& Db() { return Session().Db; }
  frmAnalyse& Panel() { return run.program.BackplotPanel()->PanelWindow(); }
  QString ReadOut() { return Panel().ReadOut()->toPlainText(); }

  void Click(double x, double y) {
    testing::ClickDrawing(run.Window(), x, y);
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    testing::PressDrawingKey(run.Window(), key, modifiers, text);
  }
  void Choose(const char* entry) { testing::ChooseEntry(run.Window(), entry); }

  DataFolder folder;
  RunningProgram run;
};

// The read-out box is as high as its lines plus the frame allowance found at start-up, whatever
// it is; its width keeps its own margin.
TEST(AnalysisWindowTest, TheReadOutsHeightTakesTheFrameAllowance) {
  AnalysisProgram p("analyse-allowance");
  ASSERT_TRUE(p.run.opened);
  // A fit after the start would move the view the clicks are placed in.
  if (p.run.Window().MenuAction("mnuWAutoFit")->isChecked()) {
    p.run.Window().MenuAction("mnuWAutoFit")->trigger();
  }
  QApplication::processEvents();
  testing::SetDrivenView(p.run.Window());
  p.Db().AddLine(0, 0, 0, 30, 40, 0);
  p.Choose("mnuDAnalyse");
  std::vector<int> heights, widths;
  const int allowances[] = {180, 250, 600};
  for (int allowance : allowances) {
    p.Session().Settings.AnalyseFrameAllowance = allowance;
    p.Click(15, 20);
    ASSERT_TRUE(p.ReadOut().contains("[Line]")) << p.ReadOut().toStdString();
    heights.push_back(p.Panel().ReadOut()->height());
    widths.push_back(p.Panel().ReadOut()->width());
  }
  // The same lines each time: the heights differ by the allowances alone (in pixels of 15 twips).
  EXPECT_EQ(heights[1] - heights[0], 250 / 15 - 180 / 15);
  EXPECT_EQ(heights[2] - heights[0], 600 / 15 - 180 / 15);
  EXPECT_EQ(widths[0], widths[2]);
  p.Panel().close();
}

TEST(AnalysisWindowTest, AnalyseALineAndCopyTheReadOutWithADoubleClick) {
  AnalysisProgram p("analyse");
  ASSERT_TRUE(p.run.opened);
  p.Db().AddLine(0, 0, 0, 30, 40, 0);
  p.Db().AddArc(-50, 0, 0, 10, 0, 90);

  p.Choose("mnuDAnalyse");
  frmAnalyse& panel = p.Panel();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.windowTitle(), "Analyse");
  EXPECT_FALSE(panel.PlotPanel()->isVisible()) << "the backplot buttons stay hidden";
  EXPECT_TRUE(p.ReadOut().isEmpty());

  p.Click(15, 20);
  QString text = p.ReadOut();
  EXPECT_TRUE(text.contains("[Line]")) << text.toStdString();
  EXPECT_TRUE(text.contains("L:50")) << text.toStdString();
  EXPECT_TRUE(text.contains("Xe:30")) << text.toStdString();
  EXPECT_EQ(p.Session().Command.nCommand, CommandCode::kAnalyse);
  EXPECT_EQ(p.Session().ExpressionVariables[5], 50) << "the length is variable 5";

  // The next click analyses the next element; the same panel shows it.
  p.Click(-50, 10);
  text = p.ReadOut();
  EXPECT_TRUE(text.contains("[Arc]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Rad:10")) << text.toStdString();
  EXPECT_FALSE(panel.PlotPanel()->isVisible());

  QApplication::clipboard()->clear();
  QWidget* box = panel.ReadOut()->viewport();
  const QPointF at(5, 5);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, box->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &twice);
  EXPECT_EQ(QApplication::clipboard()->text(), text);

  // Closing the panel ends the command.
  panel.close();
  QApplication::processEvents();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(p.Session().Command.nCommand, 0);
  EXPECT_EQ(p.Session().Command.nSelect, 0);
}

TEST(AnalysisWindowTest, DistanceBetweenTwoPicksAndAnotherEntryEndsIt) {
  AnalysisProgram p("distance");
  ASSERT_TRUE(p.run.opened);
  p.Db().AddPoint(10, 10, 0);
  p.Db().AddPoint(40, 50, 0);

  p.Choose("mnuDDistance");
  frmAnalyse& panel = p.Panel();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.windowTitle(), "Distance");
  p.Click(11, 9);
  EXPECT_TRUE(p.ReadOut().isEmpty()) << "one pick measures nothing";
  EXPECT_EQ(p.Session().Command.nSelect, 2);
  p.Click(39, 51);
  const QString text = p.ReadOut();
  EXPECT_TRUE(text.startsWith("Distance:50")) << text.toStdString();
  EXPECT_TRUE(text.contains("dX:30")) << text.toStdString();
  EXPECT_TRUE(text.contains("dY:40")) << text.toStdString();
  EXPECT_EQ(p.Session().Command.nSelect, 1) << "ready for the next first position";

  // Analyse after Distance keeps one panel, captioned anew and emptied.
  p.Choose("mnuDAnalyse");
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.windowTitle(), "Analyse");
  EXPECT_TRUE(p.ReadOut().isEmpty());
  EXPECT_EQ(p.Session().Command.nCommand, CommandCode::kAnalyse);
  EXPECT_TRUE(p.run.program.CommandEngine()->Engine().Window.AnalysisCursor);

  // A top-level menu closes the analysis window.
  p.run.program.CommandEngine()->Engine().TopMenuOpened();
  QApplication::processEvents();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(p.run.program.CommandEngine()->Engine().Window.AnalysisCursor);
  EXPECT_EQ(p.Session().Command.nCommand, 0);
}

// Ctrl+O opens the analysis log; every read-out is appended to it, three lines and a blank one.
TEST(AnalysisWindowTest, WithTheLogOpenEachAnalysisIsAppendedToAnalyseTxt) {
  AnalysisProgram p("analysis-log");
  ASSERT_TRUE(p.run.opened);
  const std::filesystem::path log = std::filesystem::current_path() / "ANALYSE.TXT";
  std::filesystem::remove(log);
  p.Db().AddLine(0, 0, 0, 30, 40, 0);
  p.Key(Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  ASSERT_TRUE(p.Session().Command.AnalysisLog);
  p.Choose("mnuDAnalyse");
  p.Click(15, 20);
  p.Click(15, 20);
  p.Key(Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  const std::string text = testing::ReadWhole(log);
  std::filesystem::remove(log);
  const std::string entry =
      "Analyse [Line] Element: 1 \r\nX:0.0  Y:0.0\r\nXe:30.0  Ye:40.0  L:50.0  "
      "Angle:53.1301\r\n\r\n";
  EXPECT_EQ(text, "\r\n" + entry + entry);
}

TEST(AnalysisWindowTest, AnnotateAsksForTheTextAndPlacesItAtTheClick) {
  AnalysisProgram p("annotate");
  ASSERT_TRUE(p.run.opened);
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmDouble*>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->Text1()->setText("BORE 12H7");
    dialog->Text2()->setText("4");
    dialog->OkButton()->click();
  });
  p.Choose("mnuDAnnotate");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(p.Session().Command.nSelect, 2);
  const std::int32_t before = p.Db().Store.Count;
  p.Click(20, 30);
  ASSERT_EQ(p.Db().Store.Count, before + 1);
  CurrentElement text;
  p.Db().LoadInto(p.Db().Store.Count, text);
  EXPECT_EQ(text.Type, ElementType::kText);
  EXPECT_EQ(text.Text, "BORE 12H7");
  EXPECT_EQ(text.D[1], 20);
  EXPECT_EQ(text.D[2], 30);
  EXPECT_TRUE(answers.Unexpected.empty());
}

}  // namespace
}  // namespace marvane::tessmark::ui
