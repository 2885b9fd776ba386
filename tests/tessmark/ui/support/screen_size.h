#pragma once
// A window test on a screen of a given size. The offscreen platform's screen is fixed when the
// test program starts, so a test that needs another size runs itself again in a child program
// whose platform is given that screen through a configuration file, and reports the child's
// outcome as its own.
//
//   TEST_F(Suite, Name) {
//     if (!testing::OnScreenOfSize(1024, 768)) return;  // the child ran the test
//     ...                                                 // the test, on a 1024 x 768 screen
//   }

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

namespace marvane::tessmark::ui::testing {

// True when this program's screen has the size, so the caller goes on with its test; otherwise
// the test has run in a child program on such a screen, its failures reported here, and the
// caller returns.
inline bool OnScreenOfSize(int width, int height) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr && screen->geometry().size() == QSize(width, height)) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() /
      ("screen-" + std::to_string(width) + "x" + std::to_string(height) + ".json");
  std::ofstream(config) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": "
                        << width << ", \"height\": " << height << ", \"logicalDpi\": 96}]}\n";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM",
                     QString::fromStdString("offscreen:configfile=" + config.string()));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {QString::fromStdString("--gtest_filter=" + name)});
  const bool ended = child.waitForFinished(120000);
  const std::string output = child.readAll().toStdString();
  EXPECT_TRUE(ended) << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  // The child ran the test: a filter that matched nothing would pass silently.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  return false;
}

// The window's frame lies wholly on the screen area windows may take; the text says where it
// lies when it does not.
inline std::string OffScreen(const QWidget& window) {
  const QScreen* screen = window.screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect frame = window.frameGeometry();
  if (area.contains(frame)) return {};
  return window.objectName().toStdString() + " at " + std::to_string(frame.x()) + "," +
         std::to_string(frame.y()) + " size " + std::to_string(frame.width()) + " x " +
         std::to_string(frame.height()) + " on a screen of " + std::to_string(area.width()) +
         " x " + std::to_string(area.height());
}

// A control the user can click: shown, wholly on the screen, and cut off by none of the widgets
// it lies in (a scroll area's view among them).
inline bool Reachable(const QWidget& control) {
  const QScreen* screen = control.screen();
  if (screen == nullptr || !control.isVisible()) return false;
  const QRect global(control.mapToGlobal(QPoint(0, 0)), control.size());
  if (!screen->availableGeometry().contains(global)) return false;
  for (const QWidget* outer = control.parentWidget(); outer != nullptr;
       outer = outer->parentWidget()) {
    if (!QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size()).contains(global)) return false;
    if (outer->isWindow()) break;
  }
  return true;
}

// The control scrolled into view within the scroll areas it lies in, as a user would scroll to
// it; then whether it can be clicked.
inline bool ScrolledTo(QWidget& control) {
  for (QWidget* outer = control.parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(outer)) area->ensureWidgetVisible(&control, 0, 0);
    if (outer->isWindow()) break;
  }
  QApplication::processEvents();
  return Reachable(control);
}

// Whether the window's content shows a scroll bar: the screen is too small for it.
inline bool ContentScrolls(const QWidget& window) {
  const auto* area = window.findChild<QScrollArea*>("scrContent");
  return area != nullptr &&
         (area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible());
}

}  // namespace marvane::tessmark::ui::testing
