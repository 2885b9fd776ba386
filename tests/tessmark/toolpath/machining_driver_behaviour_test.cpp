// What a run does besides its records: messages, the hand-off, tool changes, the pre-passes the
// program cannot run, the error handler, dissolved paths, bounded passes and levels, drawing and
// the toolpath options; and of its records, the numbers of leads, the heights the tool travels at
// between cuts and the holes a drilling lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "machining_driver_support.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/layer_table.h"
#include "tessmark/toolpath/toolpath_writer.h"

namespace marvane::tessmark::driver_test {
namespace {

using P = OperationParams;

const std::vector<std::string> kOpenLine = {"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,3,0",
                                            "1,10.0,10.0,0.0,3,0"};
const std::vector<std::string> kSquareTwenty = SquareChain(20);

TEST_F(DriverTest, NoChainFileIsReportedAndNothingIsWritten) {
  Run();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "No Chain existing!");
  EXPECT_EQ(messages_[0].Title, "Machining Error");
  EXPECT_FALSE(std::filesystem::exists(session_.RecordFilePath()));
  EXPECT_EQ(hand_offs_, 0);
}

TEST_F(DriverTest, ToolOfDiameterZeroIsOffsetByTheEdgeAllowance) {
  WriteChainFile("00001.CM$", SquareChain(20));
  session_.Params[P::kToolDiameter] = 0;
  session_.Params[P::kEdgeAllowance] = 0.5;
  const auto records = Run();
  // Every move lies on the square moved inwards by the allowance plus a radius of 1e-8.
  bool found = false;
  for (const ToolpathRecord& r : records) {
    if (r.Code != 1) continue;
    const auto f = SplitDataFields(r.Data);
    EXPECT_NEAR(FieldNumber(f[1]), FieldNumber(f[1]) > 10 ? 19.49999999 : 0.50000001, 1e-10)
        << r.Data;
    EXPECT_NEAR(FieldNumber(f[2]), FieldNumber(f[2]) > 10 ? 19.49999999 : 0.50000001, 1e-10)
        << r.Data;
    found = true;
  }
  EXPECT_TRUE(found) << Listing(records);
}

TEST_F(DriverTest, ToolChangeRecordFollowsTheToolAndTheDiameter) {
  struct Step {
    double Tool;
    double Diameter;
    bool ForceToolchange;
    int ExpectedStart;
  };
  // One file: the first operation always changes the tool; the same tool continues with 14; a
  // diameter change forces 10 only when asked; another tool is 10.
  const Step steps[] = {{3, 6, false, 10}, {3, 6, false, 14}, {3, 8, false, 14},
                        {3, 10, true, 10}, {3, 10, true, 14}, {4, 10, false, 10}};
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  for (const Step& step : steps) {
    session_.Params[P::kToolNumber] = step.Tool;
    session_.Params[P::kToolDiameter] = step.Diameter;
    session_.Options.ForceToolchange = step.ForceToolchange;
    const auto records = Run();
    session_.ToolpathAppend = true;
    EXPECT_EQ(CountOf(records, step.ExpectedStart), 1) << step.Tool << " " << step.Diameter << "\n"
                                                       << Listing(records);
  }
}

TEST_F(DriverTest, ForcedRapidsCancelAndRestoreCompensation) {
  DrawingDatabase db;
  db.Colours.SetValue(ColourIndex::kRapid, PaletteColour(12));
  session_.Drawing = &db;
  session_.Options.ForceRapids = true;
  session_.Params[P::kToolDiameter] = 0;
  // The middle element, a line or a clockwise half circle, carries palette colour 12, the rapid
  // colour: either way it is a rapid to its end.
  for (const std::string middle :
       {"1,20.0,0.0,0.0,12,0", "2,20.0,0.0,15.0,0.0,0.0,-5.0,180.0,0.0,12,0"}) {
    WriteChainFile("00001.CM$",
                   {"9,0.0,0.0,0.0,3,0", "1,10.0,0.0,0.0,3,0", middle, "1,30.0,0.0,0.0,3,0"});
    const auto records = Run();
    std::vector<std::string> moves;
    for (const ToolpathRecord& r : records) {
      if (r.Code <= 3) moves.push_back(std::to_string(r.Code) + " " + r.Data);
    }
    const std::vector<std::string> expected = {
        "0 41 0.0 0.0 10 0", "0 0 0.0 0.0 5 0",    "1 0 0.0 0.0 -2 100", "1 40 10.0 0.0 -2 500",
        "0 0 20.0 0.0 -2 0", "1 41 30.0 0.0 -2 0", "0 0 30 0 10 0"};
    EXPECT_EQ(moves, expected) << middle << "\n" << Listing(records);
  }
}

// A pre-pass that refuses the chains it finds abandons the operation before a record is written.
TEST_F(DriverTest, PrePassesThatRefuseTheChainsAbandonTheOperation) {
  struct Case {
    double Kind;
    double Peck;
    const char* Why;
  };
  // An open chain cannot be filled; a sweep needs a profile and a path.
  const Case cases[] = {{OperationKind::kRough, 0, "open chain"},
                        {OperationKind::kSweep, 1, "one chain"}};
  WriteChainFile("00001.CM$", {"9,0,0,0,3,0", "1,20,0,0,3,0", "1,20,20,0,3,0"});
  std::vector<std::string> statuses;
  session_.Hooks.ShowStatus = [&](const std::string& text) { statuses.push_back(text); };
  for (const Case& c : cases) {
    statuses.clear();
    std::filesystem::remove(session_.RecordFilePath());
    session_.Params[P::kOperationKind] = c.Kind;
    session_.Params[P::kPeck] = c.Peck;
    MachiningDriver driver(session_);
    driver.MachineChains();
    EXPECT_EQ(hand_offs_, 0) << c.Why;
    EXPECT_FALSE(session_.Records.IsOpen()) << c.Why;
    EXPECT_FALSE(std::filesystem::exists(session_.RecordFilePath())) << c.Why;
    EXPECT_FALSE(std::filesystem::exists(folder_ / std::string(kRasterFileName))) << c.Why;
  }
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "[Path dissolved] "), statuses.end());
}

