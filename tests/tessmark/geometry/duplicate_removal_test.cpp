/*
 * Runs two scans for duplicate elements, a hashed and a pairwise one, through the same tests and
 * then against each other. Each test builds a small drawing, whose first element has index 11,
 * runs a scan with the exact or the smart method, and checks the deleted indices, the stored
 * elements and what the scan told its host. The parameterised tests pin the rules on hand-made
 * cases. The last test builds pairs of equal random drawings and requires both scans to leave the
 * same result, so a change to one scan has to be matched in the other.
 */
#include "tessmark/geometry/duplicate_removal.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::RecordingShellMessages;
using Method = DuplicateMethod;
using Scanner =
    std::function<DuplicateRemovalResult(DrawingDatabase&, Method, DuplicateScanHost*)>;

// Stands in for the scan's window and keeps what the scan sends it. It owns the stack of deleted
// elements, so it has to outlive the scan that pushes to it.
class RecordingScanWindow : public DuplicateScanHost {
 public:
  void ShowPrompt(const std::string& text) override { Prompts.push_back(text); }
  DeletedStack* DeletedElements() override { return &Deleted; }
  void HighlightElement(const CurrentElement&) override { ++Highlighted; }
  // Counts the calls and cancels on the one after cancel_after: with 6, six calls return false and
  // the seventh returns true.
  bool CancelRequested() override { return ++checks > cancel_after; }

  std::vector<std::string> Prompts;
  DeletedStack Deleted;
  // The stack's entries from the bottom.
  std::vector<std::int32_t> Pushed() const {
    std::vector<std::int32_t> entries;
    // Entries are numbered from 1 up to and including Top(), so a Top() of 0 gives an empty list.
    for (std::int32_t i = 1; i <= Deleted.Top(); ++i) entries.push_back(Deleted.At(i));
    return entries;
  }
  int Highlighted = 0;
  // Large enough that a scan runs to its end unless a test lowers it.
  int cancel_after = 1 << 30;

 private:
  int checks = 0;
};

struct Drawing {
  Drawing() {
    db.InitialiseStore();
    // The hook keeps a pointer to this object, so a Drawing must not be copied or moved: the
    // copy's hook would go on counting in the original.
    db.Hooks.UpdateMenusByCounts = [this] { ++menu_updates; };
  }
  // The Z values come last so that flat lines can leave them out; AddLine takes them after each X
  // and Y. The result is the index of the new element, which is the last in the store.
  std::int32_t Line(double x1, double y1, double x2, double y2, double z1 = 0, double z2 = 0) {
    db.AddLine(x1, y1, z1, x2, y2, z2);
    return db.Store.Count;
  }
  std::int32_t Arc(double cx, double cy, double r, double start, double end) {
    db.AddArc(cx, cy, 0, r, start, end);
    return db.Store.Count;
  }
  std::int32_t Point(double x, double y, double z = 0) {
    db.AddPoint(x, y, z);
    return db.Store.Count;
  }
  DrawingDatabase db;
  int menu_updates = 0;
};

struct NamedScanner {
  const char* name;
  Scanner scan;
};

