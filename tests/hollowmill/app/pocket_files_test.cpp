/*
 * Checks the text passed through the exchange folder, namely the options line, the status and the
 * path records, byte for byte with line ends included. Formatting and parsing are tested on plain
 * values, while the tests on ExchangeFolder write real files and read them back. Path tests build
 * a PocketPath from moves and hand it to JobWritePath, which joins the records into one text and,
 * when asked to reverse, changes the path itself. Two tests compare long random paths with text
 * put together record by record.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/app/pocket_options.h"
#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/app/pocket_status.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;

// The folder name holds the process id and the test name, so tests running side by side do not
// share files. SetUp still clears it first, in case an interrupted run left one of the same name.
class ExchangeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("pocket_files_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Read(std::string_view name) const {
    std::string bytes;
    // The call gives a true value on failure, hence EXPECT_FALSE. ASSERT_FALSE cannot be used in a
    // function that returns a string, because it leaves with a plain return.
    EXPECT_FALSE(platform::ReadWholeFile(ExchangePath(folder_, name), bytes)) << name;
    return bytes;
  }
  void Write(std::string_view name, std::string_view bytes) const {
    ASSERT_FALSE(platform::ReplaceFile(ExchangePath(folder_, name), bytes));
  }

  fs::path folder_;
  // Plain TESTs do not get this tolerance; those that reverse a path open a scope of their own.
  TolerancesScope tolerances_{1e-5};
};

TEST(PocketOptionsTest, LineIsWrittenWithSixDecimalsAndCrLf) {
  EXPECT_EQ(FormatOptionsLine({6, 3, 45, 0.5, 2}),
            "6.000000, 3.000000, 45.000000, 0.500000, 2\r\n");
  // A tiny negative number keeps its sign as -0.000000. Neither 0.0000005 nor 2.0000015 is exact
  // as a double: the first lies just under the half and goes down, the second just over it and
  // goes up.
  EXPECT_EQ(FormatOptionsLine({-0.0000004, 1e7, 0.0000005, 2.0000015, 99}),
            "-0.000000, 10000000.000000, 0.000000, 2.000002, 99\r\n");
}

TEST(PocketOptionsTest, NumbersIgnoreTheProcessLocale) {
  // A locale with a decimal comma, when the system has one.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, since a later setlocale call may overwrite the text behind the pointer.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  // With a decimal comma, 6.5 would go out as 6,500000, and the comma also separates the fields.
  // EXPECT lets a failing check still reach the line that restores the locale.
  EXPECT_EQ(FormatOptionsLine({6.5, 3, 45, 0.5, 2}),
            "6.500000, 3.000000, 45.000000, 0.500000, 2\r\n");
  EXPECT_EQ(ParseOptionsText("6.35, 1.5").diameter, 6.35);
  std::setlocale(LC_ALL, saved.c_str());
}

// The step goes out as 0 when there is no step, given as 0 or 32767, or no diameter. The edge
// allowance is raised to the finish allowance, so 0.1 against 0.3 gives 0.3, and state 99 puts 99
// in the edge field as well.
TEST(PocketOptionsTest, SubstitutionsOfTheWrittenLine) {
  struct Case {
    double diameter, step, edge, finish;
    int state;
    double want_step, want_edge;
  };
  const Case cases[] = {
      {6, 3, 0.5, 0.2, 2, 3, 0.5},     {6, 0, 0.5, 0.2, 2, 0, 0.5},  // no step
      {0, 3, 0.5, 0.2, 2, 0, 0.5},                                   // no diameter
      {6, 32767, 0.5, 0.2, 2, 0, 0.5},                               // the no-step marker
      {6, 3, 0.2, 0.2, 2, 3, 0.2},                                   // edge not above finish
      {6, 3, 0.1, 0.3, 2, 3, 0.3},     {6, 3, 0.5, 0.2, 99, 3, 99},  // boundary missing
  };
  for (const Case& c : cases) {
    const PocketOptionsLine line =
        OptionsLineFor(c.diameter, c.step, 45, c.edge, c.finish, c.state);
    EXPECT_EQ(line.step, c.want_step) << c.step;
    EXPECT_EQ(line.edge_allowance, c.want_edge) << c.edge;
    EXPECT_EQ(line.state, c.state);
  }
}

// A field without a number, such as x or a blank, reads as 0. Spaces and exponents are accepted:
// -1.5e1 between spaces gives -15.0000.
TEST(PocketOptionsTest, ReadingTable) {
  struct Case {
    const char* text;
    const char* diameter;
    const char* step;
    const char* angle;
    const char* edge;
    const char* finish;
  };
  const Case cases[] = {
      {"6.35, 3.2, 45, 0.5, 0.25\r\n", "6.3500", "3.2000", "45.0", "0.5000", "0.2500"},
      // Cut, not rounded: 1.99999 keeps 1.9999, the angle 12.96 keeps 12.9.
      {"1.99999,2.123456789,12.96,0.00009,7", "1.9999", "2.1234", "12.9", "0.0000", "7.0000"},
      // Fewer than five commas: the last number is read again.
      {"6, 3", "6.0000", "3.0000", "3.0", "3.0000", "3.0000"},
      {"6", "6.0000", "6.0000", "6.0", "6.0000", "6.0000"},
      {"32767, 32767, 32767, 0, 0", "32767.0000", "32767.0000", "32767.0", "0.0000", "0.0000"},
      {"  -1.5e1 ,x, 2, , 4", "-15.0000", "0.0000", "2.0", "0.0000", "4.0000"},
      {"", "0.0000", "0.0000", "0.0", "0.0000", "0.0000"},
      // A comma as first character is not looked at.
      {",5", "0.0000", "0.0000", "0.0", "0.0000", "0.0000"},
  };
  for (const Case& c : cases) {
    const PocketOptionTexts texts = OptionTextsFrom(ParseOptionsText(c.text));
    EXPECT_EQ(texts.diameter, c.diameter) << c.text;
    EXPECT_EQ(texts.step, c.step) << c.text;
    EXPECT_EQ(texts.angle, c.angle) << c.text;
    EXPECT_EQ(texts.edge_allowance, c.edge) << c.text;
    EXPECT_EQ(texts.finish_allowance, c.finish) << c.text;
  }
}

// The fifth field changes meaning with the direction: written as state 2, it is read back as a
// finish allowance of 2.0000.
TEST_F(ExchangeFolder, OptionsFileRoundTrip) {
  ASSERT_FALSE(WriteOptionsFile(folder_, {6, 3, 45, 0.5, 2}));
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 3.000000, 45.000000, 0.500000, 2\r\n");
  const std::optional<PocketOptionValues> values = ReadOptionsFile(folder_);
  ASSERT_TRUE(values);
  const PocketOptionTexts texts = OptionTextsFrom(*values);
  EXPECT_EQ(texts.angle, "45.0");
  EXPECT_EQ(texts.finish_allowance, "2.0000");
}

// An empty problem text means the options can be used. In the NAN row both the edge and the finish
// allowance are bad, and the text must name the edge, the earlier of the two. 0.2e999 is too large
// for a double and so not finite.
TEST(PocketOptions, FieldsThatAreNotFiniteAreNamed) {
  const struct {
    const char* text;
    const char* field;  // nullptr: every field is finite
  } cases[] = {
      {"6, 3, 45, 0.5, 0.2", nullptr},
      {"nan, 3, 45, 0.5, 0.2", "tool diameter"},
      {"6, inf, 45, 0.5, 0.2", "step"},
      {"6, 3, 1e400, 0.5, 0.2", "angle"},
      {"6, 3, 45, -inf, 0.2", "edge allowance"},
      // Fewer than five fields repeat the last one, so a bad last field fills the rest.
      {"6, 3, 45, NAN", "edge allowance"},
      {"6, 3, 45, 0.5, 0.2e999", "finish allowance"},
      // Underflow is a finite zero.
      {"6, 3, 45, 1e-400, 0", nullptr},
  };
  for (const auto& c : cases) {
    const std::string problem = OptionsProblem(ParseOptionsText(c.text));
    if (c.field == nullptr) {
      EXPECT_EQ(problem, "") << c.text;
    } else {
      EXPECT_NE(problem.find("The Options file is damaged!"), std::string::npos) << c.text;
      EXPECT_NE(problem.find(std::string(c.field) + " is not a finite"), std::string::npos)
          << c.text << ": " << problem;
    }
  }
}

// The returned 1 is the exit code the dialog test expects when the options are missing.
TEST_F(ExchangeFolder, MissingOptionsFileLeavesAnAbandonedPocket) {
  EXPECT_FALSE(ReadOptionsFile(folder_));
  EXPECT_EQ(AbandonForMissingOptions(folder_), 1);
  EXPECT_EQ(Read(kStatusFileName), "99");
  // Tessmark waits for the options file and abandons on field 5 = 99.
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

// The statuses go to one file in turn, so a write must replace the text before it and not add to
// it.
TEST_F(ExchangeFolder, StatusTextsHaveNoLineEnd) {
  const std::pair<PocketStatus, const char*> cases[] = {{PocketStatus::kAccepted, "0"},
                                                        {PocketStatus::kClosed, "97"},
                                                        {PocketStatus::kBoundaryMissing, "99"}};
  for (const auto& [status, text] : cases) {
    ASSERT_FALSE(WritePocketStatus(folder_, status));
    EXPECT_EQ(Read(kStatusFileName), text);
  }
}

// A line has no turning sense, so it gets 0, and its empty centre does not appear in the record.
PocketEdge Line(Point2D a, Point2D b) {
  return {a, b, false, {}, 0, 1};
}
PocketEdge ArcEdge(Point2D a, Point2D b, Point2D centre, int sense, int direction) {
  return {a, b, true, centre, sense, direction};
}

// Fixes the layouts on known numbers: code 0 is a rapid link, 1 a line, 2 or 3 an arc, 4 a plunge,
// 5 a retract and 11 a feed link. An arc lists start, end and centre.
TEST(PocketRecordsTest, GoldenRecords) {
  EXPECT_EQ(RapidLinkRecord({1, 2}, {3.5, -4}), "0, 1.000000, 2.000000, 3.500000, -4.000000\r\n");
  EXPECT_EQ(EdgeRecord(Line({0, 0}, {10, 0.1234567})),
            "1, 0.000000, 0.000000, 10.000000, 0.123457\r\n");
  EXPECT_EQ(PlungeRecord({1, 2}), "4, 1.000000, 2.000000\r\n");
  EXPECT_EQ(RetractRecord({-1, 0}), "5, -1.000000, 0.000000\r\n");
  EXPECT_EQ(FeedLinkRecord({0, 0}, {1, 1}), "11, 0.000000, 0.000000, 1.000000, 1.000000\r\n");
  // The code gives the sense the tool runs the arc in.
  struct Case {
    int sense, direction;
    const char* record;
  };
  // Sense times direction picks the code: 1 * 1 and -1 * -1 give 3, a mixed pair gives 2. The
  // points keep the order of the edge in both cases.
  const Case cases[] = {
      {1, 1, "3, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000\r\n"},
      {-1, -1, "3, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000\r\n"},
      {-1, 1, "2, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000\r\n"},
      {1, -1, "2, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EdgeRecord(ArcEdge({1, 0}, {0, 1}, {0, 0}, c.sense, c.direction)), c.record);
  }
}

// A link with one end unset writes nothing, and neither does the enter move. The plunge appears
// when the second argument is false and the fourth true; the other records do not depend on those
// two. A null path and a path without moves both give empty text.
TEST(PocketRecordsTest, PathRecordsFollowTheMoves) {
  PocketLoop square{{Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), Line({1, 1}, {0, 0})}};
  PocketPath path;
  path.moves = {{PocketMoveKind::kRapidLink, std::nullopt, Point2D{0, 0}, {}},
                {PocketMoveKind::kPlunge, Point2D{0, 0}, std::nullopt, {}},
                {PocketMoveKind::kContour, std::nullopt, std::nullopt, square},
                {PocketMoveKind::kEnter, Point2D{5, 5}, std::nullopt, {}},
                {PocketMoveKind::kFeedLink, Point2D{0, 0}, Point2D{2, 2}, {}},
                {PocketMoveKind::kRetract, Point2D{2, 2}, std::nullopt, {}},
                {PocketMoveKind::kRapidLink, Point2D{2, 2}, std::nullopt, {}}};
  const std::string body =
      "1, 0.000000, 0.000000, 1.000000, 0.000000\r\n"
      "1, 1.000000, 0.000000, 1.000000, 1.000000\r\n"
      "1, 1.000000, 1.000000, 0.000000, 0.000000\r\n"
      "11, 0.000000, 0.000000, 2.000000, 2.000000\r\n"
      "5, 2.000000, 2.000000\r\n";
  EXPECT_EQ(JobWritePath(&path, false, false, true), "4, 0.000000, 0.000000\r\n" + body);
  EXPECT_EQ(JobWritePath(&path, true, false, true), body);
  EXPECT_EQ(JobWritePath(&path, false, false, false), body);
  EXPECT_EQ(JobWritePath(nullptr, false, false, true), "");
  PocketPath empty;
  EXPECT_EQ(JobWritePath(&empty, false, true, true), "");
}

// A path of many records, some with numbers too large or no numbers at all, is each record's
// text in turn, however the text is gathered on the way.
TEST(PocketRecordsTest, LongPathsAreTheirRecordsInTurn) {
  std::mt19937_64 random(6506);
  std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
  // Three draws in 64 give an outlier, about 420 of the 9000 numbers written. The fixed seed
  // repeats the same path from run to run, so a failure can be reproduced.
  const auto value = [&] {
    switch (random() % 64) {
      case 0:
        return 3e12;
      case 1:
        return -std::numeric_limits<double>::infinity();
      case 2:
        return std::numeric_limits<double>::quiet_NaN();
      default:
        return coordinate(random);
    }
  };
  // The expected text uses FormatFixed too, so the test judges how records are joined and not how
  // numbers are rounded.
  const auto text = [](int code, std::initializer_list<double> values) {
    std::string record = std::to_string(code);
    for (const double v : values) record += ", " + FormatFixed(v, 6);
    return record + "\r\n";
  };
  PocketPath path;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const Point2D from{value(), value()};
    const Point2D to{value(), value()};
    if (i % 2 == 0) {
      path.moves.push_back({PocketMoveKind::kFeedLink, from, to, {}});
      expected += text(11, {from.x, from.y, to.x, to.y});
    } else {
      path.moves.push_back({PocketMoveKind::kRetract, from, std::nullopt, {}});
      expected += text(5, {from.x, from.y});
    }
  }
  EXPECT_EQ(JobWritePath(&path, false, false, true), expected);
}

// Contours of lines and arcs that mostly start where the edge before ended, to the bit, and
// sometimes a hair away, at a zero of the other sign, or at a number too large or no number at
// all: every edge is its own record's text, whatever is carried from the one before.
TEST(PocketRecordsTest, ContoursAreTheirEdgesRecordsInTurn) {
  std::mt19937_64 random(6507);
  std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
  const auto text = [](int code, std::initializer_list<double> values) {
    std::string record = std::to_string(code);
    for (const double v : values) record += ", " + FormatFixed(v, 6);
    return record + "\r\n";
  };
  const auto point = [&]() -> Point2D {
    switch (random() % 40) {
      case 0:
        return {3e12, coordinate(random)};
      case 1:
        return {coordinate(random), std::numeric_limits<double>::quiet_NaN()};
      case 2:
        return {0.0, -0.0};
      default:
        return {coordinate(random), coordinate(random)};
    }
  };
  PocketPath path;
  std::string expected;
  for (int contour = 0; contour < 40; ++contour) {
    PocketLoop loop;
    Point2D at = point();
    for (int i = 0; i < 60; ++i) {
      Point2D start = at;
      // Five draws in eight keep the start exactly at the last end. The others take a fresh point,
      // move x one step up or move y one step down.
      switch (random() % 8) {
        case 0:
          start = point();
          break;
        case 1:
          start.x = std::nextafter(start.x, 1e300);
          break;
        case 2:
          // 0.0 == -0.0 holds, yet the two print as 0.000000 and -0.000000, so a writer that
          // reused text after a plain == would fail here.
          start.y = start.y == 0.0 ? -start.y : std::nextafter(start.y, -1e300);
          break;
        default:
          break;
      }
      const Point2D end = point();
      // The two draws in the arc call may happen in either order. That does no harm, because the
      // expected text is made from the finished edge.
      const PocketEdge edge = random() % 3 == 0
                                  ? Line(start, end)
                                  : ArcEdge(start, end, point(), random() % 2 == 0 ? 1 : -1, 1);
      loop.edges.push_back(edge);
      expected += edge.is_arc ? text(EdgeRecordCode(edge),
                                     {start.x, start.y, end.x, end.y, edge.centre.x, edge.centre.y})
                              : text(1, {start.x, start.y, end.x, end.y});
      at = end;
    }
    path.moves.push_back({PocketMoveKind::kContour, std::nullopt, std::nullopt, loop});
    path.moves.push_back({PocketMoveKind::kRetract, at, std::nullopt, {}});
    expected += text(5, {at.x, at.y});
  }
  EXPECT_EQ(JobWritePath(&path, false, false, true), expected);
}

// The second loop is a single arc with start and end both at (1, 1), a full circle about (2, 1),
// which must not be dropped as having no length.
TEST(PocketRecordsTest, RegionsWriteEveryLoopOuterFirst) {
  const PocketRegion region{
      {PocketLoop{{Line({0, 0}, {4, 0})}}, PocketLoop{{ArcEdge({1, 1}, {1, 1}, {2, 1}, -1, 1)}}}};
  EXPECT_EQ(JobWriteRegionList({region}),
            "1, 0.000000, 0.000000, 4.000000, 0.000000\r\n"
            "2, 1.000000, 1.000000, 1.000000, 1.000000, 2.000000, 1.000000\r\n");
  EXPECT_EQ(JobWriteRegionList({}), "");
}

// Start and end points of every record, in order, to test that each begins where the last ended.
std::vector<std::pair<Point2D, Point2D>> Segments(const PocketPath& path) {
  std::vector<std::pair<Point2D, Point2D>> segments;
  for (const PocketMove& move : path.moves) {
    if (move.kind == PocketMoveKind::kContour) {
      for (const PocketEdge& edge : move.loop.edges) segments.emplace_back(edge.start, edge.end);
    } else if (move.from && move.to) {
      // Plunges, retracts and links with an unset end add no segment.
      segments.emplace_back(*move.from, *move.to);
    }
  }
  return segments;
}

// An open chain turned round alone would no longer meet its links, so the whole path is reversed:
// the pass at y = 3 comes first, and the path ends at (0, 0), where it used to start.
TEST(PocketRecordsTest, ReversedOpenChainsStayContinuous) {
  TolerancesScope scope(1e-5);
  // Two zig-zag passes joined by a feed link, and a one-way pass reached by a rapid link.
  PocketPath path;
  path.moves = {
      {PocketMoveKind::kRapidLink, std::nullopt, Point2D{0, 0}, {}},
      {PocketMoveKind::kPlunge, Point2D{0, 0}, std::nullopt, {}},
      {PocketMoveKind::kContour, std::nullopt, std::nullopt, {{Line({0, 0}, {10, 0})}}},
      {PocketMoveKind::kFeedLink, Point2D{10, 0}, Point2D{10, 1}, {}},
      {PocketMoveKind::kContour,
       std::nullopt,
       std::nullopt,
       {{Line({10, 1}, {5, 1}), ArcEdge({5, 1}, {4, 2}, {4, 1}, 1, 1)}}},
      {PocketMoveKind::kRetract, Point2D{4, 2}, std::nullopt, {}},
      {PocketMoveKind::kRapidLink, Point2D{4, 2}, Point2D{0, 3}, {}},
      {PocketMoveKind::kPlunge, Point2D{0, 3}, std::nullopt, {}},
      {PocketMoveKind::kContour, std::nullopt, std::nullopt, {{Line({0, 3}, {10, 3})}}},
      {PocketMoveKind::kRetract, Point2D{10, 3}, std::nullopt, {}},
      {PocketMoveKind::kRapidLink, Point2D{10, 3}, std::nullopt, {}},
  };
  // Must come before Segments, because the reversal happens in the path itself and the checks read
  // the changed moves.
  const std::string records = JobWritePath(&path, false, true, false);
  const auto segments = Segments(path);
  // Four contour edges, the feed link and the one rapid link with both ends set make six.
  ASSERT_EQ(segments.size(), 6u);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].first, segments[i - 1].second) << i;
  }
  EXPECT_EQ(segments.front().first, (Point2D{10, 3}));
  EXPECT_EQ(segments.back().second, (Point2D{0, 0}));
  // The arc now runs against its counter-clockwise curve: clockwise, code 2.
  EXPECT_NE(records.find("2, 4.000000, 2.000000, 5.000000, 1.000000, 4.000000, 1.000000\r\n"),
            std::string::npos);
  // Each retract lies where its pass now ends; no plunge is written with Out clear.
  EXPECT_EQ(records.substr(0, records.find('\n') + 1),
            "1, 10.000000, 3.000000, 0.000000, 3.000000\r\n");
  EXPECT_NE(records.find("5, 0.000000, 3.000000\r\n0, 0.000000, 3.000000, 4.000000, 2.000000"),
            std::string::npos);
  // Coordinates here end in 0, so a 4 followed by a comma can only be a plunge code.
  EXPECT_EQ(records.find("4, "), std::string::npos);
}

// A closed loop ends where it began, so it is turned round on the spot and the links and loop
// order stay. The outer loop now runs (0, 0), (4, 4), (4, 0), (0, 0); the inner one goes out and
// back along one line and reads the same both ways.
TEST(PocketRecordsTest, ReversedClosedLoopsKeepTheirPlaceInThePath) {
  TolerancesScope scope(1e-5);
  PocketLoop outer{{Line({0, 0}, {4, 0}), Line({4, 0}, {4, 4}), Line({4, 4}, {0, 0})}};
  PocketLoop inner{{Line({1, 1}, {2, 1}), Line({2, 1}, {1, 1})}};
  PocketPath path;
  path.moves = {{PocketMoveKind::kRapidLink, std::nullopt, Point2D{0, 0}, {}},
                {PocketMoveKind::kPlunge, Point2D{0, 0}, std::nullopt, {}},
                {PocketMoveKind::kContour, std::nullopt, std::nullopt, outer},
                {PocketMoveKind::kRetract, Point2D{0, 0}, std::nullopt, {}},
                {PocketMoveKind::kRapidLink, Point2D{0, 0}, Point2D{1, 1}, {}},
                {PocketMoveKind::kPlunge, Point2D{1, 1}, std::nullopt, {}},
                {PocketMoveKind::kContour, std::nullopt, std::nullopt, inner}};
  const std::string records = JobWritePath(&path, false, true, true);
  EXPECT_EQ(records,
            "4, 0.000000, 0.000000\r\n"
            "1, 0.000000, 0.000000, 4.000000, 4.000000\r\n"
            "1, 4.000000, 4.000000, 4.000000, 0.000000\r\n"
            "1, 4.000000, 0.000000, 0.000000, 0.000000\r\n"
            "5, 0.000000, 0.000000\r\n"
            "0, 0.000000, 0.000000, 1.000000, 1.000000\r\n"
            "4, 1.000000, 1.000000\r\n"
            "1, 1.000000, 1.000000, 2.000000, 1.000000\r\n"
            "1, 2.000000, 1.000000, 1.000000, 1.000000\r\n");
}

// The second text is empty, so leftover bytes of the first would show. A path without moves leaves
// an empty file, not a missing one.
TEST_F(ExchangeFolder, RecordFilesAreReplacedWhole) {
  ASSERT_FALSE(WritePocketRecordFile(folder_, kPocketFileName, "old\r\n"));
  PocketPath empty;
  ASSERT_FALSE(WritePocketRecordFile(folder_, kPocketFileName, JobWritePath(&empty, 0, 0, 1)));
  EXPECT_EQ(Read(kPocketFileName), "");
}

}  // namespace
}  // namespace marvane::hollowmill