TEST_F(DriverTest, SweepWithoutPeckEndsQuietly) {
  WriteChainFile("00001.CM$", SquareChain(20));
  session_.Params[P::kOperationKind] = OperationKind::kSweep;
  Run();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(hand_offs_, 0);
}

TEST_F(DriverTest, FileLeftOpenIsReopenedWithoutAWord) {
  WriteChainFile("00001.CM$", SquareChain(20));
  ASSERT_TRUE(session_.Records.Open(folder_ / "stale.ln$"));
  const auto records = Run();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(hand_offs_, 1);
  EXPECT_EQ(CountOf(records, 12), 1);
}

TEST_F(DriverTest, SecondErrorShowsMachineErrorAndStops) {
  WriteChainFile("00001.CM$", SquareChain(20));
  ASSERT_TRUE(session_.Records.Open(folder_ / "stale.ln$"));
  bool aborted = false;
  session_.Hooks.SetAbortFlag = [&] { aborted = true; };
  session_.Hooks.CheckWritable = [](const std::filesystem::path&) { return false; };
  MachiningDriver driver(session_);
  driver.MachineChains();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Title, "MachineError75");
  EXPECT_TRUE(aborted);
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_EQ(session_.Driver.ErrorCount, 0);
}

TEST_F(DriverTest, FirstErrorOfAnotherKindIsShownAtOnce) {
  WriteChainFile("00001.CM$", SquareChain(20));
  session_.Hooks.CheckWritable = [](const std::filesystem::path&) { return false; };
  Run();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Title, "MachineError75");
}

TEST_F(DriverTest, ChainThatVanishesInTheOffsetIsHandedOverAsDissolved) {
  // A square of side 4 cannot hold a tool of diameter 6 inside it.
  WriteChainFile("00001.CM$", SquareChain(4));
  const auto records = Run();
  EXPECT_TRUE(records.empty()) << Listing(records);
  ASSERT_EQ(hand_offs_, 1);
  EXPECT_TRUE(last_hand_off_.PathDissolved);
}

TEST_F(DriverTest, VanishedChainBetweenOthersKeepsTheirOperations) {
  WriteChainFile("00001.CM$", SquareChain(20));
  WriteChainFile("00002.CM$", SquareChain(4));
  WriteChainFile("00003.CM$", SquareChain(30));
  const auto records = Run();
  const ToolpathOperations ops = SplitOperations(records);
  EXPECT_TRUE(ops.Error.empty()) << ops.Error;
  EXPECT_EQ(ops.Operations.size(), 2u) << Listing(records);
  EXPECT_TRUE(last_hand_off_.PathDissolved);
}

// Passes and levels always end: depths and pecks that give no pass, or levels that run upwards.
TEST_F(DriverTest, PassesEndForEveryDepthAndPeck) {
  struct Case {
    double Depth;
    double Peck;
    bool Thread;
    int Passes;
  };
  // Rapid 5 less safety 1: the passes run from 4.
  const Case cases[] = {{4, 2, false, 1},  {4, 0, false, 1}, {-2, 0, false, 1}, {-2, 2, false, 3},
                        {-2, 5, false, 2}, {-2, 0, true, 1}, {-2, 7, true, 1},  {10, 2, false, 3}};
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  for (const Case& c : cases) {
    session_.Params[P::kDepth] = c.Depth;
    session_.Params[P::kPeck] = c.Peck;
    session_.Context.ThreadMillingMode = c.Thread;
    const auto records = Run();
    EXPECT_EQ(CountOf(records, 15), c.Passes) << c.Depth << " " << c.Peck << "\n"
                                              << Listing(records);
    EXPECT_EQ(CountOf(records, 12), 1);
  }
}

// A peck that needs more passes than a file holds is refused with a message before anything is
// written, whichever window asked: fewer passes would each cut deeper than the peck.
TEST_F(DriverTest, APeckNeedingMorePassesThanAFileHoldsIsRefusedBeforeAnythingIsWritten) {
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  for (const double peck : {1e-300, 0.0001, -0.0001}) {
    std::filesystem::remove(session_.RecordFilePath());
    messages_.clear();
    session_.Params[P::kDepth] = -2;
    session_.Params[P::kPeck] = peck;
    EXPECT_TRUE(Run().empty()) << peck;
    ASSERT_EQ(messages_.size(), 1u) << peck;
    EXPECT_EQ(messages_.front().Title, "Machining Error");
    EXPECT_EQ(messages_.front().Text, "Number outside Range");
  }
}

