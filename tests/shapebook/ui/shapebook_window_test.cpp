#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "shapebook/shape_catalog.h"
#include "shapebook/ui/shape_painter.h"
#include "shapebook/ui/shape_preview.h"
#include "shapebook/ui/shapebook_window.h"
#include "shapebook/ui/window_prompts.h"

namespace marvane::shapebook::ui {
namespace {

namespace fs = std::filesystem;

// Answers the window's message boxes and remembers what they said.
class RecordingPrompts : public WindowPrompts {
 public:
  bool AskRetry(QWidget*, const QString& title, const QString& text) override {
    questions.push_back((title + "|" + text).toStdString());
    return retry;
  }
  void ShowError(QWidget*, const QString&, const QString& text) override {
    errors.push_back(text.toStdString());
  }
  bool retry = true;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MoveMouseOver(QWidget* widget) {
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

void ClickBackground(QWidget* widget) {
  const QPointF local(2, widget->height() - 3.0);
  QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

class ShapebookWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("shapebook_window_" + std::to_string(::getpid()) + "_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    program_ = root_ / "bin";
    work_ = root_ / "work";
    fs::create_directories(program_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    window_.reset();
    std::error_code ec;
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  ShapebookWindow& Open(const std::string& command_line = "mil5", ShapeTextTable texts = {}) {
    ShapebookSetup setup;
    setup.texts = std::move(texts);
    setup.program_folder = program_;
    setup.work_folder = work_;
    setup.command_line = command_line;
    window_ = std::make_unique<ShapebookWindow>(std::move(setup), &prompts_);
    window_->show();
    return *window_;
  }

  // A stand-in interpreter that records its arguments, its folder and the script it was given.
  void InstallFakeInterpreter(const std::string& file_name = "Kestrane") {
    const fs::path script = program_ / file_name;
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\""
                          << root_.string()
                          << "/interpreter\"\n"
                             "printf '%s\\n' \"$@\" > \"$out.args.tmp\"\n"
                             "pwd > \"$out.folder\"\n"
                             "name=$(printf '%s' \"$2\" | sed 's/^;//')\n"
                             "cp \"$name\" \"$out.script\"\n"
                             "mv \"$out.args.tmp\" \"$out.args\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  // Waits for the detached stand-in to finish its record.
  bool WaitForInterpreter() {
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(root_ / "interpreter.args")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  void Fill(ShapebookWindow& w, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < w.rows_loaded(); ++i) {
      w.row_edit(static_cast<int>(i))->setText(QString::fromStdString(values[i]));
    }
  }

  fs::path root_, program_, work_;
  RecordingPrompts prompts_;
  std::unique_ptr<ShapebookWindow> window_;
};

TEST_F(ShapebookWindowTest, StartsWithNoShapeNoPanelAndNoRows) {
  ShapebookWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), "Vardena - Standard Profiles");
  EXPECT_EQ(w.shape_code(), 0);
  EXPECT_EQ(w.rows_loaded(), 0);
  EXPECT_FALSE(w.row_edit(0)->isVisible());
  EXPECT_FALSE(w.row_caption(0)->isVisible());
  EXPECT_EQ(w.family_bar()->title(), " Pattern Selector ");
  EXPECT_EQ(w.data_frame()->title(), "");
  for (int k = 0; k < kFamilyCount; ++k) EXPECT_FALSE(w.drop_panel(k)->isVisible());
  EXPECT_TRUE(w.layer_option(0)->isChecked());
  EXPECT_EQ(w.layer_option(0)->text(), "0");
  EXPECT_EQ(w.layer_option(1)->text(), "1");
  // The window keeps its size.
  w.resize(800, 600);
  EXPECT_EQ(w.size(), QSize(436, 332));
}

TEST_F(ShapebookWindowTest, LayerCaptionsOfTheVariants) {
  EXPECT_EQ(Open("wir5").layer_option(1)->text(), "UV");
  EXPECT_EQ(Open("bur5").layer_option(0)->text(), "Outside");
  EXPECT_EQ(Open("WIR5").layer_option(0)->text(), "0");
}

TEST_F(ShapebookWindowTest, EachDropPanelCoversItsFamilyButton) {
  ShapebookWindow& w = Open();
  for (int k = 0; k < kFamilyCount; ++k) {
    const ShapeFamily& family = FamilyAt(k);
    QFrame* drop = w.drop_panel(k);
    const QPoint first_button =
        w.shape_button(ShapeCodeOf(k, family.buttons_top_down[0]))->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(first_button, w.family_button(k)->mapTo(&w, QPoint(0, 0))) << k;
    EXPECT_EQ(drop->height(), (family.drop_height_twips + 7) / 15) << k;
  }
  // Swapped panels: button 2 on top.
  EXPECT_LT(w.shape_button(202)->y(), w.shape_button(201)->y());
  EXPECT_LT(w.shape_button(802)->y(), w.shape_button(801)->y());
}

TEST_F(ShapebookWindowTest, HoverOpensOnePanelAtATimeAndFramesCloseIt) {
  ShapebookWindow& w = Open();
  for (int k : {0, 4, 8}) {
    w.CloseShapePanel();
    MoveMouseOver(w.family_button(k));
    for (int j = 0; j < kFamilyCount; ++j) EXPECT_EQ(w.drop_panel(j)->isVisible(), j == k) << k;
    EXPECT_EQ(w.family_bar()->title().toStdString(),
              k == 4 ? " Round Shapes / Doughnuts "
                     : std::string(ShapeTextTable().Get(FamilyAt(k).caption.entry)));
  }
  // Moving over the open panel or its buttons leaves it open.
  MoveMouseOver(w.drop_panel(8));
  MoveMouseOver(w.shape_button(903));
  EXPECT_TRUE(w.drop_panel(8)->isVisible());
  // Moving over another family button (its panel was covered) switches panels.
  MoveMouseOver(w.family_button(3));
  EXPECT_TRUE(w.drop_panel(3)->isVisible());
  EXPECT_FALSE(w.drop_panel(8)->isVisible());
  // Controls without a handler do not close it; frames and captions do.
  MoveMouseOver(w.ok_button());
  EXPECT_TRUE(w.drop_panel(3)->isVisible());
  MoveMouseOver(w.value_frame());
  EXPECT_FALSE(w.drop_panel(3)->isVisible());
  EXPECT_EQ(w.family_bar()->title(), " Pattern Selector ");
  EXPECT_EQ(w.panel_state().open_panel(), DropPanelState::kNone);

  for (QWidget* closer :
       {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.family_bar()),
        static_cast<QWidget*>(w.data_frame()), static_cast<QWidget*>(w.preview())}) {
    MoveMouseOver(w.family_button(1));
    ASSERT_TRUE(w.drop_panel(1)->isVisible());
    MoveMouseOver(closer);
    EXPECT_FALSE(w.drop_panel(1)->isVisible()) << closer->metaObject()->className();
  }
}

TEST_F(ShapebookWindowTest, PanelHiddenByAClickStaysHiddenOnItsButton) {
  ShapebookWindow& w = Open();
  MoveMouseOver(w.family_button(2));
  ClickBackground(w.drop_panel(2));
  EXPECT_FALSE(w.drop_panel(2)->isVisible());
  MoveMouseOver(w.family_button(2));
  EXPECT_FALSE(w.drop_panel(2)->isVisible());
  MoveMouseOver(w.family_bar());
  MoveMouseOver(w.family_button(2));
  EXPECT_TRUE(w.drop_panel(2)->isVisible());
}

TEST_F(ShapebookWindowTest, FamilyButtonClickClosesThePanel) {
  ShapebookWindow& w = Open();
  MoveMouseOver(w.family_button(5));
  w.family_button(5)->click();
  EXPECT_FALSE(w.drop_panel(5)->isVisible());
}

TEST_F(ShapebookWindowTest, RowsAndCaptionsOfEveryShape) {
  ShapebookWindow& w = Open();
  const ShapeTextTable texts;
  for (const ShapeDefinition& shape : ShapeDefinitions()) {
    MoveMouseOver(w.family_button(FamilyNumberOf(shape.code) - 1));
    w.shape_button(shape.code)->click();
    EXPECT_EQ(w.shape_code(), shape.code);
    EXPECT_EQ(w.rows_loaded(), shape.rows) << shape.code;
    EXPECT_EQ(w.row_edit(shape.rows), nullptr) << shape.code;
    for (int row = 0; row < shape.rows; ++row) {
      const CaptionSource source = RowCaptionSource(shape, row);
      const std::string expected =
          source.entry != 0 ? texts.Get(source.entry) : std::string(source.fixed);
      EXPECT_EQ(w.row_caption(row)->text().trimmed().toStdString(), expected)
          << shape.code << " row " << row;
      EXPECT_TRUE(w.row_edit(row)->isVisible());
    }
    // Choosing a shape closes the panel.
    EXPECT_FALSE(w.drop_panel(FamilyNumberOf(shape.code) - 1)->isVisible());
    const CaptionSource family = FamilyAt(FamilyNumberOf(shape.code) - 1).caption;
    EXPECT_EQ(w.data_frame()->title().toStdString(),
              family.entry != 0 ? texts.Get(family.entry) : std::string(family.fixed));
  }
}

TEST_F(ShapebookWindowTest, DatumSurvivesAShapeChangeOtherValuesDoNot) {
  ShapebookWindow& w = Open();
  w.ChooseShape(201);
  Fill(w, {"5", "6", "100", "70", "30", "20", "2"});
  w.ChooseShape(801);
  EXPECT_EQ(w.rows_loaded(), 3);
  EXPECT_EQ(w.row_edit(0)->text(), "5");
  EXPECT_EQ(w.row_edit(1)->text(), "6");
  EXPECT_EQ(w.row_edit(2)->text(), "");
  w.ChooseShape(201);
  EXPECT_EQ(w.rows_loaded(), 7);
  EXPECT_EQ(w.row_edit(1)->text(), "6");
  EXPECT_EQ(w.row_edit(6)->text(), "");
}

TEST_F(ShapebookWindowTest, EllipsePresetsItsNumberOfArcs) {
  ShapebookWindow& w = Open();
  w.ChooseShape(505);
  EXPECT_EQ(w.row_edit(4)->text(), "24");
  EXPECT_EQ(w.row_caption(4)->text().trimmed(), "Number of Arcs");
  Fill(w, {"1", "2", "30", "40", "8"});
  w.ChooseShape(505);
  EXPECT_EQ(w.row_edit(2)->text(), "");
  EXPECT_EQ(w.row_edit(3)->text(), "");
  EXPECT_EQ(w.row_edit(4)->text(), "24");
}

TEST_F(ShapebookWindowTest, FocusedRowIsRedAndMarkedInThePreview) {
  ShapebookWindow& w = Open();
  w.ChooseShape(502);
  EXPECT_EQ(w.preview()->shape(), 502);
  EXPECT_EQ(w.preview()->marked_row(), 0);  // empty datum: row 0 takes the focus
  w.FocusRow(5);
  EXPECT_EQ(w.preview()->marked_row(), 5);
  EXPECT_EQ(PreviewCell(*FindShape(502), 5), 5 + 4);
  EXPECT_EQ(w.row_caption(5)->palette().color(QPalette::WindowText), QColor(192, 0, 0));
  EXPECT_EQ(w.row_caption(2)->palette().color(QPalette::WindowText), QColor(Qt::black));
  // With a datum typed, a new shape puts the focus on its first dimension.
  Fill(w, {"1"});
  w.ChooseShape(101);
  EXPECT_EQ(w.preview()->marked_row(), 2);
}

// The horizontal reach of the preview's pixels of one colour: {leftmost, rightmost}, or {-1, -1}.
std::pair<int, int> ReachOf(const QImage& image, bool (*matches)(QRgb)) {
  std::pair<int, int> reach{-1, -1};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!matches(image.pixel(x, y))) continue;
      if (reach.first < 0 || x < reach.first) reach.first = x;
      reach.second = std::max(reach.second, x);
    }
  }
  return reach;
}

TEST_F(ShapebookWindowTest, PolygonDiameterArrowsReachTheOutlineOrTheSharpCorners) {
  // The rounded hexagon's outline reaches furthest at its left and right corner arcs, where the
  // row 3 arrows point: 902 measures across the arcs, 903 across the sharp corners beyond them.
  ShapebookWindow& w = Open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const struct {
    ShapeCode code;
    bool beyond_outline;
  } cases[] = {{902, false}, {903, true}};
  for (const auto& c : cases) {
    MoveMouseOver(w.family_button(8));
    w.shape_button(c.code)->click();
    QTest::mouseClick(w.row_edit(3), Qt::LeftButton);
    ASSERT_EQ(w.preview()->marked_row(), 3) << c.code;
    // Enlarged, so that a drawing unit covers several pixels.
    w.preview()->resize(800, 800);
    const QImage image = w.preview()->grab().toImage();
    const auto outline =
        ReachOf(image, [](QRgb p) { return qBlue(p) > 90 && qRed(p) < 50 && qGreen(p) < 50; });
    const auto arrows =
        ReachOf(image, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; });
    ASSERT_GE(outline.first, 0) << c.code;
    ASSERT_GE(arrows.first, 0) << c.code;
    const int left_beyond = outline.first - arrows.first;
    const int right_beyond = arrows.second - outline.second;
    if (c.beyond_outline) {
      EXPECT_GT(left_beyond, 4) << c.code;
      EXPECT_GT(right_beyond, 4) << c.code;
    } else {
      EXPECT_LE(left_beyond, 2) << c.code;
      EXPECT_LE(right_beyond, 2) << c.code;
    }
  }
}

