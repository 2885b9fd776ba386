/*
 * Covers the exchange of files with the external program Hollowmill: the boundary built from a
 * drawing, the options line, the meaning of the status after a run, the number of passes, and the
 * folder in which the files lie. The boundary tests fill a drawing database element by element and
 * compare both the text for Hollowmill and the lists kept for the collision test. The plain rules
 * are checked as tables, and the folder tests work on real files below a temporary folder that the
 * fixture creates and removes.
 */
#include "tessmark/machining/pocket_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/machining/pocket_collision.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// Stores one element with the given chain number, layer and colour, and its six coordinates.
void Put(DrawingDatabase& db, std::int16_t type, std::array<double, 6> d, std::int16_t group,
         std::int16_t layer = 0, std::int16_t colour = 7) {
  // The add call only creates an element of the right type at the end of the store. Its
  // coordinates are then overwritten through Current, because the add calls take neither group,
  // layer nor colour.
  if (type == ElementType::kLine) db.AddLine(1, 2, 0, 3, 4, 0);
  if (type == ElementType::kArc) db.AddArc(0, 0, 0, 1, 0, 90);
  if (type == ElementType::kPoint) db.AddPoint(0, 0, 0);
  const std::int32_t index = db.Store.Count;
  // A failed ASSERT leaves this helper but not the calling test, which goes on with its next line.
  ASSERT_TRUE(db.LoadElem(index));
  // D counts from 1, the array given from 0.
  for (int i = 0; i < 6; ++i) db.Current.D[i + 1] = d[i];
  db.Current.Group = group;
  db.Current.Layer = layer;
  db.Current.Colour = colour;
  ASSERT_TRUE(db.SaveElem(index));
}

// The two clamps layers differ in letter case and in visibility: both spellings count as the
// clamps layer, but unchained elements are taken from it only while it is visible. Of the two
// chained points the first, (2, 3), becomes the start point; neither is written to the text.
TEST(PocketBoundaryTest, WritesChainedElementsAndVisibleClampsAsTheGoldenFileHasThem) {
  DrawingDatabase db;
  db.Layers.SetLayerName(3, "Clamps");
  db.Layers.SetVisible(3, false);
  db.Layers.SetLayerName(4, "clamps");
  db.Layers.SetVisible(4, true);
  Put(db, ElementType::kLine, {0, 0, 0, 10.5, 0, 0}, 1);
  Put(db, ElementType::kPoint, {2, 3, 0, 0, 0, 0}, 1);
  Put(db, ElementType::kPoint, {9, 9, 0, 0, 0, 0}, 1);
  Put(db, ElementType::kArc, {5, 5, -1, 2, 0, 360}, 1, 0, -1);
  Put(db, ElementType::kArc, {5, 5, 0, 2, 90, 450}, 2);
  Put(db, ElementType::kArc, {1.0 / 3, -0.25, 0, 2, 0, 180}, 2);
  Put(db, ElementType::kLine, {0, 0, 0, 1, 1, 0}, 0);     // unchained: not written
  Put(db, ElementType::kLine, {0, 0, 0, 2, 2, 0}, 0, 3);  // hidden clamps: not written
  Put(db, ElementType::kLine, {1e-12, 0, 0, 123456.5, 2, 0}, 0, 4, 12);  // visible clamps
  Put(db, ElementType::kLine, {7, 7, 0, 8, 8, 0}, 3, 3);  // chained, hidden clamps: "0"

  const PocketBoundary boundary = BuildPocketBoundary(db);
  // A sweep of 0 to 360 is written as CIRCLE, but the full turn from 90 to 450 as two arcs, 90 to
  // 270 and 270 to 450. The colour follows three blanks and a place for the sign, so 7 and -1 take
  // five characters and 12 takes six.
  const std::string expected =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n"
      "LINE\r\n  8\r\n0\r\n 62\r\n    7\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
      " 11\r\n10.5\r\n 21\r\n0.0\r\n 31\r\n0.0\r\n  0\r\n"
      "CIRCLE\r\n  8\r\n0\r\n 62\r\n   -1\r\n 10\r\n5.0\r\n 20\r\n5.0\r\n 30\r\n-1.0\r\n"
      " 40\r\n2.0\r\n  0\r\n"
      "ARC\r\n  8\r\n0\r\n 62\r\n    7\r\n 10\r\n5.0\r\n 20\r\n5.0\r\n 30\r\n0.0\r\n 40\r\n2.0\r\n"
      " 50\r\n90.0\r\n 51\r\n270.0\r\n  0\r\n"
      "ARC\r\n  8\r\n0\r\n 62\r\n    7\r\n 10\r\n5.0\r\n 20\r\n5.0\r\n 30\r\n0.0\r\n 40\r\n2.0\r\n"
      " 50\r\n270.0\r\n 51\r\n450.0\r\n  0\r\n"
      "ARC\r\n  8\r\n0\r\n 62\r\n    7\r\n 10\r\n0.333333333\r\n 20\r\n-0.25\r\n 30\r\n0.0\r\n"
      " 40\r\n2.0\r\n 50\r\n0.0\r\n 51\r\n180.0\r\n  0\r\n"
      "LINE\r\n  8\r\nCLAMPS\r\n 62\r\n    12\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
      " 11\r\n123456.5\r\n 21\r\n2.0\r\n 31\r\n0.0\r\n  0\r\n"
      "LINE\r\n  8\r\n0\r\n 62\r\n    7\r\n 10\r\n7.0\r\n 20\r\n7.0\r\n 30\r\n0.0\r\n"
      " 11\r\n8.0\r\n 21\r\n8.0\r\n 31\r\n0.0\r\n  0\r\n"
      "ENDSEC\r\n  0\r\nEOF\r\n";
  EXPECT_EQ(boundary.Text, expected);
  // The chained line, three arcs and the chained line on the hidden layer. The full turn that the
  // text splits in two stays one entry here, with its end at 450.
  ASSERT_EQ(boundary.List.size(), 5u);
  EXPECT_EQ(boundary.List[1].Kind, 2);
  EXPECT_EQ(boundary.List[2].D[5], 450);
  ASSERT_TRUE(boundary.StartPoint);
  EXPECT_EQ(*boundary.StartPoint, std::make_pair(2.0, 3.0));
  // The unchained line of the visible clamps layer; the chained one there is a wall already.
  ASSERT_EQ(boundary.Clamps.size(), 1u);
  EXPECT_EQ(boundary.Clamps[0].D[3], 123456.5);
}

