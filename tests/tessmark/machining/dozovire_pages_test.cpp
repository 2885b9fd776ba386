// The DozoVire dialog's rules without its window: the pages, their labels, defaults and stored
// keys, what the chain files and the compensation choice leave usable, and the operation record
// the Ok course fills, with the values it refuses.

#include "tessmark/machining/dozovire_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using P = OperationParams;
using Page = DozoVirePage;

// Chain text with one element per line: 9 opens at a point, 1 is a line to the x, y and z that
// follow, and 2 in the strings below is an arc. This one runs through 10,0 and 10,10 and 0,10 back
// to 0,0, so it has no arc.
constexpr const char* kSquare =
    "9,0,0,0,1,1\r\n1,10,0,0,1,1\r\n1,10,10,0,1,1\r\n1,0,10,0,1,1\r\n1,0,0,0,1,1\r\n";
// A line, then two half circles one after the other.
constexpr const char* kTwoArcs =
    "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n2,10.0,10.0,10.0,5.0,0.0,5.0,270.0,90.0,3,0\r\n"
    "2,10.0,20.0,10.0,15.0,0.0,5.0,270.0,90.0,3,0\r\n";
// Arcs apart: a line between them.
constexpr const char* kArcsApart =
    "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n2,10.0,10.0,10.0,5.0,0.0,5.0,270.0,90.0,3,0\r\n"
    "1,20.0,10.0,0.0,3,0\r\n2,20.0,20.0,20.0,15.0,0.0,5.0,270.0,90.0,3,0\r\n";

// Gives each test an empty folder for its chain files, a frame with usable inputs and a map that
// plays the stored settings.
class DozoVire : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and neighbouring tests out of each
    // other's files. The folder is still removed first, in case an earlier run left one under the
    // same name.
    temp_ = fs::temp_directory_path() /
            ("dozovire_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    // The first three texts are the tool number, the tool diameter and the feed, which the fill
    // tests find again in the session's parameters.
    frame_.Panel = {"3", "6", "500", "1000"};
  }
  void TearDown() override { fs::remove_all(temp_); }
  // Replaces the folder's content rather than adding to it, so an empty list means no chains. The
  // files are numbered from 00001.CM$; the fixed four zeros fit up to nine records.
  void Chains(std::initializer_list<const char*> records) {
    for (const fs::path& old : fs::directory_iterator(temp_)) fs::remove(old);
    int n = 0;
    for (const char* text : records) {
      // Binary mode keeps the line ends as written on every platform. The stream is a temporary,
      // so the file is flushed and closed before the next statement reads the folder.
      std::ofstream(temp_ / ("0000" + std::to_string(++n) + ".CM$"), std::ios::binary) << text;
    }
  }
  // Looks the key up at the time of the call, so texts put into `stored_` later are still found. A
  // missing key gives an empty string, on which the page falls back to its default. The function
  // captures the fixture and must not outlive it.
  StoredText Store() {
    return [this](const std::string& key) {
      const auto found = stored_.find(key);
      return found == stored_.end() ? std::string() : found->second;
    };
  }

  fs::path temp_;
  FrameInputs frame_;
  MachiningSession session_;
  std::map<std::string, std::string> stored_;
};

// The numbers of the labels are checked apart from their texts, because the same field means
// something else on each page: the second one is a trimming plane on Sweep but a depth on Trail
// and Taper.
TEST(DozoVirePages, EachPageHasItsCaptionToolTipKindAndLabels) {
  struct Case {
    Page page;
    const char* caption;
    const char* tip;
    int kind;
    int second, third, sixth, compensation;
  } cases[] = {
      {Page::kSweep, "Sweep", "Sweep", 5, 994, 600, 418, 354},
      {Page::kRevolve, "Revolve", "Revolve", 6, 308, 600, 418, 326},
      {Page::kTrail, "Trail", "Trail", 7, 589, 947, 606, 326},
      {Page::kTaper, "Taper", "Taper Milling", 2, 589, 926, 418, 326},
      {Page::kCAxis, "C-Axis", "Diameter Milling", 20, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageInfo(c.page).Caption, c.caption);
    EXPECT_EQ(PageInfo(c.page).ToolTip, c.tip);
    EXPECT_EQ(PageInfo(c.page).DialogKind, c.kind);
    // The label columns of the C-Axis row are just fillers, so its labels are not asked for.
    if (c.page == Page::kCAxis) continue;
    const DozoVireLabels labels = PageLabels(c.page);
    EXPECT_EQ(labels.Second.Number, c.second) << c.caption;
    EXPECT_EQ(labels.Third.Number, c.third) << c.caption;
    EXPECT_EQ(labels.Sixth.Number, c.sixth) << c.caption;
    EXPECT_EQ(labels.Compensation.Number, c.compensation) << c.caption;
  }
  EXPECT_EQ(PageLabels(Page::kSweep).Second.Text, "Trimming Plane");
  EXPECT_EQ(PageLabels(Page::kTrail).Sixth.Text, "Minimum Angle");
}