// Each depth pass is cut at its share of the depth as a plain decimal, whatever the count of
// passes: no binary remainder ("-2.4E-15" for 0), the last pass at the depth typed and none below
// it, on open chains (which lift between passes) and closed ones (which stay down).
TEST_F(DriverTest, DepthPassesAreCutAtExactLevels) {
  struct Case {
    double Rapid, Safety, Depth, Peck;
    int Passes;
    const char* Last;
  };
  // The passes run from the rapid height less the safety distance.
  const Case cases[] = {
      {5, 1, -0.3, 0.1, 43, "-.3"}, {5, 1, -2.3, 0.1, 63, "-2.3"}, {5, 1, -2.3, 1, 7, "-2.3"},
      {2, 2, -0.7, 0.1, 7, "-.7"},  {5, 5, -6, 1.2, 5, "-6"},      {0.3, 0, -1.1, 0.2, 7, "-1.1"},
      {5, 1, 1e-6, 1, 4, "1E-06"},
  };
  for (const auto* chain : {&kOpenLine, &kSquareTwenty}) {
    WriteChainFile("00001.CM$", *chain);
    session_.Params[P::kCompensation] =
        chain == &kOpenLine ? CompensationCode::kOff : CompensationCode::kLeft;
    for (const Case& c : cases) {
      session_.Params[P::kRapidHeight] = c.Rapid;
      session_.Context.SafetyDistance = c.Safety;
      session_.Params[P::kDepth] = c.Depth;
      session_.Params[P::kPeck] = c.Peck;
      session_.Context.EnteredDepth = c.Depth;
      const auto records = Run();
      ASSERT_EQ(CountOf(records, 15), c.Passes) << c.Depth << " " << c.Peck;
      const double top = c.Rapid - c.Safety;
      const double step = (c.Depth - top) / c.Passes;
      int pass = 0;
      std::string last;
      for (const ToolpathRecord& r : records) {
        pass += r.Code == 15 ? 1 : 0;
        if (r.Code != 1) continue;
        const std::vector<std::string> fields = SplitDataFields(r.Data);
        ASSERT_GE(fields.size(), 4u) << r.Data;
        const std::string& z = fields[3];
        SCOPED_TRACE(z + " in pass " + std::to_string(pass) + " of depth " +
                     std::to_string(c.Depth) + " by " + std::to_string(c.Peck));
        EXPECT_EQ(z.find_first_of("Ee"), z == "1E-06" ? 1u : std::string::npos);
        EXPECT_NEAR(FieldNumber(z), top + step * pass, 1e-12);
        EXPECT_GE(FieldNumber(z), c.Depth);
        last = z;
      }
      EXPECT_EQ(last, c.Last) << Listing(records);
    }
  }
}

TEST_F(DriverTest, LevelsOfAChainWithItsOwnZEndWhateverTheirDirection) {
  WriteChainFile("00001.CM$",
                 {"9,0.0,0.0,0.0,23,0", "1,10.0,0.0,0.0,23,0", "1,10.0,10.0,0.0,23,0"});
  session_.Context.ChainZMode = true;
  std::string asked;
  session_.Hooks.AskValue = [&](const std::string& caption, const std::string& label,
                                const std::string& proposed) -> std::optional<double> {
    asked = caption + "|" + label + "|" + proposed;
    return 3.0;
  };
  struct Case {
    double Depth;
    double Peck;
    int Levels;
  };
  // From 4 down to -2 in steps of 2; no peck is one level; a depth above the rapid height ends
  // after one level.
  const Case cases[] = {{-2, 2, 3}, {-2, 0, 1}, {10, 2, 1}, {4, 2, 1}};
  for (const Case& c : cases) {
    session_.Params[P::kDepth] = c.Depth;
    session_.Params[P::kPeck] = c.Peck;
    session_.Params[P::kToolDiameter] = 6;
    const auto records = Run();
    EXPECT_EQ(asked, "Taper Machining|Ball Radius |3");
    EXPECT_EQ(CountOf(records, 15), c.Levels) << Listing(records);
    EXPECT_EQ(CountOf(records, 12), 1) << Listing(records);
    EXPECT_EQ(session_.Params[P::kDepth], c.Depth);
    EXPECT_EQ(session_.Params[P::kPeck], c.Peck);
    EXPECT_EQ(session_.Context.ExpandPecking, 1);
  }
}

TEST_F(DriverTest, LevelsCancelledAtTheBallValueWriteNothing) {
  WriteChainFile("00001.CM$", {"9,0.0,0.0,0.0,23,0", "1,10.0,0.0,0.0,23,0"});
  session_.Context.ChainZMode = true;
  session_.Hooks.AskValue = [](const std::string&, const std::string&, const std::string&) {
    return std::optional<double>();
  };
  const auto records = Run();
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_FALSE(session_.Records.IsOpen());
}

TEST_F(DriverTest, EscapeStopsTheRunWithoutHandOff) {
  WriteChainFile("00001.CM$", SquareChain(20));
  int calls = 0;
  session_.Hooks.AbortRequested = [&] { return ++calls > 3; };
  Run();
  EXPECT_EQ(session_.Driver.StopCode, kStopCodeCancelled);
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_FALSE(session_.Records.IsOpen());
}

// Every move is drawn on layer 10 as it is written: rapids dotted in colour 20, feeds in colour
// 21 on the first pass and 22 on the second; the current layer is given back.
TEST_F(DriverTest, MovesAreDrawnOnTheToolpathLayer) {
  DrawingDatabase db;
  db.Layers.CurrentLayer = 4;
  std::vector<CurrentElement> drawn;
  db.Hooks.DrawElement = [&](CurrentElement& e, std::int16_t) { drawn.push_back(e); };
  session_.Drawing = &db;
  int restored_layer = -1;
  session_.Hooks.AcceptToolpath = [&](const ToolpathHandOff&) {
    restored_layer = db.Layers.CurrentLayer;
  };
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  session_.Params[P::kPeck] = 3;
  Run();
  EXPECT_EQ(db.Layers.CurrentLayer, 4);
  EXPECT_EQ(restored_layer, 10) << "the hand-off comes while the writer still draws";
  std::map<int, int> by_colour;
  for (const CurrentElement& e : drawn) {
    EXPECT_EQ(e.Layer, 10);
    ++by_colour[e.Colour];
    EXPECT_EQ(e.Attribute.AsNumber(),
              e.Colour == ColourIndex::kRapid ? LineStyle::kDotted : LineStyle::kSolid);
  }
  // Two passes of plunge and two lines; rapids: clearance, rapid height, retract each pass, and
  // the move to the tool change position is not drawn for the first tool.
  EXPECT_EQ(by_colour[ColourIndex::kFeed], 3);
  EXPECT_EQ(by_colour[ColourIndex::kFeed + 1], 3);
  EXPECT_EQ(by_colour[ColourIndex::kRapid], 6);
}

