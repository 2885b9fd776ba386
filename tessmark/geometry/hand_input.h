#pragma once
// A drawing that takes the main drawing window's mouse while it runs: the command engine hands
// it every move and every press of that window, in window pixels, instead of picking.

namespace marvane::tessmark {

class HandInput {
 public:
  virtual ~HandInput() = default;
  virtual bool Running() const = 0;
  virtual void MouseMoved(double x, double y) = 0;
  // button: MouseButton::kLeft or kRight.
  virtual void MousePressed(int button, double x, double y) = 0;
};

}  // namespace marvane::tessmark
