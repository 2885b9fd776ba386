// Drilling, the Drill Wizard and the old-style pocket in the running program: the elements are
// chained in the drawing window, the machining bar's button opens the dialog, its boxes are
// filled and Ok pressed, the questions of the acceptance answered, and the toolpath file is
// compared with its golden file.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/decimal_mark.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/machining/drill_animation.h"
#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/frm_drill.h"
#include "tessmark/ui/machining/frm_hole_design.h"
#include "tessmark/ui/machining/frm_new_pocket.h"
#include "tessmark/ui/machining/frm_rough.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tests/tessmark/machining/toolpath_cuts.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

void Press(QWidget* window, const char* name) {
  auto* button = Child<QAbstractButton>(window, name);
  if (button == nullptr) return;
  // A check or option box takes clicks on its indicator and caption, not on the rest of its row.
  const bool box =
      qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
  QTest::mouseClick(button, Qt::LeftButton, {},
                    box ? QPoint(6, button->height() / 2) : button->rect().center());
}

// The toolpath file's lines with the line ends the file format gives them.
std::string Golden(const std::string& name) {
  return ReadWhole(fs::path(MARVANE_TEST_DATA) / "toolpath" / "windows" / name);
}

// The records of the file from its first drilling cycle on, but for the operation's end: each as
// its code, and for the cycle and the rapids to further holes the hole's X and Y as well.
std::vector<std::string> HoleList(const fs::path& pst) {
  const ToolpathReadResult read = ReadToolpathFile(pst);
  EXPECT_TRUE(read.Ok()) << read.Error;
  std::vector<std::string> holes;
  bool listed = false;
  for (const ToolpathRecord& record : read.Records) {
    listed = listed || record.Code == 81;
    if (!listed || record.Code == 12) continue;
    const std::vector<std::string> f = SplitDataFields(record.Data);
    std::string hole = std::to_string(record.Code);
    // The cycle and the rapids carry the hole's X and Y as their second and third fields.
    if ((record.Code == 81 || record.Code == 0) && f.size() >= 3) {
      hole += " " + ShortForm(FieldNumber(f[1])) + "," + ShortForm(FieldNumber(f[2]));
    }
    holes.push_back(hole);
  }
  return holes;
}

