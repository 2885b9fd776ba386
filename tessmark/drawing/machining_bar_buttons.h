#pragma once
// The buttons of the machining-mode bar that the drawing database switches.

namespace marvane::tessmark {

class MachiningBarButtons {
 public:
  virtual ~MachiningBarButtons() = default;
  // The drawing received its first element: hand roughing becomes possible.
  virtual void EnableHandRoughButton() = 0;
};

}  // namespace marvane::tessmark