TEST_F(ShapebookWindowTest, EllipseArcJoinsAreMarkedBesideTheAxisEnds) {
  // An axis end of the ellipse lies in the middle of an arc, so no join dot sits on it.
  ShapebookWindow& w = Open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  MoveMouseOver(w.family_button(4));
  w.shape_button(505)->click();
  QTest::mouseClick(w.row_edit(4), Qt::LeftButton);
  ASSERT_EQ(w.preview()->marked_row(), 4);
  w.preview()->resize(800, 800);
  const QImage image = w.preview()->grab().toImage();
  auto navy = [](QRgb p) { return qBlue(p) > 90 && qRed(p) < 50 && qGreen(p) < 50; };
  auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; };

  // The +X axis end: the outline's rightmost pixels.
  const int right = ReachOf(image, navy).second;
  ASSERT_GE(right, 0);
  int axis_sum = 0, axis_count = 0, red_count = 0, red_at_axis_end = 0;
  for (int y = 0; y < image.height(); ++y) {
    if (navy(image.pixel(right, y))) {
      axis_sum += y;
      ++axis_count;
    }
  }
  const int axis_y = axis_sum / axis_count;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!red(image.pixel(x, y))) continue;
      ++red_count;
      if (x >= right - 8 && std::abs(y - axis_y) <= 8) ++red_at_axis_end;
    }
  }
  EXPECT_GT(red_count, 0);
  EXPECT_EQ(red_at_axis_end, 0);
}

