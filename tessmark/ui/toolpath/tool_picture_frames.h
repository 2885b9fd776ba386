#pragma once
// The tool pictures themselves, painted: for each of the fourteen picture numbers three frames of
// the same tool drawn a little turned, on a transparent surround, and the small window that sits
// on the drawing at the tool position and shows the frames in turn while the backplot runs.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>

#include "tessmark/toolpath/tool_pictures.h"

namespace marvane::tessmark::ui {

// Frame k (1 to 3) of picture n at the size given, upside down when the frame says so; a null
// image for a frame of size 0.
QImage PaintToolFrame(int number, int frame, const ToolFrame& size);

class ToolPictureOverlay : public QWidget {
 public:
  explicit ToolPictureOverlay(QWidget* parent);

  // Loads the three frames of picture n for the tool (sizes from ToolFrameFor).
  void SetPicture(int number, double diameter, double scale, double aspect, int signed_tool);
  // Puts the tool position at the pixel: the picture's centre for a top view, its tip (the tip
  // factor down a side view) otherwise.
  void MoveTo(int x, int y);
  // Shows frame k (1 to 3) at the top-left pixel given; the frames then change only when the
  // animation timer asks, not by themselves.
  void ShowFrameAt(int k, int left, int top);
  int Number() const { return number_; }
  int CurrentFrame() const { return frame_; }
  const QImage& Frame(int k) const { return frames_[static_cast<std::size_t>(k - 1)]; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QImage, 3> frames_;
  int number_ = 0;
  int frame_ = 1;
  QTimer turn_;
};

}  // namespace marvane::tessmark::ui
