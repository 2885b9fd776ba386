#pragma once
// Answers the modal windows of a window test as they come up, one step per window, in order. A
// step gets the window and does to it what a user would; windows nobody expected are closed and
// recorded in `Unexpected`, every window seen in `Seen`.
//
// A step runs from a zero-time timer after the poll that saw its window, so a window the step
// opens in turn is seen by a later poll while the step waits in that window's loop. A window whose
// step is still running is never taken for a new one: when a nested question closes, the window
// under it becomes the active modal one again, and answering it as unexpected would close it under
// the running step. A window is answered once per showing.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tessmark/ui/frame/frm_message.h"

namespace marvane::tessmark::ui {

class WindowAnswerer {
 public:
  using Step = std::function<void(QWidget* window)>;
  WindowAnswerer() : shown_(*this) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this]() { Poll(); });
    timer_.start();
    qApp->installEventFilter(&shown_);
  }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty() && answering_.empty(); }
  std::vector<std::string> Unexpected;
  std::vector<std::string> Seen;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    if (std::find(answering_.begin(), answering_.end(), modal) != answering_.end()) return;
    last_ = modal;
    QString text = modal->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(modal)) text += ": " + message->text();
    if (auto* own = dynamic_cast<frmMessage*>(modal)) text += ": " + own->MessageText();
    Seen.push_back(text.toStdString());
    if (steps_.empty()) {
      Unexpected.push_back(text.toStdString());
      if (auto* own = dynamic_cast<frmMessage*>(modal)) {
        own->NoButton()->click();
      } else {
        modal->close();
      }
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    answering_.push_back(modal);
    QTimer::singleShot(0, [this, step = std::move(step), modal]() {
      step(modal);
      answering_.erase(std::find(answering_.begin(), answering_.end(), modal));
      // The same window may come up again with the next question.
      last_ = nullptr;
    });
  }
  // A window shown again, or a new one at a freed one's address, is a new window to answer:
  // without this, a window closed as unexpected would never be answered at its next showing.
  class ShowWatch : public QObject {
   public:
    explicit ShowWatch(WindowAnswerer& owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched == owner_.last_) owner_.last_ = nullptr;
      return false;
    }

   private:
    WindowAnswerer& owner_;
  };
  ShowWatch shown_;
  QTimer timer_;
  std::deque<Step> steps_;
  std::vector<QWidget*> answering_;
  QWidget* last_ = nullptr;
};

}  // namespace marvane::tessmark::ui
