#pragma once
// The wrapped rotary ("C-Axis") operation: a drawn chain milled onto the outside of a cylinder
// whose axis lies along X. The drawing's X stays X, its Y becomes the angle A of the rotary axis,
// and the tool works at fixed heights. The operation writes its records itself, without the
// machining driver: a header, the approach, the moves along every chain of the chain array (each
// further chain begins at its chain-start element), the retract and the operation end.
//
// Values the cylinder cannot have are refused before anything is written: an outside diameter of
// 0 or below would divide by zero in the Length mode and lower the approach to later chains.
// Every arc gives at least one point, and nothing that is not a finite number is ever written or
// carried from one arc to the next.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

// How the drawing's Y turns into the rotary value: a length round the circumference (Y / U ×
// 360 degrees) or the angle itself.
enum class RotaryYMode { kLength = 0, kDegree = 1 };

// The C-Axis page's compensation choice.
enum class RotaryCompensation { kLeft, kOff, kRight };

// The values of the C-Axis page, evaluated.
struct RotaryValues {
  double OutsideDiameter = 0;
  double Clearance = 0;
  double RapidHeight = 0;
  double Depth = 0;
  // The typed arc step; its magnitude is used, and 0 counts as 1.
  double ArcStep = 0;
  RotaryYMode YMode = RotaryYMode::kLength;
};

// The tool and the frame the records name.
struct RotaryTool {
  // The tool number as the panel shows it (0 already made 1 by the dialog).
  std::string NumberText = "1";
  std::string SpindleText = "0";
  std::string FeedText = "0";
  double Diameter = 0;
  bool SpindleReverse = false;
  bool CoolantPressed = false;
  // The tool type in use, 1 to 9.
  int ToolType = 1;
};

struct RotaryJob {
  RotaryValues Values;
  RotaryTool Tool;
  double ProgramNumber = 0;
  std::string Comment;
  std::array<double, 3> Home{};
  // The tool of the operation before in the file appended to; 0 when the file is new.
  double LastToolNumber = 0;
  // The Z feed rate; 0 becomes half the feed, which then stays.
  double ZFeedRate = 0;
};

// Left offsets the chains by half the tool diameter to the left of travel, Right to the right;
// Off leaves them as drawn. The offset starts from element 1.
void CompensateRotaryChain(ChainArray& chain, RotaryCompensation compensation, double tool_diameter,
                           OffsetContext& context);

// Why the values are refused, or nothing when they can be machined.
std::optional<std::string> RotaryRefusal(const RotaryValues& values);
inline constexpr std::string_view kRotaryRefusalTitle = "DozoVire";

// The circumference of the cylinder and the rotary value of a drawing Y.
double RotaryCircumference(double outside_diameter);
double RotaryAngle(double y, const RotaryValues& values);

// The moves along the chains, with the point they end at.
struct RotaryMoves {
  std::vector<ToolpathRecord> Records;
  double LastX = 0;
  double LastY = 0;
};

// Writes the moves of elements 2 to Count of the chain array: a line's end, points along an arc at
// the arc step, and for each further chain start the retract, the move over and the plunge.
// `mark` is told every point written (may be empty).
RotaryMoves RuleMoves(const ChainArray& chain, const RotaryValues& values,
                      const std::function<void(double x, double y)>& mark = {});

// The operation's records from the comment to the operation end. The job's Z feed rate and last
// tool number are brought up to date, as the records leave them.
std::vector<ToolpathRecord> RotaryRecords(const ChainArray& chain, RotaryJob& job,
                                          const std::function<void(double x, double y)>& mark = {});

// Writes the records to the scratch file, replacing its content. Empty on success, else why not.
std::string WriteRotaryRecords(const std::filesystem::path& path,
                               const std::vector<ToolpathRecord>& records);

}  // namespace marvane::tessmark