TEST_F(DriverTest, HolesAreDrawnWithTheirCircles) {
  DrawingDatabase db;
  std::vector<CurrentElement> drawn;
  db.Hooks.DrawElement = [&](CurrentElement& e, std::int16_t) { drawn.push_back(e); };
  session_.Drawing = &db;
  WriteChainFile("00001.CM$", {"9,0.0,0.0,0.0,3,0"});
  WriteChainFile("00002.CM$", {"9,10.0,0.0,0.0,3,0"});
  session_.Params[P::kOperationKind] = OperationKind::kDrilling;
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  Run();
  int circles = 0;
  for (const CurrentElement& e : drawn) {
    if (e.Type != ElementType::kArc) continue;
    ++circles;
    EXPECT_EQ(e.D[4], 3);
    EXPECT_EQ(e.D[6] - e.D[5], 360);
    EXPECT_TRUE(e.D[3] == 4 || e.D[3] == -2) << e.D[3];
  }
  EXPECT_EQ(circles, 4);
}

// The square 0..10 as drawn, anticlockwise from the origin.
ChainArray SquareOfTenAsDrawn() {
  ChainArray drawn(8);
  drawn.Count = 5;
  drawn[1] = {ChainElementKind::kStart, 0, {0, 0, 0, 0, 0, 0}};
  const double corners[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 1; i < 5; ++i) {
    drawn[i + 1] = {ChainElementKind::kLine,
                    0,
                    {0, corners[i - 1][0], corners[i - 1][1], 0, corners[i][0], corners[i][1]}};
  }
  return drawn;
}

// The first piece of the square's offset at 3 outside, along the bottom to (10, -3), with room
// for the second piece in element 3.
ChainArray BottomPieceOfTheOffsetAtThree() {
  ChainArray pieces(8);
  pieces.Count = 3;
  pieces[1] = {ChainElementKind::kStart, 0, {0, 0, -3, 0, 0, -3, 0}};
  pieces[2] = {ChainElementKind::kLine, 0, {0, 0, -3, 0, 10, -3, 0}};
  return pieces;
}

// An offset in two pieces, handed to the writer as the driver hands over a measured offset: the
// square 0..10 drawn anticlockwise, cut outside at 3 (tool 6) at depth -2 under a rapid height of
// 5. The first piece runs along the bottom to (10, -3). The tool reaches an arc about the corner
// that starts at (10, -4) by a feed at the depth, as that move keeps 3 from the square; it reaches
// a piece along the top by rising to the rapid height, crossing and plunging, never through the
// square's right side.
TEST_F(DriverTest, PiecesOfAnOffsetAreLinkedAtTheDepthOnlyWhereTheLinkKeepsTheDistance) {
  struct Move {
    int Code;
    double X, Y, Z;
  };
  const struct {
    const char* Name;
    ChainElement Second;
    std::vector<Move> Moves;
  } cases[] = {
      {"an arc about the corner",
       {ChainElementKind::kArc, 0, {0, 14, 0, 10, 0, 0, 4, 270, 360}},
       {{1, 10, -4, -2}, {3, 14, 0, -2}}},
      {"a line along the top",
       {ChainElementKind::kLine, 0, {0, 10, 13, 0, 0, 13, 0}},
       {{0, 10, -3, 5}, {0, 10, 13, 5}, {1, 10, 13, -2}, {1, 0, 13, -2}}},
  };
  for (const auto& c : cases) {
    WriteChainFile("00001.CM$", SquareChain(10));
    const ChainArray drawn = SquareOfTenAsDrawn();
    ChainArray pieces = BottomPieceOfTheOffsetAtThree();
    pieces[3] = c.Second;
    session_.Chain = pieces;
    session_.DrawnChain = drawn;
    session_.DrawnReach = 3;
    session_.Driver.ToolRadius = 3;
    session_.Driver.OpenChain = 1;
    session_.Driver.CurrentChainName = "00001.CM$";
    ASSERT_TRUE(session_.Records.Open(session_.RecordFilePath()));
    ToolpathWriter writer(session_);
    writer.StartOperation();
    writer.WriteToolPath(session_.ToolpathFile);
    const ToolpathReadResult read = ReadToolpathFile(session_.RecordFilePath());
    ASSERT_TRUE(read.Ok()) << read.Error;
    // The moves after the first piece's end, up to the second's.
    std::vector<Move> moves;
    bool after = false;
    for (const ToolpathRecord& r : read.Records) {
      if (r.Code > 3) continue;
      std::istringstream fields(r.Data);
      std::vector<double> v;
      for (double f = 0; fields >> f;) v.push_back(f);
      const std::size_t at = r.Code <= 1 ? 1 : 2;
      const Move m{r.Code, v[at], v[at + 1], v[r.Code <= 1 ? 3 : 6]};
      if (after) moves.push_back(m);
      after = after || (m.X == 10 && m.Y == -3 && m.Z == -2);
    }
    ASSERT_GE(moves.size(), c.Moves.size()) << c.Name << "\n" << Listing(read.Records);
    for (std::size_t i = 0; i < c.Moves.size(); ++i) {
      EXPECT_EQ(moves[i].Code, c.Moves[i].Code) << c.Name << " move " << i;
      EXPECT_NEAR(moves[i].X, c.Moves[i].X, 1e-9) << c.Name << " move " << i;
      EXPECT_NEAR(moves[i].Y, c.Moves[i].Y, 1e-9) << c.Name << " move " << i;
      EXPECT_NEAR(moves[i].Z, c.Moves[i].Z, 1e-9) << c.Name << " move " << i << "\n"
                                                  << Listing(read.Records);
    }
  }
}

