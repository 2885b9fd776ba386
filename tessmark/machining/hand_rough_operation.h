#pragma once
// The hand-rough operation as its dialog describes it: the texts of its fields, the grid the
// hand drawing snaps to, the retract choice, which controls the chain files leave usable, and
// the translation into the operation record the driver reads. The hand-drawn paths are machined
// as contours without compensation; Ok refuses only a depth or peck no cut can follow.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/hand_path.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The field numbers of the hand-rough dialog; 0 to 4 are stored as "Hand" + number.
struct HandField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kMaxPeck = 3;
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kCount = 6;
  static constexpr int kStored = 5;
};

struct HandFields {
  std::array<std::string, HandField::kCount> Data{"0", "0", "0", "0", "0", "0"};
  bool RetractOn = true;
  bool Index = false;
  std::array<std::string, 3> Home{"0", "0", "0"};
  // txtGrid and the chosen optStyle.
  std::string GridText = "10";
  HandGridStyle Grid = HandGridStyle::kNone;
};

// Which controls the chain files leave usable: Ok needs a chain, the retract choice a second.
struct HandEnablement {
  bool Ok = false;
  bool Retract = false;
};
HandEnablement HandActivation(const std::filesystem::path& temp_folder);

// "GridInUse" holds the style's number as text with a leading blank; anything that is not 0, 1
// or 2 is no grid.
HandGridStyle GridStyleFromStored(std::string_view stored);
std::string StoredGridStyle(HandGridStyle style);
// The grid the drawing uses: the absolute value of the typed step (a step of 0 keeps the
// drawing's own spacing).
HandGrid HandGridOf(const HandFields& fields);

// Fills the session's record and context from the fields, in the order of every Ok course, and
// checks the depth and peck (OperationRefusal). The tool number 0 is machined as tool 1: the
// result says so, the panel then shows "1".
ProfileFill FillHandOperation(const HandFields& fields, const FrameInputs& frame,
                              MachiningSession& session);

// Runs the driver with the hand-rough flag set for the run. True when the operation was
// accepted into the toolpath file.
bool RunHandOperation(MachiningSession& session);

}  // namespace marvane::tessmark