class DrillingWindow : public MachiningProgram {
 protected:
  void StartWithTool() {
    WriteIni();
    Start();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    const std::pair<const char*, const char*> panel[] = {{"pnlToolNumber", "5"},
                                                         {"pnlDiameter", "6.5"},
                                                         {"pnlFeedrate", "80"},
                                                         {"pnlSpindle", "900"}};
    for (const auto& [name, text] : panel) Child<QLabel>(&window, name)->setText(text);
  }
  // Three points, each chained on its own, in the order picked.
  void ChainPoints() {
    DrawingDatabase& db = window.Session().Db;
    for (const auto& [x, y] : kHoles) db.AddPoint(x, y, 0);
    window.Shell().UpdateMenusByCounts();
    window.RedrawDrawing();
    QApplication::processEvents();
    for (const auto& [x, y] : kHoles) {
      window.Button("cmdChain")->click();
      // A point is the first and the last element of its own chain.
      this->Click(x, y);
      this->Click(x, y);
    }
    ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 3))) << Prompt();
  }
  // Accepted, not repeated on the same points, chains released.
  // The drilling button of the machining bar, the windows it opens answered in turn.
  void RunDrilling(WindowAnswerer& answers) {
    QTest::mouseClick(window.Button("tbButton(1)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }
  // The fields of the job's first drilling record: cycle X Y Z dwell F step peck 0 0 R
  // clearance; none when the file or the record is missing.
  std::vector<std::string> FirstCycleFields(const std::string& job) {
    const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/" + job + ".pst"));
    if (!read.Ok()) return {};
    const auto cycle = std::find_if(read.Records.begin(), read.Records.end(),
                                    [](const ToolpathRecord& r) { return r.Code == 81; });
    if (cycle == read.Records.end()) return {};
    return SplitDataFields(cycle->Data);
  }
  void AnswerAcceptance(WindowAnswerer& answers, bool drilling) {
    answers.Then([](QWidget* question) { AnswerYes(question); });
    if (drilling) {
      answers.Then([](QWidget* question) {
        EXPECT_NE(MessageOf(question).find("Repeat"), std::string::npos) << MessageOf(question);
        AnswerNo(question);
      });
    }
    answers.Then([](QWidget* question) {
      EXPECT_EQ(MessageOf(question), "Undo Chain(s)");
      AnswerYes(question);
    });
  }
  // Names the job, lets `check` look at the old-style pocket dialog, types the boxes, presses Ok
  // and accepts the toolpath.
  void MachineOldStylePocket(const std::string& job,
                             const std::vector<std::pair<const char*, const char*>>& boxes,
                             const std::function<void(QWidget*)>& check) {
    WindowAnswerer answers;
    answers.Then([job](QWidget* w) { NameJob(w, job.c_str()); });
    answers.Then([&boxes, &check](QWidget* rough) {
      ASSERT_NE(dynamic_cast<frmRough*>(rough), nullptr) << rough->windowTitle().toStdString();
      check(rough);
      for (const auto& [name, text] : boxes) TypeIntoBox(rough, name, text);
      Press(rough, "cmdGO");
    });
    AnswerAcceptance(answers, false);
    QTest::mouseClick(window.Button("tbButton(4)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 20000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }
  void ExpectToolpath(const std::string& job, const std::string& golden) {
    const fs::path pst = Data("Mill Toolpath/" + job + ".pst");
    ASSERT_TRUE(fs::exists(pst)) << Prompt();
    EXPECT_EQ(ReadWhole(pst), Golden(golden)) << ReadWhole(pst);
  }

  static constexpr std::pair<double, double> kHoles[] = {{10, 10}, {30, 10}, {30, 40}};
};

TEST_F(DrillingWindow, PeckDrillingThreeChainedPointsGivesTheGoldenToolpath) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Holes"); });
  answers.Then([](QWidget* drill) {
    ASSERT_NE(dynamic_cast<frmDrill*>(drill), nullptr) << drill->windowTitle().toStdString();
    EXPECT_TRUE(Child<QPushButton>(drill, "cmdGO")->isEnabled());
    Press(drill, "optG80(2)");
    EXPECT_TRUE(Child<QLineEdit>(drill, "txtData(3)")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(drill, "txtData(6)")->isEnabled());
    EXPECT_EQ(Child<QGroupBox>(drill, "fraAvi")->title(), "G83");
    EXPECT_EQ(Child<DrillAnimation>(drill, "AniDrill")->Number(), 3);
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-12");
    TypeIntoBox(drill, "txtData(3)", "3");
    TypeIntoBox(drill, "txtData(4)", "Holes");
    TypeIntoBox(drill, "txtData(6)", "9");
    TypeIntoBox(drill, "HomeZ", "50");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);
  ExpectToolpath("Holes", "peck_drilling.pst");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Avi"), " 2");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Drill3"), "3");
}

TEST_F(DrillingWindow, RepeatWithTheSamePointsShowsTheToolAndTheDialogAgainForASecondCycle) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Twice"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(0)");
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-4");
    TypeIntoBox(drill, "txtData(4)", "Spot");
    Press(drill, "cmdGO");
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });
  answers.Then([](QWidget* repeat) {
    EXPECT_EQ(MessageOf(repeat), "Repeat with the same Points");
    AnswerYes(repeat);
  });
  answers.Then([](QWidget* tool) {
    ASSERT_NE(dynamic_cast<frmTool*>(tool), nullptr) << tool->windowTitle().toStdString();
    TypeIntoBox(tool, "Text1(0)", "8");
    TypeIntoBox(tool, "Text1(3)", "10");
    Press(tool, "Command3D1");
  });
  answers.Then([](QWidget* drill) {
    ASSERT_NE(dynamic_cast<frmDrill*>(drill), nullptr) << drill->windowTitle().toStdString();
    Press(drill, "optG80(1)");
    TypeIntoBox(drill, "txtData(2)", "-12");
    TypeIntoBox(drill, "txtData(4)", "Drill");
    TypeIntoBox(drill, "txtData(6)", "-0.5");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);
  ExpectToolpath("Twice", "repeated_points.pst");
}