// GoogleTest finds this by its name and prints a failing parameter with it, instead of the bytes
// of the struct.
void PrintTo(const NamedScanner& scanner, std::ostream* out) {
  *out << scanner.name;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ for each scanner.
std::string ScannerName(const ::testing::TestParamInfo<NamedScanner>& param) {
  return param.param.name;
}

// GoogleTest builds a new fixture for each test, so the drawing, the prompts and the deleted stack
// start out fresh.
class DuplicateRemovalTest : public ::testing::TestWithParam<NamedScanner> {
 protected:
  DuplicateRemovalResult Run(Method method) { return GetParam().scan(d.db, method, &window); }
  Drawing d;
  RecordingScanWindow window;
};

struct PairCase {
  const char* name;
  std::function<void(Drawing&)> build;  // adds two elements: 11 and 12
  std::vector<std::int32_t> exact;      // deleted by the exact method
  std::vector<std::int32_t> smart;      // deleted by the smart method
};

const PairCase kPairCases[] = {
    {"identical lines", [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 10, 0); }, {12}, {11}},
    {"reversed line", [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(10, 0, 0, 0); }, {12}, {11}},
    {"overlapping from one start",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 5, 0); },
     {},
     {11}},
    {"overlapping to one end",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(5, 0, 10, 0); },
     {},
     {11}},
    {"overlapping, reversed",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(5, 0, 0, 0); },
     {},
     {11}},
    {"end agrees to 5 decimals",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 10, 0.000001); },
     {12},
     {11}},
    {"directions either side of the x axis",
     [](Drawing& d) { d.Line(0, 0, 10, 0.000001), d.Line(0, 0, 10, -0.000001); },
     {12},
     {11}},
    {"end differs at 5 decimals, direction agrees to 3",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 10, 0.00001); },
     {},
     {11}},
    {"direction differs at 3 decimals",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 10, 0.01); },
     {},
     {}},
    {"one shared end, other directions",
     [](Drawing& d) { d.Line(0, 0, 10, 0), d.Line(0, 0, 0, 10); },
     {},
     {}},
    {"different Z",
     [](Drawing& d) { d.Line(0, 0, 10, 0, 0, 0), d.Line(0, 0, 10, 0, 1, 1); },
     {},
     {}},
    {"arcs with one start angle",
     [](Drawing& d) { d.Arc(0, 0, 5, 0, 90), d.Arc(0, 0, 5, 0, 45); },
     {},
     {11}},
    {"arcs with one end angle past 360",
     [](Drawing& d) { d.Arc(0, 0, 5, 300, 370), d.Arc(0, 0, 5, 340, 10); },
     {},
     {11}},
    {"arcs overlapping without a shared end",
     [](Drawing& d) { d.Arc(0, 0, 5, 0, 90), d.Arc(0, 0, 5, 45, 135); },
     {},
     {}},
    {"identical arcs",
     [](Drawing& d) { d.Arc(1, 1, 5, 0, 90), d.Arc(1, 1, 5, 0, 90); },
     {12},
     {11}},
    {"arcs of other radius",
     [](Drawing& d) { d.Arc(0, 0, 5, 0, 90), d.Arc(0, 0, 6, 0, 90); },
     {},
     {}},
    {"points to 5 decimals",
     [](Drawing& d) { d.Point(1, 2, 3), d.Point(1.000001, 2, 3); },
     {12},
     {}},
    {"identical points", [](Drawing& d) { d.Point(1, 2, 3), d.Point(1, 2, 3); }, {12}, {11}},
    {"a point and a line", [](Drawing& d) { d.Point(0, 0), d.Line(0, 0, 0, 0.001); }, {}, {}},
};

TEST_P(DuplicateRemovalTest, PairTable) {
  for (const PairCase& c : kPairCases) {
    for (const Method method : {Method::kExact, Method::kSmart}) {
      // The scan changes the drawing, so each method gets a new one.
      Drawing drawing;
      c.build(drawing);
      // The expected indices in the table hold only if the case added exactly two elements.
      ASSERT_EQ(drawing.db.Store.Count, 12) << c.name;
      RecordingScanWindow w;
      const DuplicateRemovalResult result = GetParam().scan(drawing.db, method, &w);
      const auto& expected = method == Method::kExact ? c.exact : c.smart;
      EXPECT_EQ(result.Deleted, expected)
          << c.name << (method == Method::kExact ? " (exact)" : " (smart)");
      // A deleted element keeps its place in the store and its index; only its type turns
      // negative.
      for (const std::int32_t index : expected) {
        EXPECT_LT(drawing.db.Store.TypeAt(index), -9) << c.name;
      }
      // Only the smart method's deletions can be undeleted.
      EXPECT_EQ(w.Pushed(), method == Method::kSmart ? expected : std::vector<std::int32_t>{})
          << c.name;
    }
  }
}