TEST_F(DriverTest, RecordsReadBackAsOneOperationPerChain) {
  WriteChainFile("00001.CM$", SquareChain(20));
  WriteChainFile("00002.CM$", kOpenLine);
  const auto records = Run();
  const ToolpathOperations ops = SplitOperations(records);
  ASSERT_TRUE(ops.Error.empty()) << ops.Error;
  ASSERT_EQ(ops.Operations.size(), 2u);
  EXPECT_EQ(ops.Operations[0].Records[3].Code, 10);
  EXPECT_EQ(ops.Operations[1].Records[3].Code, 14);
  for (const ToolpathRecord& r : records) {
    const std::size_t fields = SplitDataFields(r.Data).size();
    const std::map<int, std::size_t> expected = {{0, 5},   {1, 5},   {2, 8},  {3, 8},
                                                 {10, 18}, {14, 18}, {12, 19}};
    if (const auto found = expected.find(r.Code); found != expected.end()) {
      EXPECT_EQ(fields, found->second) << r.Data;
    }
  }
}

TEST(LoadPathOptions, DefaultsAndAdjustments) {
  struct Case {
    std::map<std::string, std::string> Ini;
    double TagHeight;
    double TrailStepOver;
    int PocketAllChains;
    int ExpandPecking;
    bool AllowElementCount;
  };
  const Case cases[] = {
      {{}, 1, 1.4286, 0, 1, true},
      {{{"TagHeight", "0"}, {"TrailStepOver", "0"}}, 1, 1.4286, 0, 1, true},
      {{{"TagHeight", "2.5"}, {"TrailStepOver", "2"}, {"PocketAllChains", "1"}},
       2.5,
       2,
       1,
       1,
       true},
      {{{"PocketAllChains", "1"}, {"ExpandPecking", "0"}, {"AllowElementCount", "0"}},
       1,
       1.4286,
       0,
       0,
       false},
  };
  for (const Case& c : cases) {
    MachiningSession session;
    session.Context.LastWrittenTool = 7;
    const SettingsReader ini = [&](std::string_view section,
                                   std::string_view key) -> std::optional<std::string> {
      EXPECT_EQ(section, "RidaRevoDuzo");
      const auto found = c.Ini.find(std::string(key));
      if (found == c.Ini.end()) return std::nullopt;
      return found->second;
    };
    LoadPathOptions(session, ini);
    EXPECT_EQ(session.Options.TagHeight, c.TagHeight);
    EXPECT_EQ(session.Options.TrailStepOver, c.TrailStepOver);
    EXPECT_EQ(session.Options.PocketAllChains, c.PocketAllChains);
    EXPECT_EQ(session.Context.ExpandPecking, c.ExpandPecking);
    EXPECT_EQ(session.Context.AllowElementCount, c.AllowElementCount);
    EXPECT_EQ(session.Context.LastWrittenTool, 0);
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A dialog that machines level by level calls the driver once per level: one record file for
// all of them, handed over after the last.
TEST_F(DriverTest, LevelByLevelRunKeepsOneRecordFile) {
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  session_.Context.MultiLevelRun = true;
  for (const double depth : {-1.0, -2.0, -3.0}) {
    session_.Context.MoreLevelsFollow = depth != -3.0;
    session_.Params[P::kDepth] = depth;
    session_.Context.EnteredDepth = depth;
    MachiningDriver driver(session_);
    driver.MachineChains();
    EXPECT_EQ(hand_offs_, depth == -3.0 ? 1 : 0);
  }
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(last_hand_off_.Session, &session_);
  const auto records = ReadToolpathFile(session_.RecordFilePath()).Records;
  EXPECT_EQ(CountOf(records, 12), 3);
  // Only the first level changes the tool.
  EXPECT_EQ(CountOf(records, 10), 1);
  EXPECT_EQ(CountOf(records, 14), 2);
}

// A record that cannot be written stops the operation: the user is told, nothing is handed over.
TEST_F(DriverTest, RecordThatCannotBeWrittenStopsTheOperation) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteChainFile("00001.CM$", kOpenLine);
  session_.Context.MultiLevelRun = true;
  session_.Context.LevelFileOpen = true;
  ASSERT_TRUE(session_.Records.Open("/dev/full"));
  MachiningDriver driver(session_);
  driver.MachineChains();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Title, "Error 57");
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_FALSE(session_.Records.IsOpen());
  EXPECT_EQ(session_.Params[P::kDepth], -2) << "the slots lent to the passes are given back";
  EXPECT_EQ(session_.Params[P::kRapidHeight], 5);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

TEST_F(DriverTest, EveryChainWithItsOwnZIsCutLevelByLevel) {
  const std::vector<std::string> own_z = {"9,0.0,0.0,0.0,23,0", "1,10.0,0.0,0.0,23,0",
                                          "1,10.0,10.0,0.0,23,0"};
  WriteChainFile("00001.CM$", own_z);
  WriteChainFile("00002.CM$", own_z);
  session_.Context.ChainZMode = true;
  session_.Params[P::kPeck] = 2;
  int asked = 0;
  session_.Hooks.AskValue = [&](const std::string&, const std::string&, const std::string&) {
    ++asked;
    return std::optional<double>(3.0);
  };
  const auto records = Run();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CountOf(records, 15), 6) << Listing(records);
  EXPECT_EQ(CountOf(records, 12), 2);
  EXPECT_EQ(hand_offs_, 1);
  EXPECT_EQ(session_.Params[P::kDepth], -2);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A sweep build that counts rows but leaves no table to read them from ends the run: nothing is
// written and the chain is not cut again and again.
TEST_F(DriverTest, RowsWithoutATableEndTheRun) {
  WriteChainFile("00001.CM$", SquareChain(20));
  WriteChainFile("00002.CM$", SquareChain(20));
  session_.Params[P::kOperationKind] = OperationKind::kSweep;
  session_.Params[P::kPeck] = 1;
  session_.Context.ExpandPecking = 0;
  session_.Hooks.RunPrePass = [this](PrePass) {
    session_.Chain.Count = 3;
    session_.Driver.SweepRows = 1;
    session_.Driver.RowsLeft = 3;
    return true;
  };
  const auto records = Run();
  EXPECT_TRUE(records.empty()) << Listing(records);
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_FALSE(session_.Records.IsOpen());
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A step that fails for a reason of its own is reported with a running number and the writer goes
// on: the other moves are written and the operation is handed over.
TEST_F(DriverTest, FailedStepIsReportedAndTheWriterGoesOn) {
  DrawingDatabase db;
  int arcs = 0;
  db.Hooks.DrawElement = [&](CurrentElement& e, std::int16_t) {
    if (e.Type == ElementType::kArc && ++arcs <= 2) throw std::runtime_error("cannot draw");
  };
  session_.Drawing = &db;
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  WriteChainFile("00001.CM$",
                 {"9,0.0,0.0,0.0,3,0", "2,10.0,0.0,5.0,0.0,0.0,5.0,180.0,360.0,3,0",
                  "2,20.0,0.0,15.0,0.0,0.0,5.0,180.0,360.0,3,0", "1,30.0,0.0,0.0,3,0"});
  const auto records = Run();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0].Title, "MachineError 0");
  EXPECT_EQ(messages_[1].Title, "MachineError 1");
  EXPECT_EQ(messages_[0].Text, "cannot draw");
  EXPECT_EQ(CountOf(records, 3), 2);
  EXPECT_EQ(CountOf(records, 12), 1);
  EXPECT_EQ(hand_offs_, 1);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// An operation stopped half-way leaves nothing behind for the next run of the same driver: a
// next chain that vanishes writes no operation end of its own.
TEST_F(DriverTest, StoppedOperationLeavesNothingForTheNextRun) {
  WriteChainFile("00001.CM$", SquareChain(20));
  MachiningDriver driver(session_);
  // Escape once the header is written.
  session_.Hooks.AbortRequested = [&] { return session_.Path.HeaderWritten; };
  driver.MachineChains();
  EXPECT_EQ(hand_offs_, 0);
  EXPECT_FALSE(ReadToolpathFile(session_.RecordFilePath()).Records.empty());
  session_.Hooks.AbortRequested = nullptr;
  WriteChainFile("00001.CM$", SquareChain(4));
  driver.MachineChains();
  const auto records = ReadToolpathFile(session_.RecordFilePath()).Records;
  EXPECT_TRUE(records.empty()) << Listing(records);
  EXPECT_EQ(hand_offs_, 1);
}

// Before each chain's moves the run asks whether a toolpath is on show, to take it down and start
// from the drawing's point, and after them gives the drawing colour back. Records a dialog wrote
// itself go to their acceptance with the toolpath the dialog put on show left there.
TEST_F(DriverTest, EachChainTakesDownAShownToolpathFirstAndGivesTheColourBackAfter) {
  WriteChainFile("00001.CM$", SquareChain(20));
  WriteChainFile("00002.CM$", kOpenLine);
  std::vector<std::string> calls;
  session_.Hooks.TakeShownToolpathEnd = [&calls]() -> std::optional<std::array<double, 3>> {
    calls.emplace_back("take shown");
    return std::nullopt;
  };
  session_.Hooks.RestoreDrawingColour = [&calls]() { calls.emplace_back("colour back"); };
  Run();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"take shown", "colour back", "take shown", "colour back"}));
  ASSERT_EQ(hand_offs_, 1);

  calls.clear();
  AcceptReadyRecords(session_, 1, 3);
  EXPECT_EQ(hand_offs_, 2);
  EXPECT_TRUE(calls.empty());
}