// Points chained by a window round them, one of them drawn twice over as drawings from elsewhere
// often hold them: its hole is drilled once, and the last feed is marked before the last hole
// drilled.
TEST_F(DrillingWindow, APointDrawnTwiceIsDrilledOnce) {
  StartWithTool();
  DrawingDatabase& db = window.Session().Db;
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{10, 10}, std::pair{30, 10}}) {
    db.AddPoint(x, y, 0);
  }
  window.Shell().UpdateMenusByCounts();
  // The chain the window round the points leaves, its points in the drawing's order.
  WriteWhole(ChainTempFilePath(Data("Temp"), 1),
             "9,10,10,0,1,0\r\n9,10,10,0,1,0\r\n9,30,10,0,1,0\r\n");
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Once"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(2)");
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-12");
    TypeIntoBox(drill, "txtData(3)", "3");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);

  const fs::path pst = Data("Mill Toolpath/Once.pst");
  ASSERT_TRUE(fs::exists(pst)) << Prompt();
  const std::vector<std::string> expected = {"81 10,10", "99", "0 30,10", "80"};
  EXPECT_EQ(HoleList(pst), expected) << ReadWhole(pst);
}

// Heights, depth and peck typed with a decimal comma drill to the depth typed in the pecks typed.
TEST_F(DrillingWindow, DecimalCommasTypedIntoTheBoxesAreTheDepthAndPeckDrilled) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Comma"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(2)");
    TypeIntoBox(drill, "txtData(0)", "25,5");
    TypeIntoBox(drill, "txtData(1)", "2,5");
    TypeIntoBox(drill, "txtData(2)", "-12,5");
    TypeIntoBox(drill, "txtData(3)", "1,5");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);

  const std::vector<std::string> f = FirstCycleFields("Comma");
  ASSERT_EQ(f.size(), 12U) << ReadWhole(Data("Mill Toolpath/Comma.pst"));
  EXPECT_EQ(FieldNumber(f[3]), -12.5);
  EXPECT_EQ(FieldNumber(f[7]), -1.5);
  EXPECT_EQ(FieldNumber(f[10]), 2.5);
  EXPECT_EQ(FieldNumber(f[11]), 25.5);
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Drill2"), "-12,5") << "kept as typed";
}

// Tapping with a pitch of 0 has no feed per turn: Ok refuses it with the dialog open, and the
// pitch typed then is the one the tapping record carries, unsigned.
TEST_F(DrillingWindow, TappingWithAPitchOfZeroIsRefusedAndThePitchTypedThenIsTapped) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  std::string refusal;
  answers.Then([](QWidget* w) { NameJob(w, "Tap"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(3)");
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-12");
    TypeIntoBox(drill, "txtData(3)", "0");
    Press(drill, "cmdGO");
  });
  answers.Then([&refusal](QWidget* box) {
    refusal = box->windowTitle().toStdString() + ": " + MessageOf(box);
    box->close();
  });
  answers.Then([](QWidget* drill) {
    ASSERT_NE(dynamic_cast<frmDrill*>(drill), nullptr) << drill->windowTitle().toStdString();
    TypeIntoBox(drill, "txtData(3)", "1.25");
    Press(drill, "cmdGO");
  });
  // Tapping asks nothing about repeating on the same points.
  AnswerAcceptance(answers, false);
  RunDrilling(answers);
  EXPECT_EQ(refusal, "Machining Error: Thread Pitch must not be 0");

  const std::vector<std::string> f = FirstCycleFields("Tap");
  ASSERT_EQ(f.size(), 12U) << ReadWhole(Data("Mill Toolpath/Tap.pst"));
  EXPECT_EQ(FieldNumber(f[0]), 3);
  EXPECT_EQ(FieldNumber(f[3]), -12);
  EXPECT_EQ(FieldNumber(f[7]), 1.25);
}

// In a session whose regional setting writes a decimal point, a clearance typed as "1,000" is a
// thousand, its comma a thousands separator; the depth typed beside it is drilled as typed.
TEST_F(DrillingWindow, AThousandTypedWithItsSeparatorInAPointSessionIsAThousand) {
  const platform::DecimalMark before = platform::SessionDecimalMark();
  platform::SetSessionDecimalMark(platform::DecimalMark::kPoint);
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Thousand"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(0)");
    TypeIntoBox(drill, "txtData(0)", "1,000");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-12.5");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);
  platform::SetSessionDecimalMark(before);

  const std::vector<std::string> f = FirstCycleFields("Thousand");
  ASSERT_EQ(f.size(), 12U) << ReadWhole(Data("Mill Toolpath/Thousand.pst"));
  EXPECT_EQ(FieldNumber(f[3]), -12.5);
  EXPECT_EQ(FieldNumber(f[10]), 2);
  EXPECT_EQ(FieldNumber(f[11]), 1000);
}

