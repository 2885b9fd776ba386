/*
 * Checks how raw operation settings become the values that toolpath records carry, and which
 * settings are turned down before machining. Single slots are tested first, then the split of a
 * depth into passes by count, by refusal and by level, and last the checks that need parameters
 * and machining context together. Several tests change one parameter object step by step, so each
 * expectation depends on the assignments above it and the order of lines matters.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "tessmark/toolpath/operation_params.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {
namespace {

TEST(OperationParams, AdjustmentTable) {
  EXPECT_EQ(AdjustToolNumber(0), 1);
  EXPECT_EQ(AdjustToolNumber(7), 7);
  EXPECT_EQ(AdjustFeed(0, 150), 150);
  EXPECT_EQ(AdjustFeed(300, 150), 300);
  EXPECT_EQ(DepthSlot("z", 0), 0);
  EXPECT_EQ(DepthSlot(" Z ", 0), 0);
  // A typed zero becomes a tiny depth, while "z" in either case, with or without blanks, gives
  // exactly 0, so the two inputs stay distinguishable.
  EXPECT_EQ(DepthSlot("0", 0), 1e-6);
  EXPECT_EQ(DepthSlot("-5", -5), -5);
  // A lead this close to zero counts as none, whatever its sign.
  EXPECT_EQ(LeadSlot(0.00001, 0, false), 0);
  EXPECT_EQ(LeadSlot(-0.00001, 0, false), 0);
  EXPECT_EQ(LeadSlot(3, 0, false), 3);
  // With the last argument true the second value replaces the first and its sign is turned: 3 and
  // 5 give -5.
  EXPECT_EQ(LeadSlot(3, 5, true), -5);
  EXPECT_EQ(PeckSlot(-2.5), 2.5);
}

TEST(OperationParams, CodesAsRecordsCarryThem) {
  OperationParams params;
  params[OperationParams::kCompensation] = CompensationCode::kLeft;
  params[OperationParams::kCoolant] = CoolantCode::kOn;
  EXPECT_EQ(params.CompensationField(), 41);
  EXPECT_EQ(params.CoolantField(), 1);
  params[OperationParams::kCompensation] = CompensationCode::kRight;
  params[OperationParams::kCoolant] = CoolantCode::kOff;
  EXPECT_EQ(params.CompensationField(), 42);
  EXPECT_EQ(params.CoolantField(), 0);
  params[OperationParams::kCompensation] = CompensationCode::kOff;
  EXPECT_EQ(params.CompensationField(), 0);
}

TEST(OperationParams, PassCountsAlwaysEnd) {
  struct Case {
    double depth, peck;
    int count;
  };
  // Counts round up and the peck's sign is ignored: 10 / 3 and 10 / -3 both give 4. Where the
  // quotient is huge, as in 1e9 / 1e-9, the count stops at 32767 instead of overflowing.
  const Case cases[] = {{-10, 0, 1}, {-10, 2.5, 4}, {-10, 3, 4},         {-10, -3, 4},
                        {0, 0, 1},   {-1, 5, 1},    {-1e9, 1e-9, 32767}, {-10, 1e-300, 32767}};
  for (const Case& c : cases) {
    const DepthPasses passes = PassesFor(c.depth, c.peck);
    EXPECT_EQ(passes.Count, c.count) << c.depth << " " << c.peck;
    EXPECT_GE(passes.Count, 1);
    // Each pass is an even share of the depth, not the peck itself: -10 with peck 3 is four passes
    // of -2.5.
    EXPECT_DOUBLE_EQ(passes.PerPass * passes.Count, c.depth);
  }
}

// A peck that would need more passes than the file's 16-bit field holds is refused; a count that
// fits, up to the last one, is not. Without a peck, or with one deeper than the depth, one pass.
TEST(OperationParams, PecksNeedingMorePassesThanAFileHoldsAreRefused) {
  struct Case {
    double depth, peck;
    bool refused;
  };
  // The limit lies between neighbouring cases: 32.767 / 0.001 needs 32767 passes and fits, 32.768
  // / 0.001 needs one more. A peck that is not a number is not refused.
  const Case cases[] = {{-100, 0.001, true}, {-32.767, 0.001, false}, {-32.768, 0.001, true},
                        {100, -0.001, true}, {-10, 0, false},         {-1, 5, false},
                        {-10, 1e-300, true}, {-10, NAN, false},       {-1e9, 1e-9, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(TooManyDepthPasses(c.depth, c.peck), c.refused) << c.depth << " " << c.peck;
  }
  OperationParams params;
  MachiningContext context;
  context.SafetyDistance = 2;
  params[OperationParams::kRapidHeight] = 5;
  params[OperationParams::kDepth] = -100;
  params[OperationParams::kPeck] = 0.001;
  EXPECT_EQ(OperationRefusal(params, context), std::string(MachiningRefusal::kPeckOutOfRange));
  // 100 / 0.01 is 10000 passes, which fits, so the same operation now goes through.
  params[OperationParams::kPeck] = 0.01;
  EXPECT_EQ(OperationRefusal(params, context), std::nullopt);
}

// A pass level is the even share of the depth as the decimal a machinist would type, however
// many passes lie before it.
TEST(OperationParams, PassLevelsAreWholeDecimals) {
  struct Case {
    double start, step;
    int n;
    const char* level;
  };
  // Comparing as text exposes binary residue: 4 less 40 steps of 0.1 must print "0", not a tiny
  // remainder.
  const Case cases[] = {{4, -4.3 / 43, 40, "0"},    {4, -4.3 / 43, 39, ".1"},
                        {4, -4.3 / 43, 43, "-.3"},  {4, -6.3 / 63, 1, "3.9"},
                        {4, -6.3 / 63, 63, "-2.3"}, {0.3, -1.4 / 7, 7, "-1.1"},
                        {-1, 0.25, 4, "0"},         {1000, -0.7, 1000, "300"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortForm(PassLevel(c.start, c.step, c.n)), c.level) << c.start << " " << c.n;
  }
}

TEST(OperationParams, OperationRefusals) {
  OperationParams params;
  MachiningContext context;
  params[OperationParams::kCompensation] = CompensationCode::kLeft;
  params[OperationParams::kToolDiameter] = 0;
  params[OperationParams::kLead] = 0;
  EXPECT_EQ(OperationRefusal(params, context), std::string(MachiningRefusal::kNeedEntryExit));
  params[OperationParams::kLead] = 2;
  EXPECT_EQ(OperationRefusal(params, context), std::string(MachiningRefusal::kNeedLineLength));
  context.EntryLineLength = 5;
  EXPECT_FALSE(OperationRefusal(params, context));
  // Lead is back to 0, yet nothing is refused: the entry checks apply only while compensation is
  // on and the tool diameter is 0.
  params[OperationParams::kToolDiameter] = 6;
  params[OperationParams::kLead] = 0;
  EXPECT_FALSE(OperationRefusal(params, context));
  params[OperationParams::kToolDiameter] = 0;
  params[OperationParams::kCompensation] = CompensationCode::kOff;
  EXPECT_FALSE(OperationRefusal(params, context));
}

TEST(OperationParams, PerRunValuesClearedButDrillingKeepsItsRepeat) {
  MachiningContext context;
  context.RepeatRequested = true;
  context.RepeatMarkers = {"72", "0 0", "70"};
  context.MultiLevelRun = context.SaveDialogSettings = true;
  context.SlopeLevel = "3";
  context.ClearPerRunValues(true);
  EXPECT_TRUE(context.RepeatRequested);
  EXPECT_EQ(context.RepeatMarkers[0], "72");
  EXPECT_FALSE(context.MultiLevelRun);
  EXPECT_FALSE(context.SaveDialogSettings);
  EXPECT_TRUE(context.SlopeLevel.empty());
  context.ClearPerRunValues(false);
  EXPECT_FALSE(context.RepeatRequested);
  EXPECT_TRUE(context.RepeatMarkers[0].empty());
  context.Allow3D = context.ChainZMode = context.SweepMode = true;
  context.ClearAfterRun();
  EXPECT_FALSE(context.Allow3D || context.ChainZMode || context.SweepMode);
  EXPECT_EQ(RetractModeFromText("Off"), 0);
  EXPECT_EQ(RetractModeFromText("On"), 4);
  // Text that is not recognised counts as "On".
  EXPECT_EQ(RetractModeFromText("?"), 4);
}

}  // namespace
}  // namespace marvane::tessmark