struct HeightMove {
  int Code;
  double X, Y, Z;
};

// The straight moves and arcs of the records with their end points and Z.
std::vector<HeightMove> StraightMovesAndArcs(const std::vector<ToolpathRecord>& records) {
  std::vector<HeightMove> moves;
  for (const ToolpathRecord& r : records) {
    if (r.Code > 3) continue;
    std::vector<double> v;
    for (const std::string& f : SplitDataFields(r.Data)) v.push_back(FieldNumber(f));
    const std::size_t at = r.Code <= 1 ? 1 : 2;
    const std::size_t z = r.Code <= 1 ? 3 : 6;
    if (v.size() <= z) continue;
    moves.push_back({r.Code, v[at], v[at + 1], v[z]});
  }
  return moves;
}

// Open lines along and across the axes, cut on either side with a lead arc, with and without an
// entry line: the lead's numbers are plain decimals (the offset's point on an axis may carry a
// remainder such as 1.8E-16 that its written form drops) and each lead arc joins the chain's
// written end exactly, at the radius typed.
TEST_F(DriverTest, LeadsOfAnOpenLineOnAnAxisAreWrittenAsPlainNumbers) {
  struct Case {
    const char* Name;
    std::vector<std::string> Chain;
    double Compensation;
    double EntryLine;
  };
  const Case cases[] = {
      {"along X, left", {"9,0.0,0.0,0.0,3,0", "1,30.0,0.0,0.0,3,0"}, CompensationCode::kLeft, 0},
      {"along X, right", {"9,0.0,0.0,0.0,3,0", "1,30.0,0.0,0.0,3,0"}, CompensationCode::kRight, 0},
      {"along X, left, entry line",
       {"9,0.0,0.0,0.0,3,0", "1,30.0,0.0,0.0,3,0"},
       CompensationCode::kLeft,
       4},
      {"down Y, right", {"9,5.0,20.0,0.0,3,0", "1,5.0,0.0,0.0,3,0"}, CompensationCode::kRight, 0},
  };
  session_.Params[P::kLead] = 3;
  for (const Case& c : cases) {
    WriteChainFile("00001.CM$", c.Chain);
    session_.Params[P::kCompensation] = c.Compensation;
    session_.Context.EntryLineLength = c.EntryLine;
    const std::vector<ToolpathRecord> records = Run();
    int arcs = 0;
    for (const ToolpathRecord& r : records) {
      if (r.Code > 3) continue;
      EXPECT_EQ(r.Data.find_first_of("Ee"), std::string::npos) << c.Name << ": " << r.Data;
      if (r.Code < 2) continue;
      ++arcs;
      std::vector<double> v;
      for (const std::string& f : SplitDataFields(r.Data)) v.push_back(FieldNumber(f));
      ASSERT_GE(v.size(), 6u) << r.Data;
      EXPECT_EQ(std::hypot(v[2] - v[4], v[3] - v[5]), 3) << c.Name << ": " << r.Data;
    }
    EXPECT_EQ(arcs, 2) << c.Name << "\n" << Listing(records);
  }
}