// A plate 100 x 40 chained, and a clamp bar across it from below to above (x 45 to 55) drawn on
// the visible layer "Clamps": Hollowmill clears the two parts on either side and links them with
// a rapid. That link must not be cut at depth through the bar.
TEST(PocketBoundaryTest, LinksAtDepthKeepClearOfTheClampsAsOfTheWalls) {
  DrawingDatabase db;
  db.Layers.SetLayerName(2, "Clamps");
  db.Layers.SetVisible(2, true);
  const double plate[][4] = {{0, 0, 100, 0}, {100, 0, 100, 40}, {100, 40, 0, 40}, {0, 40, 0, 0}};
  for (const auto& p : plate) Put(db, ElementType::kLine, {p[0], p[1], 0, p[2], p[3], 0}, 1);
  const double bar[][4] = {{45, -5, 55, -5}, {55, -5, 55, 45}, {55, 45, 45, 45}, {45, 45, 45, -5}};
  for (const auto& p : bar) Put(db, ElementType::kLine, {p[0], p[1], 0, p[2], p[3], 0}, 0, 2);
  const PocketBoundary boundary = BuildPocketBoundary(db);
  const std::vector<PocketBoundaryEntry> obstacles = PocketLinkObstacles(boundary);
  // Four walls of the plate and four sides of the bar.
  EXPECT_EQ(obstacles.size(), 8u);

  const struct {
    double ax, ay, bx, by;
    bool blocked;
  } links[] = {
      {56.5, 1.6, 22.25, 20, true},  // the link Hollowmill wrote from the right part to the left
      {70, 20, 30, 20, true},        // straight across the bar
      {40, 30, 60, 10, true},        // both ends beside the bar, the middle on it
      {60, 10, 90, 30, false},       // within the right part
      {10, 10, 35, 30, false},       // within the left part
  };
  for (const auto& c : links) {
    // With a width of 1.8, the link from (40, 30) to (60, 10) has both ends 5 away from the bar,
    // so the crossing itself has to be found and not just a near end. The two clear links keep at
    // least 5 from the bar and 10 from the walls.
    EXPECT_EQ(TestLinkCollision(c.ax, c.ay, c.bx, c.by, 1.8, obstacles).Blocked, c.blocked)
        << c.ax << "," << c.ay << " to " << c.bx << "," << c.by;
  }
}

