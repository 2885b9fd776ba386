// The thread milling dialog in the running program, offscreen: a chained circle, the machining
// bar's Thread Milling button, the dialog filled with whole turns pressed, Ok, and the toolpath
// file compared with its golden copy; a pitch that does not fit the depth is reset and nothing
// is machined; a chained rectangle is refused with its message and Ok stays off, as it does
// while the post processor box is cleared.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "platform/number_forms.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/machining/frm_thread_mill.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

using machining_test::Child;

using machining_test::FillBox;

void NameThreadJob(QWidget* jobs) {
  machining_test::NameJob(jobs, "Thread");
}

std::string Yes(QWidget* question) {
  if (auto* own = dynamic_cast<frmMessage*>(question)) {
    const std::string text = own->MessageText().toStdString();
    own->YesButton()->click();
    return text;
  }
  auto* box = qobject_cast<QMessageBox*>(question);
  EXPECT_NE(box, nullptr) << question->windowTitle().toStdString();
  if (box == nullptr) return {};
  const std::string text = box->text().toStdString();
  box->button(QMessageBox::Yes)->click();
  return text;
}

std::string No(QWidget* question) {
  const std::string text = machining_test::MessageOf(question);
  machining_test::AnswerNo(question);
  return text;
}

std::string Close(QWidget* box) {
  std::string text = box->windowTitle().toStdString();
  if (auto* message = qobject_cast<QMessageBox*>(box)) text += ": " + message->text().toStdString();
  box->close();
  return text;
}

// The refusal message comes over the dialog as soon as it shows, so the two may be seen in either
// order: each step takes whichever it gets. The message is recorded and closed, the dialog's Ok
// state recorded and the dialog left with Cancel.
struct RefusedOpening {
  std::string refusal;
  std::optional<bool> ok;
  WindowAnswerer::Step Step() {
    return [this](QWidget* window) {
      if (qobject_cast<QMessageBox*>(window) != nullptr) {
        refusal = Close(window);
        return;
      }
      ok = Child<QPushButton>(window, "cmdGO")->isEnabled();
      QTest::mouseClick(Child<QPushButton>(window, "cmdStop"), Qt::LeftButton);
    };
  }
};

class ThreadDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.opened);
    frmMain& window = run_.Window();
    SetView();
    qobject_cast<QLabel*>(window.Control("pnlToolNumber"))->setText("2");
    qobject_cast<QLabel*>(window.Control("pnlDiameter"))->setText("6");
    qobject_cast<QLabel*>(window.Control("pnlFeedrate"))->setText("300");
    run_.program.Machining()->ToolDialog().SetSafetyText("2");
  }
  // Scale 1 with the drawing origin at the window's bottom left.
  void SetView() {
    frmMain& window = run_.Window();
    ViewState& view = window.Session().View;
    view.ViewScale[kMainView] = 1;
    view.ViewOriginX[kMainView] = 0;
    view.ViewOriginY[kMainView] = window.DrawWindow()->height();
    view.PickAperture[kMainView] = 4;
  }
  QPoint Pixel(double x, double y) {
    return {static_cast<int>(x), run_.Window().DrawWindow()->height() - static_cast<int>(y)};
  }
  // The Chain button, a pick on the element at (x, y), and the Chain button again.
  void Chain(double x, double y) {
    frmMain& window = run_.Window();
    window.Shell().UpdateMenusByCounts();
    window.RedrawDrawing();
    QApplication::processEvents();
    window.Button("cmdChain")->click();
    // The drawing window ignores a click too soon after the last.
    QTest::mouseMove(window.DrawWindow(), Pixel(x, y));
    QTest::qWait(150);
    QTest::mouseClick(window.DrawWindow(), Qt::LeftButton, {}, Pixel(x, y));
    QTest::qWait(150);
    window.Button("cmdChain")->click();
    QApplication::processEvents();
  }
  void PressThreadMilling() {
    frmMain& window = run_.Window();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    QTest::mouseClick(window.Button("tbButton(2)"), Qt::LeftButton);
    QApplication::processEvents();
  }
  fs::path Toolpath() const { return folder_.root / "data" / "Mill Toolpath" / "Thread.pst"; }
  std::string Stored(const char* key) {
    return settings::RegistrySettings(platform::UserSettingsStore(folder_.Store()))
        .Read("RidaRevoDuzo", key);
  }

  DataFolder folder_{"thread-dialog"};
  RunningProgram run_{folder_};
};