// Chains that give their own depth (the depth typed as "Z"), cut in passes of at most the peck:
// every pass, its plunge included, goes no more than the peck below the pass above it (the first
// below the work's top), no cut goes below the chain's own Z, and the last pass runs at it.
TEST_F(DriverTest, AChainGivingItsOwnDepthIsCutInPassesOfAtMostThePeck) {
  struct Case {
    const char* Name;
    std::vector<std::string> Chain;
    double Peck;
    int Passes;
  };
  const Case cases[] = {
      {"a closed square at -3",
       {"9,0.0,0.0,-3.0,3,0", "1,20.0,0.0,-3.0,3,0", "1,20.0,20.0,-3.0,3,0", "1,0.0,20.0,-3.0,3,0",
        "1,0.0,0.0,-3.0,3,0"},
       1,
       7},
      {"an open line at -3, a peck not dividing the depth",
       {"9,0.0,0.0,-3.0,3,0", "1,20.0,0.0,-3.0,3,0"},
       2,
       4},
      {"an open line falling from -1 to -3",
       {"9,0.0,0.0,-1.0,3,0", "1,10.0,0.0,-2.0,3,0", "1,20.0,0.0,-3.0,3,0"},
       1.5,
       5},
      {"a peck deeper than the chain", {"9,0.0,0.0,-3.0,3,0", "1,20.0,0.0,-3.0,3,0"}, 10, 1},
  };
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  session_.Params[P::kDepth] = 0;
  session_.Context.EnteredDepth = 0;
  // Rapid 5 less safety 1: the work's top is at 4.
  const double top = 4;
  for (const Case& c : cases) {
    WriteChainFile("00001.CM$", c.Chain);
    // The chain's own Z at each of its points.
    std::map<std::pair<double, double>, double> own_z;
    for (const std::string& line : c.Chain) {
      std::vector<double> v;
      std::istringstream fields(line);
      for (std::string f; std::getline(fields, f, ',');) v.push_back(std::stod(f));
      own_z[{v[1], v[2]}] = v[3];
    }
    session_.Params[P::kPeck] = c.Peck;
    const std::vector<ToolpathRecord> records = Run();
    int passes = 0;
    double above = top, deepest = top;
    for (const ToolpathRecord& r : records) {
      if (r.Code == 15) {
        if (passes > 0) above = deepest;
        ++passes;
        continue;
      }
      if (r.Code != 1) continue;
      const std::vector<std::string> f = SplitDataFields(r.Data);
      ASSERT_GE(f.size(), 4u) << r.Data;
      const double x = FieldNumber(f[1]), y = FieldNumber(f[2]), z = FieldNumber(f[3]);
      EXPECT_GE(z, above - c.Peck - 1e-9)
          << c.Name << ": " << r.Data << " in pass " << passes << "\n"
          << Listing(records);
      EXPECT_GE(z, own_z.at({x, y}) - 1e-9) << c.Name << ": " << r.Data;
      deepest = std::min(deepest, z);
    }
    EXPECT_EQ(passes, c.Passes) << c.Name << "\n" << Listing(records);
    // The last pass ends on the chain's last point at its own Z.
    bool at_chain = false;
    for (const ToolpathRecord& r : records) {
      const std::vector<std::string> f = SplitDataFields(r.Data);
      if (r.Code == 1 && f.size() >= 4) {
        at_chain = FieldNumber(f[3]) == own_z.at({FieldNumber(f[1]), FieldNumber(f[2])});
      }
    }
    EXPECT_TRUE(at_chain) << c.Name << "\n" << Listing(records);
  }
}