TEST_F(ShapebookWindowTest, IncompleteDataAsksAndRetryKeepsEverything) {
  ShapebookWindow& w = Open();
  EXPECT_EQ(w.PressOk(), OkOutcome::kIncomplete);  // no shape yet
  ASSERT_EQ(prompts_.questions.size(), 1u);
  EXPECT_EQ(prompts_.questions[0],
            "Data Entry Incomplete|You must select a Pattern and enter\nall requested data before "
            "processing.\n\nChoose Retry to return to Vardena!\n  or   Cancel to quit now.");
  w.ChooseShape(101);
  Fill(w, {"1", "2", "100", "", "5"});
  EXPECT_EQ(w.PressOk(), OkOutcome::kIncomplete);
  EXPECT_EQ(w.shape_code(), 101);
  EXPECT_EQ(w.row_edit(4)->text(), "5");
  EXPECT_FALSE(fs::exists(work_ / "vardena.shp"));

  prompts_.retry = false;
  EXPECT_EQ(w.PressOk(), OkOutcome::kQuit);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(ShapebookWindowTest, OkWritesTheScriptAndStartsTheInterpreterByPath) {
  InstallFakeInterpreter();
  ShapebookWindow& w = Open("mil5 extra; rm -rf /");
  w.ChooseShape(101);
  Fill(w, {"10", "20", "100", "50", "5"});
  ASSERT_EQ(w.PressOk(), OkOutcome::kStarted) << w.last_message();
  const std::string script = ReadFile(work_ / "vardena.shp");
  EXPECT_EQ(script.rfind("LAYER0\r\nV1= 10\r\nV2= 20\r\nV3= 100\r\nV4= 50\r\nV5= 5\r\n", 0), 0u);
  ASSERT_TRUE(WaitForInterpreter());
  EXPECT_EQ(ReadFile(root_ / "interpreter.args"), "mil5\n;vardena.shp\n");
  EXPECT_EQ(fs::path(ReadFile(root_ / "interpreter.folder")
                         .substr(0, ReadFile(root_ / "interpreter.folder").size() - 1)),
            fs::canonical(work_));
  EXPECT_EQ(ReadFile(root_ / "interpreter.script"), script);
}

TEST_F(ShapebookWindowTest, SecondLayerAndTheVariantWordReachTheInterpreter) {
  InstallFakeInterpreter("KESTRANE");
  ShapebookWindow& w = Open("bur5");
  w.ChooseShape(801);
  Fill(w, {"", "", "40"});
  w.layer_option(1)->setChecked(true);
  ASSERT_EQ(w.PressOk(), OkOutcome::kStarted) << w.last_message();
  ASSERT_TRUE(WaitForInterpreter());
  EXPECT_EQ(ReadFile(root_ / "interpreter.args"), "bur5\n;vardena.shp\n");
  const std::string script = ReadFile(root_ / "interpreter.script");
  EXPECT_EQ(script.rfind("LAYER1\r\nV1= 0\r\nV2= 0\r\nV3= 40\r\nV4=0\r\nV5=((V3)/2)\r\n", 0), 0u);
}

TEST_F(ShapebookWindowTest, AnOldScriptInOtherCaseIsReplacedAndItsNamePassed) {
  InstallFakeInterpreter();
  std::ofstream(work_ / "Vardena.shp") << "old";
  ShapebookWindow& w = Open("wir5");
  w.ChooseShape(501);
  Fill(w, {"0", "0", "50", "20"});
  ASSERT_EQ(w.PressOk(), OkOutcome::kStarted) << w.last_message();
  EXPECT_FALSE(fs::exists(work_ / "vardena.shp") &&
               !fs::equivalent(work_ / "vardena.shp", work_ / "Vardena.shp"));
  EXPECT_EQ(ReadFile(work_ / "Vardena.shp").rfind("LAYER0\r\n", 0), 0u);
  ASSERT_TRUE(WaitForInterpreter());
  EXPECT_EQ(ReadFile(root_ / "interpreter.args"), "wir5\n;Vardena.shp\n");
}

TEST_F(ShapebookWindowTest, ScriptThatCannotBeWrittenStartsNothing) {
  InstallFakeInterpreter();
  std::ofstream(work_ / "vardena.shp") << "old";
  ASSERT_TRUE(platform::SetReadOnly(work_ / "vardena.shp"));
  ShapebookWindow& w = Open();
  w.ChooseShape(501);
  Fill(w, {"0", "0", "50", "20"});
  EXPECT_EQ(w.PressOk(), OkOutcome::kWriteFailed);
  ASSERT_EQ(prompts_.errors.size(), 1u);
  EXPECT_NE(prompts_.errors[0].find("could not be written"), std::string::npos);
  EXPECT_EQ(ReadFile(work_ / "vardena.shp"), "old");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(root_ / "interpreter.args"));
}