void Fill(QWidget* dialog, const char* pitch) {
  FillBox(dialog, "txtData(0)", "10");
  FillBox(dialog, "txtData(1)", "5");
  FillBox(dialog, "txtData(2)", "-10");
  FillBox(dialog, "txtData(3)", pitch);
  FillBox(dialog, "txtData(6)", "0");
  FillBox(dialog, "txtData(7)", "3");
  FillBox(dialog, "txtData(8)", "0");
  auto* up_down = Child<QPushButton>(dialog, "chkUpDown");
  if (!up_down->isChecked()) QTest::mouseClick(up_down, Qt::LeftButton);
}

TEST_F(ThreadDialogWindow, AChainedCircleIsThreadMilledInWholeTurns) {
  run_.Window().Session().Db.AddArc(100, 100, 0, 20, 0, 360);
  // The first element drawn fits the view to the drawing: the pick needs the known view.
  SetView();
  Chain(120, 100);
  WindowAnswerer answers;
  answers.Then(NameThreadJob);
  bool ok_at_open = false;
  answers.Then([&](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmThreadMill*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    ok_at_open = Child<QPushButton>(dialog, "cmdGO")->isEnabled();
    // 1.5 does not go into 13 in whole turns: it is reset to 13/9 and nothing is machined.
    Fill(dialog, "1.5");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::string reset;
  answers.Then([&reset](QWidget* box) { reset = Close(box); });
  std::string pitch_after_reset;
  answers.Then([&](QWidget* dialog) {
    pitch_after_reset = Child<QLineEdit>(dialog, "txtData(3)")->text().toStdString();
    FillBox(dialog, "txtData(3)", "1.3");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::vector<std::string> questions;
  for (int i = 0; i < 2; ++i) answers.Then([&](QWidget* q) { questions.push_back(Yes(q)); });
  PressThreadMilling();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(200);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(ok_at_open);
  EXPECT_EQ(reset,
            "   Machining Error: Thread Pitch reset at 1.44444444444444\nPitch must be an exact "
            "multiple of Machining Depth for this operation");
  EXPECT_EQ(pitch_after_reset, "1.44444444444444");
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));

  ASSERT_TRUE(fs::exists(Toolpath()));
  const std::string golden =
      ReadWhole(fs::path(MACHINING_UI_TEST_FOLDER) / "golden" / "thread_milling.pst");
  EXPECT_EQ(ReadWhole(Toolpath()), golden);
  // The box shows what was typed, and that is what is stored.
  EXPECT_EQ(
      Child<QLineEdit>(&run_.program.Machining()->Operations().Thread().Dialog(), "txtData(3)")
          ->text(),
      "1.3");
  EXPECT_EQ(Stored("ThreadMill3"), "1.3");
  EXPECT_EQ(Stored("ThreadMill7"), "3");
}

// The pitch a reset leaves in the box passes the same check at the next Ok, and the thread is cut
// with it: nine turns of 13/9 over the travel of 13, not a pitch cut to four places.
TEST_F(ThreadDialogWindow, TheResetPitchPassesTheNextOkAndIsCutWhole) {
  run_.Window().Session().Db.AddArc(100, 100, 0, 20, 0, 360);
  // The first element drawn fits the view to the drawing: the pick needs the known view.
  SetView();
  Chain(120, 100);
  WindowAnswerer answers;
  answers.Then(NameThreadJob);
  answers.Then([](QWidget* dialog) {
    Fill(dialog, "1.5");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* box) { Close(box); });
  std::string shown_again;
  answers.Then([&shown_again](QWidget* dialog) {
    shown_again = Child<QLineEdit>(dialog, "txtData(3)")->text().toStdString();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::vector<std::string> questions;
  for (int i = 0; i < 2; ++i) answers.Then([&](QWidget* q) { questions.push_back(Yes(q)); });
  PressThreadMilling();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(200);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));

  ASSERT_TRUE(fs::exists(Toolpath()));
  const ToolpathReadResult read = ReadToolpathFile(Toolpath());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int threads = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 31) continue;
    ++threads;
    const double pitch = platform::Val(record.Data);
    EXPECT_NEAR(pitch * 9, -13, 1e-9) << record.Data;
  }
  EXPECT_EQ(threads, 1) << ReadWhole(Toolpath());
  EXPECT_EQ(Stored("ThreadMill3"), shown_again);
}