// A chain member is never deleted: of a pair with one chain member the other element goes
// (whichever the method would have taken), and a pair of chain members both stay, with the
// refusal shown once at the end.
TEST_P(DuplicateRemovalTest, ChainMembersStayAndTheirUnchainedCopiesGo) {
  const struct {
    // A positive group is a chain, 0 is none, and a negative one is a group that does not protect
    // its members.
    std::int16_t first_group, second_group;
    std::vector<std::int32_t> exact, smart;
  } cases[] = {
      {0, 0, {12}, {11}},   // neither chained: the methods' own choice
      {3, 0, {12}, {12}},   // the first chained: the second goes in both methods
      {0, 3, {11}, {11}},   // the second chained: the first goes in both methods
      {3, 4, {}, {}},       // both chained: both stay
      {-2, 0, {12}, {11}},  // a group member is no chain member
  };
  for (const auto& c : cases) {
    for (const Method method : {Method::kExact, Method::kSmart}) {
      Drawing drawing;
      RecordingShellMessages messages;
      // A new recorder for each round, so that the check below sees the boxes of this scan alone.
      drawing.db.Messages = &messages;
      for (const std::int16_t group : {c.first_group, c.second_group}) {
        const std::int32_t index = drawing.Line(0, 0, 10, 0);
        // Elements are edited through Current: load one, change it, save it back. Without the save
        // the store would keep group 0.
        drawing.db.LoadElem(index);
        drawing.db.Current.Group = group;
        drawing.db.SaveElem(index);
      }
      RecordingScanWindow w;
      const DuplicateRemovalResult result = GetParam().scan(drawing.db, method, &w);
      const std::string what = std::to_string(c.first_group) + "/" +
                               std::to_string(c.second_group) +
                               (method == Method::kExact ? " exact" : " smart");
      const auto& expected = method == Method::kExact ? c.exact : c.smart;
      EXPECT_EQ(result.Deleted, expected) << what;
      EXPECT_EQ(w.Pushed(), method == Method::kSmart ? expected : std::vector<std::int32_t>{})
          << what;
      const bool both = c.first_group > 0 && c.second_group > 0;
      EXPECT_EQ(result.KeptInChain, both ? 1 : 0) << what;
      EXPECT_EQ(messages.Boxes, both ? std::vector<std::string>{"Can't Delete Element while in "
                                                                "Chain | Chain Error"}
                                     : std::vector<std::string>{})
          << what;
      // Every chain member is still there with its chain.
      for (const std::int32_t index : {11, 12}) {
        const std::int16_t group = index == 11 ? c.first_group : c.second_group;
        if (group <= 0) continue;
        // The checks below read Current, which holds this element only if the load succeeded.
        ASSERT_TRUE(drawing.db.LoadElem(index)) << what;
        EXPECT_EQ(drawing.db.Current.Type, ElementType::kLine) << what;
        EXPECT_EQ(drawing.db.Current.Group, group) << what;
      }
    }
  }
}

// A chained line with two unchained copies, before and after it: both copies go in both
// methods, and the chained line stays.
TEST_P(DuplicateRemovalTest, EveryUnchainedCopyOfAChainMemberGoes) {
  for (const Method method : {Method::kExact, Method::kSmart}) {
    Drawing drawing;
    drawing.Line(0, 0, 10, 0);
    // The chained line is drawn the other way round, so its copies have to be matched by swapped
    // ends as well.
    const std::int32_t chained = drawing.Line(10, 0, 0, 0);
    drawing.Line(0, 0, 10, 0);
    drawing.db.LoadElem(chained);
    drawing.db.Current.Group = 1;
    drawing.db.SaveElem(chained);
    // A null host is allowed: the scan then runs with no prompts, no stack and no way to cancel.
    const DuplicateRemovalResult result = GetParam().scan(drawing.db, method, nullptr);
    EXPECT_EQ(result.Removed, 2) << (method == Method::kExact ? "exact" : "smart");
    EXPECT_EQ(drawing.db.Store.TypeAt(chained), ElementType::kLine);
    EXPECT_LT(drawing.db.Store.TypeAt(11), 0);
    EXPECT_LT(drawing.db.Store.TypeAt(13), 0);
  }
}