TEST_F(ShapebookWindowTest, MissingInterpreterShowsNotFound) {
  ShapebookWindow& w = Open();
  w.ChooseShape(701);
  Fill(w, {"0", "0", "50", "20", "10"});
  EXPECT_EQ(w.PressOk(), OkOutcome::kNotStarted);
  ASSERT_EQ(prompts_.errors.size(), 1u);
  EXPECT_EQ(prompts_.errors[0].front(), '[');
  EXPECT_NE(prompts_.errors[0].find("] not found"), std::string::npos);
  EXPECT_TRUE(fs::exists(work_ / "vardena.shp"));
}

// The decimal key of the keypad types the regional separator, a comma in many countries; in a
// value row it types the point the script reads. A comma typed on the main keyboard stays a
// comma and ends the number.
TEST_F(ShapebookWindowTest, KeypadDecimalKeyTypesThePoint) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* row_text;
    const char* script_line;
  };
  const Case cases[] = {
      {"keypad comma", Qt::Key_Comma, Qt::KeypadModifier, "12.5", "\r\nV3= 12.5\r\n"},
      {"keypad point", Qt::Key_Period, Qt::KeypadModifier, "12.5", "\r\nV3= 12.5\r\n"},
      {"main keyboard comma", Qt::Key_Comma, Qt::NoModifier, "12,5", "\r\nV3= 12\r\n"},
  };
  ShapebookWindow& w = Open();
  w.ChooseShape(501);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(w, {"0", "0", "", "10"});
    QLineEdit* outer = w.row_edit(2);
    QTest::mouseClick(outer, Qt::LeftButton);
    QTest::keyClicks(outer, "12");
    QTest::keyClick(outer, c.key, c.modifiers);
    QTest::keyClicks(outer, "5");
    EXPECT_EQ(outer->text().toStdString(), c.row_text);
    EXPECT_EQ(w.PressOk(), OkOutcome::kNotStarted);  // no interpreter here; the script is written
    EXPECT_NE(ReadFile(work_ / "vardena.shp").find(c.script_line), std::string::npos);
  }
}

