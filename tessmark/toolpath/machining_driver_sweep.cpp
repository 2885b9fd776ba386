// The sweep and revolve course of the machining driver: the ball radius, the sweep build, and
// the path chain cut once per row of the sweep table.

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/machining_pre_passes.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

// Zero counts as positive, so the result is a usable factor of 1 or -1 and never wipes out the
// radius it multiplies.
double SweepSign(double v) {
  return v < 0 ? -1 : 1;
}

// The lines of a text file, without their line ends; blank lines are left out.
std::vector<std::string> TableLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::string bytes;
  // A true result from ReadWholeFile means failure here, so an unreadable table looks the same as
  // an empty one, and StartSweep then finds no rows to cut.
  if (platform::ReadWholeFile(path, bytes)) return lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = platform::FindLineBreak(bytes, at);
    if (end == std::string::npos) end = bytes.size();
    if (end > at) lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

// Builds the sweep through the pre-pass, then leaves the driver ready for one of two courses: rows
// cut by NextSweepRow and closed by EndSweepRows, or a revolve closed by EndRevolve. False means
// nothing is to be cut. The peck serves as the row step of the build, so zero ends it at once.
bool MachiningDriver::StartSweep() {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  if (p[P::kPeck] == 0) return false;
  const double side = p[P::kCompensation] == CompensationCode::kRight ? -1 : 1;
  // The sign of the radius carries the side of the cut. A zero radius would lose it, so right
  // compensation gives -1e-8, which SweepSign still reads as -1.
  if (d.ToolRadius == 0) d.ToolRadius = 1e-8 * side;
  if (p[P::kToolDiameter] < 0) d.ToolRadius = std::fabs(p[P::kToolDiameter]) / 2 * side;
  // A starting level for the build, which works on this same state. With a rapid height of 10 and
  // a safety distance of 2 it is 8; if it stands at 12 afterwards, and also reaches the clearance,
  // the user may have the rapid height raised to 14.
  s_.Sweep.SweepHighestZ = p[P::kRapidHeight] - c.SafetyDistance;

  double ball = std::fabs(p[P::kToolDiameter]) / 2;
  if (!c.SweepMode) {
    // Without an AskValue hook half the tool diameter stands as the answer; an empty answer
    // cancels the sweep.
    std::optional<double> entry = ball;
    if (s_.Hooks.AskValue) {
      entry = s_.Hooks.AskValue(std::string(kSweepCaption), std::string(kBallRadiusLabel),
                                ShortForm(ball));
    }
    if (!entry) return false;
    if (s_.AbortRequested()) {
      if (s_.Hooks.ShowDozoVireDialog) s_.Hooks.ShowDozoVireDialog();
      return false;
    }
    // The small addition keeps the ball above zero even when 0 is entered. NextSweepRow rounds it
    // away again when it compares the ball with the tool.
    ball = std::fabs(*entry) + 0.00001;
  }
  d.SweepBallRadius = ball * SweepSign(d.ToolRadius);
  // The ball radius must be set before this call, since the sweep pre-pass copies it into its
  // request. The pre-pass may also change SweepMode, so the tests below see the mode the build
  // left.
  if (!RunPrePass(PrePass::kSweep)) return false;
  if (s_.Chain.Count < 2 || (d.SweepRows == 0 && !c.SweepMode)) {
    if (s_.Hooks.ShowStatus) s_.Hooks.ShowStatus(std::string(kPathDissolvedStatus));
    if (s_.Hooks.Beep) s_.Hooks.Beep();
    return false;
  }
  // Taken out only after the build, which has already read the allowance into its request.
  d.EdgeAllowanceAside = p[P::kEdgeAllowance];
  p[P::kEdgeAllowance] = 0;
  const double highest = s_.Sweep.SweepHighestZ;
  if (highest >= p[P::kRapidHeight] && highest >= p[P::kClearance] && s_.Hooks.AskYesNo &&
      s_.Hooks.AskYesNo(std::string(kResetRapidQuestion), std::string(kPositionErrorTitle))) {
    p[P::kRapidHeight] = highest + c.SafetyDistance;
  }
  // The tool keeps the side of its compensation; a revolve cuts on the ball's centre line.
  if (p[P::kToolDiameter] != 0) {
    d.ToolRadius = std::fabs(p[P::kToolDiameter]) / 2 * (c.SweepMode ? 1 : SweepSign(d.ToolRadius));
  }
  const auto names = platform::ListFolder(s_.TempFolder, "*.CM$");
  p[P::kOperationKind] = OperationKind::kContour;
  if (!c.SweepMode) {
    if (p[P::kToolDiameter] != 0) {
      // The lead takes its sign from the entered diameter, not from the compensation: a diameter
      // of -6 makes a lead of 2 into -2.
      d.LeadRadius = std::fabs(d.LeadRadius) * SweepSign(p[P::kToolDiameter]);
      d.ExitRadius = d.LeadRadius;
    }
    sweep_rows_ = TableLines(s_.TempFolder / std::string(kSweepTableName));
    next_row_ = 0;
    // The table decides how many rows there are, whatever the build counted.
    d.RowsLeft = std::min<int>(d.RowsLeft, static_cast<int>(sweep_rows_.size()));
    if (d.RowsLeft < 1 || names.size() < 2) {
      d.SweepRows = 0;
      EndSweepRows();
      return false;
    }
    sweep_ = SweepAside();
    // The first chain served the build; the second is the path the rows follow.
    d.CurrentChainName = names[1].filename().string();
    return true;
  }
  sweep_ = SweepAside();
  // Depth, peck, entered depth and pecking expansion are kept here before being zeroed for the
  // revolve; EndRevolve puts them back.
  sweep_.Revolve = true;
  sweep_.Depth = p[P::kDepth];
  sweep_.Peck = p[P::kPeck];
  sweep_.EnteredDepth = c.EnteredDepth;
  sweep_.ExpandPecking = c.ExpandPecking;
  p[P::kDepth] = 0;
  p[P::kPeck] = 0;
  c.EnteredDepth = 0;
  c.ExpandPecking = 0;
  d.LeadRadius = 0;
  d.ExitRadius = 0;
  d.OpenChain = 1;
  // The revolve's moves are one operation; after them the writer finds no further chain.
  d.CurrentChainName = names.empty() ? std::string() : names.back().filename().string();
  return true;
}