// Circles of a drawing, one drawn twice over, each chained with a click on its rim: each is
// drilled once at its centre, and no arc is cut between the holes.
TEST_F(DrillingWindow, ChainedCirclesAreDrilledOnceAtTheirCentres) {
  StartWithTool();
  DrawingDatabase& db = window.Session().Db;
  db.AddArc(20, 20, 0, 5, 0, 360);
  db.AddArc(20, 20, 0, 5, 0, 360);
  db.AddArc(60, 20, 0, 3, 0, 360);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  for (const auto& [x, y] : {std::pair{25.0, 20.0}, std::pair{20.0, 25.0}, std::pair{63.0, 20.0}}) {
    window.Button("cmdChain")->click();
    Click(x, y);
  }
  window.Button("cmdChain")->click();
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 2))) << Prompt();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Circles"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(0)");
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-8");
    Press(drill, "cmdGO");
  });
  AnswerAcceptance(answers, true);
  RunDrilling(answers);

  const fs::path pst = Data("Mill Toolpath/Circles.pst");
  ASSERT_TRUE(fs::exists(pst)) << Prompt();
  const std::vector<std::string> expected = {"81 20,20", "99", "0 60,20", "80"};
  EXPECT_EQ(HoleList(pst), expected) << ReadWhole(pst);
}

// Every hole is drawn as it is written, the circle of the tool at its place and the dotted rapid
// to it, before the user is asked to accept the holes.
TEST_F(DrillingWindow, TheHolesAreOnTheScreenWhenAcceptToolpathIsAsked) {
  StartWithTool();
  // The three points and their chain files as chaining each point on its own leaves them.
  int slot = 1;
  for (const auto& [x, y] : kHoles) {
    window.Session().Db.AddPoint(x, y, 0);
    std::ostringstream records;
    records << "9," << x << "," << y << ",0,6,0\r\n";
    WriteWhole(ChainTempFilePath(Data("Temp"), slot++), records.str());
  }
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  ASSERT_EQ(ShownPixels(window, ColourIndex::kFeed), 0);
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Shown"); });
  answers.Then([](QWidget* drill) {
    Press(drill, "optG80(1)");
    TypeIntoBox(drill, "txtData(0)", "25");
    TypeIntoBox(drill, "txtData(1)", "2");
    TypeIntoBox(drill, "txtData(2)", "-12");
    Press(drill, "cmdGO");
  });
  std::vector<int> circles;
  int rapid = 0;
  answers.Then([&](QWidget* question) {
    // The tool circle (radius 3.25) crosses the line through each hole's centre on both sides.
    for (const auto& [x, y] : kHoles) {
      circles.push_back(ShownPixels(window, ColourIndex::kFeed, x - 3.25, y, 1) +
                        ShownPixels(window, ColourIndex::kFeed, x + 3.25, y, 1));
    }
    rapid = ShownPixels(window, ColourIndex::kRapid);
    AnswerNo(question);
  });
  RunDrilling(answers);
  ASSERT_EQ(circles.size(), std::size(kHoles));
  for (std::size_t i = 0; i < circles.size(); ++i) EXPECT_GE(circles[i], 2) << "hole " << i;
  EXPECT_GT(rapid, 5);
}

TEST_F(DrillingWindow, SelectPointTakesTheHomePointFromAPickAndTheDialogComesBack) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Home"); });
  answers.Then([](QWidget* drill) { Press(drill, "cmdSelect"); });
  QTest::mouseClick(window.Button("tbButton(1)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(machining->HomePickPending);

  // A pick near a chained point snaps to it; the dialog comes back with the point.
  std::vector<std::string> home_shown;
  answers.Then([&home_shown](QWidget* drill) {
    ASSERT_NE(dynamic_cast<frmDrill*>(drill), nullptr) << drill->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY", "HomeZ"}) {
      home_shown.push_back(Child<QLineEdit>(drill, name)->text().toStdString());
    }
    Press(drill, "cmdStop");
  });
  this->Click(29, 39);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"30.0", "40.0", "0.0"}));
  EXPECT_FALSE(machining->HomePickPending);
}