TEST_F(ShapebookWindowTest, ValueTooLargeIsReportedAndNothingWritten) {
  InstallFakeInterpreter();
  ShapebookWindow& w = Open();
  w.ChooseShape(501);
  Fill(w, {"0", "0", "1E999", "20"});
  EXPECT_EQ(w.PressOk(), OkOutcome::kUnwritableValue);
  ASSERT_EQ(prompts_.errors.size(), 1u);
  EXPECT_NE(prompts_.errors[0].find("Outer Radius"), std::string::npos);
  EXPECT_FALSE(fs::exists(work_ / "vardena.shp"));

  // The largest double, which its 15-digit form would overstate.
  w.row_edit(2)->setText("30");
  w.row_edit(3)->clear();
  QTest::keyClicks(w.row_edit(3), "1.7976931348623157E308");
  EXPECT_EQ(w.PressOk(), OkOutcome::kUnwritableValue);
  ASSERT_EQ(prompts_.errors.size(), 2u);
  EXPECT_NE(prompts_.errors[1].find("Inner Radius"), std::string::npos);
  EXPECT_FALSE(fs::exists(work_ / "vardena.shp"));
}

TEST_F(ShapebookWindowTest, TranslatedTextsReachCaptionsAndScript) {
  InstallFakeInterpreter();
  ShapeTextTable texts;
  texts.ApplyLanguageText("2336 \"Bezug X\"\r\n2339 \"Fehler; \"\r\n2322 \" Musterwahl \"\r\n");
  ShapebookWindow& w = Open("mil5", texts);
  EXPECT_EQ(w.family_bar()->title(), " Musterwahl ");
  w.ChooseShape(101);
  EXPECT_EQ(w.row_caption(0)->text().trimmed(), "Bezug X");
  Fill(w, {"0", "0", "100", "50", "5"});
  ASSERT_EQ(w.PressOk(), OkOutcome::kStarted);
  EXPECT_NE(ReadFile(work_ / "vardena.shp").find("error\"Fehler Specified Corner"),
            std::string::npos);
  EXPECT_TRUE(WaitForInterpreter());
}

