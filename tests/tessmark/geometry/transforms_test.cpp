/*
 * Checks scaling, moving, rotating and mirroring of grouped elements by putting a few into a
 * store, setting the parameters and reading the stored fields back. The sign and value of the
 * group word show which instance stays selected, and copy mode decides whether originals survive.
 * Scaling along X first turns arcs into chords, so the conversion is also tested by itself. Hooks
 * set up in the fixture stand in for the user's answer and count the calls. Parameters have to be
 * set before each call, because a transform restores or resets some of them afterwards.
 */
#include "tessmark/geometry/transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

struct TransformFixture : testing::GeometryFixture {
  // The hooks are set in the body, after all members exist, and they capture this, so a fixture
  // must stay where it was built. A copy would still count into the first one.
  TransformFixture() : transform(db, command_state, guards, &view) {
    transform.Hooks.ConfirmArcConversion = [this] {
      ++asked;
      return agree;
    };
    transform.Hooks.DeleteChainFiles = [this] { ++chain_files_deleted; };
  }
  // Changing a stored element takes three steps: load it into Current, change it there, save it
  // back. The index is returned so that the call can wrap the one that creates the element.
  std::int32_t Grouped(std::int32_t index, std::int16_t word) {
    db.LoadElem(index);
    db.Current.Group = word;
    db.SaveElem(index);
    return index;
  }
  // Compares the bare type, so deleted slots drop out because deletion changes their type. Indices
  // come back in store order, which the chord tests rely on.
  std::vector<std::int32_t> Live(std::int16_t type) const {
    std::vector<std::int32_t> found;
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
      if (db.Store.TypeAt(i) == type) found.push_back(i);
    }
    return found;
  }

  // Has to be declared before transform, which is constructed with it; members are built in the
  // order of declaration.
  GuardFlags guards;
  TransformContext transform;
  int asked = 0;
  bool agree = true;
  int chain_files_deleted = 0;
};

TEST(ScaleFieldTest, TheAxisLetterFollowsTheNumber) {
  struct Case {
    const char* text;
    double value;
    // The text is worked out as an expression, so 1+1 reads as 2, while blanks and the case of the
    // letter do not matter. A scale of 0 would flatten everything and reads as 1. Axis 0 means no
    // letter.
    std::int16_t axis;
  } const cases[] = {{"2", 2, 0},  {"0.5X", 0.5, 1}, {"0.5x", 0.5, 1}, {"3Y", 3, 2},  {"2Z", 2, 3},
                     {"-2", 2, 0}, {"0", 1, 0},      {"1+1", 2, 0},    {" 4 X", 4, 1}};
  for (const Case& c : cases) {
    const ScaleField field = ReadScaleField(c.text, "X", "Y");
    EXPECT_DOUBLE_EQ(field.Value, c.value) << c.text;
    EXPECT_EQ(field.Axis, c.axis) << c.text;
  }
}