TEST(DozoVirePages, KeysJoinTheKindAndTheFieldAndCtrlTabWraps) {
  // Kind and field are joined without a separator, which works for the kinds in use. A new kind
  // has to keep the keys distinct: kinds 1 and 11, for example, would both give 110, from fields
  // 10 and 0.
  EXPECT_EQ(DozoVireKey(5, 0), "DozoVire50");
  EXPECT_EQ(DozoVireKey(20, 15), "DozoVire2015");
  EXPECT_EQ(DozoVireKey(6, 10), "DozoVire610");
  EXPECT_EQ(DozoVireKey(2, 4), "DozoVire24");
  const std::pair<Page, Page> next[] = {{Page::kSweep, Page::kRevolve},
                                        {Page::kRevolve, Page::kTrail},
                                        {Page::kTrail, Page::kTaper},
                                        {Page::kTaper, Page::kCAxis},
                                        {Page::kCAxis, Page::kSweep}};
  for (const auto& [from, to] : next) EXPECT_EQ(NextPage(from), to);
  // What decides is whether the text is a number. Empty text and any word mean no plane, while 0
  // and negative numbers are planes.
  for (const auto& [text, none] : std::initializer_list<std::pair<const char*, bool>>{
           {"", true}, {"None", true}, {"nix", true}, {"0", false}, {"-5", false}}) {
    EXPECT_EQ(TrimmingPlaneNone(text), none) << text;
  }
}

TEST_F(DozoVire, APageLoadsItsOwnFieldsWithTheirDefaults) {
  // `first` and `last` bound the fields that a page loads, both included. The map names the fields
  // whose default is not "0".
  struct Case {
    Page page;
    int first, last;
    std::map<int, std::string> defaults;  // others "0"
  } cases[] = {
      {Page::kSweep, 0, 8, {}},
      {Page::kRevolve, 0, 10, {{2, "0.05"}, {9, "180.0"}, {10, "360.0"}}},
      {Page::kTrail, 0, 8, {{3, "45.0"}, {6, "90.0"}}},
      {Page::kTaper, 0, 8, {}},
      {Page::kCAxis, 11, 15, {}},
  };
  for (const Case& c : cases) {
    DozoVireOptions options;
    // Marks every field, so one outside the page's range that was overwritten or cleared shows up
    // at once.
    options.Fields.Data.fill("kept");
    options.ChoosePage(c.page, temp_, Store());
    for (int i = 0; i < DozoField::kCount; ++i) {
      const bool loaded = i >= c.first && i <= c.last;
      const auto d = c.defaults.find(i);
      const std::string expected = !loaded ? "kept" : d == c.defaults.end() ? "0" : d->second;
      EXPECT_EQ(options.Fields.Data[i], expected) << PageInfo(c.page).Caption << " field " << i;
    }
  }
  // A stored text stands over the default, under the page's own kind only.
  stored_["DozoVire62"] = "0.2";
  // Field 2 is now stored for both kind 6 and kind 5. Revolve must take "0.2" instead of its
  // default "0.05", and Sweep, chosen next on the same options, must replace that with its own
  // "7".
  stored_["DozoVire52"] = "7";
  DozoVireOptions options;
  options.ChoosePage(Page::kRevolve, temp_, Store());
  EXPECT_EQ(options.Fields.Data[2], "0.2");
  // Revolve takes the entry frame away and resets the entry to none; the change to Sweep below has
  // to enable the frame again.
  EXPECT_FALSE(options.Enabled.EntryFrame);
  EXPECT_EQ(options.Fields.Entry, EntryStyle::kNone);
  options.ChoosePage(Page::kSweep, temp_, Store());
  EXPECT_EQ(options.Fields.Data[2], "7");
  EXPECT_TRUE(options.Enabled.EntryFrame);
}

