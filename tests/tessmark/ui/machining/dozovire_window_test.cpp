// The DozoVire dialog in the running program: machining bar button 7 opens it on a named job,
// Ctrl+Tab walks its pages, and the C-Axis page wraps a chained rectangle round a cylinder into
// the toolpath file.

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/qt/qt_strings.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/machining/frm_dozo_vire.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

class DozoVireWindow : public ::testing::Test {
 protected:
  DozoVireWindow() : folder("dozovire-window"), run(folder) {}
  frmMain& Window() { return run.Window(); }
  DataFolder folder;
  RunningProgram run;
  WindowAnswerer answers;
};

TEST_F(DozoVireWindow, TheCAxisPageWrapsAChainedRectangleIntoTheToolpathFile) {
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  ChainRectangleIn(Window(), 0, 0, 40, 30);

  std::vector<std::string> pages;
  bool arc_step_shown = true;
  answers.Then([](QWidget* window) { NameJob(window, "Wrap"); });
  answers.Then([&pages, &arc_step_shown](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    auto* tabs = Child<QTabBar>(dialog, "tbsOptions");
    auto* ok = Child<QPushButton>(dialog, "cmdGO");
    // One chain: Sweep needs two, the C-Axis page one.
    pages.push_back(tabs->tabText(tabs->currentIndex()).toStdString() +
                    (ok->isEnabled() ? " ok" : " off"));
    for (int step = 0; step < 4; ++step) {
      QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
      pages.push_back(tabs->tabText(tabs->currentIndex()).toStdString() +
                      (ok->isEnabled() ? " ok" : " off"));
    }
    arc_step_shown = Child<QLineEdit>(dialog, "txtData(12)")->isVisible();
    FillBox(dialog, "txtData(14)", "0");
    FillBox(dialog, "txtData(15)", "10");
    FillBox(dialog, "txtData(13)", "5");
    FillBox(dialog, "txtData(11)", "-1");
    FillBox(dialog, "txtData(4)", "Wrapped");
    Child<QRadioButton>(dialog, "optLength(1)")->click();
    // A cylinder of no diameter is refused; the dialog stays.
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  answers.Then([](QWidget* refusal) {
    EXPECT_EQ(refusal->windowTitle().toStdString(), "DozoVire");
    refusal->close();
  });
  // The dialog, active again once the refusal is closed, takes a diameter.
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    FillBox(dialog, "txtData(14)", "2*20");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Accept Toolpath"
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Undo Chain(s)"
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(pages, (std::vector<std::string>{"Sweep off", "Revolve off", "Trail ok", "Taper ok",
                                             "C-Axis ok"}));
  EXPECT_FALSE(arc_step_shown) << "the rectangle has no arc";
  // The records were plotted before the acceptance: the plot reached the rectangle's far side.
  const std::array<float, 6>& plotted = Window().Session().Backplot.ToolpathExtents;
  EXPECT_GE(plotted[0], 39.9f);
  EXPECT_LE(plotted[3], 0.1f);

  const fs::path pst = folder.root / "data" / "Mill Toolpath" / "Wrap.pst";
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  std::vector<int> codes;
  for (const ToolpathRecord& record : read.Records) codes.push_back(record.Code);
  // Comment, home, tool, operation start, approach, plunge, the rectangle's four sides, retract,
  // end.
  EXPECT_EQ(codes, (std::vector<int>{15, 5, 11, 10, 0, 1, 9, 9, 9, 9, 0, 12})) << ReadWhole(pst);
  EXPECT_EQ(read.Records[0].Data, "Wrapped");
  EXPECT_EQ(read.Records[2].Data.substr(0, 12), "0 0 99999 1 ") << "the wrapped rotary mark";
  EXPECT_EQ(read.Records[4].Data, "0 0.0 0 5 0") << "rapid to the start at the rapid height";
  EXPECT_EQ(read.Records[5].Data.substr(0, 11), "0 0.0 0 -1 ");
  // In the Degree mode the drawing's Y is the angle.
  bool corner = false;
  for (const ToolpathRecord& record : read.Records) {
    corner = corner || (record.Code == 9 && record.Data == "0 40.0 30 -1 0");
  }
  EXPECT_TRUE(corner) << ReadWhole(pst);
  EXPECT_NE(read.Records.back().Data.find(" 20 "), std::string::npos) << "kind 20";
  EXPECT_EQ(read.Records.back().Data.substr(read.Records.back().Data.size() - 6), " 5.165");

  // The texts are stored under the C-Axis page's kind, all sixteen of them.
  settings::RegistrySettings store(platform::UserSettingsStore(folder.Store()));
  EXPECT_EQ(store.Read("RidaRevoDuzo", "DozoVire2014"), "2*20");
  EXPECT_EQ(store.Read("RidaRevoDuzo", "DozoVire2011"), "-1");
  EXPECT_EQ(store.Read("RidaRevoDuzo", "DozoVire204"), "Wrapped");
  EXPECT_EQ(store.Read("RidaRevoDuzo", "DozoVire203"), "0");
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

struct DriverPage {
  const char* job;
  int tabs;  // Ctrl+Tab presses from the Sweep page
  const char* kind_text;
  int kind;  // the dialog kind the keys carry
};

class DozoVireDriverPages : public DozoVireWindow,
                            public ::testing::WithParamInterface<DriverPage> {};

TEST_P(DozoVireDriverPages, RunTheDriverIntoTheToolpathFile) {
  const DriverPage page = GetParam();
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  ChainRectangleIn(Window(), 0, 0, 40, 30);
  std::map<int, std::string> shown;
  answers.Then([&page](QWidget* window) { NameJob(window, page.job); });
  answers.Then([&shown, &page](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (int i = 0; i < page.tabs; ++i) QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    for (int field : {2, 3, 6}) {
      const std::string name = "txtData(" + std::to_string(field) + ")";
      shown[field] = Child<QLineEdit>(dialog, name.c_str())->text().toStdString();
    }
    FillBox(dialog, "txtData(0)", "10");
    FillBox(dialog, "txtData(1)", "5");
    FillBox(dialog, "txtData(2)", "-2");
    FillBox(dialog, "txtData(3)", "10");
    Child<QCheckBox>(dialog, "chkIndex")->setChecked(true);
    FillBox(dialog, "txtData(5)", "30");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Accept Toolpath"
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Undo Chain(s)"
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  if (page.kind == 7) {
    EXPECT_EQ(shown, (std::map<int, std::string>{{2, "0"}, {3, "45.0"}, {6, "90.0"}}));
  } else {
    EXPECT_EQ(shown, (std::map<int, std::string>{{2, "0"}, {3, "0"}, {6, "0"}}));
  }

  const fs::path pst = folder.root / "data" / "Mill Toolpath" / (std::string(page.job) + ".pst");
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  ASSERT_GT(read.Records.size(), 6u);
  EXPECT_EQ(read.Records.back().Code, 12);
  std::istringstream line(read.Records.back().Data);
  std::string field;
  for (int i = 0; i < 7; ++i) line >> field;
  EXPECT_EQ(field, page.kind_text) << ReadWhole(pst);
  // The writer wrote the index record from the ticked Index box and cleared the box.
  int index_records = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 91) {
      ++index_records;
      EXPECT_EQ(record.Data, "30");
    }
  }
  EXPECT_EQ(index_records, 1) << ReadWhole(pst);
  auto* dialog = Window().findChild<QDialog*>(platform::ToQString(std::string(kDozoVireWindow)));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkIndex")->isChecked());
  settings::RegistrySettings store(platform::UserSettingsStore(folder.Store()));
  const std::string prefix = "DozoVire" + std::to_string(page.kind);
  EXPECT_EQ(store.Read("RidaRevoDuzo", prefix + "3"), "10");
  EXPECT_EQ(store.Read("RidaRevoDuzo", prefix + "15"), "0") << "all sixteen fields are stored";
}

INSTANTIATE_TEST_SUITE_P(TrailAndTaper, DozoVireDriverPages,
                         ::testing::Values(DriverPage{"Trail", 2, "9", 7},
                                           DriverPage{"Taper", 3, "1", 2}),
                         [](const ::testing::TestParamInfo<DriverPage>& page) {
                           return std::string(page.param.job);
                         });

TEST_F(DozoVireWindow, SelectPointBringsTheDialogBackWithThePickedHome) {
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  ChainRectangleIn(Window(), 0, 0, 40, 30);
  answers.Then([](QWidget* window) { NameJob(window, "Home"); });
  answers.Then([](QWidget* dialog) {
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdSelect"), Qt::LeftButton);
  });
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 5000));
  std::vector<std::string> home;
  answers.Then([&home](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY", "HomeZ"}) {
      home.push_back(Child<QLineEdit>(dialog, name)->text().toStdString());
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdStop"), Qt::LeftButton);
  });
  Window().Session().Command.Pick.MouseBounceActive = false;
  ClickDrawing(Window(), 39, 29);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home, (std::vector<std::string>{"40.0", "30.0", "0.0"}));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

TEST(DozoVireLanguage, TheDialogAndItsPageLabelsTakeTheLanguageFile) {
  DataFolder folder("dozovire-language");
  WriteWhole(folder.root / "data" / "Marvane V5.rc",
             "237 \"Aussendurchmesser\"\r\n660 \"Gut\"\r\n947 \"Konuswinkel\"\r\n"
             "1030 \"X Achse als\"\r\n");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  SetTestView(run.Window());
  ChainRectangleIn(run.Window(), 0, 0, 40, 30);
  WindowAnswerer answers;
  std::vector<std::string> captions;
  answers.Then([](QWidget* window) { NameJob(window, "Words"); });
  answers.Then([&captions](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    captions.push_back(Child<QPushButton>(dialog, "cmdGO")->text().toStdString());
    captions.push_back(Child<QLabel>(dialog, "lblData(3)")->text().toStdString());
    captions.push_back(Child<QLabel>(dialog, "lblData(14)")->text().toStdString());
    captions.push_back(Child<QGroupBox>(dialog, "SSFrame4")->title().toStdString());
    // Entries the file does not hold keep their own texts.
    captions.push_back(Child<QLabel>(dialog, "lblData(6)")->text().toStdString());
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(run.Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_EQ(captions, (std::vector<std::string>{"Gut", "Konuswinkel", "Aussendurchmesser",
                                                "Y Achse als", "Minimum Angle"}));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

// The lowest Z of the straight moves (records 0 and 1: comp X Y Z F).
double LowestZ(const ToolpathReadResult& read) {
  double lowest = 1e9;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 0 && record.Code != 1) continue;
    std::istringstream fields(record.Data);
    std::string comp, x, y, z;
    if (fields >> comp >> x >> y >> z) lowest = std::min(lowest, std::stod(z));
  }
  return lowest;
}

struct TwoChainPage {
  const char* job;
  int tabs;  // Ctrl+Tab presses from the Sweep page
  // The first and the second chain: Sweep's profile and path, Revolve's centre line and profile.
  std::array<double, 4> first, second;
  const char* second_field;  // trimming plane or chordal deviation
  const char* kind_text;
  int kind;
  double lowest_z;  // the deepest point the cut reaches
  bool asks_ball;   // the driver asks for the ball radius
};

// The driver's one-value question: its caption and label, answered with what it proposes.
void AnswerValue(QWidget* window, std::string* asked) {
  auto* ask = qobject_cast<QInputDialog*>(window);
  ASSERT_NE(ask, nullptr) << window->windowTitle().toStdString();
  *asked = ask->windowTitle().toStdString() + "|" + ask->labelText().toStdString();
  ask->accept();
}

class DozoVireTwoChainPages : public DozoVireWindow,
                              public ::testing::WithParamInterface<TwoChainPage> {};

TEST_P(DozoVireTwoChainPages, CutTwoChainedLinesIntoTheToolpathFile) {
  const TwoChainPage page = GetParam();
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  DrawTwoLineChains(Window(), folder.Temp(), page.first, page.second);
  answers.Then([&page](QWidget* window) { NameJob(window, page.job); });
  answers.Then([&page](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (int i = 0; i < page.tabs; ++i) QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    FillBox(dialog, "txtData(0)", "10");
    FillBox(dialog, "txtData(1)", "5");
    FillBox(dialog, "txtData(2)", page.second_field);
    FillBox(dialog, "txtData(3)", "2");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::string asked;
  if (page.asks_ball) answers.Then([&asked](QWidget* window) { AnswerValue(window, &asked); });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Accept Toolpath"
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Undo Chain(s)"
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(asked, page.asks_ball ? "Sweep|Ball Radius " : "");

  const fs::path pst = folder.root / "data" / "Mill Toolpath" / (std::string(page.job) + ".pst");
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  ASSERT_GT(read.Records.size(), 10u) << ReadWhole(pst);
  EXPECT_EQ(read.Records.back().Code, 12);
  std::istringstream line(read.Records.back().Data);
  std::string field;
  for (int i = 0; i < 7; ++i) line >> field;
  EXPECT_EQ(field, page.kind_text) << ReadWhole(pst);
  EXPECT_NEAR(LowestZ(read), page.lowest_z, 1e-3) << ReadWhole(pst);
  settings::RegistrySettings store(platform::UserSettingsStore(folder.Store()));
  const std::string prefix = "DozoVire" + std::to_string(page.kind);
  EXPECT_EQ(store.Read("RidaRevoDuzo", prefix + "2"), page.second_field);
  EXPECT_EQ(store.Read("RidaRevoDuzo", prefix + "3"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    SweepAndRevolve, DozoVireTwoChainPages,
    ::testing::Values(
        // A 45-degree chamfer 6 deep, swept along a line; no trimming plane.
        TwoChainPage{"Sweep", 0, {0, 0, 6, -6}, {20, 20, 80, 20}, "None", "6", 5, -6, true},
        // A line 10 from the centre line, turned from 180 to 360 degrees: a half cylinder
        // reaching 10 below the centre line's Z. The writer marks the revolve's passes with the
        // kind of a sweep-driven operation.
        TwoChainPage{"Revolve", 1, {0, 20, 60, 20}, {10, 30, 50, 30}, "0.05", "8", 6, -10, false}),
    [](const ::testing::TestParamInfo<TwoChainPage>& page) { return std::string(page.param.job); });

TEST_F(DozoVireWindow, ARevolveWhoseChordalDeviationSpansItsDiameterIsRefused) {
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  DrawTwoLineChains(Window(), folder.Temp(), {0, 20, 60, 20}, {10, 30, 50, 30});
  std::string refusal;
  answers.Then([](QWidget* window) { NameJob(window, "Wide"); });
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    FillBox(dialog, "txtData(0)", "10");
    FillBox(dialog, "txtData(1)", "5");
    // The profile lies 10 from the centre line, give or take the ball radius.
    FillBox(dialog, "txtData(2)", "40");
    FillBox(dialog, "txtData(3)", "2");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([&refusal](QWidget* box) {
    refusal = box->windowTitle().toStdString();
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      refusal += ": " + message->text().toStdString();
    }
    box->close();
  });
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(refusal, "Revolve Error: Chordal Deviation must be less than the revolve diameter");
  const fs::path pst = folder.root / "data" / "Mill Toolpath" / "Wide.pst";
  if (fs::exists(pst)) {
    const ToolpathReadResult read = ReadToolpathFile(pst);
    EXPECT_TRUE(read.Records.empty()) << ReadWhole(pst);
  }
  // Nothing waits for the writer.
  EXPECT_FALSE(fs::exists(folder.Temp() / "Marvane V5.rf$"));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

// The X of every straight move's end at depth z (records 0 and 1: comp X Y Z F).
std::vector<double> XsAtDepth(const ToolpathReadResult& read, double z) {
  std::vector<double> xs;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 0 && record.Code != 1) continue;
    std::istringstream fields(record.Data);
    std::string comp, x, y, depth;
    if (fields >> comp >> x >> y >> depth && std::fabs(std::stod(depth) - z) < 1e-6) {
      xs.push_back(std::stod(x));
    }
  }
  return xs;
}

TEST_F(DozoVireWindow, TheTaperPageOffsetsAnElementByTheTaperAngleItCarries) {
  ASSERT_TRUE(run.opened);
  SetTestView(Window());
  DrawingDatabase& db = Window().Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  db.AddLine(40, 0, 0, 40, 30, 0);
  const std::int32_t right_side = db.Store.Count;
  db.AddLine(40, 30, 0, 0, 30, 0);
  db.AddLine(0, 30, 0, 0, 0, 0);
  // The right side in the taper colour with a taper of 45 degrees, as the taper command leaves
  // it; the chain carries the angle in place of the side's Z.
  ASSERT_TRUE(db.LoadElem(right_side));
  db.Current.Colour = ColourIndex::kTaper;
  db.Current.Attribute = 45;
  db.Current.TaperValue = 45;
  db.SaveElem(right_side);
  Window().Shell().UpdateMenusByCounts();
  Window().RedrawDrawing();
  QApplication::processEvents();
  Window().Button("cmdChain")->click();
  ClickDrawing(Window(), 2, 0);
  Window().Button("cmdChain")->click();
  std::string asked;
  answers.Then([](QWidget* window) { NameJob(window, "Tapered"); });
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (int i = 0; i < 3; ++i) QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    FillBox(dialog, "txtData(0)", "10");
    FillBox(dialog, "txtData(1)", "5");
    FillBox(dialog, "txtData(2)", "-2");
    FillBox(dialog, "txtData(3)", "1");
    Child<QRadioButton>(dialog, "optProfile(0)")->click();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([&asked](QWidget* window) { AnswerValue(window, &asked); });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Accept Toolpath"
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Undo Chain(s)"
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(asked, "Taper Machining|Ball Radius ");

  const fs::path pst = folder.root / "data" / "Mill Toolpath" / "Tapered.pst";
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  // Level by level the tapered side moves in by the level step times tan 45: one a level, down
  // to the depth of 2.
  double last_right = 0;
  for (const double z : {1.0, 0.0, -1.0, -2.0}) {
    const std::vector<double> xs = XsAtDepth(read, z);
    ASSERT_FALSE(xs.empty()) << z << "\n" << ReadWhole(pst);
    const double right = *std::max_element(xs.begin(), xs.end());
    if (z < 1) {
      EXPECT_NEAR(right - last_right, -1, 1e-6) << z << "\n" << ReadWhole(pst);
    }
    last_right = right;
  }
  EXPECT_TRUE(XsAtDepth(read, -3).empty()) << ReadWhole(pst);
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

// A chain whose second element on is an arc shows "Arc Step Distance" on the C-Axis page; the
// step typed is stored under the page's kind and walks the arc by its magnitude, 0 counting as 1.
struct ArcStepCase {
  const char* job;
  const char* step;
  int arc_points;  // a half circle of radius 20: length 62.83
};

class DozoVireArcStep : public DozoVireWindow, public ::testing::WithParamInterface<ArcStepCase> {};

TEST_P(DozoVireArcStep, ShownForAnArcStoredAndWalkedByItsMagnitude) {
  const ArcStepCase c = GetParam();
  ASSERT_TRUE(run.opened);
  DrawingDatabase& db = Window().Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  db.AddArc(20, 0, 0, 20, 0, 180);
  // The first element fits the view to the drawing; the picks below need the known view.
  SetTestView(Window());
  Window().Shell().UpdateMenusByCounts();
  Window().RedrawDrawing();
  QApplication::processEvents();
  Window().Button("cmdChain")->click();
  ClickDrawing(Window(), 10, 0);
  Window().Button("cmdChain")->click();

  bool shown = false;
  std::string label;
  answers.Then([&c](QWidget* window) { NameJob(window, c.job); });
  answers.Then([&](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmDozoVire*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (int step = 0; step < 4; ++step) {
      QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
    }
    shown = Child<QLineEdit>(dialog, "txtData(12)")->isVisible();
    if (auto* caption = Child<QLabel>(dialog, "lblData(12)")) {
      label = caption->isVisible() ? caption->text().toStdString() : "";
    }
    FillBox(dialog, "txtData(14)", "40");
    FillBox(dialog, "txtData(15)", "10");
    FillBox(dialog, "txtData(13)", "5");
    FillBox(dialog, "txtData(11)", "-1");
    FillBox(dialog, "txtData(12)", c.step);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Accept Toolpath"
  answers.Then([](QWidget* question) { AnswerYes(question); });  // "Undo Chain(s)"
  QTest::mouseClick(Window().Button("tbButton(7)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(shown) << "the chain's second element is an arc";
  EXPECT_EQ(label, "Arc Step Distance");

  const fs::path pst = folder.root / "data" / "Mill Toolpath" / (std::string(c.job) + ".pst");
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  // One cut for the line, the arc's points after it.
  int cuts = 0;
  for (const ToolpathRecord& record : read.Records) cuts += record.Code == 9 ? 1 : 0;
  EXPECT_EQ(cuts, 1 + c.arc_points) << ReadWhole(pst);
  settings::RegistrySettings store(platform::UserSettingsStore(folder.Store()));
  EXPECT_EQ(store.Read("RidaRevoDuzo", "DozoVire2012"), c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, DozoVireArcStep,
                         ::testing::Values(ArcStepCase{"StepFive", "-5", 13},
                                           ArcStepCase{"StepZero", "0", 63}),
                         [](const ::testing::TestParamInfo<ArcStepCase>& case_info) {
                           return std::string(case_info.param.job);
                         });

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