// Turns the next table row into a depth and an offset of the path chain. False is returned only
// when the offset was stopped; a used-up table or a dissolved path returns true and is told by the
// dissolved flags and RowsLeft of 0.
bool MachiningDriver::NextSweepRow() {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  const double ball = d.SweepBallRadius;
  // Done on the first row only, because the depth is overwritten for each row below and a later
  // copy would keep a row's depth instead of the operation's.
  if (!sweep_.Rows) {
    sweep_.Rows = true;
    // With a tool of diameter 10 and a ball entered as 2, the radii are 5 and 2.00001; rounding to
    // four places gives a flat of 3.
    sweep_.Difference = platform::PBROUND(std::fabs(p[P::kToolDiameter]) / 2 - std::fabs(ball), 4);
    sweep_.ExpandPecking = c.ExpandPecking;
    c.ExpandPecking = 0;
    sweep_.Depth = p[P::kDepth];
    sweep_.Peck = p[P::kPeck];
    p[P::kPeck] = 0;
    s_.Offset.SweepRowCounter = 0;
  }
  s_.Yield();
  if (next_row_ >= sweep_rows_.size()) {
    d.RowsLeft = 0;
    d.ChainDissolved = true;
    d.PathDissolved = true;
    return true;
  }
  --d.RowsLeft;
  const std::string& line = sweep_rows_[next_row_++];
  const std::size_t comma = line.find(',');
  // A row holds the sideways distance before the first comma and the height after it; without a
  // comma the height is 0.
  const double sideways = platform::Val(line.substr(0, comma));
  const double height = comma == std::string::npos ? 0 : platform::Val(line.substr(comma + 1));
  const double offset = sideways * SweepSign(d.ToolRadius);
  // The height belongs to the ball's centre and the depth to its tip: base level 0, height -2 and
  // ball 3 give -5.
  p[P::kDepth] = s_.Sweep.SweepBaseLevel + height - std::fabs(ball);
  double side = 0;
  if (std::fabs(d.ToolRadius) != std::fabs(ball) && line.size() >= 2) {
    // The last two characters of the row tell which side the flat lies on: an ending of -1 with a
    // SweepDirection of 1 gives -1.
    side = platform::Val(line.substr(line.size() - 2)) * s_.Sweep.SweepDirection;
  }
  // Comes after the depth is set, because it copies the parameters into the offset context. It
  // also clears the stop code that is tested after the offset.
  PrepareOffsetContext(s_);
  s_.Offset.SweepRows = true;
  // With a flat of 3 on side 1, a row 4 sideways and a negative tool radius, the value passed is 3
  // - 4 = -1.
  double distance = OffsetDistanceFor(sweep_.Difference * side + offset);
  OffsetChain(s_.Chain, distance, s_.Offset);
  d.OpenChain = s_.Offset.OpenChain;
  if (s_.Offset.StopCode > 0) {
    d.StopCode = s_.Offset.StopCode;
    EndSweepRows();
    s_.Records.Close();
    return false;
  }
  // The ball's two edges in the profile's plane, tested against the profile as drawn.
  const double x = s_.SweepPage.CentreX + sideways;
  const double y = s_.SweepPage.CentreY + height;
  DrawRowSection(x, y, side);
  // The test circle is 0.001 smaller than the ball, so a ball that merely touches the profile does
  // not reach it.
  const double radius = std::fabs(std::fabs(ball) - 0.001);
  std::int16_t flag = static_cast<std::int16_t>(d.CollisionFlag);
  const auto draw_circle = [this](double cx, double cy, double r) {
    if (s_.Drawing == nullptr || !s_.Drawing->Hooks.DrawElement) return;
    CurrentElement circle;
    circle.Type = ElementType::kArc;
    circle.D = {0, cx, cy, 0, r, 0, 360, 0, 0};
    circle.Colour = 255;
    s_.Drawing->Hooks.DrawElement(circle, circle.Colour);
  };
  CheckCollision(s_.Sweep.CheckProfile, x, y, radius, flag, draw_circle);
  CheckCollision(s_.Sweep.CheckProfile, x + sweep_.Difference * side, y, radius, flag, draw_circle);
  d.CollisionFlag = flag;
  // One element or none is no longer a path, so the remaining rows are dropped.
  if (s_.Chain.Count <= 1) {
    d.ChainDissolved = true;
    d.PathDissolved = true;
    d.RowsLeft = 0;
  }
  return true;
}