// An unchained line with two chained copies after it: the unchained one goes, the two chain
// members stay, and their pair is counted once as kept.
TEST_P(DuplicateRemovalTest, TwoChainedCopiesOfALineAreOnePairKept) {
  for (const Method method : {Method::kExact, Method::kSmart}) {
    Drawing drawing;
    drawing.Line(0, 0, 10, 0);
    for (const std::int16_t group : {1, 2}) {
      const std::int32_t index = drawing.Line(0, 0, 10, 0);
      drawing.db.LoadElem(index);
      drawing.db.Current.Group = group;
      drawing.db.SaveElem(index);
    }
    const DuplicateRemovalResult result = GetParam().scan(drawing.db, method, nullptr);
    const char* what = method == Method::kExact ? "exact" : "smart";
    EXPECT_EQ(result.Deleted, std::vector<std::int32_t>{11}) << what;
    // Of the three possible pairs only 12 and 13 counts as kept. The pairs with 11 are settled by
    // deleting 11.
    EXPECT_EQ(result.KeptInChain, 1) << what;
    EXPECT_EQ(drawing.db.Store.TypeAt(12), ElementType::kLine) << what;
    EXPECT_EQ(drawing.db.Store.TypeAt(13), ElementType::kLine) << what;
  }
}

TEST_P(DuplicateRemovalTest, ThreeCopiesExactDeletesTwoAndReportsIt) {
  d.Line(0, 0, 10, 0);
  d.Line(0, 0, 10, 0);
  d.Line(10, 0, 0, 0);
  const DuplicateRemovalResult result = Run(Method::kExact);
  EXPECT_EQ(result.Removed, 2);
  EXPECT_EQ(result.Deleted, (std::vector<std::int32_t>{12, 13}));
  // Must hold before the prompts are indexed; an assertion ends the test here instead of reading
  // past the end.
  ASSERT_GE(window.Prompts.size(), 3u);
  EXPECT_EQ(window.Prompts[0], "Checking Elements");
  // The range is a fixed step of five, even though the drawing holds just three elements.
  EXPECT_EQ(window.Prompts[1], "Checking Elements 1 - 5");
  EXPECT_EQ(window.Prompts.back(), "Deleted 2 Duplicate(s)");
  // Deleted by the exact method, the group word is lowered by 2000.
  d.db.Flags.IncludeDeleted = true;
  d.db.LoadElem(12);
  // The line had group 0, so it now reads 0 - 2000.
  EXPECT_EQ(d.db.Current.Group, -2000);
}

TEST_P(DuplicateRemovalTest, ThreeCopiesSmartDeletesTheFirstTwo) {
  d.Line(0, 0, 10, 0);
  d.Line(0, 0, 10, 0);
  d.Line(0, 0, 10, 0);
  const DuplicateRemovalResult result = Run(Method::kSmart);
  // Each line goes because a later copy exists: 11 for 12, then 12 for 13. The last copy has none
  // after it and stays, where the exact method would keep the first.
  EXPECT_EQ(result.Deleted, (std::vector<std::int32_t>{11, 12}));
  EXPECT_EQ(d.db.Store.TypeAt(13), ElementType::kLine);
}

TEST_P(DuplicateRemovalTest, DuplicatesOnHiddenLayersAreNotFound) {
  d.Line(0, 0, 10, 0);
  d.db.Layers.CurrentLayer = 4;
  d.Line(0, 0, 10, 0);
  d.db.Layers.SetVisible(4, false);
  // Both methods can run on the same drawing because neither may delete anything.
  EXPECT_EQ(Run(Method::kExact).Removed, 0);
  EXPECT_EQ(Run(Method::kSmart).Removed, 0);
}

