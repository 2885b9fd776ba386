// The main window's tool panel around a backplot, in the running program: a tool set through the
// tool window or the setup window is what the panel shows again when the plot's display ends,
// after the plot has shown the tools of its file there, and after a view command has plotted the
// shown file once more.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/backplot_panel_wiring.h"
#include "tessmark/ui/machining/frm_analyse.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"
#include "tessmark/ui/shell/outside_wiring.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;
using testing::WriteWhole;

// One profile with tool 1, diameter 6, feed 100, spindle 1000.
const char* const kJob =
    "15\r\nOutline\r\n"
    "11\r\n0 6 10 0 0 6\r\n"
    "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50\r\n"
    "0\r\n0 0 0 5 0\r\n"
    "1\r\n41 0 0 -1 100\r\n"
    "1\r\n41 40 0 -1 100\r\n"
    "1\r\n41 40 20 -1 100\r\n"
    "0\r\n0 0 0 5 0\r\n"
    "12\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50 5.165\r\n";

// Tool 3 of the library: a drill of diameter 10.
const char* const kPanelLibrary =
    "[MillMaterial]\r\nSteel=\r\n"
    "[MillMaterial-Steel]\r\nTool3=3\r\nFeed3=200\r\nZFeed3=80\r\nSpindle3=2500\r\n"
    "Diameter3=10\r\nToolInUse3=6\r\n";

using machining_test::TypeIntoBox;

class ToolPanelWindow : public ::testing::Test {
 protected:
  void Start(const std::string& name) {
    folder_ = std::make_unique<DataFolder>(name);
    folder_->UseSetupStyle(std::string("DrawDelay=10\r\n") + kPanelLibrary);
    job_ = (folder_->root / "data" / "Mill Toolpath" / "job.pst").string();
    WriteWhole(job_, kJob);
    run_ = std::make_unique<RunningProgram>(*folder_);
    ASSERT_TRUE(run_->opened);
  }
  void TearDown() override {
    run_.reset();
    folder_.reset();
  }
  frmMain& Window() { return run_->Window(); }
  BackplotState& State() { return Window().Session().Backplot; }

  std::string Label(const char* name) {
    auto* label = qobject_cast<QLabel*>(Window().Control(name));
    return label != nullptr ? label->text().toStdString() : "(none)";
  }
  // The whole tool panel: number, diameter, feed, spindle and the tool button's type name.
  std::string Panel() {
    return Label("pnlToolNumber") + " " + Label("pnlDiameter") + " " + Label("pnlFeedrate") + " " +
           Label("pnlSpindle") + " " + Window().Button("imgTool")->toolTip().toStdString();
  }

  // The tool button opens the tool window; `act` works in it and closes it.
  void InToolWindow(std::function<void(frmTool*)> act) {
    WindowAnswerer answers;
    answers.Then([act](QWidget* window) {
      auto* tool = dynamic_cast<frmTool*>(window);
      ASSERT_NE(tool, nullptr) << window->windowTitle().toStdString();
      act(tool);
    });
    QTest::mouseClick(Window().Button("imgTool"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  // The file window's answer: `path` as the file name, and the window accepted.
  static WindowAnswerer::Step ChooseFile(const std::string& path) {
    return [path](QWidget* window) {
      auto* files = dynamic_cast<frmToolpathFile*>(window);
      ASSERT_NE(files, nullptr) << window->windowTitle().toStdString();
      auto* name = files->Files()->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(path));
      static_cast<QDialog*>(files->Files())->accept();
    };
  }

  // The Backplot button, the job named in the file window; at the first step the plot waits for
  // `during` runs, then "+" plots the rest.
  void Backplot(std::function<void()> during) {
    WindowAnswerer answers;
    answers.Then(ChooseFile(job_));
    auto* timer = new QTimer(&Window());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, timer, during]() {
      if (!State().BackplotWaiting || State().BackplotKey != 0) return;
      timer->stop();
      timer->deleteLater();
      during();
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
    });
    timer->start();
    QTest::mouseClick(Window().Button("cmdBackplot"), Qt::LeftButton);
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty());
    EXPECT_EQ(run_->program.BackplotPanel()->Panel().LastEnd(), PlotEnd::kCompleted);
  }

  std::unique_ptr<DataFolder> folder_;
  std::unique_ptr<RunningProgram> run_;
  std::string job_;
};