// The heights the tool travels at between cuts: once it has cut, every rapid goes at the rapid
// height of the operation or above it, and the tool leaves the work at the rapid height or at
// the clearance height when that is higher, whether the chain is open or closed, cut in one pass
// or several, entered with a lead or without.
TEST_F(DriverTest, RapidsAfterACutStayAtTheRapidHeightOrAbove) {
  const std::vector<std::string> open_line = {"9,0.0,0.0,0.0,3,0", "1,30.0,0.0,0.0,3,0"};
  struct Case {
    const char* Name;
    bool Closed;
    double Lead;
    double Clearance, Rapid, Depth, Peck;
  };
  // Safety 1: the work's top lies 1 below the rapid height.
  const Case cases[] = {
      {"closed, passes, clearance below the rapid height", true, 0, 1, 5, -2, 1},
      {"closed, passes, lead, clearance below the rapid height", true, 2, 1, 5, -2, 1},
      {"closed, passes, clearance equal to the rapid height", true, 0, 5, 5, -2, 1},
      {"closed, passes, clearance above the rapid height", true, 0, 10, 5, -2, 1},
      {"closed, one pass, clearance below the rapid height", true, 0, 1, 5, -2, 0},
      {"open, passes, clearance below the rapid height", false, 0, 1, 5, -2, 1},
      {"open, passes, lead, clearance above the rapid height", false, 2, 10, 5, -2, 1},
  };
  for (const Case& c : cases) {
    WriteChainFile("00001.CM$", c.Closed ? SquareChain(20) : open_line);
    session_.Params[P::kClearance] = c.Clearance;
    session_.Params[P::kRapidHeight] = c.Rapid;
    session_.Params[P::kDepth] = c.Depth;
    session_.Params[P::kPeck] = c.Peck;
    session_.Params[P::kLead] = c.Lead;
    session_.Context.EnteredDepth = c.Depth;
    const std::vector<ToolpathRecord> records = Run();
    const std::vector<HeightMove> moves = StraightMovesAndArcs(records);
    ASSERT_FALSE(moves.empty()) << c.Name;
    const double top = c.Rapid - session_.Context.SafetyDistance;
    bool cut = false;
    for (const HeightMove& m : moves) {
      cut = cut || m.Z < top;
      if (cut && m.Code == ToolpathCode::kRapid) {
        EXPECT_GE(m.Z, c.Rapid) << c.Name << ": a rapid at " << m.X << "," << m.Y << "\n"
                                << Listing(records);
      }
    }
    EXPECT_EQ(moves.back().Code, ToolpathCode::kRapid) << c.Name;
    EXPECT_EQ(moves.back().Z, std::max(c.Rapid, c.Clearance)) << c.Name << "\n" << Listing(records);
  }
}

// A closed chain whose offset comes in pieces, cut in several passes: the tool stays down from
// pass to pass, but where it must lift to cross from one piece to the next it rises to the rapid
// height on every pass, not only to the level of the pass above, which the crossing never cut.
TEST_F(DriverTest, PiecesOfAClosedOffsetAreCrossedAtTheRapidHeightOnEveryPass) {
  const ChainArray drawn = SquareOfTenAsDrawn();
  ChainArray pieces = BottomPieceOfTheOffsetAtThree();
  pieces[3] = {ChainElementKind::kLine, 0, {0, 10, 13, 0, 0, 13, 0}};
  WriteChainFile("00001.CM$", SquareChain(10));
  session_.Chain = pieces;
  session_.DrawnChain = drawn;
  session_.DrawnReach = 3;
  session_.Driver.ToolRadius = 3;
  session_.Driver.OpenChain = 0;
  session_.Driver.CurrentChainName = "00001.CM$";
  // Rapid 5 less safety 1: three passes of 2 from 4 down to -2.
  session_.Params[P::kPeck] = 2;
  ASSERT_TRUE(session_.Records.Open(session_.RecordFilePath()));
  ToolpathWriter writer(session_);
  writer.StartOperation();
  writer.WriteToolPath(session_.ToolpathFile);
  const ToolpathReadResult read = ReadToolpathFile(session_.RecordFilePath());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int crossings = 0;
  for (const HeightMove& m : StraightMovesAndArcs(read.Records)) {
    if (m.Code != ToolpathCode::kRapid || m.X != 10 || m.Y != 13) continue;
    ++crossings;
    EXPECT_EQ(m.Z, 5) << Listing(read.Records);
  }
  EXPECT_EQ(crossings, 3) << Listing(read.Records);
}

// The hole list of a drilling operation read back from its records: one cycle at the first hole,
// a rapid to every further hole, the last feed marked before the last hole, and each hole drilled
// once however often its point was chained.
TEST_F(DriverTest, EveryHoleOfAHoleListIsDrilledOnce) {
  struct Case {
    const char* Name;
    std::vector<std::string> Points;
    // The records after the header: "81 x,y" for the cycle, "0 x,y" for a further hole, "99",
    // "80".
    std::vector<std::string> Holes;
  };
  const Case cases[] = {
      {"three holes", {"0,0", "10,0", "20,5"}, {"81 0,0", "0 10,0", "99", "0 20,5", "80"}},
      {"the first hole chained twice", {"0,0", "0,0", "10,0"}, {"81 0,0", "99", "0 10,0", "80"}},
      {"a hole chained again at the end",
       {"0,0", "10,0", "20,5", "10,0"},
       {"81 0,0", "0 10,0", "99", "0 20,5", "80"}},
      {"the first hole chained again at the end",
       {"0,0", "10,0", "0,0"},
       {"81 0,0", "99", "0 10,0", "80"}},
      {"one hole chained three times", {"4,4", "4,4", "4,4"}, {"81 4,4", "80"}},
      {"holes a hair apart are two holes", {"0,0", "0.001,0"}, {"81 0,0", "99", "0 .001,0", "80"}},
  };
  session_.Params[P::kOperationKind] = OperationKind::kDrilling;
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  session_.Params[P::kPeck] = 3;
  session_.Context.DrillCycle = 2;
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const std::string& point : c.Points) lines.push_back("9," + point + ",0.0,3,0");
    WriteChainFile("00001.CM$", lines);
    const std::vector<ToolpathRecord> records = Run();
    std::vector<std::string> holes;
    bool listed = false;
    for (const ToolpathRecord& r : records) {
      listed = listed || r.Code == ToolpathCode::kDrillCycle;
      if (!listed || r.Code == ToolpathCode::kOperationEnd) continue;
      const std::vector<std::string> f = SplitDataFields(r.Data);
      std::string hole = std::to_string(r.Code);
      if (r.Code == ToolpathCode::kDrillCycle || r.Code == ToolpathCode::kRapid) {
        // Both records carry the hole's X and Y as their second and third fields.
        ASSERT_GE(f.size(), 3u) << r.Data;
        hole += " " + ShortForm(FieldNumber(f[1])) + "," + ShortForm(FieldNumber(f[2]));
      }
      holes.push_back(hole);
    }
    EXPECT_EQ(holes, c.Holes) << c.Name << "\n" << Listing(records);
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
