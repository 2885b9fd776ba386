/*
 * Turns what a machining dialog holds into the slot values of the operation record, splits a depth
 * into passes and answers with a message when an operation must not run. The refusals are nested:
 * OperationRefusal asks DepthPassesRefusal, which asks DepthAboveRapidRefusal, and the first
 * message found wins. TooManyDepthPasses and PassesFor count through the same quotient, so what
 * the refusal judges and what the passes are cut by cannot disagree.
 */
#include "tessmark/toolpath/operation_params.h"

#include <cmath>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr double kSmallestLead = 2e-5;
constexpr double kTypedZeroDepth = 1e-6;

using platform::TrimSpacesAndTabs;

}  // namespace

// Left gives 99991 - 99950 = 41 and right gives 42. Off needs the test, since the same subtraction
// would make it 40 instead of 0.
int OperationParams::CompensationField() const {
  const double code = (*this)[kCompensation];
  if (code == CompensationCode::kLeft || code == CompensationCode::kRight) {
    return static_cast<int>(code - CompensationCode::kRecordBase);
  }
  return 0;
}

int OperationParams::CoolantField() const {
  return (*this)[kCoolant] == CoolantCode::kOn ? 1 : 0;
}

double AdjustToolNumber(double tool_number) {
  return tool_number == 0 ? 1 : tool_number;
}

double AdjustFeed(double feed, double z_feed_rate) {
  return feed == 0 ? z_feed_rate : feed;
}

// The sign tells the two kinds apart for OperationRefusal: an entry line of 5 or of -5 is stored
// as -5, a lead radius of 5 as 5.
double LeadSlot(double lead_radius, double entry_line_length, bool entry_line_chosen) {
  const double lead = entry_line_chosen ? -std::fabs(entry_line_length) : lead_radius;
  return std::fabs(lead) < kSmallestLead ? 0 : lead;
}

double DepthSlot(std::string_view text, double value) {
  const std::string_view trimmed = TrimSpacesAndTabs(text);
  if (trimmed == "Z" || trimmed == "z") return 0;
  return value == 0 ? kTypedZeroDepth : value;
}

double PeckSlot(double peck) {
  return std::fabs(peck);
}

namespace {

// The whole number of passes of at most `peck` each over `total`; a quotient a hair above a whole
// number is that number, so a depth that is an exact multiple of the peck is not given one more.
double PassQuotient(double total, double peck) {
  // A depth of 10 with a peck of 3 gives 3.33 and so 4 passes, while a quotient of 5.0000000005
  // stays at 5.
  return std::ceil(total / peck - 1e-9);
}

}  // namespace

bool TooManyDepthPasses(double depth, double peck) {
  const double total = std::fabs(depth);
  peck = std::fabs(peck);
  // The negated test also turns away a peck that is not a number. A depth equal to the peck is one
  // pass.
  if (!(peck > 0) || !std::isfinite(peck) || !std::isfinite(total) || total <= peck) return false;
  return PassQuotient(total, peck) > kMostDepthPasses;
}

DepthPasses PassesFor(double depth, double peck) {
  DepthPasses passes;
  const double total = std::fabs(depth);
  peck = std::fabs(peck);
  if (peck > 0 && std::isfinite(peck) && std::isfinite(total) && total > peck) {
    // Fewer passes than the peck asks for would cut deeper than the peck; the most a file holds is
    // the nearest to it.
    const double count = PassQuotient(total, peck);
    // The limit is compared while the count is still a double, because converting one beyond the
    // range of int is undefined.
    passes.Count = count > kMostDepthPasses ? kMostDepthPasses : static_cast<int>(count);
  }
  // The sign of the depth is kept: -10 with a peck of 3 gives four passes of -2.5.
  passes.PerPass = depth / passes.Count;
  return passes;
}

double PassLevel(double start, double step, int n) {
  // Adding 0.0 turns a negative zero into a plain one: 0.3 with a step of -0.1 at pass 3 leaves
  // about -5.6e-17, which rounds to -0.
  return platform::RoundHalfEven(start + step * n, 10) + 0.0;
}

void MachiningContext::ClearPerRunValues(bool drilling) {
  SlopeLevel.clear();
  if (!drilling) {
    RepeatRequested = false;
    RepeatMarkers = {};
  }
  MultiLevelRun = false;
  MoreLevelsFollow = false;
  LevelFileOpen = false;
  SaveDialogSettings = false;
}

void MachiningContext::ClearAfterRun() {
  Allow3D = false;
  ChainZMode = false;
  SweepMode = false;
}

int RetractModeFromText(std::string_view text) {
  return TrimSpacesAndTabs(text) == "Off" ? 0 : 4;
}

std::optional<std::string> DepthAboveRapidRefusal(const OperationParams& params) {
  const double depth = params[OperationParams::kDepth];
  // Ten times the typed 0's stand-in, so that a 0 typed with a rapid height of 0 still cuts.
  if (depth != 0 && depth - params[OperationParams::kRapidHeight] > 1e-5) {
    return std::string(MachiningRefusal::kDepthAboveRapid);
  }
  return std::nullopt;
}

std::optional<std::string> DepthPassesRefusal(const OperationParams& params,
                                              const MachiningContext& context) {
  if (auto refusal = DepthAboveRapidRefusal(params)) return refusal;
  // The passes start at the rapid height less the safety distance: a depth of -10 with 5 and 2
  // gives -13 to cut.
  const double total = params[OperationParams::kDepth] -
                       (params[OperationParams::kRapidHeight] - context.SafetyDistance);
  if (TooManyDepthPasses(total, params[OperationParams::kPeck])) {
    return std::string(MachiningRefusal::kPeckOutOfRange);
  }
  return std::nullopt;
}

std::optional<std::string> OperationRefusal(const OperationParams& params,
                                            const MachiningContext& context) {
  if (auto refusal = DepthPassesRefusal(params, context)) return refusal;
  if (params[OperationParams::kCompensation] == CompensationCode::kOff ||
      params[OperationParams::kCompensation] == 0 || params[OperationParams::kToolDiameter] != 0) {
    return std::nullopt;
  }
  const double lead = params[OperationParams::kLead];
  if (lead == 0) return std::string(MachiningRefusal::kNeedEntryExit);
  // A negative lead is itself the entry line length, so only a lead radius needs the separate
  // length.
  if (lead > 0 && context.EntryLineLength == 0) {
    return std::string(MachiningRefusal::kNeedLineLength);
  }
  return std::nullopt;
}

}  // namespace marvane::tessmark
