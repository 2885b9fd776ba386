// Whole operations through the driver and the writer, from chain files to the record file,
// compared with golden files that were read over record by record.

#include <gtest/gtest.h>

#include <functional>

#include "machining_driver_support.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark::driver_test {
namespace {

using P = OperationParams;

// The square 0..20 anticlockwise, starting halfway along its bottom edge, so that a lead meets
// it on a straight edge.
const std::vector<std::string> kMidEdgeSquare = {"9,10.0,0.0,0.0,3,0",  "1,20.0,0.0,0.0,3,0",
                                                 "1,20.0,20.0,0.0,3,0", "1,0.0,20.0,0.0,3,0",
                                                 "1,0.0,0.0,0.0,3,0",   "1,10.0,0.0,0.0,3,0"};

// An open chain along the X axis with a step up.
const std::vector<std::string> kOpenChain = {"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,3,0",
                                             "1,10.0,5.0,0.0,3,0", "1,20.0,5.0,0.0,3,0"};

// Raster moves inside the square of side 20 for a tool of diameter 6: two passes joined by a
// link, a rise over an island, an arc along the boundary.
const std::vector<std::string> kRasterMoves = {
    " 3 3 5 3 3 5",  // a kind that is not a move: skipped
    " 9 4 4 5 4 4 5",      " 1 16 4 -2 16 4 -2",   " 1 16 6 -2 16 6 -2",
    " 1 4 6 -2 4 6 -2",    " 0 4 6 -2 4 6 5",      " 0 4 12 5 4 12 5",
    " 1 4 12 5 4 12 -2",   " 1 12 12 -2 12 12 -2", " 2 14 14 12 14 -2 2 270 360",
    " 0 14 14 -2 14 14 -2"};

struct GoldenCase {
  GoldenCase(std::string name, std::vector<std::vector<std::string>> chains,
             std::function<void(MachiningSession&)> setup, std::vector<std::string> raster = {})
      : Name(std::move(name)),
        Chains(std::move(chains)),
        Setup(std::move(setup)),
        Raster(std::move(raster)) {}
  std::string Name;
  std::vector<std::vector<std::string>> Chains;
  std::function<void(MachiningSession&)> Setup;
  // The moves a raster pre-pass leaves in the raster file.
  std::vector<std::string> Raster;
};

class GoldenTest : public DriverTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenTest, RecordFileMatchesGoldenFile) {
  const GoldenCase& c = GetParam();
  for (std::size_t i = 0; i < c.Chains.size(); ++i) {
    WriteChainFile("0000" + std::to_string(i + 1) + ".CM$", c.Chains[i]);
  }
  if (c.Setup) c.Setup(session_);
  if (!c.Raster.empty()) {
    session_.Hooks.RunPrePass = [this, &c](PrePass pass) {
      EXPECT_EQ(pass, PrePass::kRasterFill);
      std::ofstream out(folder_ / std::string(kRasterFileName), std::ios::binary);
      for (const std::string& line : c.Raster) out << line << "\r\n";
      session_.Driver.RasterActive = true;
      return true;
    };
  }
  Run();
  EXPECT_FALSE(std::filesystem::exists(folder_ / std::string(kRasterFileName)));
  EXPECT_TRUE(messages_.empty()) << messages_.front().Title << ": " << messages_.front().Text;
  EXPECT_EQ(hand_offs_, 1);
  ExpectGolden(c.Name);
}

std::vector<std::string> Points(const std::vector<std::pair<double, double>>& points) {
  std::vector<std::string> lines;
  for (const auto& [x, y] : points) {
    lines.push_back("9," + std::to_string(x) + "," + std::to_string(y) + ",0.0,3,0");
  }
  return lines;
}

