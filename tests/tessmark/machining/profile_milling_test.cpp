// The milling dialog's rules without its window: the codes and slots the fields give, the
// refusals of compensation without a tool, and which options the choices leave usable.

#include "tessmark/machining/profile_milling.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using P = OperationParams;

class ProfileMilling : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("profile_milling_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    frame_.Panel = {"3", "6", "500", "1000"};
  }
  void TearDown() override { fs::remove_all(temp_); }
  void WriteChain(const std::string& name, const std::string& records) {
    std::ofstream(temp_ / name, std::ios::binary) << records;
  }
  // A closed square whose first move is a line.
  void SquareChain(const std::string& name) {
    WriteChain(name,
               "9,0,0,0,1,1\r\n1,10,0,0,1,1\r\n1,10,10,0,1,1\r\n1,0,10,0,1,1\r\n1,0,0,0,1,1\r\n");
  }

  fs::path temp_;
  FrameInputs frame_;
  MachiningSession session_;
};

TEST_F(ProfileMilling, ChoicesGiveTheirCodes) {
  struct Case {
    Compensation comp;
    CornerStyle corner;
    bool coolant_pressed;
    double comp_code, corner_code, coolant_code;
  } cases[] = {
      {Compensation::kOff, CornerStyle::kRoll, false, 99990, 100011, 99994},
      {Compensation::kLeft, CornerStyle::kSharp, true, 99991, 100010, 99993},
      {Compensation::kRight, CornerStyle::kRoll, false, 99992, 100011, 99994},
  };
  for (const Case& c : cases) {
    ProfileFields fields;
    fields.Comp = c.comp;
    fields.Corner = c.corner;
    fields.Data[MillField::kRadius] = "2";
    frame_.CoolantPressed = c.coolant_pressed;
    FillProfileOperation(fields, frame_, session_);
    EXPECT_EQ(session_.Params[P::kCompensation], c.comp_code);
    EXPECT_EQ(session_.Params[P::kCorner], c.corner_code);
    EXPECT_EQ(session_.Params[P::kCoolant], c.coolant_code);
    EXPECT_EQ(session_.Params[P::kOperationKind], OperationKind::kContour);
    EXPECT_EQ(session_.Context.KindText, "1");
    EXPECT_EQ(session_.Context.DialogKind, 2);
  }
}

TEST_F(ProfileMilling, FieldsFillTheirSlots) {
  struct Case {
    const char* depth;
    EntryStyle entry;
    const char* radius;
    const char* line;
    double depth_slot, lead_slot, entry_line;
  } cases[] = {
      {"z", EntryStyle::kRadius, "3", "4", 0, 3, 4},
      {"Z", EntryStyle::kRadius, "3", "4", 0, 3, 4},
      {"0", EntryStyle::kRadius, "3", "4", 1e-6, 3, 4},
      {"-2*2", EntryStyle::kLine, "3", "4", -4, -4, 4},
      {"-1", EntryStyle::kLine, "3", "-4", -1, -4, -4},
      {"-1", EntryStyle::kNone, "3", "4", -1, 3, 0},
      {"-1", EntryStyle::kRadius, "0.00001", "4", -1, 0, 4},
      {"nonsense", EntryStyle::kRadius, "2", "0", 1e-6, 2, 0},
  };
  for (const Case& c : cases) {
    ProfileFields fields;
    fields.Data = {"10", "5", c.depth, "-1.5", "Outside", "0", "0.2", c.line, c.radius};
    fields.Entry = c.entry;
    fields.Home = {"1", "2", "50"};
    FillProfileOperation(fields, frame_, session_);
    SCOPED_TRACE(c.depth);
    EXPECT_EQ(session_.Params[P::kDepth], c.depth_slot);
    EXPECT_EQ(session_.Context.EnteredDepth, c.depth_slot);
    EXPECT_EQ(session_.Params[P::kLead], c.lead_slot);
    EXPECT_EQ(session_.Context.EntryLineLength, c.entry_line);
    EXPECT_EQ(session_.Params[P::kClearance], 10);
    EXPECT_EQ(session_.Params[P::kRapidHeight], 5);
    EXPECT_EQ(session_.Params[P::kPeck], 1.5);
    EXPECT_EQ(session_.Params[P::kEdgeAllowance], 0.2);
    EXPECT_EQ(session_.Params[P::kHomeX], 1);
    EXPECT_EQ(session_.Params[P::kHomeY], 2);
    EXPECT_EQ(session_.Params[P::kHomeZ], 50);
    EXPECT_EQ(session_.Context.OperationComment, "Outside");
  }
}