TEST_F(ThreadDialogWindow, ChainsThatAreNotFullCirclesAndAClearedPostBoxKeepOkOff) {
  frmMain& window = run_.Window();
  window.Session().Db.AddLine(0, 0, 0, 40, 0, 0);
  window.Session().Db.AddLine(40, 0, 0, 40, 30, 0);
  window.Session().Db.AddLine(40, 30, 0, 0, 30, 0);
  window.Session().Db.AddLine(0, 30, 0, 0, 0, 0);
  Chain(20, 0);
  WindowAnswerer answers;
  answers.Then(NameThreadJob);
  RefusedOpening opening;
  answers.Then(opening.Step());
  answers.Then(opening.Step());
  PressThreadMilling();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(opening.refusal, "Machining Error: Thread Milling can only be performed on Circles");
  EXPECT_EQ(opening.ok, false);
  frmThreadMill& dialog = run_.program.Machining()->Operations().Thread().Dialog();
  auto* post = Child<QCheckBox>(&dialog, "chkPost");
  // Ticking the box again does not make a rectangle a circle.
  QTest::mouseClick(post, Qt::LeftButton);
  QTest::mouseClick(post, Qt::LeftButton);
  EXPECT_TRUE(post->isChecked());
  EXPECT_FALSE(Child<QPushButton>(&dialog, "cmdGO")->isEnabled());
}

