#pragma once
// Tests that need Tessmark's own application object: it is made once for the suite, and a command
// of the test runs on an event posted to a window, as a handler of that window would run it.

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <functional>

#include "tessmark/ui/shell/tessmark_application.h"

namespace marvane::tessmark::ui::testing {

const auto kCommandEvent = static_cast<QEvent::Type>(QEvent::User + 71);

// Runs the test's command on kCommandEvent.
class CommandFilter : public QObject {
 public:
  explicit CommandFilter(std::function<void()> command) : command_(std::move(command)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == kCommandEvent) command_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> command_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tessmark_application_test";
    static char* argv[] = {name, nullptr};
    app = new TessmarkApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
  }
  static inline TessmarkApplication* app = nullptr;
};

}  // namespace marvane::tessmark::ui::testing