TEST(TransformTest, ScaleTwoWithThreeCopiesGrowsAdditivelyAboutTheCentre) {
  TransformFixture f;
  f.db.RotationCentre = {1, 1};
  const auto line = f.Grouped(f.Line(2, 1, 3, 1), 1);
  f.command_state.CopyMode = true;
  f.transform.Params.ScaleFactor = 2;
  f.transform.Params.Repetitions = 3;
  TransformElements(f.transform, 0);

  // Each instance: x' = S (x - 1) + 1 with S = 2, 3, 4.
  std::vector<double> starts;
  std::vector<double> ends;
  // One line must still lie at the old position and be the grouped one; it is told apart by its
  // coordinates and kept out of the lists. The start lies 1 from the centre and the end 2, hence
  // 3, 4, 5 and 5, 7, 9.
  bool first_position_grouped = false;
  for (std::int32_t i : f.Live(ElementType::kLine)) {
    const ElementRecord& r = f.db.Store[i];
    if (r.D[1] == 2 && r.D[4] == 3) {
      first_position_grouped = r.Group == -1;
      continue;
    }
    EXPECT_EQ(r.Group, 0);
    starts.push_back(r.D[1]);
    ends.push_back(r.D[4]);
  }
  EXPECT_TRUE(first_position_grouped);
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(starts, (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(ends, (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(f.transform.Params.OffsetX, 0) << "the kept offsets come back";
  EXPECT_EQ(f.chain_files_deleted, 1);
  // The slot of the original now holds the first scaled instance, so the line at the old position
  // is in another slot. Indices taken before a copying transform do not keep pointing at the
  // original.
  EXPECT_EQ(f.db.Store[line].D[1], 3);
}

// A shrinking scale with several copies passes through 0 and below: scale 0.5 three times
// gives 0.5, 0 and -0.5. The instance at 0 has nothing to draw and is left out; the one below 0
// is turned half a turn about the centre, its arc keeping a positive radius. The original stays
// once, grouped.
TEST(TransformTest, ShrinkingCopiesPassingThroughTheCentre) {
  TransformFixture f;
  f.db.RotationCentre = {0, 0};
  f.Grouped(f.Line(1, 1, 3, 1), 1);
  f.Grouped(f.Arc(2, 2, 1, 10, 100), 1);
  f.command_state.CopyMode = true;
  f.transform.Params.ScaleFactor = 0.5;
  f.transform.Params.Repetitions = 3;
  TransformElements(f.transform, 0);

  struct Expected {
    std::int16_t type;
    std::int16_t group;
    double d[7];
  };
  // Listed in store order: the scaled instances first, the originals last. D[0] is a filler that
  // is not compared. At scale -0.5 the arc centre (2, 2) goes to (-1, -1), the radius stays 0.5
  // and the angles 10 and 100 become 190 and 280.
  const Expected expected[] = {
      {ElementType::kLine, 0, {0, 0.5, 0.5, 0, 1.5, 0.5, 0}},
      {ElementType::kArc, 0, {0, 1, 1, 0, 0.5, 10, 100}},
      {ElementType::kLine, 0, {0, -0.5, -0.5, 0, -1.5, -0.5, 0}},
      {ElementType::kArc, 0, {0, -1, -1, 0, 0.5, 190, 280}},
      {ElementType::kLine, -1, {0, 1, 1, 0, 3, 1, 0}},
      {ElementType::kArc, -1, {0, 2, 2, 0, 1, 10, 100}},
  };
  std::vector<std::int32_t> live;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    // Accepts any positive type, so an unexpected element of another type would also upset the
    // count.
    if (f.db.Store.TypeAt(i) > 0) live.push_back(i);
  }
  ASSERT_EQ(live.size(), std::size(expected));
  for (std::size_t k = 0; k < live.size(); ++k) {
    SCOPED_TRACE(k);
    const ElementRecord& r = f.db.Store[live[k]];
    EXPECT_EQ(f.db.Store.TypeAt(live[k]), expected[k].type);
    EXPECT_EQ(r.Group, expected[k].group);
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(r.D[j], expected[k].d[j], 1e-9) << j;
  }
}

TEST(TransformTest, RotateAGroupWithThreeCopies) {
  TransformFixture f;
  f.db.RotationCentre = {0, 0};
  f.Grouped(f.Line(1, 0, 2, 0), -4);
  f.command_state.CopyMode = true;
  f.transform.Params.RotationAngle = 90;
  f.transform.Params.Repetitions = 3;
  TransformElements(f.transform, 0);
  const auto lines = f.Live(ElementType::kLine);
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::pair<long, long>> ends;
  for (auto i : lines) {
    // Rounding to whole numbers removes the small errors of sine and cosine, which would otherwise
    // spoil both the sorting and the comparison. The three copies stand at 90, 180 and 270 degrees
    // beside the original.
    ends.emplace_back(std::lround(f.db.Store[i].D[4]), std::lround(f.db.Store[i].D[5]));
  }
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (std::vector<std::pair<long, long>>{{-2, 0}, {0, -2}, {0, 2}, {2, 0}}));
}

TEST(TransformTest, MoveInPlaceMakesGroupMembers) {
  TransformFixture f;
  const auto line = f.Grouped(f.Line(0, 0, 1, 0), 3);
  f.command_state.CopyMode = false;
  f.transform.Params.OffsetX = 5;
  TransformElements(f.transform, 0);
  EXPECT_EQ(f.db.Store[line].D[1], 5);
  // A positive group word turns negative once the element has been transformed, and the number
  // itself is remembered as the last group. The store does not grow, since nothing is copied.
  EXPECT_EQ(f.db.Store[line].Group, -3);
  EXPECT_EQ(f.db.Store.Count, line);
  EXPECT_EQ(f.command_state.LastTransformGroup, 3);
}

TEST(TransformTest, HalfAlongXAsksToConvertArcsAndLeavesTheRestAlone) {
  TransformFixture f;
  f.db.RotationCentre = {2, 7};
  const auto line = f.Grouped(f.Line(4, 1, 6, 3, 5, 5), -1);
  const auto arc = f.Grouped(f.Arc(0, 0, 10, 0, 90), -1);
  const auto second_arc = f.Grouped(f.Arc(50, 0, 10, 0, 90), -1);
  f.command_state.CopyMode = false;
  const ScaleField field = ReadScaleField("0.5X", "X", "Y");
  f.transform.Params.ScaleFactor = field.Value;
  f.transform.Params.ScaleAxis = field.Axis;
  // These offsets and the angle are set to show that they have no effect while a single axis is
  // scaled: Y and Z below must come out unchanged.
  f.transform.Params.OffsetY = 9;
  f.transform.Params.OffsetZ = 9;
  f.transform.Params.RotationAngle = 45;
  TransformElements(f.transform, 0);
  // One question covers both arcs. X is scaled about 2, so 4 becomes 2 + 2 * 0.5 = 3 and 6 becomes
  // 4.
  EXPECT_EQ(f.asked, 1);
  const ElementRecord& r = f.db.Store[line];
  EXPECT_DOUBLE_EQ(r.D[1], 3);
  EXPECT_DOUBLE_EQ(r.D[4], 4);
  EXPECT_DOUBLE_EQ(r.D[2], 1);
  EXPECT_DOUBLE_EQ(r.D[5], 3);
  EXPECT_DOUBLE_EQ(r.D[3], 5);
  EXPECT_DOUBLE_EQ(r.D[6], 5);
  // Both arcs became chords, the second as well as the first.
  EXPECT_EQ(f.db.Store.TypeAt(arc), DeletedTypeOf(ElementType::kArc));
  EXPECT_EQ(f.db.Store.TypeAt(second_arc), DeletedTypeOf(ElementType::kArc));
  EXPECT_TRUE(f.Live(ElementType::kArc).empty());
  for (auto i : f.Live(ElementType::kLine)) {
    // The rightmost point of the second arc, x = 60, lands on 31. A chord left unscaled would
    // start beyond that.
    EXPECT_LE(f.db.Store[i].D[1], 2 + (60 - 2) * 0.5 + 1e-9);
  }
  // The axis applies to one transform only and falls back to uniform, so the next one must set it
  // again.
  EXPECT_EQ(f.transform.Params.ScaleAxis, ScaleAxis::kUniform);
}

TEST(TransformTest, RefusedArcConversionChangesNothing) {
  TransformFixture f;
  const auto line = f.Grouped(f.Line(4, 1, 6, 3), -1);
  const auto arc = f.Grouped(f.Arc(0, 0, 10, 0, 90), -1);
  f.agree = false;
  f.transform.Params.ScaleFactor = 0.5;
  f.transform.Params.ScaleAxis = ScaleAxis::kX;
  TransformElements(f.transform, 0);
  // The question comes before any change, so a refusal leaves the line unscaled as well, and no
  // chords have been added.
  EXPECT_EQ(f.db.Store.TypeAt(arc), ElementType::kArc);
  EXPECT_EQ(f.db.Store[line].D[1], 4);
  EXPECT_EQ(f.db.Store.Count, arc);
}

TEST(TransformTest, TwoZScalesOnlyZAndKeepsArcs) {
  TransformFixture f;
  f.db.RotationCentre = {3, 3};
  const auto line = f.Grouped(f.Line(4, 1, 6, 3, 1, 2), -1);
  const auto arc = f.Grouped(f.Arc(0, 0, 10, 0, 90), -1);
  f.command_state.CopyMode = false;
  f.transform.Params.ScaleFactor = 2;
  f.transform.Params.ScaleAxis = ScaleAxis::kZ;
  // The X offset and the angle must be ignored here, but the Z offset counts: z becomes 2 * z + 1,
  // so 1 gives 3 and 2 gives 5. Arcs need no conversion, as their shape in the plane stays the
  // same.
  f.transform.Params.OffsetX = 7;
  f.transform.Params.OffsetZ = 1;
  f.transform.Params.RotationAngle = 30;
  TransformElements(f.transform, 0);
  EXPECT_EQ(f.asked, 0);
  const ElementRecord& r = f.db.Store[line];
  EXPECT_DOUBLE_EQ(r.D[1], 4);
  EXPECT_DOUBLE_EQ(r.D[4], 6);
  EXPECT_DOUBLE_EQ(r.D[3], 3);
  EXPECT_DOUBLE_EQ(r.D[6], 5);
  EXPECT_EQ(f.db.Store.TypeAt(arc), ElementType::kArc);
  EXPECT_DOUBLE_EQ(f.db.Store[arc].D[4], 10);
  EXPECT_DOUBLE_EQ(f.db.Store[arc].D[5], 0);
}

TEST(TransformTest, ASmallArcBecomesOneChordFromStartToEnd) {
  TransformFixture f;
  const auto arc = f.Grouped(f.Arc(0, 0, 0.05, 0, 90), -2);
  f.transform.Params.RangeLast = f.db.Store.Count;
  EXPECT_EQ(ArcToLines(f.transform, arc), 0);
  // The chord is appended directly behind the arc and takes over its group word, which keeps it in
  // the selection for the scaling that follows.
  ASSERT_EQ(f.db.Store.Count, arc + 1);
  const ElementRecord& chord = f.db.Store[arc + 1];
  EXPECT_NEAR(chord.D[1], 0.05, 1e-12);
  EXPECT_NEAR(chord.D[2], 0, 1e-12);
  EXPECT_NEAR(chord.D[4], 0, 1e-12);
  EXPECT_NEAR(chord.D[5], 0.05, 1e-12);
  EXPECT_EQ(chord.Group, -2);
}

// A small hole (radius below the chordal deviation) in a group scaled along one axis must not
// vanish: one chord from a whole circle's start to its end would have no length.
TEST(TransformTest, SmallArcsPastAHalfTurnKeepAChordPerThirdOfATurn) {
  // Up to half a turn one chord is enough; beyond that it is one for each started 120 degrees. A
  // sweep of 200 therefore gives 2 and a full turn 3, wherever it starts.
  const struct {
    double start, end;
    std::size_t chords;
  } cases[] = {{0, 360, 3}, {90, 450, 3}, {0, 200, 2}, {30, 210, 1}};
  for (const auto& c : cases) {
    TransformFixture f;
    const auto arc = f.Grouped(f.Arc(5, 5, 0.05, c.start, c.end), -2);
    f.transform.Params.RangeLast = f.db.Store.Count;
    EXPECT_EQ(ArcToLines(f.transform, arc), 0);
    const auto chords = f.Live(ElementType::kLine);
    ASSERT_EQ(chords.size(), c.chords) << c.start << ".." << c.end;
    // Follows the chain of chords: each must start where the one before it ended and end on the
    // circle. The last end is then compared with the end of the arc.
    double x = 5 + 0.05 * std::cos(c.start * M_PI / 180),
           y = 5 + 0.05 * std::sin(c.start * M_PI / 180);
    for (auto i : chords) {
      const auto& d = f.db.Store[i].D;
      EXPECT_NEAR(d[1], x, 1e-12);
      EXPECT_NEAR(d[2], y, 1e-12);
      EXPECT_NEAR(std::hypot(d[4] - 5, d[5] - 5), 0.05, 1e-12);
      x = d[4];
      y = d[5];
    }
    EXPECT_NEAR(x, 5 + 0.05 * std::cos(c.end * M_PI / 180), 1e-12);
    EXPECT_NEAR(y, 5 + 0.05 * std::sin(c.end * M_PI / 180), 1e-12);
  }
}

TEST(TransformTest, ChordsStayWithinTheChordalDeviation) {
  TransformFixture f;
  const auto arc = f.Grouped(f.Arc(0, 0, 10, 0, 180), -2);
  f.transform.ChordalDeviation = 0.1;
  EXPECT_GT(ArcToLines(f.transform, arc), 0);
  const auto chords = f.Live(ElementType::kLine);
  ASSERT_GT(chords.size(), 5u);
  for (auto i : chords) {
    const auto& d = f.db.Store[i].D;
    // The middle of a chord is where it lies furthest from the arc. With radius 10 and a deviation
    // of 0.1 a chord may span about 16.2 degrees, so half a circle needs at least 12.
    const double mid = std::hypot((d[1] + d[4]) / 2, (d[2] + d[5]) / 2);
    EXPECT_LE(10 - mid, 0.1 + 1e-9);
  }
  // Conversion also has to keep the element counters in step: the arc is taken off and each chord
  // is added.
  EXPECT_EQ(f.db.Counters.Circles, 0);
  EXPECT_EQ(f.db.Counters.Lines, static_cast<int>(chords.size()));
}

TEST(TransformTest, ARotatedRadiusDimensionGetsItsLeaderDirectionAgain) {
  TransformFixture f;
  f.db.Current = CurrentElement{};
  f.db.Current.Type = ElementType::kDimension;
  // D[5] and D[6] hold a point, here (10, 0), and D[3] the direction of the leader in radians. A
  // turn by 90 degrees moves the point to (0, 10) and the direction to half of pi, while D[4] is
  // left alone.
  f.db.Current.D = {0, 0, 0, 0, 5, 10, 0, 0, 0};
  f.db.Current.Colour = 1003;
  f.db.Current.Group = -1;
  // The new index must be reserved first: this raises the count, and the save then writes Current
  // into that slot.
  ASSERT_TRUE(f.db.NextElementIndex());
  ASSERT_TRUE(f.db.SaveElem(f.db.Store.Count));
  const auto dimension = f.db.Store.Count;
  f.command_state.CopyMode = false;
  f.transform.Params.RotationAngle = 90;
  TransformElements(f.transform, 0);
  const auto& d = f.db.Store[dimension].D;
  EXPECT_NEAR(d[5], 0, 1e-9);
  EXPECT_NEAR(d[6], 10, 1e-9);
  EXPECT_NEAR(d[3], 3.14159265358979 / 2, 1e-9);
  EXPECT_EQ(d[4], 5);
}

TEST(TransformTest, AnAngleDimensionTurnedByAHugeAngleKeepsItsAnglesWithinATurn) {
  // The angle comes from the user's entry: stepping 360 at a time from 1e20 never ends. 1e20
  // degrees are 280 past whole turns.
  const struct {
    double angle;
    double start;  // the first angle afterwards, in 0..360
  } cases[] = {{1e20, 290}, {-1e20, 90}, {7200 + 30, 40}};
  for (const auto& c : cases) {
    TransformFixture f;
    f.db.Current = CurrentElement{};
    f.db.Current.Type = ElementType::kDimension;
    // D[3] and D[4] are the two angles in degrees, 10 and 80. Past whole turns 1e20 adds 280,
    // giving 290; -1e20 gives 10 - 280 = -270, which is 90; 7230 leaves 30, giving 40.
    f.db.Current.D = {0, 0, 0, 10, 80, 5, kAngularDimensionMark, 0, 0};
    f.db.Current.Group = -1;
    ASSERT_TRUE(f.db.NextElementIndex());
    ASSERT_TRUE(f.db.SaveElem(f.db.Store.Count));
    const auto dimension = f.db.Store.Count;
    f.command_state.CopyMode = false;
    f.transform.Params.RotationAngle = c.angle;
    TransformElements(f.transform, 0);
    const auto& d = f.db.Store[dimension].D;
    EXPECT_NEAR(d[3], c.start, 1e-6) << c.angle;
    // Both angles have to shift by the same whole turns. Reducing each by itself could break the
    // span of 70 degrees.
    EXPECT_NEAR(d[4] - d[3], 70, 1e-6) << c.angle;
  }
}

TEST(TransformTest, ACopyIntoAFullStoreLeavesTheOriginalWhereItWas) {
  TransformFixture f;
  const auto line = f.Grouped(f.Line(1, 0, 2, 0), -4);
  // The rest of the store holds points.
  while (f.db.Store.Count < ElementStore::kMaximumIndex) f.Point(5, 5);
  f.command_state.CopyMode = true;
  f.transform.Params.OffsetX = 10;
  TransformElements(f.transform, 0);
  // There is no free slot for the copy, so the line must not have been moved by then, and the user
  // is told in a message box.
  EXPECT_EQ(f.db.Store.Count, ElementStore::kMaximumIndex);
  EXPECT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(f.db.Store[line].D[1], 1);
  EXPECT_EQ(f.db.Store[line].D[4], 2);
  EXPECT_FALSE(f.shell_messages.Boxes.empty());
}

TEST(TransformTest, AFirstFormDimensionThatCannotBeLaidOutMovesToLayer9) {
  TransformFixture f;
  // The layer colour must differ from the dimension's own colour 2, or the check at the end could
  // not tell whether it was taken over.
  f.db.Layers.SetLayerColour(9, 4);
  f.db.Current = CurrentElement{};
  f.db.Current.Type = ElementType::kDimension;
  f.db.Current.D = {0, 0, 0, 10, 0, 5, 5, 0, 0};
  f.db.Current.Colour = 2;
  f.db.Current.Group = -1;
  ASSERT_TRUE(f.db.NextElementIndex());
  ASSERT_TRUE(f.db.SaveElem(f.db.Store.Count));
  const auto dimension = f.db.Store.Count;
  // With the hook refusing the layout, the dimension is not turned: its fields stay as they were,
  // it leaves the group, and it goes to layer 9 with the colour of that layer.
  f.transform.Hooks.CanLayOutDimension = [](const CurrentElement&) { return false; };
  f.command_state.CopyMode = false;
  f.transform.Params.RotationAngle = 30;
  TransformElements(f.transform, 0);
  const ElementRecord& r = f.db.Store[dimension];
  EXPECT_EQ(r.D[3], 10);
  EXPECT_EQ(r.Group, 0);
  EXPECT_EQ(f.db.Store.LayerAt(dimension), 9);
  EXPECT_EQ(r.Colour, 4);
}

TEST(MirrorTest, AnArcMirroredInBothAxesTurnsHalfWayRound) {
  TransformFixture f;
  f.db.RotationCentre = {1, 1};
  const auto arc = f.Grouped(f.Arc(3, 2, 5, 0, 90), 1);
  f.command_state.CopyMode = false;
  // Two mirrorings together are half a turn about (1, 1): the centre (3, 2) goes to (2 - 3, 2 - 2)
  // = (-1, 0) and both angles grow by 180. The start stays the start, as the sense does not
  // change.
  MirrorElements(f.transform, true, true);
  const auto& d = f.db.Store[arc].D;
  EXPECT_EQ(d[1], -1);
  EXPECT_EQ(d[2], 0);
  EXPECT_EQ(d[5], 180);
  EXPECT_EQ(d[6], 270);
  EXPECT_EQ(f.db.Store[arc].Group, -1);
}

TEST(MirrorTest, CopyModeLeavesTheOriginalUngroupedAndAppendsTheMirror) {
  TransformFixture f;
  f.db.RotationCentre = {0, 0};
  const auto line = f.Grouped(f.Line(1, 2, 3, 4), -2);
  f.command_state.CopyMode = true;
  MirrorElements(f.transform, true, false);
  // Mirroring passes the group on to the new element and clears it on the original. This is the
  // opposite of a scaled copy, where the element at the old position stays grouped.
  EXPECT_EQ(f.db.Store[line].Group, 0);
  EXPECT_EQ(f.db.Store[line].D[1], 1);
  ASSERT_EQ(f.db.Store.Count, line + 1);
  const auto& d = f.db.Store[line + 1].D;
  EXPECT_EQ(d[1], -1);
  EXPECT_EQ(d[4], -3);
  EXPECT_EQ(d[2], 2);
  EXPECT_EQ(f.db.Store[line + 1].Group, -2);
}

TEST(RotateZTest, TurnsGroupedLinesAboutTheXAxis) {
  TransformFixture f;
  const auto line = f.Grouped(f.Line(2, 3, 4, 5, 0, 0), 1);
  const auto free_line = f.Line(2, 3, 4, 5);
  // The turn mixes X and Z and leaves Y as it is: at -90 the start (2, 3, 0) goes to (0, 3, -2)
  // and the end (4, 5, 0) to (0, 5, -4). The ungrouped line must not move.
  RotateZ(f.transform, -90, 0);
  const auto& d = f.db.Store[line].D;
  EXPECT_NEAR(d[1], 0, 1e-9);
  EXPECT_NEAR(d[3], -2, 1e-9);
  EXPECT_NEAR(d[4], 0, 1e-9);
  EXPECT_NEAR(d[6], -4, 1e-9);
  EXPECT_EQ(d[2], 3);
  EXPECT_EQ(f.db.Store[line].Group, -1);
  EXPECT_EQ(f.db.Store[free_line].D[1], 2);
}

}  // namespace
}  // namespace marvane::tessmark