const GoldenCase kGoldenCases[] = {
    {"closed_left_no_lead", {kMidEdgeSquare}, nullptr},
    // The leads: compensation left and right, an entry line, a straight entry.
    {"lead_left", {kMidEdgeSquare}, [](MachiningSession& s) { s.Params[P::kLead] = 2; }},
    {"lead_right",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kLead] = 2;
       s.Params[P::kCompensation] = CompensationCode::kRight;
     }},
    {"lead_with_entry_line",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kLead] = 2;
       s.Context.EntryLineLength = 5;
     }},
    {"straight_entry",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kLead] = -5;
       s.Context.EntryLineLength = 5;
     }},
    // A chain that begins with a move is entered without approach or lead; with a tool of
    // diameter 0 the chain is machined as drawn.
    {"lead_first_move",
     {{"9,0.0,0.0,0.0,3,0", "0,5.0,0.0,0.0,3,0", "1,15.0,0.0,0.0,3,0", "1,15.0,10.0,0.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kLead] = 2;
       s.Params[P::kToolDiameter] = 0;
     }},
    // Drilling: one cycle record, the further holes as rapids, the last feed before the last.
    {"drilling_five_holes",
     {Points({{0, 0}}), Points({{10, 0}}), Points({{20, 0}}), Points({{20, 10}}),
      Points({{10, 10}})},
     [](MachiningSession& s) {
       s.Params[P::kOperationKind] = OperationKind::kDrilling;
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Params[P::kPeck] = 2;
       s.Params[P::kEdgeAllowance] = 0.5;
       s.Params[P::kCorner] = CornerCode::kSharp;
       s.Context.KindText = "2";
       s.Context.DrillCycle = 2;
     }},
    {"drilling_one_hole",
     {Points({{5, 5}})},
     [](MachiningSession& s) {
       s.Params[P::kOperationKind] = OperationKind::kDrilling;
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Context.KindText = "2";
     }},
    // Three passes of a closed chain: the tool stays down between them.
    {"closed_three_passes", {kMidEdgeSquare}, [](MachiningSession& s) { s.Params[P::kPeck] = 2; }},
    // Two passes of an open chain: it retracts and approaches again.
    {"open_two_passes",
     {kOpenChain},
     [](MachiningSession& s) {
       s.Params[P::kPeck] = 3;
       s.Params[P::kCompensation] = CompensationCode::kOff;
     }},
    // The post processor repeats the passes between the contour markers.
    {"post_processor_passes",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kPeck] = 2;
       s.Context.ExpandPecking = 0;
     }},
    // Chains of one operation follow one another: the second starts with the same tool.
    {"two_chains", {kMidEdgeSquare, kOpenChain}, nullptr},
    // Compensation off and no retract: every chain in one buffer, joined without a retract.
    {"joined_without_retract",
     {kOpenChain, {"9,30.0,0.0,0.0,3,0", "1,40.0,0.0,0.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Context.RetractMode = 0;
     }},
    // Tags: the tool rises over the marked element and comes down at its end; the marked element
    // of no length is written all the same.
    {"tags",
     {{"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,3,0", "1,14.0,0.0,0.0,16,0", "1,14.0,0.0,0.0,16,0",
       "1,30.0,0.0,0.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Options.StopBeforeMove = 2;
       s.Options.TagHeight = 1.5;
     }},
    {"stop_after_marked",
     {{"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,16,0", "1,20.0,0.0,0.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Options.StopBeforeMove = 0;
     }},
    {"stop_before_marked",
     {{"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,3,0", "1,20.0,0.0,0.0,16,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Options.StopBeforeMove = 1;
     }},
    // A thread milled round one full circle, with the index angle.
    {"thread_circle",
     {{"9,15.0,10.0,0.0,3,0", "2,15.0,10.0,10.0,10.0,0.0,5.0,0.0,360.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Context.ThreadMillingMode = true;
       s.Dialog.ThreadPitchText = "1.5";
       s.Dialog.TaperAngleText = "0";
       s.Dialog.ThreadInternal = true;
       s.Dialog.ThreadClockwise = false;
       s.Dialog.IndexTicked = true;
       s.Dialog.IndexAngleText = "90";
     }},
    // Depths from the chain, the element count in the home record, coolant off.
    {"depth_from_chain",
     {{"9,0.0,0.0,-3.0,3,0", "1,10.0,0.0,-3.0,3,0", "1,10.0,10.0,-4.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Params[P::kDepth] = 0;
       s.Params[P::kCoolant] = CoolantCode::kOff;
       s.Context.EnteredDepth = 0;
       s.Context.ExpandPecking = 0;
       s.Context.AllowElementCount = false;
     }},
    // "Slope with first move": each later pass of a closed chain plunges only to the level
    // before and ramps down along the first move, which is cut again at the end.
    {"slope_with_first_move",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kPeck] = 3;
       s.Dialog.SlopeWithFirstMove = true;
     }},
    // "Allow 3D": the depth is added to each element's own Z.
    {"allow_3d",
     {{"9,0.0,0.0,1.0,3,0", "1,10.0,0.0,1.5,3,0", "2,20.0,0.0,15.0,0.0,0.5,5.0,180.0,360.0,3,0"}},
     [](MachiningSession& s) {
       s.Params[P::kCompensation] = CompensationCode::kOff;
       s.Context.Allow3D = true;
     }},
    // A raster pocket inside the square, then the square's contour in the same operation.
    {"raster_then_contour",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kOperationKind] = OperationKind::kRough;
       s.Context.RoughOperation = true;
       s.Context.KindText = "10";
     },
     kRasterMoves},
    // The post processor repeats the passes: links rise to the clearance height and passes fall
    // back to the level.
    {"raster_post_processor_passes",
     {kMidEdgeSquare},
     [](MachiningSession& s) {
       s.Params[P::kOperationKind] = OperationKind::kRough;
       s.Params[P::kPeck] = 2;
       s.Context.ExpandPecking = 0;
       s.Context.KindText = "10";
     },
     kRasterMoves},
    // Contours over every chain after the raster, each an operation of its own.
    {"raster_then_all_chains",
     {kMidEdgeSquare, kOpenChain},
     [](MachiningSession& s) {
       s.Params[P::kOperationKind] = OperationKind::kRough;
       s.Options.PocketAllChains = 1;
       s.Context.KindText = "10";
     },
     kRasterMoves},
};

INSTANTIATE_TEST_SUITE_P(Operations, GoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& test_info) { return test_info.param.Name; });

}  // namespace
}  // namespace marvane::tessmark::driver_test