TEST_F(DrillingWindow, TheStoredCycleComesBackAndTappingRelabelsThePeckBox) {
  registry.Write("RidaRevoDuzo", "Avi", " 8");
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Taps"); });
  answers.Then([](QWidget* drill) {
    EXPECT_TRUE(Child<QRadioButton>(drill, "optG80(8)")->isChecked());
    EXPECT_EQ(Child<DrillAnimation>(drill, "AniDrill")->Number(), 9);
    EXPECT_TRUE(Child<QLineEdit>(drill, "txtData(6)")->isEnabled());
    Press(drill, "optG80(3)");
    EXPECT_EQ(Child<QLabel>(drill, "lblMaxPeck")->text(), "Pitch");
    EXPECT_TRUE(Child<QLineEdit>(drill, "txtData(3)")->isEnabled());
    Press(drill, "optG80(0)");
    EXPECT_EQ(Child<QLabel>(drill, "lblMaxPeck")->text(), "Maximum Peck");
    EXPECT_FALSE(Child<QLineEdit>(drill, "txtData(3)")->isEnabled());
    Press(drill, "cmdStop");
  });
  RunDrilling(answers);
}

// The wizard's values for one operation, typed into its boxes.
void TypeOperation(QWidget* wizard, const std::string& tool, const std::string& peck) {
  const std::pair<const char*, std::string> boxes[] = {
      {"txtTool(0)", "Op " + tool}, {"txtTool(1)", tool},   {"txtTool(2)", "6"},
      {"txtTool(3)", "1500"},       {"txtTool(4)", "120"},  {"txtTool(5)", "0"},
      {"txtTool(6)", "0"},          {"txtTool(7)", "50"},   {"txtTool(9)", "25"},
      {"txtTool(10)", "5"},         {"txtTool(11)", "-10"}, {"txtTool(12)", peck}};
  for (const auto& [name, text] : boxes) TypeIntoBox(wizard, name, text);
}

void ChooseEntry(QWidget* wizard, const char* caption) {
  auto* list = Child<QListWidget>(wizard, "ChooseOp");
  const auto found = list->findItems(caption, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << caption;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.front()).center());
}

TEST_F(DrillingWindow, TheWizardWritesTwoOperationsOverTheChainedHoles) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Wizard"); });
  answers.Then([](QWidget* drill) { Press(drill, "cmdDrillWizard"); });
  answers.Then([](QWidget* wizard) {
    ASSERT_NE(dynamic_cast<frmHoleDesign*>(wizard), nullptr) << wizard->windowTitle().toStdString();
    EXPECT_EQ(wizard->windowTitle(), "Drill Wizard -  3 active Hole locations to Process");
    Press(wizard, "SelOp(1)");
    TypeOperation(wizard, "1", "0");
    Press(wizard, "SelOp(3)");
    EXPECT_TRUE(Child<QCheckBox>(wizard, "SelOp(4)")->isEnabled());
    ChooseEntry(wizard, "1st Finish Size");
    TypeOperation(wizard, "4", "3");
    TypeIntoBox(wizard, "txtTool(1)", "0");
    Press(wizard, "ComDMProcess");
  });
  answers.Then([](QWidget* refusal) {
    EXPECT_EQ(refusal->windowTitle(), "Entry Error");
    EXPECT_EQ(MessageOf(refusal), "[1st Finish Size] Tool Number = 0");
    refusal->close();
  });
  // The refusal leaves the wizard open: the tool is mended, but a peck too small to count the
  // passes of is refused in turn.
  answers.Then([](QWidget* wizard) {
    ASSERT_NE(dynamic_cast<frmHoleDesign*>(wizard), nullptr) << wizard->windowTitle().toStdString();
    EXPECT_EQ(Child<QListWidget>(wizard, "ChooseOp")->currentItem()->text(), "1st Finish Size");
    TypeIntoBox(wizard, "txtTool(1)", "4");
    TypeIntoBox(wizard, "txtTool(12)", "1e-12");
    Press(wizard, "ComDMProcess");
  });
  answers.Then([](QWidget* refusal) {
    EXPECT_EQ(refusal->windowTitle(), "Entry Error");
    EXPECT_EQ(MessageOf(refusal),
              "Maximum Peck too small for the Machining Depth in Operation [1st Finish Size]");
    refusal->close();
  });
  answers.Then([](QWidget* wizard) {
    ASSERT_NE(dynamic_cast<frmHoleDesign*>(wizard), nullptr) << wizard->windowTitle().toStdString();
    TypeIntoBox(wizard, "txtTool(12)", "3");
    Press(wizard, "ComDMProcess");
  });
  AnswerAcceptance(answers, false);
  RunDrilling(answers);
  ExpectToolpath("Wizard", "wizard_two_operations.pst");
  EXPECT_EQ(machining->Drilling().WizardDialog().windowTitle(), "Drill Wizard - Finished");
  EXPECT_FALSE(machining->Drilling().WizardDialog().isVisible());
}

