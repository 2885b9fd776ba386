#pragma once
// The pocket machined inside this program, without the pocketing program: the chained boundary
// and its islands are cleared by raster passes and finished with contour passes, once or once
// per depth level. Here live the dialog's fields and options, their translation into the
// operation record, the depth levels, and the run through the machining driver.

#include <array>
#include <functional>
#include <string>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The field numbers of the old-style pocket dialog; 0 to 8 are stored as "Rough" + number.
struct RoughField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kMaxPeck = 3;
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kEdge = 6;
  static constexpr int kLine = 7;
  static constexpr int kRadius = 8;
  static constexpr int kStepover = 9;
  static constexpr int kAngle = 10;
  static constexpr int kCount = 11;
  static constexpr int kStored = 9;
};
inline constexpr const char* kRoughPrefix = "Rough";
inline constexpr const char* kRoughKindText = "10";

enum class CutDirection { kOff = 0, kClimb = 1, kConventional = 2 };

struct RoughFields {
  std::array<std::string, RoughField::kCount> Data{"0", "0", "0", "0",  "0", "0",
                                                   "0", "0", "0", "70", "0"};
  RasterIslandStyle Island = RasterIslandStyle::kFollow;
  EntryStyle Entry = EntryStyle::kRadius;
  bool EntryTicked = true;
  CornerStyle Corner = CornerStyle::kRoll;
  CutDirection Direction = CutDirection::kClimb;
  bool AutoSelect = true;
  bool ProfileAllDepths = true;
  bool Index = false;
  std::array<std::string, 3> Home{"0", "0", "0"};
};

// Fills the session's record and context for an old-style pocket, and refuses a depth above the
// rapid height or a peck that needs more levels than a file holds.
ProfileFill FillRoughOperation(const RoughFields& fields, const FrameInputs& frame,
                               MachiningSession& session);

// The depth levels from the rapid height less the safety distance down to the depth, none
// deeper than the peck. Levels are whole; a step that would be deeper than the peck takes one
// level more.
struct RoughLevels {
  int Count = 1;
  double Step = 0;
  double Start = 0;
};
RoughLevels RoughLevelsFor(double rapid, double safety, double depth, double peck);

// Turns the chain files as the direction needs them: the outline one way, the islands the
// other. Runs only with "Auto Select".
void OrientRoughChains(const RoughFields& fields, MachiningSession& session);

// Orients the chains when asked and runs the driver once, or once per level when the post
// processor leaves the passes to the writer and "Profile at all depths" is ticked. True when the
// operation was accepted. `machine` runs one driver pass over the chains; missing, the machining
// driver does.
using MachineStep = std::function<void(MachiningSession&)>;
bool RunRoughOperation(const RoughFields& fields, MachiningSession& session,
                       const MachineStep& machine = {});

}  // namespace marvane::tessmark