TEST_P(DuplicateRemovalTest, DeletedElementsAreNotDuplicates) {
  const std::int32_t first = d.Line(0, 0, 10, 0);
  d.Line(0, 0, 10, 0);
  // The first line is marked as deleted by changing its type directly, so the scan meets it as an
  // element deleted earlier.
  d.db.LoadElem(first);
  d.db.Current.Type = ElementType::kDeletedLine;
  d.db.SaveElem(first);
  EXPECT_EQ(Run(Method::kExact).Removed, 0);
}

TEST_P(DuplicateRemovalTest, CountersFollowTheDrawing) {
  d.Line(0, 0, 10, 0);
  d.Line(0, 0, 10, 0);
  d.Arc(0, 0, 5, 0, 90);
  d.Arc(0, 0, 5, 0, 90);
  d.Point(1, 1);
  d.Point(1, 1);
  // Copied after the last element is added and before the scan, so the differences below are the
  // scan's alone.
  ElementCounters expected = d.db.Counters;
  expected.Lines -= 1;
  expected.Circles -= 1;
  expected.Points -= 1;
  // The deleted line and arc take two end points each and the point takes one: 2 + 2 + 1 = 5.
  expected.EndPoints -= 5;
  Run(Method::kExact);
  EXPECT_EQ(d.db.Counters, expected);
  EXPECT_EQ(d.menu_updates > 0, true);
}

TEST_P(DuplicateRemovalTest, EscapeStopsTheScanKeepingWhatWasDeleted) {
  // Each round adds a line and its copy at its own height, so the pairs are 11 and 12, 13 and 14,
  // and so on up to 30.
  for (int n = 0; n < 10; ++n) d.Line(0, n, 10, n), d.Line(0, n, 10, n);
  window.cancel_after = 6;  // stops when element 17 is reached
  const DuplicateRemovalResult result = Run(Method::kExact);
  EXPECT_TRUE(result.Cancelled);
  // Elements 11 to 16 use up the six calls that do not cancel, which covers three pairs. The call
  // for 17 cancels before its copy, 18, is deleted.
  EXPECT_EQ(result.Deleted, (std::vector<std::int32_t>{12, 14, 16}));
  // rfind with position 0 matches only at the start of the text, so this says the last prompt does
  // not begin with "Deleted".
  EXPECT_NE(window.Prompts.back().rfind("Deleted", 0), 0u);  // no closing message
}

// Each TEST_P above runs once for each of these scanners.
INSTANTIATE_TEST_SUITE_P(BothScans, DuplicateRemovalTest,
                         ::testing::Values(NamedScanner{"Hashed", DeleteDuplicates},
                                           NamedScanner{"Pairwise", DeleteDuplicatesPairwise}),
                         ScannerName);

// ---------------------------------------------------------------------------------------------
// The hashed scan deletes exactly what the pairwise one deletes, in the same order.