void MachiningDriver::DrawRowSection(double x, double y, double side) {
  const bool first = !sweep_.HaveRowPoint;
  const double from_x = sweep_.RowX, from_y = sweep_.RowY;
  // The point is remembered even when nothing can be drawn, and the previous one was read first,
  // since the joining line needs both.
  sweep_.HaveRowPoint = true;
  sweep_.RowX = x;
  sweep_.RowY = y;
  if (s_.Drawing == nullptr || !s_.Drawing->Hooks.DrawElement) return;
  const auto draw = [this](std::int16_t type, std::array<double, 9> d) {
    CurrentElement e;
    e.Type = type;
    e.D = d;
    e.Colour = ColourIndex::kGroup;
    s_.Drawing->Hooks.DrawElement(e, e.Colour);
  };
  if (!first) draw(ElementType::kLine, {0, from_x, from_y, 0, x, y, 0, 0, 0});
  const double flat = sweep_.Difference * side;
  if (flat == 0) return;
  // The tool's flat beside the ball, and the ball's quarter turn down to its tip.
  const double ball = std::fabs(s_.Driver.SweepBallRadius);
  draw(ElementType::kLine, {0, x, y, 0, x + flat, y, 0, 0, 0});
  // A flat to the right gets the arc from 270 to 360 degrees, one to the left the arc from 180 to
  // 270; both meet the tip at 270.
  const double start = flat > 0 ? 270 : 180;
  draw(ElementType::kArc, {0, x + flat, y, 0, ball, start, start + 90, 0, 0});
}

void MachiningDriver::EndSweepRows() {
  OperationParams& p = s_.Params;
  DriverValues& d = s_.Driver;
  // Values are put back only if a row was begun; StartSweep also calls this before the first row,
  // when nothing has been set aside.
  if (sweep_.Rows) {
    p[P::kDepth] = sweep_.Depth;
    p[P::kPeck] = sweep_.Peck;
    s_.Context.ExpandPecking = sweep_.ExpandPecking;
    sweep_.Rows = false;
  }
  // The error code overload keeps a table that cannot be removed from throwing.
  std::error_code ignored;
  std::filesystem::remove(s_.TempFolder / std::string(kSweepTableName), ignored);
  sweep_rows_.clear();
  next_row_ = 0;
  d.SweepRows = 0;
  s_.Offset.SweepRows = false;
  // Undoes the contour kind that StartSweep gave the operation for the rows.
  p[P::kOperationKind] = OperationKind::kSweep;
}

// Valid only after StartSweep has taken its revolve branch; otherwise the defaults of SweepAside
// would overwrite the operation's depth and pecks.
void MachiningDriver::EndRevolve() {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  p[P::kDepth] = sweep_.Depth;
  p[P::kPeck] = sweep_.Peck;
  c.EnteredDepth = sweep_.EnteredDepth;
  c.ExpandPecking = sweep_.ExpandPecking;
  c.SweepMode = false;
  sweep_.Revolve = false;
}

}  // namespace marvane::tessmark
