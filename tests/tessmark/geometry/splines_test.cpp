// Spline commands on a drawing with chain files: control points from the chain records, the
// stored type-10 fields, a cancelled question giving its chain slot back, and Splines to Lines
// converting every spline, those on hidden layers included.

#include "tessmark/geometry/splines.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tessmark/geometry/chain_file.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;

// Binary mode keeps the written line ends as they are; text mode on Windows would add a second
// carriage return. The stream is a temporary, so the file is flushed and closed before the
// function returns.
void WriteChain(const std::filesystem::path& folder, int slot,
                const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\r\n";
  std::ofstream(ChainTempFilePath(folder, slot), std::ios::binary) << text;
}

// The base class has to come first, since it supplies the chain context whose folder receives the
// files. The two chains touch at (10,0), so that point occurs twice among the control points,
// which several expected counts below depend on.
struct SplineFixture : ChainFixture {
  SplineFixture() : ChainFixture("splines") {
    // Two chains, a line (0,0)-(10,0) and a line (10,0)-(10,10).
    WriteChain(chain.TempFolder, 1,
               {ChainPointRecord(9, 0, 0, 0, 3, 0), ChainPointRecord(1, 10, 0, 0, 3, 0)});
    WriteChain(chain.TempFolder, 2,
               {ChainPointRecord(9, 10, 0, 0, 3, 0), ChainPointRecord(1, 10, 10, 0, 3, 0)});
  }
};

TEST(SplineControlPointsTest, EachRecordGivesItsEndPointStartRecordsIncluded) {
  SplineFixture f;
  const auto points = ControlPointsFromChainFiles(f.chain.TempFolder);
  // Two chains of two records give four points. The start record of the second chain repeats the
  // end of the first, and the repeat is kept.
  EXPECT_EQ(points, (std::vector<SplinePoint>{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
}

TEST(SplineControlPointsTest, AKindFieldOutOfEveryRangeIsReadAsAPoint) {
  // Neither 1e300 nor nan fits an integer, and converting them in C++ is undefined, so the kind
  // must be checked as a double first. The coordinates after it are still read.
  const auto points = ControlPointsFromChainBytes("1e300,1,2,3\r\nnan,4,5,6\r\n");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].X, 1);
  EXPECT_EQ(points[1].Z, 6);
}

TEST(SplineCommandTest, AStoredSplineHoldsItsKindCountIndexAndSamples) {
  SplineFixture f;
  SplineQuestion asked;
  // The callback receives the proposed values and returns the accepted ones; an empty optional
  // means cancel. The proposal is copied out so that the defaults can be checked after the command
  // has run.
  const SplineAsk ask = [&asked](const SplineQuestion& q) -> std::optional<SplineQuestion> {
    asked = q;
    SplineQuestion answer = q;
    answer.First = 10;  // above N: becomes N
    answer.Segments = 25;
    return answer;
  };
  ASSERT_TRUE(MakeOpenSpline(f.chain, kBSplineKind, 3, 0, ask, {}));
  EXPECT_TRUE(asked.AsksFirst);
  EXPECT_EQ(asked.First, 3);
  EXPECT_EQ(asked.Segments, 40);
  // One element is stored for each of the four control points, and each repeats the fields of the
  // whole spline.
  ASSERT_EQ(f.db.Store.Count, ElementStore::kEmptyCount + 4);
  for (int n = 1; n <= 4; ++n) {
    f.db.LoadElem(ElementStore::kEmptyCount + n);
    EXPECT_EQ(f.db.Current.Type, ElementType::kSplinePoint);
    // D[4] is the point count, D[5] the position from 1 and D[6] the sample count. The order goes
    // to SplineParam, where the answered 10 has come down to 4, the number of points.
    EXPECT_EQ(f.db.Current.D[4], 4);
    EXPECT_EQ(f.db.Current.D[5], n);
    EXPECT_EQ(f.db.Current.D[6], 25);
    EXPECT_EQ(f.db.Current.Text, "BSPLIN");
    EXPECT_EQ(f.db.Current.SplineParam, 4);
    EXPECT_EQ(f.db.Current.Group, -1);
  }
  // The curve is looked up from the index of its last control point. A clamped curve ends on that
  // point, hence the exact comparison.
  const auto curve = SplineCurveEndingAt(f.db, f.db.Store.Count);
  ASSERT_EQ(curve.size(), 25u);
  EXPECT_EQ(curve.back(), (SplinePoint{10, 10, 0}));
}

TEST(SplineCommandTest, ACancelledQuestionStoresNothingAndFreesItsSlot) {
  SplineFixture f;
  const SplineAsk cancel = [](const SplineQuestion&) { return std::optional<SplineQuestion>(); };
  // Repeating both commands lets a slot that was not given back add up, which would show in the
  // chain count and in slot 1 being taken.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(MakeOpenSpline(f.chain, kCubicKind, 0, 0, cancel, {}));
    EXPECT_FALSE(MakeClosedSpline(f.chain, cancel, {}));
  }
  EXPECT_EQ(f.db.Store.Count, ElementStore::kEmptyCount);
  EXPECT_EQ(f.command_state.ChainCount, 0);
  EXPECT_TRUE(ChainSlotFree(f.chain, 1));
}