TEST_F(DozoVire, OkFollowsTheChainFilesEachPageNeeds) {
  // Sweep and Revolve need two chains before Ok is usable, the other pages one.
  struct Case {
    int chains;
    bool sweep, revolve, trail, taper, axis;
  } cases[] = {
      {0, false, false, false, false, false},
      {1, false, false, true, true, true},
      {2, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    if (c.chains == 0) Chains({});
    if (c.chains == 1) Chains({kSquare});
    if (c.chains == 2) Chains({kSquare, kSquare});
    const std::pair<Page, bool> pages[] = {{Page::kSweep, c.sweep},
                                           {Page::kRevolve, c.revolve},
                                           {Page::kTrail, c.trail},
                                           {Page::kTaper, c.taper},
                                           {Page::kCAxis, c.axis}};
    for (const auto& [page, ok] : pages) {
      // New options for each page, so that no result rests on the page chosen before.
      DozoVireOptions options;
      options.ChoosePage(page, temp_, Store());
      EXPECT_EQ(options.Enabled.Ok, ok) << c.chains << " chains, " << PageInfo(page).Caption;
    }
  }
}

TEST_F(DozoVire, ConstantRadiusAndTheArcStepFollowTheChain) {
  // Constant radius needs a chain in which no arc directly follows another, so the two joined half
  // circles disable it and the line between the arcs allows it again. The arc step is shown as
  // soon as a chain holds an arc, whatever stands beside it.
  struct Case {
    std::initializer_list<const char*> chains;
    bool constant_enabled, arc_step;
  } cases[] = {
      {{}, false, false},
      {{kSquare}, true, false},
      {{kTwoArcs}, false, true},
      {{kArcsApart}, true, true},
      // Only the first chain counts for the taper; every chain for the arc step.
      {{kSquare, kTwoArcs}, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    Chains(c.chains);
    DozoVireOptions options;
    // Set before the page is chosen, so that a page which disables the box must also be seen to
    // clear it.
    options.Fields.ConstantRadius = true;
    options.ChoosePage(Page::kTaper, temp_, Store());
    EXPECT_TRUE(options.Enabled.ConstantShown);
    EXPECT_EQ(options.Enabled.ConstantEnabled, c.constant_enabled) << n;
    EXPECT_EQ(options.Fields.ConstantRadius, c.constant_enabled) << n << ": cleared when disabled";
    options.ChoosePage(Page::kCAxis, temp_, Store());
    EXPECT_FALSE(options.Enabled.ConstantShown);
    EXPECT_EQ(options.Enabled.ArcStepShown, c.arc_step) << n;
    ++n;
  }
}

TEST_F(DozoVire, CompensationOffDisablesEntryAndCornerAndOnTheSweepPageTheAllowance) {
  for (Page page : {Page::kSweep, Page::kTrail, Page::kTaper}) {
    DozoVireOptions options;
    options.ChoosePage(page, temp_, Store());
    // This is the choice that has to return: switching compensation off sets the entry to none but
    // remembers it.
    options.Fields.Entry = EntryStyle::kLine;
    options.ChooseCompensation(Compensation::kOff);
    EXPECT_EQ(options.Fields.Entry, EntryStyle::kNone);
    EXPECT_FALSE(options.Enabled.EntryFrame || options.Enabled.EntryRadius ||
                 options.Enabled.EntryLine || options.Enabled.Corner);
    EXPECT_EQ(options.Enabled.Sixth, page != Page::kSweep) << PageInfo(page).Caption;
    // The repeated Off is deliberate. If it saved the entry again, it would overwrite the
    // remembered kLine with kNone and the switch to Right would restore nothing.
    options.ChooseCompensation(Compensation::kOff);
    options.ChooseCompensation(Compensation::kRight);
    EXPECT_EQ(options.Fields.Entry, EntryStyle::kLine) << "the entry chosen before comes back";
    EXPECT_TRUE(options.Enabled.EntryFrame && options.Enabled.Corner && options.Enabled.Sixth);
  }
  // On Revolve the same call must leave the profile at its initial kLeft and the corner choice
  // enabled.
  DozoVireOptions revolve;
  revolve.ChoosePage(Page::kRevolve, temp_, Store());
  revolve.ChooseCompensation(Compensation::kOff);
  EXPECT_EQ(revolve.Fields.Profile, Compensation::kLeft) << "nothing happens on Revolve";
  EXPECT_TRUE(revolve.Enabled.Corner);
}

TEST_F(DozoVire, OkFillsTheSlotsByPage) {
  DozoVireFields fields;
  fields.Data[DozoField::kClearance] = "10";
  fields.Data[DozoField::kRapid] = "5";
  // Several texts carry more than a plain number. The peck -1.5 is expected back as 1.5 while the
  // depth keeps its minus sign, and the end angle "2*90" has to be evaluated to 180.
  fields.Data[DozoField::kSecond] = "-2";
  fields.Data[DozoField::kThird] = "-1.5";
  fields.Data[DozoField::kSixth] = "0.25";
  fields.Data[DozoField::kRevolveStart] = "90";
  fields.Data[DozoField::kRevolveEnd] = "2*90";
  fields.SweepRight = true;
  struct Case {
    Page page;
    bool constant;
    double diameter, kind;
    const char* kind_text;
    bool chain_z, sweep_mode;
  } cases[] = {
      {Page::kSweep, false, -6, OperationKind::kSweep, "6", false, false},
      {Page::kRevolve, false, 6, OperationKind::kSweep, "7", false, true},
      {Page::kTrail, false, 6, OperationKind::kTrail, "9", false, false},
      {Page::kTaper, false, 6, OperationKind::kContour, "1", true, false},
      {Page::kTaper, true, -6, OperationKind::kContour, "1", true, false},
  };
  for (const Case& c : cases) {
    fields.ConstantRadius = c.constant;
    // A new session for each row, so that a mode set by one page cannot pass for the result of the
    // next.
    MachiningSession session;
    const DozoVireFill fill = FillDozoVireOperation(c.page, fields, frame_, session);
    const char* name = PageInfo(c.page).Caption.data();
    // The values below mean something only after an accepted fill, so a refusal ends the test
    // here.
    ASSERT_FALSE(fill.Refusal || fill.BeepAtField) << name;
    EXPECT_EQ(session.Params[P::kToolDiameter], c.diameter) << name;
    EXPECT_EQ(session.Params[P::kOperationKind], c.kind) << name;
    EXPECT_EQ(session.Context.KindText, c.kind_text) << name;
    EXPECT_EQ(session.Context.ChainZMode, c.chain_z) << name;
    EXPECT_EQ(session.Context.SweepMode, c.sweep_mode) << name;
    EXPECT_EQ(session.Context.DialogKind, PageInfo(c.page).DialogKind) << name;
    EXPECT_EQ(session.Params[P::kClearance], 10);
    EXPECT_EQ(session.Params[P::kRapidHeight], 5);
    EXPECT_EQ(session.Params[P::kDepth], -2);
    EXPECT_EQ(session.Params[P::kPeck], 1.5);
    EXPECT_EQ(session.Params[P::kEdgeAllowance], 0.25);
    EXPECT_EQ(session.Context.RetractMode, 4);
    EXPECT_EQ(session.Context.StepoverFactor, 0.7);
  }
  MachiningSession revolve;
  FillDozoVireOperation(Page::kRevolve, fields, frame_, revolve);
  EXPECT_EQ(revolve.SweepPage.RevolveStartAngle, 90);
  EXPECT_EQ(revolve.SweepPage.RevolveEndAngle, 180);
  // On Revolve the second field is also kept as the chordal deviation, with its sign.
  EXPECT_EQ(revolve.SweepPage.RevolveChordalDeviation, -2);
}

TEST_F(DozoVire, ToolZeroFeedZeroAndATrimmingPlaneOfNone) {
  DozoVireFields fields;
  // The third field must not be zero on Sweep, or the fill would stop with a beep at that field.
  fields.Data[DozoField::kThird] = "1";
  fields.Data[DozoField::kSecond] = "None";
  // A tool number of 0 is replaced by 1 and reported through ToolNumberReplaced. A feed of 0 takes
  // the frame's ZFeedRate, here 120.
  frame_.Panel = {"0", "6", "0", "1000"};
  frame_.ZFeedRate = 120;
  const DozoVireFill fill = FillDozoVireOperation(Page::kSweep, fields, frame_, session_);
  EXPECT_TRUE(fill.ToolNumberReplaced);
  EXPECT_EQ(session_.Params[P::kToolNumber], 1);
  EXPECT_EQ(session_.Params[P::kFeed], 120);
  EXPECT_EQ(session_.SweepPage.TrimmingPlane, kNoTrimmingPlane);
  // A depth of exactly zero is not stored; the tiny value takes its place.
  EXPECT_EQ(session_.Params[P::kDepth], 1e-6) << "the text evaluates to 0";
  fields.Data[DozoField::kSecond] = "3";
  // Fills the same session again, so the plane number must replace the mark for no plane.
  FillDozoVireOperation(Page::kSweep, fields, frame_, session_);
  EXPECT_EQ(session_.SweepPage.TrimmingPlane, 3);
}

TEST_F(DozoVire, OkRefusesAZeroPeckAndRightAngledTrailsAndAFlatCylinder) {
  DozoVireFields fields;
  // A beep points at a field, a refusal carries a text, and no row expects both. Zero in the third
  // field beeps on Sweep and Revolve, where it is the peck, but passes on Trail, where it is an
  // angle. That angle is judged by its size: 89.9 passes, 90 and -135 do not. The outside diameter
  // must be above zero.
  struct Case {
    Page page;
    int field;
    const char* text;
    bool beep, refused;
  } cases[] = {
      {Page::kSweep, DozoField::kThird, "0", true, false},
      {Page::kRevolve, DozoField::kThird, "0", true, false},
      {Page::kTrail, DozoField::kThird, "0", false, false},
      {Page::kTrail, DozoField::kThird, "89.9", false, false},
      {Page::kTrail, DozoField::kThird, "90", false, true},
      {Page::kTrail, DozoField::kThird, "-135", false, true},
      {Page::kCAxis, DozoField::kOutsideDiameter, "0", false, true},
      {Page::kCAxis, DozoField::kOutsideDiameter, "-40", false, true},
      {Page::kCAxis, DozoField::kOutsideDiameter, "40", false, false},
  };
  for (const Case& c : cases) {
    DozoVireFields f = fields;
    f.Data[static_cast<std::size_t>(c.field)] = c.text;
    MachiningSession session;
    const DozoVireFill fill = FillDozoVireOperation(c.page, f, frame_, session);
    EXPECT_EQ(fill.BeepAtField.has_value(), c.beep) << PageInfo(c.page).Caption << " " << c.text;
    if (c.beep) {
      EXPECT_EQ(*fill.BeepAtField, DozoField::kThird);
    }
    EXPECT_EQ(fill.Refusal.has_value(), c.refused) << PageInfo(c.page).Caption << " " << c.text;
  }
}

// The Trail and Taper pages cut down to their machining depth from the rapid height; on the Sweep
// and Revolve pages the same field is a trimming plane or a chordal deviation, no depth.
TEST_F(DozoVire, OkRefusesAMachiningDepthAboveTheRapidHeight) {
  // The two heights are compared with each other, not with zero: a depth of 0 is refused when the
  // rapid height is -1.
  struct Case {
    Page page;
    const char* rapid;
    const char* second;
    bool refused;
  } cases[] = {
      {Page::kTrail, "2", "-5", false},  {Page::kTrail, "2", "5", true},
      {Page::kTrail, "-1", "0", true},   {Page::kTaper, "2", "-5", false},
      {Page::kTaper, "2", "3", true},    {Page::kSweep, "2", "5", false},
      {Page::kRevolve, "2", "5", false},
  };
  for (const Case& c : cases) {
    DozoVireFields f;
    f.Data[DozoField::kRapid] = c.rapid;
    f.Data[DozoField::kSecond] = c.second;
    // Ten satisfies every page here: it is no zero peck for Sweep and Revolve, and as a Trail
    // angle it lies below 90.
    f.Data[DozoField::kThird] = "10";
    MachiningSession session;
    const DozoVireFill fill = FillDozoVireOperation(c.page, f, frame_, session);
    // An empty refusal compares unequal to the text, and so does a refusal for another reason, so
    // this checks the depth rule alone.
    EXPECT_EQ(fill.Refusal == "Machining Depth above Rapid Height", c.refused)
        << PageInfo(c.page).Caption << " rapid " << c.rapid << " second " << c.second;
  }
}

// A tapered element's Z field holds its angle; at a right angle its wall's offset has no bound.
TEST_F(DozoVire, TaperPageRefusesAnElementLeaningAtARightAngleOrMore) {
  // The 23 near the end of a record marks a tapered element; the last chain has 1 there instead.
  // On a line the angle is the third number after the type, on the arc the fifth, behind the end
  // point and the centre. Both signs count, so -90 and -120 are refused like 95.
  struct Case {
    const char* chain;
    bool refused;
  } cases[] = {
      {"9,0,0,0,23,0\r\n1,10,0,30,23,0\r\n1,10,10,89.9,23,0\r\n", false},
      {"9,0,0,0,23,0\r\n1,10,0,30,23,0\r\n1,10,10,95,23,0\r\n", true},
      {"9,0,0,0,23,0\r\n1,10,0,-90,23,0\r\n", true},
      {"9,0,0,0,23,0\r\n2,10,10,10,5,-120,5,270,90,23,0\r\n", true},
      // A Z of 95 on an element that carries no taper is a height, not an angle.
      {"9,0,0,95,1,0\r\n1,10,0,95,1,0\r\n", false},
  };
  for (const Case& c : cases) {
    Chains({c.chain});
    MachiningSession session;
    // The fill reads the chain files through the session's folder, so without this the chain just
    // written would not be looked at.
    session.TempFolder = temp_;
    const DozoVireFill fill =
        FillDozoVireOperation(Page::kTaper, DozoVireFields{}, frame_, session);
    EXPECT_EQ(fill.Refusal.has_value(), c.refused) << c.chain;
    if (c.refused) {
      EXPECT_EQ(*fill.Refusal, "Taper Angle must be below 90");
    }
    // ChainZMode is set on an accepted fill only, so the refusal has to come before it.
    EXPECT_EQ(session.Context.ChainZMode, !c.refused) << c.chain;
  }
}

TEST(DozoVirePages, AllSixteenFieldsAreStoredUnderTheCurrentPage) {
  DozoVireFields fields;
  for (int i = 0; i < DozoField::kCount; ++i) fields.Data[i] = "t" + std::to_string(i);
  fields.Home = {"1", "2", "3"};
  const auto stored = StoredFields(Page::kSweep, fields);
  // Sixteen fields and three home coordinates. The assertion also protects the indexed reads below
  // from a shorter list.
  ASSERT_EQ(stored.size(), 19u);
  // All fields are written under the page's kind, also those that Sweep does not load: 9 to 15 go
  // out as DozoVire59 to DozoVire515.
  for (int i = 0; i < DozoField::kCount; ++i) {
    EXPECT_EQ(stored[i].first, "DozoVire5" + std::to_string(i));
    EXPECT_EQ(stored[i].second, "t" + std::to_string(i));
  }
  // The home coordinates follow the fields, from index 16 on, and their keys carry no kind, so the
  // pages share them.
  EXPECT_EQ(stored[16], (std::pair<std::string, std::string>{"HomeX", "1"}));
  EXPECT_EQ(stored[18], (std::pair<std::string, std::string>{"HomeZ", "3"}));
  EXPECT_EQ(StoredFields(Page::kCAxis, fields)[15].first, "DozoVire2015");
}

TEST(DozoVirePages, TheCAxisFieldsGiveTheRotaryValues) {
  DozoVireFields fields;
  fields.Data[DozoField::kAxisDepth] = "-1";
  fields.Data[DozoField::kArcStep] = "0.5";
  fields.Data[DozoField::kAxisRapid] = "3";
  // Evaluated like the other number texts, so the diameter becomes 40.
  fields.Data[DozoField::kOutsideDiameter] = "2*20";
  fields.Data[DozoField::kAxisClearance] = "12";
  fields.YMode = RotaryYMode::kDegree;
  const RotaryValues v = RotaryValuesOf(fields);
  // The depth keeps its minus sign, unlike the peck of the milling pages.
  EXPECT_EQ(v.Depth, -1);
  EXPECT_EQ(v.ArcStep, 0.5);
  EXPECT_EQ(v.RapidHeight, 3);
  EXPECT_EQ(v.OutsideDiameter, 40);
  EXPECT_EQ(v.Clearance, 12);
  EXPECT_EQ(v.YMode, RotaryYMode::kDegree);
}

}  // namespace
}  // namespace marvane::tessmark