TEST_F(ToolPanelWindow, TheToolWindowsToolComesBackAfterThePlotShowedItsOwn) {
  Start("toolpanel-dialog");
  InToolWindow([](frmTool* tool) {
    TypeIntoBox(tool, "Text1(0)", "3");
    TypeIntoBox(tool, "Text1(1)", "");  // leaving the number loads record 3, a drill
    QTest::mouseClick(tool->findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
  });
  const std::string chosen = "3 10.0 200.0 2500 Drill";
  ASSERT_EQ(Panel(), chosen);

  std::string during;
  Backplot([&]() { during = Panel(); });
  EXPECT_EQ(during, "1 6 100 1000 Drill") << "the plot shows its own tool";
  EXPECT_EQ(Panel(), chosen);
  ASSERT_TRUE(State().ToolpathShown);
  ASSERT_EQ(Window().Button("cmdBackplot")->text().toStdString(), "Cancel");

  // With the plot still on show the user chooses a larger diameter, and a view command plots the
  // shown file again, its tool with it.
  InToolWindow([](frmTool* tool) {
    TypeIntoBox(tool, "Text1(3)", "12");
    QTest::mouseClick(tool->findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
  });
  EXPECT_EQ(Panel(), "3 12.0 200.0 2500 Drill");
  Window().MenuAction("mnuWZoomHalf")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Label("pnlDiameter"), "6") << "the view command plotted the shown file again";

  // Closing the plot's display puts the tool the user chose last back.
  QTest::mouseClick(Window().Button("cmdBackplot"), Qt::LeftButton);
  EXPECT_FALSE(State().ToolpathShown);
  EXPECT_EQ(Panel(), "3 12.0 200.0 2500 Drill");
}

TEST_F(ToolPanelWindow, TheSetupWindowsToolComesBackAfterThePlot) {
  Start("toolpanel-setup");
  // The setup window asks for a chain to machine.
  machining_test::SetTestView(Window());
  machining_test::ChainRectangleIn(Window(), 0, 0, 40, 30);
  {
    WindowAnswerer answers;
    const std::string pst = (folder_->root / "data" / "Mill Toolpath" / "Plate.pst").string();
    answers.Then(ChooseFile(pst));
    answers.Then([](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      TypeIntoBox(setup, "Text1(0)", "3");
      TypeIntoBox(setup, "Text1(1)", "");
      // One step of the spindle spin follows into the panel at once.
      QTest::mouseClick(setup->findChild<QToolButton*>("Spin3(2).Up"), Qt::LeftButton);
      setup->reject();
    });
    QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }
  const std::string chosen = "3 10.0 200.0 2600 Drill";
  ASSERT_EQ(Panel(), chosen);

  std::string during;
  Backplot([&]() { during = Panel(); });
  EXPECT_EQ(during.substr(0, 12), "1 6 100 1000");
  EXPECT_EQ(Panel(), chosen);
  QTest::mouseClick(Window().Button("cmdBackplot"), Qt::LeftButton);
  EXPECT_EQ(Panel(), chosen);
}

// The File menu's "Backplot..." and "Toolpath..." do what the buttons of those names do: Backplot
// asks for the file and plots it; Toolpath, while the plot waits at a step, asks it for single
// steps; outside a plot Toolpath asks for the toolpath file and opens the setup window.
TEST_F(ToolPanelWindow, TheFileMenuEntriesActAsTheButtons) {
  Start("toolpanel-menu");
  QAction* backplot = Window().MenuAction("mnuFBackplot");
  QAction* toolpath = Window().MenuAction("mnuFToolpath");
  ASSERT_NE(backplot, nullptr);
  ASSERT_NE(toolpath, nullptr);
  EXPECT_EQ(backplot->text().toStdString(), "&Backplot...");
  EXPECT_EQ(toolpath->text().toStdString(), "Too&lpath...");
  {
    WindowAnswerer answers;
    answers.Then(ChooseFile(job_));
    std::vector<int> posted;
    auto* timer = new QTimer(&Window());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, timer, toolpath, &posted]() {
      if (!State().BackplotWaiting || State().BackplotKey != 0) return;
      if (posted.empty()) {
        toolpath->trigger();
        posted.push_back(State().BackplotKey);
        return;
      }
      timer->stop();
      timer->deleteLater();
      QTest::keyClick(Window().DrawWindow(), Qt::Key_Plus);
    });
    timer->start();
    backplot->trigger();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(posted, std::vector<int>{BackplotRequest::kSingleStep});
    EXPECT_EQ(run_->program.BackplotPanel()->Panel().LastEnd(), PlotEnd::kCompleted);
    EXPECT_TRUE(State().ToolpathShown);
  }
  QTest::mouseClick(Window().Button("cmdBackplot"), Qt::LeftButton);  // ends the display

  machining_test::SetTestView(Window());
  machining_test::ChainRectangleIn(Window(), 0, 0, 40, 30);
  WindowAnswerer answers;
  const std::string pst = (folder_->root / "data" / "Mill Toolpath" / "Plate.pst").string();
  answers.Then(ChooseFile(pst));
  bool setup = false;
  answers.Then([&setup](QWidget* window) {
    setup = dynamic_cast<frmToolPath*>(window) != nullptr;
    window->close();
  });
  toolpath->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(setup) << "the setup window opened";
}

// "End|" poked while the backplot panel is still open keeps the tool the panel shows, which the
// next start shows again.
TEST_F(ToolPanelWindow, TheShutdownKeepsThePanelAsShownForTheNextStart) {
  Start("toolpanel-end");
  InToolWindow([](frmTool* tool) {
    TypeIntoBox(tool, "Text1(0)", "3");
    TypeIntoBox(tool, "Text1(1)", "");
    QTest::mouseClick(tool->findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
  });
  const std::string chosen = "3 10.0 200.0 2500 Drill";
  ASSERT_EQ(Panel(), chosen);
  Backplot([]() {});
  ASSERT_TRUE(run_->program.BackplotPanel()->PanelWindow().isVisible());
  ASSERT_EQ(Panel(), chosen);

  run_->program.Outside()->Poked("DataIn", "End|");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }, 5000));
  run_.reset();
  const settings::RegistrySettings stored(platform::UserSettingsStore(folder_->Store()));
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "MillToolInUse"), "3");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "Feedrate"), "200.0");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "Spindle"), "2500");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "Diameter"), "10.0");

  EXPECT_EQ(stored.Read("RidaRevoDuzo", "DrawToolInUse"), "6") << "the drill's type";

  run_ = std::make_unique<RunningProgram>(*folder_);
  ASSERT_TRUE(run_->opened);
  EXPECT_EQ(Panel().substr(0, 17), "3 10.0 200.0 2500");
}

}  // namespace
}  // namespace marvane::tessmark::ui