void BuildRandomDrawing(Drawing& d, unsigned seed) {
  // Everything random comes from this generator, so the same seed gives the same drawing each
  // time. The comparison of the two scans depends on that.
  std::mt19937 random(seed);
  // Few distinct values, so that elements share ends, centres and whole coordinates often.
  std::uniform_int_distribution<int> grid(0, 6);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> layer(0, 3);
  // Both tables indexed by grid(random), this one and kAngles, need seven entries for the values 0
  // to 6. A nudge of 0.000004 disappears at 5 decimals and 0.00002 does not, so near copies fall
  // on both sides of the limit. Just below 0, the negative nudge rounds to zero from the negative
  // side.
  const auto coordinate = [&] {
    static const double kNudges[] = {0, 0, 0, 0.000004, -0.000004, 0.00002, -0.0};
    return grid(random) * 2.5 + kNudges[grid(random)];
  };
  const int count = 600;
  std::vector<std::int32_t> added;
  for (int n = 0; n < count; ++n) {
    d.db.Layers.CurrentLayer = static_cast<std::int16_t>(layer(random));
    const int k = kind(random);
    // Kinds 0 to 4 are lines, 5 to 7 arcs and 8 and 9 points, so about half of the elements are
    // lines.
    if (k <= 4) {
      double x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
      // Moves one end when both fall on the same spot, so that no line has zero length.
      if (x1 == x2 && y1 == y2) x2 += 1;
      // One kind of line lies at Z 1, so lines that agree in X and Y can still differ in height.
      const double z = k == 4 ? 1 : 0;
      if (k == 3) std::swap(x1, x2), std::swap(y1, y2);
      d.db.AddLine(x1, y1, z, x2, y2, z);
    } else if (k <= 7) {
      static const double kAngles[] = {0, 45, 90, 180, 270, 350, 370};
      const double start = kAngles[grid(random)];
      // The radius is 1, 2 or 3 and the sweep 10, 90 or 170 degrees. Ends therefore often pass
      // 360: 350 + 90 is stored as 440.
      d.db.AddArc(coordinate(), coordinate(), 0, 1 + grid(random) % 3, start,
                  start + 10 + 80 * (grid(random) % 3));
    } else {
      d.db.AddPoint(coordinate(), coordinate(), k == 9 ? 0.5 : 0);
    }
    added.push_back(d.db.Store.Count);
  }
  // Some elements deleted beforehand, and one layer hidden.
  for (int n = 0; n < 30; ++n) {
    const std::int32_t index = added[static_cast<std::size_t>(random() % added.size())];
    // The same index can be drawn twice. An element that is already deleted is skipped, so its
    // type is not converted a second time.
    if (!d.db.LoadElem(index) || d.db.Current.Type < 0) continue;
    d.db.Current.Type = DeletedTypeOf(d.db.Current.Type);
    d.db.SaveElem(index);
  }
  d.db.Layers.SetVisible(3, false);
}

TEST(DuplicateRemovalOracleTest, HashedScanMatchesPairwiseScan) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    for (const Method method : {Method::kExact, Method::kSmart}) {
      // Each scan needs its own copy, since it deletes from the drawing it is given.
      Drawing hashed;
      Drawing pairwise;
      BuildRandomDrawing(hashed, seed);
      BuildRandomDrawing(pairwise, seed);
      RecordingScanWindow hashed_window;
      RecordingScanWindow pairwise_window;
      const DuplicateRemovalResult a = DeleteDuplicates(hashed.db, method, &hashed_window);
      const DuplicateRemovalResult b =
          DeleteDuplicatesPairwise(pairwise.db, method, &pairwise_window);
      // Compares the order of the deletions as well as the indices.
      EXPECT_EQ(a.Deleted, b.Deleted) << "seed " << seed;
      // Without this, two scans that found nothing would agree and the test would pass.
      EXPECT_GT(b.Removed, 5) << "seed " << seed;  // the drawing holds duplicates to find
      EXPECT_EQ(hashed.db.Counters, pairwise.db.Counters) << "seed " << seed;
      EXPECT_EQ(hashed_window.Prompts, pairwise_window.Prompts) << "seed " << seed;
      EXPECT_EQ(hashed_window.Pushed(), pairwise_window.Pushed()) << "seed " << seed;
      for (std::int32_t i = 11; i <= hashed.db.Store.Count; ++i) {
        // Compares the stored words directly, which also covers deleted elements and the group
        // words that the exact method lowers.
        EXPECT_EQ(hashed.db.Store[i].TypeLayer, pairwise.db.Store[i].TypeLayer) << i;
        EXPECT_EQ(hashed.db.Store[i].Group, pairwise.db.Store[i].Group) << i;
      }
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