// Saves a picture of the window with a family panel open and a shape chosen, for looking at by
// eye: set SHAPEBOOK_SCREENSHOT to a file name.
TEST_F(ShapebookWindowTest, Screenshot) {
  const char* target = std::getenv("SHAPEBOOK_SCREENSHOT");
  if (target == nullptr) GTEST_SKIP() << "SHAPEBOOK_SCREENSHOT not set";
  ShapebookWindow& w =
      Open(std::getenv("SHAPEBOOK_COMMAND") ? std::getenv("SHAPEBOOK_COMMAND") : "mil5");
  const int shape =
      std::getenv("SHAPEBOOK_SHAPE") ? std::atoi(std::getenv("SHAPEBOOK_SHAPE")) : 201;
  const int row = std::getenv("SHAPEBOOK_ROW") ? std::atoi(std::getenv("SHAPEBOOK_ROW")) : 4;
  const int family =
      std::getenv("SHAPEBOOK_FAMILY") ? std::atoi(std::getenv("SHAPEBOOK_FAMILY")) : 4;
  w.ChooseShape(static_cast<ShapeCode>(shape));
  Fill(w, {"0", "0", "100", "70", "30", "20", "3"});
  w.FocusRow(row);
  w.row_edit(row)->setFocus();
  MoveMouseOver(w.family_button(family));
  QTest::qWait(300);
  EXPECT_TRUE(w.grab().save(QString::fromUtf8(target)));
}

}  // namespace
}  // namespace marvane::shapebook::ui

