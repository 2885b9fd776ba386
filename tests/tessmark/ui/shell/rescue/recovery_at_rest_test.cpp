// The periodic recovery copy under Tessmark's own application object, which knows how deep the
// running handlers are: a timer turn that comes inside a handler waiting in an event loop of its
// own (a dialog of a command, a progress turn) finds the drawing possibly half-changed and takes
// no copy, and tries again soon; the same turn from the main loop takes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tessmark/files/drawing_writer.h"
#include "tessmark/files/session_recovery.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/recovery_wiring.h"
#include "tessmark/ui/shell/tessmark_application.h"
#include "tests/tessmark/ui/shell/rescue/application_fixture.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

using RecoveryAtRestTest = ApplicationTest;

TEST_F(RecoveryAtRestTest, NoCopyIsTakenInsideAHandlerOnlyFromTheMainLoop) {
  DataFolder folder("recovery-at-rest");
  RunningProgram running(folder);
  ASSERT_TRUE(running.opened);
  RecoveryWiring& recovery = *running.program.Recovery();
  const fs::path copy = recovery.Session().Files().drawing;
  DrawingDatabase& db = running.Window().Session().Db;

  bool copy_inside = true;
  bool ran = false;
  // A command that adds an element and then waits in a loop of its own, as behind a dialog.
  CommandFilter command([&]() {
    db.AddLine(0, 0, 0, 80, 0, 0);
    db.Flags.DrawingChanged = true;
    recovery.Timer().start(1);
    QEventLoop wait;
    QTimer::singleShot(60, &wait, &QEventLoop::quit);
    wait.exec();
    copy_inside = fs::exists(copy);
    ran = true;
  });
  running.Window().DrawWindow()->installEventFilter(&command);
  QCoreApplication::postEvent(running.Window().DrawWindow(), new QEvent(kCommandEvent));
  ASSERT_TRUE(QTest::qWaitFor([&ran]() { return ran; }, 2000));
  running.Window().DrawWindow()->removeEventFilter(&command);
  EXPECT_FALSE(copy_inside);
  EXPECT_EQ(recovery.Timer().intervalAsDuration(), kRecoveryBusyRetry);

  // From the main loop the turn takes the copy and the timer goes back to its interval.
  recovery.Timer().start(1);
  ASSERT_TRUE(QTest::qWaitFor([&copy]() { return fs::exists(copy); }, 2000));
  EXPECT_EQ(recovery.Timer().intervalAsDuration(), kRecoveryInterval);
  EXPECT_EQ(ReadWhole(copy), running.program.DrawingFiles().Writer().FormatDrawing());
}

}  // namespace
}  // namespace marvane::tessmark::ui
