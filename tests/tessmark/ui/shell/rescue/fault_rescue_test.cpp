// What a user sees when an event handler throws: the program goes on, the drawing in memory is in
// a recovery file beside the drawings that the error box names and that opens as the same drawing,
// the user's own drawing file stays as it was, and a second fault while the box shows brings no
// second box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/tessmark_application.h"
#include "tests/tessmark/ui/shell/rescue/application_fixture.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

// Answers every message box that shows and keeps its text; `on_box` runs first.
struct BoxWatcher {
  BoxWatcher() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this]() {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->isHidden()) return;
      texts.push_back(box->text().toStdString());
      if (on_box) on_box();
      box->accept();
    });
    timer.start();
  }
  QTimer timer;
  std::vector<std::string> texts;
  std::function<void()> on_box;
};

struct ElementValues {
  std::int16_t type = 0;
  std::array<double, 6> d{};
  bool operator==(const ElementValues&) const = default;
};

std::vector<ElementValues> Elements(DrawingDatabase& db) {
  std::vector<ElementValues> out;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    ElementValues e;
    e.type = db.Store.TypeAt(i);
    for (std::size_t k = 0; k < 6; ++k) e.d[k] = db.Store[i].D[k + 1];
    out.push_back(e);
  }
  return out;
}

class FaultRescueTest : public ApplicationTest {
 protected:
  // The user's drawing saved under its own name, then a line more that is not saved yet.
  void DrawAndSave(RunningProgram& running) {
    DrawingDatabase& db = running.Window().Session().Db;
    db.AddLine(0, 0, 0, 80, 0, 0);
    db.AddArc(40, 20, -1.5, 10, 0, 360);
    DrawingFileWiring& files = running.program.DrawingFiles();
    files.RefreshOptions();
    files.Writer().SaveDrawing(user_file.string());
    ASSERT_TRUE(fs::exists(user_file));
    saved = ReadWhole(user_file);
    db.AddLine(5, 5, 0, 25, 12.5, -3);
  }

  // Posts the failing event to the drawing window; whether a box showed.
  static bool Fail(RunningProgram& running, BoxWatcher& boxes) {
    QCoreApplication::postEvent(running.Window().DrawWindow(), new QEvent(kCommandEvent));
    const bool shown = QTest::qWaitFor([&boxes]() { return !boxes.texts.empty(); }, 3000);
    QApplication::processEvents();
    return shown;
  }

  DataFolder folder{"rescue"};
  fs::path user_file = folder.Geometry() / "PLATE.geo";
  std::string saved;
};

TEST_F(FaultRescueTest, TheDrawingGoesToARecoveryFileAndTheProgramGoesOn) {
  std::vector<ElementValues> before;
  {
    RunningProgram running(folder);
    ASSERT_TRUE(running.opened);
    const RescueScope rescue(
        *app, [&running](const std::string& fault) { RescueDrawing(running.program, fault); });
    DrawAndSave(running);
    DrawingDatabase& db = running.Window().Session().Db;
    // The command fails half-way: the element it added stays, as the user sees it.
    CommandFilter command([&db]() {
      db.AddLine(1, 2, 0, 3, 4, 0);
      throw std::length_error("vector::_M_default_append");
    });
    running.Window().DrawWindow()->installEventFilter(&command);
    before = Elements(db);
    ASSERT_EQ(before.size(), 3u);

    BoxWatcher boxes;
    ASSERT_TRUE(Fail(running, boxes));
    ASSERT_EQ(boxes.texts.size(), 1u);
    const fs::path recovered = folder.Geometry() / "Recovered.geo";
    EXPECT_NE(boxes.texts[0].find("vector::_M_default_append"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find(recovered.string()), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(fs::exists(recovered));
    EXPECT_EQ(ReadWhole(user_file), saved);

    // Still running: the window is up and the store takes the next command.
    before = Elements(db);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_TRUE(running.Window().isVisible());
    EXPECT_TRUE(db.Flags.DrawingChanged);
    running.Window().DrawWindow()->removeEventFilter(&command);
    db.Flags.DrawingChanged = false;  // no question about saving at the close
  }

  RunningProgram second(folder);
  second.Window().Loader().ImportDrawing((folder.Geometry() / "Recovered.geo").string());
  QApplication::processEvents();
  EXPECT_EQ(Elements(second.Window().Session().Db), before);
}

TEST_F(FaultRescueTest, ARecoveryFileThatCannotBeWrittenIsSaidAndNothingIsReplaced) {
  RunningProgram running(folder);
  ASSERT_TRUE(running.opened);
  const RescueScope rescue(
      *app, [&running](const std::string& fault) { RescueDrawing(running.program, fault); });
  DrawAndSave(running);
  WriteWhole(folder.root / "not a folder", "x");
  running.Window().Session().Paths.geometry_folder = (folder.root / "not a folder" / "g").string();
  CommandFilter command([]() { throw std::bad_alloc(); });
  running.Window().DrawWindow()->installEventFilter(&command);

  BoxWatcher boxes;
  ASSERT_TRUE(Fail(running, boxes));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("could not be saved"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("not a folder"), std::string::npos) << boxes.texts[0];
  EXPECT_FALSE(fs::exists(folder.Geometry() / "Recovered.geo"));
  EXPECT_EQ(ReadWhole(user_file), saved);
  EXPECT_EQ(ReadWhole(folder.root / "not a folder"), "x");
  EXPECT_TRUE(running.Window().isVisible());
  running.Window().DrawWindow()->removeEventFilter(&command);
  running.Window().Session().Db.Flags.DrawingChanged = false;
}

TEST_F(FaultRescueTest, AFaultWhileTheBoxShowsBringsNoSecondBoxNorCopy) {
  RunningProgram running(folder);
  ASSERT_TRUE(running.opened);
  const RescueScope rescue(
      *app, [&running](const std::string& fault) { RescueDrawing(running.program, fault); });
  DrawAndSave(running);
  CommandFilter command([]() { throw std::runtime_error("the handler failed"); });
  QWidget* drawing = running.Window().DrawWindow();
  drawing->installEventFilter(&command);

  BoxWatcher boxes;
  boxes.on_box = [&boxes, drawing]() {
    if (boxes.texts.size() != 1) return;
    // The watcher's own timer does not fire again inside this call: a second box is answered
    // here, so that it fails the test instead of holding it up.
    QTimer::singleShot(100, [&boxes]() {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.texts.push_back(box->text().toStdString());
        box->accept();
      }
    });
    QEvent again(kCommandEvent);
    QCoreApplication::sendEvent(drawing, &again);
  };
  ASSERT_TRUE(Fail(running, boxes));
  QTest::qWait(50);
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(fs::exists(folder.Geometry() / "Recovered.geo"));
  EXPECT_FALSE(fs::exists(folder.Geometry() / "Recovered 2.geo"));
  EXPECT_TRUE(running.Window().isVisible());
  drawing->removeEventFilter(&command);
  running.Window().Session().Db.Flags.DrawingChanged = false;
}

}  // namespace
}  // namespace marvane::tessmark::ui