namespace marvane::shapebook::ui {
namespace {

// Saves every shape's preview with each of its marks, and its icon, on one sheet for looking at
// by eye: set SHAPEBOOK_SHEET to a file name.
TEST(ShapePictures, Sheet) {
  const char* target = std::getenv("SHAPEBOOK_SHEET");
  if (target == nullptr) GTEST_SKIP() << "SHAPEBOOK_SHEET not set";
  const int cell = 120;
  const auto shapes = ShapeDefinitions();
  for (std::size_t first = 0; first < shapes.size(); first += 8) {
    QImage sheet(cell * 7, cell * 8, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (std::size_t i = first; i < std::min(first + 8, shapes.size()); ++i) {
      const ShapeDefinition& shape = shapes[i];
      const auto picture = DrawShapePicture(shape.code);
      painter.drawPixmap(4, y + 4, ShapeIcon(shape.code, true));
      painter.drawText(4, y + 60, QString::number(shape.code));
      for (int row = 1; row < shape.rows; ++row) {
        PaintPreview(painter, QRectF(cell * row + 2, y + 2, cell - 4, cell - 4), *picture, row);
      }
      y += cell;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromUtf8(target) + QString::number(first / 8) + ".png"));
  }
}

}  // namespace
}  // namespace marvane::shapebook::ui