TEST_F(ProfileMilling, TheToolPanelFillsTheFirstSlots) {
  frame_.Panel = {"0", "6", "0", "1200"};
  frame_.ProgramNumber = "7";
  frame_.ZFeedRate = 40;
  frame_.SafetyText = "2.5";
  ProfileFields fields;
  fields.Data[MillField::kRadius] = "1";
  const ProfileFill fill = FillProfileOperation(fields, frame_, session_);
  EXPECT_TRUE(fill.ToolNumberReplaced);
  EXPECT_EQ(session_.Params[P::kProgramNumber], 7);
  EXPECT_EQ(session_.Params[P::kToolNumber], 1);
  EXPECT_EQ(session_.Params[P::kSpindleSpeed], 1200);
  EXPECT_EQ(session_.Params[P::kToolDiameter], 6);
  EXPECT_EQ(session_.Params[P::kFeed], 40) << "a feed of 0 takes the Z feed";
  EXPECT_EQ(session_.Context.SafetyDistance, 2.5);
}

// A number typed with the decimal comma of many workshops' keyboards is the number with a point,
// never 0 nor its whole part; a text that is no single number with one comma stays unreadable.
TEST(TypedValues, ADecimalCommaIsTheDecimalPoint) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"2,5", 2.5},   {"-0,75", -0.75}, {",5", 0.5},  {" 12,25 ", 12.25},
               {"1,5E1", 15},  {"2.5", 2.5},     {"2*3", 6},   {"Round(12.5,0)", 12},
               {"1,000,5", 0}, {"2,5.1", 0},     {"2,5*2", 0}, {"2,5 3", 0},
               {"x,5", 0},     {"", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(EvaluateText(c.text), c.value) << c.text;
}

// Commas read by the session's decimal mark: with a decimal point "1,000" is a thousand and
// "2,5" still 2.5 (never 0, a full-depth peck); with a decimal comma "2,5" is 2.5 and "1,000" is
// 1; with the mark unknown, "1,000" is read as neither. Never is a thousand typed with its
// separator read as 1 where the point is the decimal mark.
TEST(TypedValues, CommasAreReadByTheSessionsDecimalMark) {
  using platform::DecimalMark;
  const struct {
    DecimalMark mark;
    const char* text;
    double value;
  } cases[] = {
      {DecimalMark::kPoint, "1,000", 1000},     {DecimalMark::kPoint, "-12,345.5", -12345.5},
      {DecimalMark::kPoint, "1,000,000", 1e6},  {DecimalMark::kPoint, "2,5", 2.5},
      {DecimalMark::kPoint, "1,00", 1},         {DecimalMark::kPoint, "2.5", 2.5},
      {DecimalMark::kPoint, "Round(2.5,0)", 2}, {DecimalMark::kComma, "2,5", 2.5},
      {DecimalMark::kComma, "1,000", 1},        {DecimalMark::kComma, "-0,75", -0.75},
      {DecimalMark::kComma, "1,000,5", 0},      {DecimalMark::kUnknown, "1,000", 0},
      {DecimalMark::kUnknown, "-1,000.5", 0},   {DecimalMark::kUnknown, "2,5", 2.5},
      {DecimalMark::kUnknown, "1,0000", 1},
  };
  const DecimalMark before = platform::SessionDecimalMark();
  for (const auto& c : cases) {
    platform::SetSessionDecimalMark(c.mark);
    EXPECT_DOUBLE_EQ(EvaluateText(c.text), c.value)
        << c.text << " mark " << static_cast<int>(c.mark);
  }
  platform::SetSessionDecimalMark(before);
}

// A record that keeps typed texts gets each as its reader takes it: a plain number as typed, an
// expression, a decimal comma or nothing as its value.
TEST(TypedValues, ARecordCarriesATextItsReaderTakesWhole) {
  const struct {
    const char* text;
    const char* recorded;
  } cases[] = {{"2.0", "2.0"}, {" -3 ", "-3"}, {"1e3", "1e3"}, {"2,5", "2.5"},
               {"5/2", "2.5"}, {"", "0"},      {"abc", "0"}};
  for (const auto& c : cases) EXPECT_EQ(RecordedValue(c.text), c.recorded) << c.text;
}

// The tool comes down to the rapid height at rapid and is fed from there to the depth: a depth
// above the rapid height would feed it upward, and a rapid height below the depth would send it
// into the work at rapid.
TEST_F(ProfileMilling, ADepthAboveTheRapidHeightIsRefused) {
  const struct {
    const char* rapid;
    const char* depth;
    bool refused;
  } cases[] = {{"2", "-5", false},     {"2", "5", true},    {"2", "2,5", true}, {"2", "1", false},
               {"0", "0", false},      {"2", "z", false},   {"-8", "-5", true}, {"12", "12", false},
               {"12", "12.001", true}, {"0", "1e-9", false}};
  for (const auto& c : cases) {
    ProfileFields fields;
    fields.Data[MillField::kRapid] = c.rapid;
    fields.Data[MillField::kDepth] = c.depth;
    fields.Data[MillField::kRadius] = "3";
    const ProfileFill fill = FillProfileOperation(fields, frame_, session_);
    EXPECT_EQ(fill.Refusal.value_or(""), c.refused ? "Machining Depth above Rapid Height" : "")
        << c.rapid << " " << c.depth;
  }
}

