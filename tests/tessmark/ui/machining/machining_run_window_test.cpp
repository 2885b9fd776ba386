// What a milling run does to the rest of the program, offscreen: a read-only record file is asked
// about before the run replaces it, the drawing colour is the user's again after the run, and a
// toolpath left on show by the backplot is taken down by the next run, which starts its moves from
// the drawing's current point.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "tessmark/toolpath/record_file.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/machining/frm_mill.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

// The milling dialog filled with a contour 3 deep and accepted.
void FillAndGo(QWidget* mill) {
  ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
  TypeIntoBox(mill, "txtData(0)", "10");
  TypeIntoBox(mill, "txtData(1)", "5");
  TypeIntoBox(mill, "txtData(2)", "-3");
  TypeIntoBox(mill, "txtData(8)", "2");
  QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
}

// Presses the Milling button and waits until every window the run brings up has been answered.
void RunMilling(frmMain& window, WindowAnswerer& answers) {
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
}

bool MenuEnabled(const frmMain& window, const char* entry) {
  const QAction* action = window.MenuAction(entry);
  EXPECT_NE(action, nullptr) << entry;
  return action != nullptr && action->isEnabled();
}

// The record file of the last run, left read-only; the answer to the question about it.
class ReadOnlyRecordFile : public MachiningProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyRecordFile, IsAskedAboutBeforeTheRunReplacesIt) {
  const bool allow = GetParam();
  WriteIni();
  Start();
  DrawChainedPlate(window, Data("Temp"));
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);
  const fs::path records = Data("Temp") / std::string(kRecordFileName);
  const std::string kept = "0\r\n1 2 3\r\n";
  WriteWhole(records, kept);
  fs::permissions(records, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);

  WindowAnswerer answers;
  answers.Then([](QWidget* jobs) { NameJob(jobs, "Plate"); });
  answers.Then([](QWidget* mill) { FillAndGo(mill); });
  std::string question;
  answers.Then([&question, allow](QWidget* box) {
    question = MessageOf(box);
    allow ? AnswerYes(box) : AnswerNo(box);
  });
  std::string refusal;
  if (allow) {
    answers.Then([](QWidget* accept) { AnswerYes(accept); });
    answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
  } else {
    // The record file cannot be opened: the run stops with its fault.
    answers.Then([&refusal](QWidget* box) {
      refusal = box->windowTitle().toStdString();
      box->close();
    });
  }
  RunMilling(window, answers);

  EXPECT_NE(question.find(records.string()), std::string::npos) << question;
  const fs::perms owner_write = fs::status(records).permissions() & fs::perms::owner_write;
  if (allow) {
    EXPECT_NE(ReadWhole(records), kept);
    EXPECT_NE(owner_write, fs::perms::none);
    EXPECT_TRUE(fs::exists(Data("Mill Toolpath/Plate.pst")));
  } else {
    EXPECT_EQ(refusal, "MachineError75");
    EXPECT_EQ(ReadWhole(records), kept);
    EXPECT_EQ(owner_write, fs::perms::none);
    EXPECT_FALSE(fs::exists(Data("Mill Toolpath/Plate.pst")));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReadOnlyRecordFile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& answer) {
                           return answer.param ? std::string("Yes") : std::string("No");
                         });

using MachiningRunWindow = MachiningProgram;

// A step of the run that draws in a colour of its own leaves the colour for new elements changed;
// after the run the user's colour is the current one again, and the colour bar shows it.
TEST_F(MachiningRunWindow, TheUsersDrawingColourIsBackAfterTheRun) {
  WriteIni();
  Start();
  LayerTable& layers = window.Session().Db.Layers;
  layers.SelectColour(12);
  window.ShowCurrentLayer();
  DrawChainedPlate(window, Data("Temp"));
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  WindowAnswerer answers;
  answers.Then([](QWidget* jobs) { NameJob(jobs, "Plate"); });
  answers.Then([](QWidget* mill) { FillAndGo(mill); });
  std::int16_t during = -1;
  answers.Then([&layers, &during](QWidget* accept) {
    layers.CurrentColour = 3;
    during = layers.CurrentColour;
    AnswerYes(accept);
  });
  answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
  RunMilling(window, answers);

  ASSERT_EQ(during, 3);
  EXPECT_EQ(layers.CurrentColour, 12);
  EXPECT_EQ(layers.DefaultColour, 12);
  const ColourValue shown = PaletteColour(12);
  EXPECT_EQ(window.Control("ColourBar")->palette().color(QPalette::Window),
            QColor(RedOf(shown), GreenOf(shown), BlueOf(shown)));
  // New elements take it.
  window.Session().Db.AddLine(100, 100, 0, 110, 100, 0);
  EXPECT_EQ(window.Session().Db.Current.Colour, 12);
}

// The whole program: a first operation written, then backplotted to its end, which leaves it on
// show with Analyse and Distance off; a line drawn last makes the drawing's current point
// (-50, -40). The next operation takes the shown toolpath down, turns the two entries on again and,
// with the same tool and so no tool change, makes its first rapid from that point.
TEST(ShownBackplotWindow, TheNextRunTakesItDownAndStartsFromTheDrawingsCurrentPoint) {
  testing::DataFolder folder("shown-backplot");
  testing::RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  BackplotState& backplot = window.Session().Backplot;
  DrawChainedPlate(window, folder.Temp());
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);
  WindowAnswerer answers;
  answers.Then([](QWidget* jobs) { NameJob(jobs, "Plate"); });
  answers.Then([](QWidget* mill) { FillAndGo(mill); });
  answers.Then([](QWidget* accept) { AnswerYes(accept); });
  answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
  RunMilling(window, answers);
  ASSERT_TRUE(fs::exists(folder.root / "data" / "Mill Toolpath" / "Plate.pst"));

  window.Session().Db.AddLine(-60, -40, 0, -50, -40, 0);
  answers.Then([](QWidget* jobs) { NameJob(jobs, "Plate"); });
  // Each wait of the plot: "+" plots the rest.
  QTimer plot_to_end;
  QObject::connect(&plot_to_end, &QTimer::timeout, [&window, &backplot]() {
    if (backplot.BackplotWaiting && backplot.BackplotKey == 0) {
      QTest::keyClick(window.DrawWindow(), Qt::Key_Plus);
    }
  });
  plot_to_end.start(10);
  QTest::mouseClick(window.Button("cmdBackplot"), Qt::LeftButton);
  plot_to_end.stop();
  EXPECT_TRUE(answers.Done());
  ASSERT_TRUE(backplot.ToolpathShown);
  ASSERT_FALSE(MenuEnabled(window, "mnuDAnalyse"));
  ASSERT_FALSE(MenuEnabled(window, "mnuDDistance"));
  ASSERT_EQ(ShownPixels(window, ColourIndex::kRapid, -50, -40, 3), 0);

  WritePlateChain(folder.Temp());
  answers.Then([](QWidget* mill) { FillAndGo(mill); });
  int rapid_at_point = 0;
  bool shown_while_asked = true;
  answers.Then([&](QWidget* accept) {
    rapid_at_point = ShownPixels(window, ColourIndex::kRapid, -50, -40, 3);
    shown_while_asked = backplot.ToolpathShown;
    AnswerNo(accept);
  });
  RunMilling(window, answers);
  EXPECT_GT(rapid_at_point, 0);
  EXPECT_FALSE(shown_while_asked);
  EXPECT_FALSE(backplot.ToolpathShown);
  EXPECT_TRUE(MenuEnabled(window, "mnuDAnalyse"));
  EXPECT_TRUE(MenuEnabled(window, "mnuDDistance"));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