// The boxes take expressions; the toolpath holds their values, as a post processor reads only a
// field's leading number.
TEST_F(DrillingWindow, TheWizardWritesTheValuesOfExpressionsTyped) {
  StartWithTool();
  ChainPoints();
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Wizard"); });
  answers.Then([](QWidget* drill) { Press(drill, "cmdDrillWizard"); });
  answers.Then([](QWidget* wizard) {
    Press(wizard, "SelOp(1)");
    TypeOperation(wizard, "1", "0");
    TypeIntoBox(wizard, "txtTool(10)", "10/2");
    TypeIntoBox(wizard, "txtTool(11)", "-5*2");
    Press(wizard, "ComDMProcess");
  });
  AnswerAcceptance(answers, false);
  RunDrilling(answers);
  const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Wizard.pst"));
  ASSERT_TRUE(read.Ok()) << read.Error;
  // The rapid height of the operation records and the depth of the drill cycle.
  std::vector<std::string> heights;
  for (const ToolpathRecord& record : read.Records) {
    const std::vector<std::string> fields = SplitDataFields(record.Data);
    if (record.Code == 10 || record.Code == 12) heights.push_back(fields.at(2));
    if (record.Code == 81) heights.push_back(fields.at(3));
  }
  EXPECT_EQ(heights, (std::vector<std::string>{"5", "-10", "5"}));
}

TEST_F(DrillingWindow, AStyleSavedWithoutANameLoadsItsOperationsBackAndHelpSaysItIsMissing) {
  StartWithTool();
  ChainPoints();
  std::string proposed;
  machining->Drilling().AskStyleName = [&proposed](const std::string& text) {
    proposed = text;
    return std::optional<std::string>(std::string());
  };
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Styles"); });
  answers.Then([](QWidget* drill) { Press(drill, "cmdDrillWizard"); });
  answers.Then([](QWidget* wizard) {
    Press(wizard, "SelOp(1)");
    TypeOperation(wizard, "7", "0");
    Press(wizard, "ComHstor");
    EXPECT_EQ(Child<QComboBox>(wizard, "stylechoose")->currentText(), "Style: 1");
    Press(wizard, "SelOp(1)");
    EXPECT_EQ(Child<QListWidget>(wizard, "ChooseOp")->count(), 0);
    Press(wizard, "ComRecall");
    EXPECT_TRUE(Child<QCheckBox>(wizard, "SelOp(1)")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(wizard, "txtTool(1)")->text(), "7");
    Press(wizard, "cmdHelp");
    Press(wizard, "ComDMCancel");
  });
  answers.Then([](QWidget* help) {
    EXPECT_EQ(help->windowTitle(), "MultiDrillWizard.chm");
    EXPECT_EQ(MessageOf(help).rfind("The Help file is Missing from [", 0), 0u) << MessageOf(help);
    help->close();
  });
  RunDrilling(answers);
  EXPECT_EQ(proposed, "Style  1");
  const std::string styles = ReadWhole(Data("Wizard.INI"));
  EXPECT_NE(styles.find("[Style: 1]"), std::string::npos) << styles;
  EXPECT_NE(styles.find("1: 1=7"), std::string::npos) << styles;
}

TEST_F(DrillingWindow, WithoutHollowmillThePocketButtonMachinesTheOldStylePocket) {
  StartWithTool();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Pocket"); });
  answers.Then([](QWidget* rough) {
    ASSERT_NE(dynamic_cast<frmRough*>(rough), nullptr) << rough->windowTitle().toStdString();
    EXPECT_FALSE(Child<QRadioButton>(rough, "Style(0)")->isEnabled()) << "one chain: no islands";
    TypeIntoBox(rough, "txtData(0)", "25");
    TypeIntoBox(rough, "txtData(1)", "2");
    TypeIntoBox(rough, "txtData(2)", "-10");
    TypeIntoBox(rough, "txtData(3)", "3");
    TypeIntoBox(rough, "txtData(4)", "Pocket");
    TypeIntoBox(rough, "txtData(8)", "2");
    Press(rough, "cmdGO");
  });
  AnswerAcceptance(answers, false);
  QTest::mouseClick(window.Button("tbButton(4)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 10000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  ExpectToolpath("Pocket", "old_style_pocket.pst");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Rough2"), "-10");
}