TEST(PocketBoundaryTest, ListHoldsEveryChainedElementOfALargeDrawing) {
  DrawingDatabase db;
  for (int i = 0; i < 2500; ++i) Put(db, ElementType::kLine, {double(i), 0, 0, i + 1.0, 0, 0}, 1);
  int calls = 0;
  const PocketBoundary boundary = BuildPocketBoundary(db, [&calls](int) { ++calls; });
  EXPECT_EQ(boundary.List.size(), 2500u);
  // The callback has to come many times during a long build, but the exact number is left open.
  EXPECT_GT(calls, 100);
  EXPECT_FALSE(boundary.StartPoint);
}

// A decimal point is present even in whole numbers, at most nine decimals are kept, and no
// exponent appears: 1e-12 becomes 0.0 and 1e20 is written out in full.
TEST(PocketBoundaryTest, NumberForms) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0.0"},
               {2, "2.0"},
               {-0.25, "-0.25"},
               {1e-12, "0.0"},
               {1.0 / 3, "0.333333333"},
               {1e20, "100000000000000000000.0"},
               {-1234.5, "-1234.5"}};
  for (const auto& c : cases) EXPECT_EQ(BoundaryNumber(c.value), c.text) << c.value;
}

// The diameter arrives as typed text and loses its blanks. Reading back, a missing field or one
// that is no number gives 0 without shifting the others: in "junk, x, 3" the 3 is still the angle.
TEST(PocketOptionsTest, LineCarriesTheLargerAllowanceAndReadsBack) {
  EXPECT_EQ(PocketOptionsLine(" 6 ", 3, 45, 0.3, 0.3), "6, 3.0, 45.0, 0.3, 0.3");
  const struct {
    const char* line;
    PocketOptionsBack back;
  } cases[] = {
      {"6.000000, 2.500000, 30.000000, 0.200000, 2\r\n", {6, 2.5, 30, 0.2, 2}},
      {"6.000000, 0.000000, 45.000000, 99.000000, 99", {6, 0, 45, 99, 99}},
      {"", {0, 0, 0, 0, 0}},
      {"4, 1", {4, 1, 0, 0, 0}},
      {"junk, x, 3", {0, 0, 3, 0, 0}},
  };
  for (const auto& c : cases) {
    const PocketOptionsBack back = ReadPocketOptionsLine(c.line);
    EXPECT_EQ(back.Diameter, c.back.Diameter) << c.line;
    EXPECT_EQ(back.Stepover, c.back.Stepover) << c.line;
    EXPECT_EQ(back.Angle, c.back.Angle) << c.line;
    EXPECT_EQ(back.EdgeAllowance, c.back.EdgeAllowance) << c.line;
    EXPECT_EQ(back.State, c.back.State) << c.line;
  }
}

// Whether path files exist matters when there is no status at all: then it separates a result from
// a cancelled run. The status is compared as a whole after blanks are removed, so 970 is not taken
// for 97, and an empty status differs from a missing one.
TEST(PocketRunEndTest, StatusTable) {
  const struct {
    std::optional<std::string> status;
    bool paths;
    PocketRunEnd end;
  } cases[] = {
      {std::nullopt, false, PocketRunEnd::kCancelled},
      {std::nullopt, true, PocketRunEnd::kResult},
      {"0", true, PocketRunEnd::kResult},
      {"0", false, PocketRunEnd::kResult},
      {"97", true, PocketRunEnd::kAbandonAsked},
      {" 97 ", false, PocketRunEnd::kAbandonAsked},
      {"99", false, PocketRunEnd::kBoundaryError},
      {"", false, PocketRunEnd::kResult},
      {"970", false, PocketRunEnd::kResult},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyPocketRun(c.status, c.paths), c.end)
        << c.status.value_or("(none)") << " " << c.paths;
  }
}

// The rows fit a span of rapid - safety - depth, taken without its sign: 10 - 2 + 2 gives 10, and
// 0 - 0 - 5 gives 5. The span divided by the peck is rounded, raised by one if that fell short,
// and the span is then shared evenly, so a pass is never deeper than a positive peck.
TEST(PocketPassesTest, PassTable) {
  const struct {
    double rapid, safety, depth, peck;
    int count;
    double per_pass;
  } cases[] = {
      {10, 0, -10, 3, 7, 20.0 / 7},  // 6.67 rounds up
      {10, 0, -10, 5, 4, 5},         // exact
      {2, 0, -3, 2, 3, 5.0 / 3},     // 2.5: half to even 2, then up to 3
      {2, 0, -5, 2, 4, 7.0 / 4},     // 3.5: half to even 4
      {10, 2, -2, 0, 1, 10},         // no peck: one pass
      {10, 2, -2, -1, 1, 10},        // negative peck: one pass
      {5, 1, 4, 2, 1, 0},            // no span: still one pass
      {0, 0, 5, 2, 3, 5.0 / 3},      // depth above the top
  };
  for (const auto& c : cases) {
    const PocketPasses passes = PlanPocketPasses(c.rapid, c.safety, c.depth, c.peck);
    EXPECT_EQ(passes.Count, c.count) << c.rapid << " " << c.depth << " " << c.peck;
    EXPECT_DOUBLE_EQ(passes.DepthPerPass, c.per_pass) << c.rapid << " " << c.depth;
  }
}

class PocketFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name carries the process number but not the test, which is enough because tests in one
    // process run one after another and each removes the folder at its end.
    root_ = fs::temp_directory_path() / ("pocket-exchange-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }
  // Puts an executable script named Hollowmill into the folder, creating the folder if needed. The
  // tests look for it and do not start it.
  void Program(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "Hollowmill") << "#!/bin/sh\n";
    fs::permissions(folder / "Hollowmill", fs::perms::owner_all);
  }
  fs::path root_;
};

TEST_F(PocketFolderTest, ExtraFolderWinsAndTheDataFolderServesAlone) {
  const fs::path data = root_ / "data";
  EXPECT_FALSE(FindPocketProgram(data));
  Program(data / " PocketData$");
  EXPECT_FALSE(FindPocketProgram(data)) << "a copy the hand-off cannot start opens nothing";
  Program(data);
  ASSERT_TRUE(FindPocketProgram(data));
  EXPECT_EQ(FindPocketProgram(data)->ExchangeFolder, data);
  // The program in the data folder is still there, so this shows which of the two places comes
  // first.
  Program(data / "MarvaneExtra$");
  const auto place = FindPocketProgram(data);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->ExchangeFolder, data / "MarvaneExtra$");
  EXPECT_EQ(place->Program, data / "MarvaneExtra$" / "Hollowmill");
}

TEST_F(PocketFolderTest, ExchangeFolderIsClosedToOtherUsers) {
  const fs::path data = root_ / "data";
  Program(data / "MarvaneExtra$");
  // Sets the mode exactly, as the umask does not apply to a change of permissions. All users have
  // access before the call, and 0700 must remain after it.
  fs::permissions(data / "MarvaneExtra$", fs::perms::all);
  // An empty string means success; otherwise the text says what is wrong.
  EXPECT_EQ(SecureExchangeFolder(*FindPocketProgram(data)), "");
  struct stat info {};
  ASSERT_EQ(::stat((data / "MarvaneExtra$").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Without the extra folder the data folder itself becomes the exchange folder. Open to all users
  // it is refused with a message, and it is accepted once its owner alone has access.
  fs::remove_all(data / "MarvaneExtra$");
  Program(data);
  fs::permissions(data, fs::perms::all);
  EXPECT_NE(SecureExchangeFolder(*FindPocketProgram(data)), "");
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_EQ(SecureExchangeFolder(*FindPocketProgram(data)), "");
}

TEST_F(PocketFolderTest, ResultsGoBeforeAStartAndEverythingAfterARun) {
  const fs::path folder = root_ / "data";
  for (const fs::path& file : PocketExchangeFiles(folder)) std::ofstream(file) << "x\r\n";
  std::ofstream(folder / "Marvane V5.ln$") << "1\r\n";
  // Before a start the results of an earlier run must go, or they could be taken for those of the
  // new one. The options and the boundary are input for Hollowmill and stay.
  DeletePocketResults(folder);
  EXPECT_TRUE(fs::exists(folder / kPocketOptionsFile));
  EXPECT_TRUE(fs::exists(folder / kPocketBoundaryFile));
  for (std::string_view name : {kPocketStatusFile, kPocketPathFile, kPocketProfileFile,
                                kPocketEdgeFile, kPocketRegionFile}) {
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  }
  DeletePocketExchangeFiles(folder, folder / "Marvane V5.ln$");
  // Being empty also proves that the record file, which is passed separately, was deleted.
  EXPECT_TRUE(fs::is_empty(folder));
  std::ofstream(folder / kPocketStatusFile) << "97\r\nmore\r\n";
  // The line comes without its carriage return. A missing file gives no value instead of an empty
  // string, a difference that ClassifyPocketRun depends on.
  EXPECT_EQ(FirstLineOf(folder / kPocketStatusFile), "97");
  EXPECT_EQ(FirstLineOf(folder / "missing"), std::nullopt);
}

}  // namespace
}  // namespace marvane::tessmark
