#pragma once
// A window of fixed size and a device that writes down every call, for the preview tests.

#include <sstream>
#include <string>
#include <vector>

#include "hollowmill/app/preview_drawing.h"

namespace marvane::hollowmill::test {

class FixedWindow : public GfxWindow {
 public:
  FixedWindow(int width, int height) : width_(width), height_(height) {}
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  int width_;
  int height_;
};

// Calls as text: "pen 255,0,0 w0 solid", "move 3,4", "line 5,6", "rect 0,0 10,10", "clip ..",
// "unclip".
class RecordingDevice : public GfxDevice {
 public:
  void SetPen(const GfxPen& pen) override {
    current_pen = pen;
    std::ostringstream out;
    out << "pen " << int{pen.colour.red} << ',' << int{pen.colour.green} << ','
        << int{pen.colour.blue} << " w" << pen.width << (pen.dashed ? " dashed" : " solid");
    calls.push_back(out.str());
  }
  void SetBrush(GfxRgb) override {}
  void MoveTo(DevicePoint p) override { calls.push_back(Text("move", p)); }
  void LineTo(DevicePoint p) override {
    calls.push_back(Text("line", p));
    lines.push_back(current_pen);
  }
  void Rectangle(DevicePoint a, DevicePoint b) override {
    calls.push_back(Text("rect", a) + " " + Text("", b).substr(1));
  }
  void ClipTo(DevicePoint a, DevicePoint b) override {
    calls.push_back(Text("clip", a) + " " + Text("", b).substr(1));
  }
  void ClipEnd() override { calls.push_back("unclip"); }

  std::vector<std::string> calls;
  std::vector<GfxPen> lines;  // the pen of every line drawn
  GfxPen current_pen;

 private:
  static std::string Text(const char* what, DevicePoint p) {
    return std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
};

}  // namespace marvane::hollowmill::test
