#pragma once
// Tessmark's application object. An exception must never travel through Qt's event loop, so
// whatever an event handler throws (memory running out on a huge drawing, a command's own fault)
// stops here: the rescue the program set is run and the program goes on. A fault met while the
// rescue itself runs (its message box has an event loop of its own) is written to the terminal
// only, so that one fault never turns into a cascade of boxes.
//
// The rescue of the drawing: the command in progress ended as Escape ends it, the drawing in
// memory written to a fresh recovery file beside the drawings (never over a file already there),
// and the user told what failed and where the drawing went.

#include <QApplication>
#include <functional>
#include <string>

namespace marvane::tessmark::ui {

class TessmarkProgram;

class TessmarkApplication : public QApplication {
 public:
  TessmarkApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // How many event handlers are running, one inside another: 1 in a handler the main loop called,
  // more while a handler waits in a dialog's loop or gives the loop a turn.
  int HandlerDepth() const { return depth_; }

  // Run with the fault's text when an event handler throws; unset, the fault goes to the terminal.
  std::function<void(const std::string& fault)> OnFault;

 private:
  void Rescue(const std::string& fault) noexcept;
  bool rescuing_ = false;
  int depth_ = 0;
};

// Sets the application's rescue for as long as it lives.
class RescueScope {
 public:
  RescueScope(TessmarkApplication& app, std::function<void(const std::string& fault)> rescue);
  RescueScope(const RescueScope&) = delete;
  RescueScope& operator=(const RescueScope&) = delete;
  ~RescueScope();

 private:
  TessmarkApplication& app_;
};

// Ends the command in progress, writes the drawing to a recovery file and tells the user.
void RescueDrawing(TessmarkProgram& program, const std::string& fault);

}  // namespace marvane::tessmark::ui
