#pragma once
// The picture beside the drilling dialog's cycle buttons: a section of a hole with the tool
// playing the chosen cycle's frames on a timer, over and over. A cycle without frames leaves the
// picture blank.

#include <QTimer>
#include <QWidget>
#include <vector>

#include "tessmark/machining/drill_cycle_frames.h"

namespace marvane::tessmark::ui {

class DrillAnimation : public QWidget {
 public:
  explicit DrillAnimation(QWidget* parent);

  // Closes the clip shown and plays the cycle with this animation number from its start.
  void Open(int animation_number);
  int Number() const { return number_; }
  // Frames of the clip; empty for a blank picture.
  std::size_t FrameCount() const { return frames_.size(); }
  bool Playing() const { return timer_.isActive(); }
  QSize sizeHint() const override { return {140, 180}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QTimer timer_;
  std::vector<CycleFrame> frames_;
  std::size_t frame_ = 0;
  int number_ = 0;
};

}  // namespace marvane::tessmark::ui