TEST_F(ThreadDialogWindow, TheHalfCircleMessageAndThePostBox) {
  frmMain& window = run_.Window();
  window.Session().Db.AddArc(100, 100, 0, 20, 0, 180);
  Chain(100, 120);
  WindowAnswerer answers;
  answers.Then(NameThreadJob);
  RefusedOpening opening;
  answers.Then(opening.Step());
  answers.Then(opening.Step());
  PressThreadMilling();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_EQ(opening.refusal,
            "Machining Error: Thread Milling can only be performed on full Circles");
  EXPECT_EQ(opening.ok, false);

  // A full circle: Ok follows the post processor box.
  window.Session().Db.AddArc(300, 100, 0, 20, 0, 360);
  for (const auto& entry : fs::directory_iterator(folder_.Temp())) {
    if (entry.path().extension() == ".CM$") fs::remove(entry.path());
  }
  Chain(320, 100);
  // Nothing was accepted into the job yet: it is named again, with a name of its own.
  answers.Then([](QWidget* jobs) {
    auto* list = dynamic_cast<frmJobList*>(jobs);
    ASSERT_NE(list, nullptr) << jobs->windowTitle().toStdString();
    list->NameBox()->setText("Second");
    QTest::mouseClick(list->OkButton(), Qt::LeftButton);
  });
  bool ok_ticked = false, ok_cleared = true, ok_again = false;
  answers.Then([&](QWidget* w) {
    auto* post = Child<QCheckBox>(w, "chkPost");
    auto* ok = Child<QPushButton>(w, "cmdGO");
    ok_ticked = ok->isEnabled();
    QTest::mouseClick(post, Qt::LeftButton);
    ok_cleared = ok->isEnabled();
    QTest::mouseClick(post, Qt::LeftButton);
    ok_again = ok->isEnabled();
    QTest::mouseClick(Child<QPushButton>(w, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(2)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(ok_ticked);
  EXPECT_FALSE(ok_cleared);
  EXPECT_TRUE(ok_again);
}

// A Ø20 hole milled with a Ø5 tool: each side and direction chosen, one after the other on the
// same chained circle and into the same job. Internal runs the cutter centre on radius 7.5 inside
// the hole, External on 12.5 outside it; Clockwise cuts with code 2, Anti-clockwise with code 3;
// the cutter goes down where it then cuts, never in the wall.
TEST_F(ThreadDialogWindow, EachSideAndDirectionCutsOnItsOwnSideOfTheHole) {
  frmMain& window = run_.Window();
  qobject_cast<QLabel*>(window.Control("pnlDiameter"))->setText("5");
  window.Session().Db.AddArc(100, 100, 0, 10, 0, 360);
  Chain(110, 100);
  const struct {
    bool internal, clockwise;
  } runs[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& run : runs) {
    WindowAnswerer answers;
    if (&run == &runs[0]) answers.Then(NameThreadJob);
    answers.Then([&run](QWidget* dialog) {
      Fill(dialog, "1.3");
      QTest::mouseClick(Child<QRadioButton>(dialog, run.internal ? "optComp(1)" : "optComp(2)"),
                        Qt::LeftButton, {}, QPoint(6, 6));
      QTest::mouseClick(
          Child<QRadioButton>(dialog, run.clockwise ? "optCorner(1)" : "optCorner(0)"),
          Qt::LeftButton, {}, QPoint(6, 6));
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
    });
    std::vector<std::string> questions;
    answers.Then([&](QWidget* q) { questions.push_back(Yes(q)); });
    // The chain stays for the next run.
    answers.Then([&](QWidget* q) { questions.push_back(No(q)); });
    // The machining bar stays up after the first run.
    if (&run == &runs[0]) {
      PressThreadMilling();
    } else {
      QTest::mouseClick(window.Button("tbButton(2)"), Qt::LeftButton);
    }
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(questions, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));
  }

  const ToolpathReadResult read = ReadToolpathFile(Toolpath());
  ASSERT_TRUE(read.Ok()) << read.Error;
  const ToolpathOperations operations = SplitOperations(read.Records);
  ASSERT_EQ(operations.Operations.size(), 4u) << cuts::Listing(read.Records);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& run = runs[i];
    const std::vector<ToolpathRecord>& records = operations.Operations[i].Records;
    const std::string what = std::string(run.internal ? "internal" : "external") +
                             (run.clockwise ? " cw\n" : " ccw\n") + cuts::Listing(records);
    const double radius = run.internal ? 7.5 : 12.5;
    const int code = run.clockwise ? 2 : 3;
    int threads = 0;
    for (const ToolpathRecord& r : records) {
      if (r.Code != ToolpathCode::kThreadCircle) continue;
      ++threads;
      const std::vector<double> v = cuts::Fields(r);
      ASSERT_EQ(v.size(), 8u) << what;
      EXPECT_NEAR(v[4], radius, 1e-6) << what;
      EXPECT_EQ(v[6], run.internal ? 1 : 2) << what;
      EXPECT_EQ(v[7], code) << what;
    }
    EXPECT_EQ(threads, 1) << what;
    int turns = 0;
    for (const cuts::ArcMove& arc : cuts::ArcsAbout(records, 100, 100)) {
      ++turns;
      EXPECT_EQ(arc.Code, code) << what;
      EXPECT_NEAR(arc.Radius(), radius, 1e-6) << what;
    }
    EXPECT_EQ(turns, 1) << what;
    // Every cut, the lead arcs too, stays on the cutter's side of the wall.
    const double least = cuts::LeastClearance(records, [&run](double x, double y) {
      const double from_centre = std::hypot(x - 100, y - 100);
      return run.internal ? 7.5 - from_centre : from_centre - 12.5;
    });
    EXPECT_GE(least, -1e-6) << what;
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