// A fine peck with "Profile at all depths": every level is written as a plain decimal, none
// below the depth typed, and the last level at it.
TEST_F(DrillingWindow, OldStylePocketLevelsEndExactlyAtTheDepthTyped) {
  StartWithTool();
  ChainRectangle(0, 0, 12, 10);
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Levels"); });
  answers.Then([](QWidget* rough) {
    ASSERT_NE(dynamic_cast<frmRough*>(rough), nullptr) << rough->windowTitle().toStdString();
    TypeIntoBox(rough, "txtData(0)", "25");
    TypeIntoBox(rough, "txtData(1)", "6");
    TypeIntoBox(rough, "txtData(2)", "-.3");
    TypeIntoBox(rough, "txtData(3)", ".1");
    TypeIntoBox(rough, "txtData(8)", "2");
    Press(rough, "cmdGO");
  });
  AnswerAcceptance(answers, false);
  QTest::mouseClick(window.Button("tbButton(4)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 10000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  const fs::path pst = Data("Mill Toolpath/Levels.pst");
  ASSERT_TRUE(fs::exists(pst)) << Prompt();
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  double deepest = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code < 0 || record.Code > 3) continue;
    const std::vector<std::string> fields = SplitDataFields(record.Data);
    const std::size_t z = record.Code <= 1 ? 3 : 6;
    ASSERT_GT(fields.size(), z) << record.Data;
    EXPECT_EQ(fields[z].find_first_of("Ee"), std::string::npos) << record.Data;
    EXPECT_GE(FieldNumber(fields[z]), -.3) << record.Data;
    if (FieldNumber(fields[z]) < deepest) deepest = FieldNumber(fields[z]);
  }
  EXPECT_EQ(deepest, -.3);
}

// The plate: a 100 x 60 outline chained first, a Ø20 circle island and a 15 x 10 rectangle
// island, a Ø6 tool, depth -10 in pecks of 3, Climb Cut with Auto Select. The outline is the first
// chain file, so it is the boundary; the cutter follows both islands outside at its radius and
// comes no nearer the islands or the outline than that on any level.
TEST_F(DrillingWindow, OldStylePocketKeepsTheCutterOffACircleIslandAndARectangleIsland) {
  StartWithTool();
  Child<QLabel>(&window, "pnlDiameter")->setText("6");
  ChainRectangle(0, 0, 100, 60);
  window.Session().Db.AddArc(30, 30, 0, 10, 0, 360);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  Click(40, 30);
  window.Button("cmdChain")->click();
  ChainRectangle(60, 25, 75, 35);
  // The outline is the first chain file the folder lists.
  const std::string first = ReadWhole(ChainTempFilePath(Data("Temp"), 1));
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 5) << first;
  EXPECT_EQ(first.substr(0, 8), "9,0.0,0.") << first;
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 3))) << Prompt();

  MachineOldStylePocket("Plate",
                        {{"txtData(0)", "25"},
                         {"txtData(1)", "2"},
                         {"txtData(2)", "-10"},
                         {"txtData(3)", "3"},
                         {"txtData(4)", "Plate"}},
                        [](QWidget* rough) {
                          EXPECT_TRUE(Child<QCheckBox>(rough, "chkAuto")->isChecked());
                          EXPECT_TRUE(Child<QRadioButton>(rough, "optComp(1)")->isChecked())
                              << "Climb Cut";
                        });

  const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Plate.pst"));
  ASSERT_TRUE(read.Ok()) << read.Error;
  const std::string listing = cuts::Listing(read.Records);
  // Four levels of -2.5, each followed round the circle island at 13.
  EXPECT_EQ(SplitOperations(read.Records).Operations.size(), 4u) << listing;
  const std::vector<cuts::ArcMove> island = cuts::ArcsAbout(read.Records, 30, 30);
  EXPECT_GE(island.size(), 4u) << listing;
  for (const cuts::ArcMove& arc : island) EXPECT_NEAR(arc.Radius(), 13, 1e-6) << listing;
  const double least = cuts::LeastClearance(read.Records, [](double x, double y) {
    const double outline = -cuts::BoxDistance(x, y, 0, 0, 100, 60) - 3;
    const double circle = std::hypot(x - 30, y - 30) - 13;
    const double rectangle = cuts::BoxDistance(x, y, 60, 25, 75, 35) - 3;
    return std::min({outline, circle, rectangle});
  });
  EXPECT_GE(least, -1e-6) << listing;
}