TEST_F(ProfileMilling, CompensationWithoutAToolNeedsItsLead) {
  struct Case {
    Compensation comp;
    const char* diameter;
    EntryStyle entry;
    const char* radius;
    const char* line;
    const char* refusal;
  } cases[] = {
      {Compensation::kLeft, "0", EntryStyle::kRadius, "0", "0",
       "Need Entry/Exit value for this Operation"},
      {Compensation::kLeft, "6", EntryStyle::kRadius, "0", "0", nullptr},
      {Compensation::kRight, "0", EntryStyle::kRadius, "3", "0",
       "Need Line Length value for this Operation"},
      {Compensation::kLeft, "0", EntryStyle::kLine, "3", "4", nullptr},
      {Compensation::kLeft, "0", EntryStyle::kRadius, "3", "4", nullptr},
      {Compensation::kOff, "0", EntryStyle::kNone, "0", "0", nullptr},
  };
  for (const Case& c : cases) {
    ProfileFields fields;
    fields.Comp = c.comp;
    fields.Entry = c.entry;
    fields.Data[MillField::kRadius] = c.radius;
    fields.Data[MillField::kLine] = c.line;
    frame_.Panel.Diameter = c.diameter;
    const ProfileFill fill = FillProfileOperation(fields, frame_, session_);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(fill.Refusal.has_value()) << *fill.Refusal;
    } else {
      EXPECT_EQ(fill.Refusal.value_or(""), c.refusal);
    }
  }
}

TEST_F(ProfileMilling, OkNeedsAChainFile) {
  ProfileOptions options;
  options.Activate(temp_);
  EXPECT_FALSE(options.Enabled.Ok);
  SquareChain("00001.CM$");
  options.Activate(temp_);
  EXPECT_TRUE(options.Enabled.Ok);
}

TEST_F(ProfileMilling, CompensationOffRemembersTheEntryStyle) {
  ProfileOptions options;
  options.ChooseEntry(EntryStyle::kLine);
  options.ChooseCompensation(Compensation::kOff, temp_);
  EXPECT_EQ(options.Fields.Entry, EntryStyle::kNone);
  EXPECT_FALSE(options.Enabled.EntryFrame);
  EXPECT_FALSE(options.Enabled.Edge);
  EXPECT_FALSE(options.Enabled.Corner);
  EXPECT_FALSE(options.Enabled.LineBox);
  EXPECT_FALSE(options.Enabled.RadiusBox);
  options.ChooseCompensation(Compensation::kOff, temp_);
  options.ChooseCompensation(Compensation::kLeft, temp_);
  EXPECT_EQ(options.Fields.Entry, EntryStyle::kLine);
  EXPECT_FALSE(options.Enabled.EntryNone);
  EXPECT_TRUE(options.Enabled.LineBox);
  EXPECT_FALSE(options.Enabled.RadiusBox);
  EXPECT_TRUE(options.Fields.RetractOn);
  EXPECT_FALSE(options.Enabled.Retract);
}

TEST_F(ProfileMilling, SlopeOnlyForOneClosedChainStartingWithALine) {
  ProfileOptions options;
  options.Fields.Comp = Compensation::kOff;
  SquareChain("00001.CM$");
  options.Activate(temp_);
  EXPECT_TRUE(options.Enabled.Slope);
  EXPECT_FALSE(options.Enabled.Retract);

  options.ChooseCompensation(Compensation::kLeft, temp_);
  EXPECT_FALSE(options.Enabled.Slope);

  // Open: it ends away from its start.
  WriteChain("00001.CM$", "9,0,0,0,1,1\r\n1,10,0,0,1,1\r\n1,10,10,0,1,1\r\n");
  options.ChooseCompensation(Compensation::kOff, temp_);
  EXPECT_FALSE(options.Enabled.Slope);

  // Two chains: the retract options instead.
  SquareChain("00001.CM$");
  SquareChain("00002.CM$");
  options.Activate(temp_);
  EXPECT_TRUE(options.SeveralChains());
  EXPECT_TRUE(options.Enabled.Retract);
  options.ChooseCompensation(Compensation::kOff, temp_);
  EXPECT_FALSE(options.Enabled.Slope);
}

}  // namespace
}  // namespace marvane::tessmark