TEST(SplineCommandTest, FewerThanThreePointsDoNothingAndTheSegmentsOptionAsksNothing) {
  SplineFixture f;
  int asked = 0;
  const SplineAsk ask = [&asked](const SplineQuestion& q) {
    ++asked;
    return std::optional<SplineQuestion>(q);
  };
  SplineOptions options;
  // Five samples are enough for four control points, so the option is used as it stands and takes
  // the place of the question.
  options.SplineSegments = 5;
  ASSERT_TRUE(MakeOpenSpline(f.chain, kBezierKind, 0, 0, ask, options));
  EXPECT_EQ(asked, 0);
  f.db.LoadElem(f.db.Store.Count);
  EXPECT_EQ(f.db.Current.D[6], 5);

  // With both files gone there are no control points left, so the command must return false before
  // it stores anything.
  std::filesystem::remove(ChainTempFilePath(f.chain.TempFolder, 2));
  std::filesystem::remove(ChainTempFilePath(f.chain.TempFolder, 1));
  const std::int32_t count = f.db.Store.Count;
  EXPECT_FALSE(MakeOpenSpline(f.chain, kBezierKind, 0, 0, ask, {}));
  EXPECT_EQ(f.db.Store.Count, count);
}

TEST(SplinesToLinesTest, SplinesOnHiddenLayersAreConvertedToo) {
  SplineFixture f;
  // The current layer decides where the spline is stored, so layer 3 is set before the command and
  // hidden only after it. The closed spline then goes to layer 0, giving one hidden and one
  // visible spline.
  f.db.Layers.CurrentLayer = 3;
  SplineOptions options;
  options.SplineSegments = 9;
  ASSERT_TRUE(MakeOpenSpline(f.chain, kCubicKind, 0, 0, nullptr, options));
  f.db.Layers.SetVisible(3, false);
  f.db.Layers.CurrentLayer = 0;
  // The second option is the number of closed passes: two passes turn 4 points into 16, and the
  // closed outline has as many pieces as points.
  const SplineOptions closed_options{std::nullopt, 2};
  ASSERT_TRUE(MakeClosedSpline(f.chain, nullptr, closed_options));

  EXPECT_EQ(SplinesToLines(f.db, false), 2);
  int lines = 0, points = 0;
  for (int i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    f.db.LoadElem(i);
    if (f.db.Current.Type == ElementType::kLine) ++lines;
    // The control points stay in the drawing as plain, ungrouped points, four from each spline; no
    // spline point may remain.
    if (f.db.Current.Type == ElementType::kPoint) {
      ++points;
      EXPECT_EQ(f.db.Current.Group, 0);
    }
    EXPECT_NE(f.db.Current.Type, ElementType::kSplinePoint);
  }
  // 8 pieces of the open curve (the pieces of its repeated control point are zero-length and
  // refused), and 16 of the closed curve over 4 points in two passes.
  EXPECT_EQ(points, 8);
  // Nine samples make 8 open pieces, of which up to four may be refused for having no length. A
  // range is used because rounding decides how many of them do.
  EXPECT_GE(lines, 8 + 16 - 4);
  EXPECT_LE(lines, 8 + 16);
}

// A tension spline as a drawing from elsewhere may hold it, with no tension: its curve still
// becomes lines from its first to its last point instead of pieces refused as not numbers.
TEST(SplinesToLinesTest, ATensionSplineWithoutTensionBecomesLines) {
  SplineFixture f;
  SplineOptions options;
  options.SplineSegments = 9;
  // The spline is made with a valid tension of 30 and then set to 0 directly in the stored
  // elements, bypassing the command. Each point carries the tension, so the loop changes all of
  // them.
  ASSERT_TRUE(MakeOpenSpline(f.chain, kTensionKind, 0, 30, nullptr, options));
  for (int i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    if (f.db.Store.TypeAt(i) != ElementType::kSplinePoint) continue;
    f.db.LoadElem(i);
    f.db.Current.SplineParam = 0;
    f.db.SaveElem(i);
  }
  EXPECT_EQ(SplinesToLines(f.db, false), 1);
  bool from_first = false, to_last = false;
  int lines = 0;
  for (int i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    f.db.LoadElem(i);
    if (f.db.Current.Type != ElementType::kLine) continue;
    ++lines;
    const auto& d = f.db.Current.D;
    // Comparisons with a value that is not a number are false, so these two flags also fail if the
    // ends of the curve are not finite.
    from_first = from_first || (d[1] == 0 && d[2] == 0);
    to_last = to_last || (d[4] == 10 && d[5] == 10);
  }
  EXPECT_GE(lines, 4);
  EXPECT_TRUE(from_first);
  EXPECT_TRUE(to_last);
}

}  // namespace
}  // namespace marvane::tessmark