// A rectangle island 3 from the right wall of the outline, nearer than the Ø6 cutter is wide,
// with "Follow": the tool cannot pass between island and wall, and neither the raster passes nor
// the links along the island run into the wall or the island; below the island the rows still
// reach the wall.
TEST_F(DrillingWindow, OldStylePocketLeavesTheGapBetweenAnIslandAndANearWallUncut) {
  StartWithTool();
  Child<QLabel>(&window, "pnlDiameter")->setText("6");
  ChainRectangle(0, 0, 100, 60);
  ChainRectangle(80, 20, 97, 40);
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 2))) << Prompt();

  MachineOldStylePocket("NearWall",
                        {{"txtData(0)", "25"},
                         {"txtData(1)", "2"},
                         {"txtData(2)", "-4"},
                         {"txtData(3)", "4"},
                         {"txtData(4)", "NearWall"}},
                        [](QWidget* rough) {
                          Press(rough, "Style(1)");
                          EXPECT_TRUE(Child<QRadioButton>(rough, "Style(1)")->isChecked())
                              << "Follow";
                        });

  const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/NearWall.pst"));
  ASSERT_TRUE(read.Ok()) << read.Error;
  const std::string listing = cuts::Listing(read.Records);
  // The raster ends with a rapid at the depth; the finishing contours follow it.
  std::vector<ToolpathRecord> raster;
  for (const ToolpathRecord& record : read.Records) {
    raster.push_back(record);
    const std::vector<double> v = cuts::Fields(record);
    if (record.Code == 0 && v.size() > 3 && v[3] == -4) break;
  }
  ASSERT_LT(raster.size(), read.Records.size()) << listing;
  double reach = 0;  // how far right the raster cuts below the island
  for (const cuts::Span& cut : cuts::FeedSpans(raster))
    if (cut.Sz == -4 && cut.Ez == -4 && cut.Ey < 15) reach = std::max({reach, cut.Sx, cut.Ex});
  EXPECT_NEAR(reach, 97, 1e-6) << listing;
  const double least = cuts::LeastClearance(raster, [](double x, double y) {
    const double outline = -cuts::BoxDistance(x, y, 0, 0, 100, 60) - 3;
    const double island = cuts::BoxDistance(x, y, 80, 20, 97, 40) - 3;
    return std::min(outline, island);
  });
  EXPECT_GE(least, -1e-6) << listing;
}

TEST_F(DrillingWindow,
       ARefusedOldStylePocketKeepsItsTextsUnstoredAndItsButtonGoesBackToTheNewDialog) {
  StartWithTool();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  answers.Then([](QWidget* w) { NameJob(w, "Refused"); });
  answers.Then([](QWidget* rough) {
    TypeIntoBox(rough, "txtData(2)", "-7");
    Press(rough, "cmdGO");
  });
  answers.Then([](QWidget* question) { AnswerNo(question); });
  QTest::mouseClick(window.Button("tbButton(4)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 10000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Rough2"), "") << "stored only when accepted";

  bool new_dialog = false;
  // Nothing was written: the job is named again.
  answers.Then([](QWidget* w) { NameJob(w, "Second"); });
  answers.Then([](QWidget* rough) {
    ASSERT_NE(dynamic_cast<frmRough*>(rough), nullptr) << rough->windowTitle().toStdString();
    EXPECT_EQ(Child<QLineEdit>(rough, "txtData(2)")->text(), "-7") << "hidden, not remade";
    Press(rough, "tbButton(9)");
  });
  answers.Then([&new_dialog](QWidget* pocket) {
    new_dialog = dynamic_cast<frmNewPocket*>(pocket) != nullptr;
    Press(pocket, "cmdStop");
  });
  QTest::mouseClick(window.Button("tbButton(4)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(new_dialog);
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
