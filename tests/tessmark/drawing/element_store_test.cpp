/*
 * Exercises the drawing database: how elements are checked, packed, stored, loaded, counted and
 * drawn, and how the store grows, fills up and refuses input. The add routines fill the shared
 * current element, take the next index and save it, after which counters, layers, the draw hook
 * and auto-fit follow if the element was accepted. LoadElem and SaveElem move data between that
 * current element and a numbered record, so what one call leaves in it can affect the next.
 * Indexes 1 to 10 are temporary slots and the drawing itself starts at 11. Recording classes stand
 * behind the hooks, so that tests can count messages, aborts, zooms and redraws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {
namespace {

struct ShownMessage {
  std::string text;
  std::string title;
  MessageIcon icon;
};

class RecordingMessages : public ShellMessages {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title,
                      MessageIcon icon) override {
    shown.push_back({text, title, icon});
  }
  void Beep(int type) override { beeps.push_back(type); }
  void ClearPrompt() override { ++prompt_clears; }

  std::vector<ShownMessage> shown;
  std::vector<int> beeps;
  int prompt_clears = 0;
};

struct WidenedPoint {
  double x, y, z;
};

// Widen keeps the raw coordinates and answers true for each point, as if every one had enlarged
// the extents. The rotated switch lets a test choose the turned-view branch without a real view.
class RecordingExtents : public DrawingExtentsHook {
 public:
  bool ViewRotated() const override { return rotated; }
  bool Widen(double x, double y, double z) override {
    points.push_back({x, y, z});
    return true;
  }
  void ZoomToExtents() override { ++zooms; }

  bool rotated = false;
  std::vector<WidenedPoint> points;
  int zooms = 0;
};

class RecordingSaver : public DrawingSaver {
 public:
  void SaveDrawing(const std::string& path) override { paths.push_back(path); }
  std::vector<std::string> paths;
};

class RecordingMachiningBar : public MachiningBarButtons {
 public:
  void EnableHandRoughButton() override { ++enabled; }
  int enabled = 0;
};

struct DrawnElement {
  std::int16_t type;
  std::int32_t index;
  std::int16_t colour;
};

class ElementStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Messages = &messages;
    // The recorded index is the store's count at the moment of the call, not something the hook is
    // told, so it names the drawn element only when that is the last one.
    db.Hooks.DrawElement = [this](CurrentElement& element, std::int16_t colour) {
      drawn.push_back({element.Type, db.Store.Count, colour});
    };
    db.Hooks.SetAbortFlag = [this] { ++aborts; };
    db.Hooks.RestoreDrawingCursor = [this] { ++cursor_restores; };
    db.Hooks.CommandCode = [this] { return command; };
    db.Hooks.AutoFitChecked = [this] { return autofit_checked; };
    db.Hooks.ZoomFit = [this] { ++zoom_fits; };
    db.Hooks.ReportConstructionError = [this](int code) { construction_errors.push_back(code); };
    db.Hooks.Extents = &extents;
    db.Hooks.Saver = &saver;
    db.Hooks.MachiningBar = &machining_bar;
    // The hooks are in place before the store is initialised, since initialising may already use
    // them. Whatever it reported is then wiped, so a test counts only its own effects.
    db.InitialiseStore();
    messages.shown.clear();
    machining_bar.enabled = 0;
  }

  // Fills the store with lines up to index last, as a drawing of that many elements.
  void AddLinesUpTo(int last) {
    // The line added at count i is stored at index i + 1 and stands at x = i, so element 12 has x
    // = 11, a value later tests rely on. If the store already holds that many elements, nothing is
    // added.
    for (int i = db.Store.Count; i < last; ++i) db.AddLine(i, 0, 0, i, 1, 0);
  }

  void GrowToFullSize() {
    // Grow adds one step per call and returns false once the largest size is reached, which ends
    // the loop.
    while (db.Store.Grow()) {
    }
  }

  DrawingDatabase db;
  RecordingMessages messages;
  RecordingExtents extents;
  RecordingSaver saver;
  RecordingMachiningBar machining_bar;
  std::vector<DrawnElement> drawn;
  std::vector<int> construction_errors;
  int aborts = 0;
  int cursor_restores = 0;
  int zoom_fits = 0;
  int command = 0;
  bool autofit_checked = false;
};

TEST(TypeLayerTest, PacksAndUnpacksTypeAndLayer) {
  struct Case {
    std::int16_t type, layer, packed;
  };
  // The packed value is type * 512 plus the layer, and for a negative type the layer is subtracted
  // instead: type -11 on layer 3 gives -5632 - 3 = -5635. Because both parts share a sign,
  // division that cuts towards zero gives back -11 and the remainder's size gives back 3.
  const Case cases[] = {
      {ElementType::kDeletedLine, 3, -5635}, {ElementType::kPoint, 3, 3},
      {ElementType::kFreeSlot, 0, -512},     {ElementType::kPoint, 0, 0},
      {ElementType::kSplinePoint, 9, 5129},  {-20, 9, -10249},
      {ElementType::kPathLine, 10, 1546},    {ElementType::kDeletedPoint, 0, -5120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " on layer " + std::to_string(c.layer));
    EXPECT_EQ(PackTypeLayer(c.type, c.layer), c.packed);
    EXPECT_EQ(TypeOfTypeLayer(c.packed), c.type);
    EXPECT_EQ(LayerOfTypeLayer(c.packed), c.layer);
  }
  EXPECT_EQ(DeletedTypeOf(ElementType::kText), ElementType::kDeletedText);
}

TEST_F(ElementStoreTest, StartsWithTenFreeTemporarySlots) {
  // The count starts at 10 rather than 0 because the temporary slots are part of the numbering.
  // Each holds -512, which is type -1 on layer 0.
  EXPECT_EQ(db.Store.Allocated(), 8202);
  EXPECT_EQ(db.Store.Count, 10);
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(db.Store[slot].TypeLayer, -512) << slot;
  EXPECT_FALSE(db.Flags.DrawingChanged);
  EXPECT_TRUE(db.Flags.AutoFitActive);
  EXPECT_EQ(db.Flags.CurrentDrawingName, "New File.Geo");
  EXPECT_FALSE(db.Layers.IsUsed(0));
}

TEST_F(ElementStoreTest, ZeroLengthLinesAreRefusedInTheDrawingOnly) {
  struct Case {
    const char* name;
    int count_before;
    std::int16_t type;
    double d[7];
    bool stored;
  };
  // Lengths are judged on coordinates rounded to 4 places, so 1.00004 equals 1 but 1.0001 does
  // not. Plain lines compare x, y and z and are let through as candidates, that is, with a count
  // inside the temporary slots. Path lines compare x and y only, so the 3 and 7 in their third and
  // sixth places do not help, and they are refused as candidates too.
  const Case cases[] = {
      {"line within 4 places", 20, ElementType::kLine, {0, 1, 2, 3, 1.00004, 2, 3}, false},
      {"line within 4 places as candidate",
       5,
       ElementType::kLine,
       {0, 1, 2, 3, 1.00004, 2, 3},
       true},
      {"line one step apart", 20, ElementType::kLine, {0, 1, 2, 3, 1.0001, 2, 3}, true},
      {"line differing in z only", 20, ElementType::kLine, {0, 1, 2, 3, 1, 2, 3.5}, true},
      {"path line equal in x and y",
       20,
       ElementType::kPathLine,
       {0, 1, 2, 3, 1, 2.00003, 7},
       false},
      {"path line as candidate", 5, ElementType::kPathLine, {0, 1, 2, 3, 1, 2.00003, 7}, false},
      {"path line apart", 20, ElementType::kPathLine, {0, 1, 2, 3, 1.001, 2, 7}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.Store.Count = c.count_before;
    // Taking the index raises the count before the save, from 20 to 21. A refused save must give
    // it back, which is why the count is expected to be 20 again.
    ASSERT_TRUE(db.NextElementIndex());  // the element about to be added is the last
    db.Current.Type = c.type;
    for (int i = 1; i <= 6; ++i) db.Current.D[static_cast<std::size_t>(i)] = c.d[i];
    messages.shown.clear();
    EXPECT_EQ(db.SaveElem(db.Store.Count), c.stored);
    EXPECT_EQ(db.Store.Count, c.stored ? c.count_before + 1 : c.count_before);
    if (!c.stored) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, "Zero Length not allowed");
      EXPECT_EQ(messages.shown[0].title, "Geometry Error");
    }
  }
}

TEST_F(ElementStoreTest, SilentZeroLengthLinesAreCountedNotReported) {
  // With the silent flag set, a refused line adds to ZeroLengthCount instead of showing a box, and
  // the count of elements stays at 15 either way.
  db.Flags.ZeroLengthSilent = 3;
  AddLinesUpTo(15);
  db.AddLine(1, 2, 3, 1.00004, 2, 3);
  db.AddLine(5, 5, 0, 5, 5, 0);
  EXPECT_EQ(db.Flags.ZeroLengthCount, 2);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(db.Store.Count, 15);
  // A zero-length tool-path line is reported whatever the silent flag says.
  db.AddPathLine(1, 1, 0, 1, 1, 2);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(db.Flags.ZeroLengthCount, 2);
}

TEST_F(ElementStoreTest, ZeroLengthWarningIsQuietDuringPreviewHatchAndImport) {
  AddLinesUpTo(12);
  db.WarnZeroLength();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.beeps, std::vector<int>{2});
  EXPECT_EQ(messages.prompt_clears, 1);

  messages.shown.clear();
  // Each of the three states must silence the warning by itself, so each is reset before the next
  // one is set. The box, the beep and the cleared prompt above show what the warning does
  // otherwise.
  db.Store.PreviewBase = 1;
  db.WarnZeroLength();
  db.Store.PreviewBase = 0;
  db.Flags.HatchInProgress = true;
  db.WarnZeroLength();
  db.Flags.HatchInProgress = false;
  db.Flags.ImportInProgress = true;
  db.WarnZeroLength();
  EXPECT_TRUE(messages.shown.empty());
}

// Editing an element in the middle of the drawing to zero length must not drop the drawing's
// last element, nor leave the edited element half written.
TEST_F(ElementStoreTest, RefusedEditKeepsCountAndTheOldElement) {
  AddLinesUpTo(20);
  ASSERT_EQ(db.Store.Count, 20);
  // A copy of the record, not a reference, so it still holds the old values after the refused
  // save.
  const ElementRecord before = db.Store[14];

  ASSERT_TRUE(db.LoadElem(14));
  db.Current.D[4] = db.Current.D[1];
  db.Current.D[5] = db.Current.D[2];
  db.Current.D[6] = db.Current.D[3];
  EXPECT_FALSE(db.SaveElem(14));
  EXPECT_EQ(db.Store.Count, 20);
  EXPECT_EQ(db.Store[14].D, before.D);

  // This path line becomes element 21. Setting its D[4] to 0 further down puts its end at the same
  // x and y as its start, which is zero length for a path line although the z values differ.
  db.AddPathLine(0, 0, 0, 10, 0, 1);
  const ElementRecord path_before = db.Store[21];
  ASSERT_TRUE(db.LoadElem(21));
  db.AddLine(30, 0, 0, 30, 5, 0);  // the path line is no longer the last element
  ASSERT_TRUE(db.LoadElem(21));
  db.Current.D[4] = 0;
  EXPECT_FALSE(db.SaveElem(21));
  EXPECT_EQ(db.Store.Count, 22);
  EXPECT_EQ(db.Store[21].D, path_before.D);

  // The drawing's last element edited to zero length stays in the drawing as it was.
  const ElementRecord last_before = db.Store[22];
  // Index 22 equals the count, exactly as for an element that is just being added, so comparing
  // the index with the count is not enough to decide whether a refusal may lower the count.
  ASSERT_TRUE(db.LoadElem(22));
  db.Current.D[5] = 0;
  EXPECT_FALSE(db.SaveElem(22));
  EXPECT_EQ(db.Store.Count, 22);
  EXPECT_EQ(db.Store[22].D, last_before.D);

  // Only an element refused as it is added gives its index back.
  db.AddLine(40, 0, 0, 40, 0, 0);
  EXPECT_EQ(db.Store.Count, 22);
  EXPECT_EQ(db.Store[22].D, last_before.D);
}

TEST_F(ElementStoreTest, AddRoutinesCountAndDrawOnlyWhatWasStored) {
  AddLinesUpTo(12);
  // All counters are compared at once. The point is the case to watch: a point is counted before
  // it is stored, so a refusal has to leave no trace of that count.
  const ElementCounters counters = db.Counters;
  const auto drawn_before = drawn.size();
  db.AddLine(1, 2, 3, 1.00004, 2, 3);
  db.AddPathLine(4, 4, 0, 4, 4, 1);
  db.AddPoint(1e9, 0, 0);
  db.AddArc(-1e9, 0, 0, 5, 0, 90);
  EXPECT_EQ(db.Counters, counters);
  EXPECT_EQ(drawn.size(), drawn_before);
  EXPECT_EQ(db.Store.Count, 12);
}

TEST_F(ElementStoreTest, CoordinatesBeyondNineHundredMillionAreNeverStored) {
  AddLinesUpTo(12);
  struct Case {
    const char* name;
    double value;
    bool stored;
  };
  // The limit of 9e8 is inclusive on both sides. A NaN compares false with everything, so a test
  // written as "greater than the limit" would let it through; it has to be refused like infinity.
  const Case cases[] = {{"1e9", 1e9, false},           {"-9e8 - 1", -9e8 - 1, false},
                        {"infinity", INFINITY, false}, {"not a number", NAN, false},
                        {"9e8 exactly", 9e8, true},    {"-9e8 exactly", -9e8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = db.Store.Count;
    // The value goes into the y of the second end, so the check has to cover both ends of a line
    // and not just the first.
    db.AddLine(0, 0, 0, 10, c.value, 0);
    EXPECT_EQ(db.Store.Count, c.stored ? count + 1 : count);
    if (c.stored) {
      EXPECT_EQ(db.Store.TypeAt(db.Store.Count), ElementType::kLine);
    }
  }
}

// A spline control point moved out of range must not turn into a deleted point that undelete
// would bring back with stale coordinates.
TEST_F(ElementStoreTest, SplinePointOutOfRangeStaysASplinePoint) {
  AddLinesUpTo(12);
  // This follows the path of an add routine by hand: take index 13, fill the current element, save
  // it. The lines added afterwards move the spline point away from the end, so the later save is
  // an edit.
  ASSERT_TRUE(db.NextElementIndex());
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kSplinePoint;
  db.Current.D = {0, 5, 6, 0, 4, 1, 20, 0, 0};
  db.Current.Text = "BSPLIN";
  ASSERT_TRUE(db.SaveElem(13));
  AddLinesUpTo(15);
  const ElementRecord before = db.Store[13];

  ASSERT_TRUE(db.LoadElem(13));
  db.Current.D[1] = 2e9;
  EXPECT_FALSE(db.SaveElem(13));
  EXPECT_EQ(db.Store[13].TypeLayer, before.TypeLayer);
  EXPECT_EQ(db.Store[13].D, before.D);
  EXPECT_EQ(db.Store.TypeAt(13), ElementType::kSplinePoint);
  EXPECT_EQ(db.Store.Count, 15);
  // The scan begins at 11 to pass over the temporary slots and looks at the entire drawing, in
  // case the refused point was marked as deleted anywhere.
  for (int i = 11; i <= db.Store.Count; ++i) {
    EXPECT_NE(db.Store.TypeAt(i), ElementType::kDeletedPoint) << i;
  }
}

TEST_F(ElementStoreTest, StoresCoordinatesRoundedToFourteenPlaces) {
  struct Case {
    double given, stored;
  };
  // Rounding is to the nearest 14th decimal place, not a cut: 6e-15 goes up to 1e-14 and 1e-15
  // goes down to 0.
  const Case cases[] = {
      {1.0 / 3.0, 0.33333333333333},
      {0.123456789012345678, 0.12345678901235},
      {-2.000000000000004, -2.0},
      {1e-15, 0.0},
      {6e-15, 1e-14},
      {123456.78901234567, 123456.78901234567},  // no digits left beyond 14 places
      {-8.99999999e8, -8.99999999e8},
  };
  AddLinesUpTo(12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    db.AddPoint(c.given, 0, 0);
    EXPECT_DOUBLE_EQ(db.Store[db.Store.Count].D[1], c.stored);
    EXPECT_EQ(db.Current.D[1], c.given);  // the work record keeps the value given
  }
}

// Storing snaps a coordinate to 14 places only where a double holds them: from about 45 up the
// value is kept to the bit, so an element saved again never drifts.
TEST_F(ElementStoreTest, StoredCoordinatesBeyondFourteenPlacesKeepEveryBit) {
  AddLinesUpTo(12);
  // The limit near 45 follows from the double format: 45.04 * 1e14 is about 2 to the power 52, and
  // from there on doubles have no fraction left to round.
  for (const double given : {50.123456789012344, -63.99999999999999, 1234.5678901234567}) {
    SCOPED_TRACE(given);
    db.AddPoint(given, 0, 0);
    EXPECT_EQ(db.Store[db.Store.Count].D[1], given);
  }
  // In doubles 0.1 + 0.2 is 0.30000000000000004. Snapping must give the very double written as
  // 0.3, so this compares exactly.
  db.AddPoint(0.1 + 0.2, 0, 0);
  EXPECT_EQ(db.Store[db.Store.Count].D[1], 0.3);
}

TEST_F(ElementStoreTest, StoreGrowsByOneHundredRecords) {
  db.Current.Type = ElementType::kPoint;
  // The store begins with 8202 records, so index 8203 forces one step of 100. Index 8302 then fits
  // without growing again.
  EXPECT_TRUE(db.SaveElem(8203));
  EXPECT_EQ(db.Store.Allocated(), 8302);
  EXPECT_TRUE(db.SaveElem(8302));
  EXPECT_EQ(db.Store.Allocated(), 8302);
}

TEST_F(ElementStoreTest, IndexFarBeyondTheStoreGrowsOnceThenFails) {
  db.Current.Type = ElementType::kPoint;
  // One step reaches 8302, still short of 8500, and the save does not go on growing until the
  // index fits. The step already taken is kept, while the user gets a message, the abort flag and
  // the normal cursor back.
  EXPECT_FALSE(db.SaveElem(8500));
  EXPECT_EQ(db.Store.Allocated(), 8302);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "SaveElem Error");
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(cursor_restores, 1);
}

TEST_F(ElementStoreTest, IndexBeyondTheLargestStoreIsRefused) {
  GrowToFullSize();
  // The largest size is the first one plus 573 steps: 8202 + 573 * 100 = 65502. The index one past
  // it is refused under a different title from an index that is merely too far ahead.
  EXPECT_EQ(db.Store.Allocated(), 65502);
  db.Current.Type = ElementType::kPoint;
  EXPECT_FALSE(db.SaveElem(65503));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Maximum Geometry Items Exceeded");
  EXPECT_EQ(messages.shown[0].title, "Create Error");
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::kError);
  EXPECT_EQ(aborts, 1);
}

TEST_F(ElementStoreTest, FullStoreReportsAndKeepsItsLastElement) {
  GrowToFullSize();
  // Setting the count by hand leaves exactly one free record. The point takes it without any
  // message; the line after it finds none, and neither the last point nor the counters may change.
  db.Store.Count = 65501;
  db.AddPoint(1, 2, 0);
  EXPECT_EQ(db.Store.Count, 65502);
  EXPECT_EQ(db.Store[65502].D[1], 1);
  EXPECT_TRUE(messages.shown.empty());

  const ElementCounters counters = db.Counters;
  db.AddLine(5, 5, 0, 6, 6, 0);
  EXPECT_EQ(db.Store.Count, 65502);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Maximum Geometry Items Exceeded");
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(db.Store.TypeAt(65502), ElementType::kPoint);
  EXPECT_EQ(db.Store[65502].D[1], 1);
  EXPECT_EQ(db.Counters, counters);
}

TEST_F(ElementStoreTest, FullStoreInDevelopmentModeSpillsAndStartsAgainAtEleven) {
  GrowToFullSize();
  db.Options.DevelopmentMode = true;
  // In development mode a full store is saved to a file and used again instead of being refused.
  // The file name is the drawing name followed by the spill counter and an extension, and the
  // count falls back to the 10 temporary slots, so the new point lands at 11.
  db.Store.Count = 65502;
  db.AddPoint(7, 8, 0);
  ASSERT_EQ(saver.paths.size(), 1u);
  EXPECT_EQ(saver.paths[0], "New File.Geo1.geo");
  EXPECT_EQ(db.Flags.SpillCounter, 1);
  EXPECT_EQ(db.Store.Count, 11);
  EXPECT_EQ(db.Store[11].D[1], 7);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ElementStoreTest, NormaliseArcBringsAnglesIntoRange) {
  struct Case {
    double start, end, want_start, want_end;
  };
  // The start is brought into 0 to 360 and the end moves by whole turns to lie above it: -90 to 0
  // becomes 270 to 360, and 350 to 10 becomes 350 to 370. Angles equal to three places mean a full
  // circle, so 10 to 10.0004 gains a turn. For 1e12 the remainder is 280, giving 280 to 370, which
  // repeated subtraction of 360 would take far too long to reach.
  const Case cases[] = {
      {30, 30, 30, 390},
      {-90, 0, 270, 360},
      {370, 380, 10, 20},
      {350, 10, 350, 370},
      {0, 360, 0, 360},
      {-720, -360, 0, 360},
      {720, 1080.0004, 0, 360.0004},
      {10, 10.0004, 10, 370.0004},
      // Angles compare by the helper rounding of their exact values: 1.0005 is a shade below
      // 1.0005 and rounds to 1.000 (a full circle), 1.0015 a shade above and rounds to 1.002.
      {1, 1.0005, 1, 361.0005},
      {1, 1.0015, 1, 1.0015},
      {90, 450, 90, 450},
      {1e12, 1e12 + 90, std::fmod(1e12, 360.0), std::fmod(1e12, 360.0) + 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.end));
    db.Current.D[5] = c.start;
    db.Current.D[6] = c.end;
    db.NormaliseArc();
    EXPECT_NEAR(db.Current.D[5], c.want_start, 1e-9);
    EXPECT_NEAR(db.Current.D[6], c.want_end, 1e-9);
  }
  // Angles that are not finite are left alone rather than looped over forever.
  db.Current.D[5] = -INFINITY;
  db.Current.D[6] = 0;
  db.NormaliseArc();
  EXPECT_EQ(db.Current.D[5], -INFINITY);
}

TEST_F(ElementStoreTest, AddArcTakesThePositiveRadiusAndSkipsNothingArcs) {
  AddLinesUpTo(12);
  // The sign of the radius is dropped, so -5 is stored as 5, and outside an import the z of 7 is
  // stored as 0.
  db.AddArc(1, 2, 7, -5, 0, 90);
  EXPECT_EQ(db.Store.Count, 13);
  EXPECT_EQ(db.Store[13].D[4], 5);
  EXPECT_EQ(db.Store[13].D[3], 0);  // z only kept while importing or breaking
  EXPECT_EQ(db.Counters.Circles, 1);

  const auto drawn_before = drawn.size();
  // A zero radius is skipped without a word, whereas a radius of 100001 is reported as
  // construction error 11. Neither takes an index or draws anything.
  db.AddArc(1, 2, 0, 0, 0, 90);
  EXPECT_EQ(db.Store.Count, 13);
  EXPECT_TRUE(construction_errors.empty());

  db.AddArc(1, 2, 0, 100001, 0, 90);
  EXPECT_EQ(db.Store.Count, 13);
  EXPECT_EQ(construction_errors, std::vector<int>{11});
  EXPECT_EQ(drawn.size(), drawn_before);

  // During an import the caller's own z, colour and layer are kept instead of the current layer
  // settings.
  db.Flags.ImportInProgress = true;
  db.Current.Colour = 4;
  db.Current.Layer = 2;
  db.AddArc(0, 0, 7, 3, 0, 45);
  EXPECT_EQ(db.Store[14].D[3], 7);
  EXPECT_EQ(db.Store[14].Colour, 4);
  EXPECT_EQ(db.Store.LayerAt(14), 2);
}

// An arc whose radius the store keeps as 0 (it rounds to 0 at the stored places) is one of
// radius 0, not an arc the drawing shows with no size.
TEST_F(ElementStoreTest, ArcWithRadiusZeroIsStoredAsMinusTwo) {
  // At 14 decimal places 4e-15 rounds to 0, so it counts as zero just like 1e-298, while 1e-13
  // below survives and stays an ordinary arc. The type must therefore be decided on the rounded
  // radius. The layer has to come through the change of type.
  for (const double radius : {0.0, 1e-298, 4e-15}) {
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kArc;
    db.Current.Layer = 1;
    db.Current.D[4] = radius;
    db.Current.D[6] = 90;
    EXPECT_TRUE(db.SaveElem(11)) << radius;
    EXPECT_EQ(db.Store.TypeAt(11), ElementType::kZeroRadiusArc) << radius;
    EXPECT_EQ(db.Store.LayerAt(11), 1) << radius;
  }
  db.Current.Type = ElementType::kArc;
  db.Current.D[4] = 1e-13;
  EXPECT_TRUE(db.SaveElem(11));
  EXPECT_EQ(db.Store.TypeAt(11), ElementType::kArc);
}

TEST_F(ElementStoreTest, LoadElemSkipsDeletedElementsUnlessAskedFor) {
  AddLinesUpTo(12);
  db.AddPoint(4, 5, 6);  // element 13
  ASSERT_TRUE(db.LoadElem(12));
  // Saving with a deleted type keeps the coordinates in the record, which is why they can be read
  // again below once IncludeDeleted is set.
  db.Current.Type = ElementType::kDeletedLine;
  db.Current.Layer = 3;
  ASSERT_TRUE(db.SaveElem(12));
  EXPECT_EQ(db.Store[12].TypeLayer, -5635);

  // Loading the point first puts known values into the current element. Loading the deleted line
  // after it replaces only the type, so D[1] is still the point's 4 and not the line's 11, and a
  // caller has to check the type before using the other fields.
  ASSERT_TRUE(db.LoadElem(13));
  ASSERT_TRUE(db.LoadElem(12));
  EXPECT_EQ(db.Current.Type, ElementType::kDeletedLine);
  EXPECT_EQ(db.Current.D[1], 4);  // the point's fields stay
  EXPECT_EQ(db.Current.Layer, 0);

  db.Flags.IncludeDeleted = true;
  ASSERT_TRUE(db.LoadElem(12));
  EXPECT_EQ(db.Current.D[1], 11);
  EXPECT_EQ(db.Current.Layer, 3);

  // Temporary slots are loaded in full whatever their type.
  db.Flags.IncludeDeleted = false;
  ASSERT_TRUE(db.LoadElem(13));
  ASSERT_TRUE(db.LoadElem(4));
  EXPECT_EQ(db.Current.Type, ElementType::kFreeSlot);
  EXPECT_EQ(db.Current.D[1], 0);
}

TEST_F(ElementStoreTest, LoadElemOutsideTheStoreReportsAndAborts) {
  // 8203 is one past the 8202 records and -1 lies below the first. Loading never grows the store,
  // unlike saving, so both fail with their own message and abort.
  EXPECT_FALSE(db.LoadElem(8203));
  EXPECT_FALSE(db.LoadElem(-1));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].title, "LoadElem Error");
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::kInformation);
  EXPECT_EQ(aborts, 2);
  EXPECT_EQ(cursor_restores, 2);
}

TEST_F(ElementStoreTest, AttributeKeepsTextsLineStylesAndTaperValues) {
  struct Case {
    const char* name;
    std::int16_t type;
    std::int16_t colour;
    TaggedValue attribute;
    std::string text;
    TaggedValue stored;
  };
  // Types that carry text store it in the attribute. For the others a number survives only as a
  // line style or under colour 23, the taper colour: 5.0 is dropped on colour 3 and kept on 23,
  // and -9998 lies just outside the range of line styles.
  const Case cases[] = {
      {"text", ElementType::kText, 3, 0.0, "Hello, world", "Hello, world"},
      {"spline kind", ElementType::kSplinePoint, 22, 0.0, "CLOSED", "CLOSED"},
      {"plain number dropped", ElementType::kLine, 3, 5.0, "", 0.0},
      {"taper kept", ElementType::kLine, 23, 5.0, "", 5.0},
      {"dotted kept", ElementType::kLine, 3, LineStyle::kDotted, "", LineStyle::kDotted},
      {"thick kept", ElementType::kArc, 3, LineStyle::kThick, "", LineStyle::kThick},
      {"just above dotted dropped", ElementType::kLine, 3, -9998.0, "", 0.0},
  };
  int index = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.Current = CurrentElement{};
    db.Current.Type = c.type;
    // The same numbers serve each type: as a line they run from the origin to (10, 10), as an arc
    // they give radius 10 from 10 to 90 degrees, so no case is refused for its geometry.
    db.Current.D = {0, 0, 0, 0, 10, 10, 90, 0, 0};
    db.Current.Colour = c.colour;
    db.Current.Attribute = c.attribute;
    db.Current.Text = c.text;
    db.Store.Count = index;
    ASSERT_TRUE(db.SaveElem(index));
    EXPECT_EQ(db.Store[index].Attribute, c.stored);

    db.Current = CurrentElement{};
    ASSERT_TRUE(db.LoadElem(index));
    // On loading, text goes back into Text and the attribute is reset to 0, so a caller never
    // finds the stored text in both places.
    if (CarriesText(c.type)) {
      EXPECT_EQ(db.Current.Text, c.text);
      EXPECT_EQ(db.Current.Attribute, TaggedValue(0.0));
    } else {
      EXPECT_EQ(db.Current.Attribute, c.stored);
    }
    if (c.colour == ColourIndex::kTaper) {
      EXPECT_EQ(db.Current.TaperValue, 5);
    }
    ++index;
  }
}

// Elements loaded one after another, as a redraw loads them: nothing of the element loaded
// before is left in the text or the attribute, whichever kind of value either held.
TEST_F(ElementStoreTest, LoadingOverAnotherElementLeavesNothingOfIt) {
  struct Case {
    std::int16_t type;
    TaggedValue attribute;
    std::string text;
  };
  const std::string long_text(60, 'x');
  // The order matters: text follows numbers and numbers follow text, a short text follows a long
  // one, and the last two have nothing to store, so leftovers of either kind would show.
  const Case cases[] = {
      {ElementType::kText, 0.0, long_text},
      {ElementType::kLine, LineStyle::kDotted, ""},
      {ElementType::kText, 0.0, "A"},
      {ElementType::kSplinePoint, 0.0, "BSPLINE"},
      {ElementType::kArc, LineStyle::kThick, ""},
      {ElementType::kText, 0.0, ""},
      {ElementType::kLine, 0.0, ""},
  };
  int index = 11;
  for (const auto& c : cases) {
    db.Current = CurrentElement{};
    db.Current.Type = c.type;
    db.Current.D = {0, 1, 2, 0, 10, 10, 90, 0, 0};
    db.Current.Colour = 3;
    db.Current.Attribute = c.attribute;
    db.Current.Text = c.text;
    db.Store.Count = index;
    ASSERT_TRUE(db.SaveElem(index++));
  }
  // What a caller left in the current element is replaced too.
  db.Current.Attribute = TaggedValue("left over");
  db.Current.Text = long_text + long_text;
  // The second round makes the first case load after the last one, a change of kind that a single
  // pass would not reach.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(i);
      ASSERT_TRUE(db.LoadElem(11 + static_cast<int>(i)));
      EXPECT_EQ(db.Current.Type, c.type);
      if (CarriesText(c.type)) {
        EXPECT_EQ(db.Current.Text, c.text);
        EXPECT_EQ(db.Current.Attribute, TaggedValue(0.0));
      } else {
        EXPECT_EQ(db.Current.Attribute, c.attribute);
        EXPECT_FALSE(db.Current.Attribute.IsText());
      }
    }
    db.Current.Attribute = TaggedValue("left over");
  }
}

TEST_F(ElementStoreTest, CountElementCountsByType) {
  struct Case {
    std::int16_t type;
    ElementCounters want;
  };
  // The counters are, in order, end points, points, lines, circles, hatch lines, and one shared by
  // texts and dimensions. A point adds one end point, a line or an arc two. Deleted elements,
  // spline points and path lines add nothing here.
  const Case cases[] = {
      {ElementType::kPoint, {1, 1, 0, 0, 0, 0}},
      {ElementType::kLine, {2, 0, 1, 0, 0, 0}},
      {ElementType::kArc, {2, 0, 0, 1, 0, 0}},
      {ElementType::kDimension, {0, 0, 0, 0, 0, 1}},
      {ElementType::kAngleDimension, {0, 0, 0, 0, 0, 1}},
      {ElementType::kText, {0, 0, 0, 0, 0, 1}},
      {ElementType::kHatchLine, {0, 0, 0, 0, 1, 0}},
      {ElementType::kPathLine, {}},
      {ElementType::kChainStart, {}},
      {ElementType::kSplinePoint, {}},
      {ElementType::kDeletedLine, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    db.Counters.Clear();
    db.Current.Type = c.type;
    db.CountElement();
    EXPECT_EQ(db.Counters, c.want);
  }
}

TEST_F(ElementStoreTest, AddRoutinesCountTheirElements) {
  db.AddPoint(0, 0, 0);
  db.AddLine(0, 0, 0, 1, 1, 0);
  db.AddArc(0, 0, 0, 1, 0, 90);
  db.AddPathLine(0, 0, 0, 1, 0, 0.5);
  // End points come to 1 + 2 + 2 + 2 = 7, and the path line also makes the second line.
  // AddPathLine therefore counts it as a line, although CountElement ignores that type when called
  // directly.
  const ElementCounters want{7, 1, 2, 1, 0, 0};
  EXPECT_EQ(db.Counters, want);
  EXPECT_EQ(db.Store.Count, 14);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[3].type, ElementType::kPathLine);
}

TEST_F(ElementStoreTest, NewElementsTakeTheCurrentLayerAndColour) {
  db.Layers.SelectLayer(4);
  db.Layers.SelectColour(2);
  db.AddLine(0, 0, 0, 1, 1, 0);
  EXPECT_EQ(db.Store.LayerAt(11), 4);
  EXPECT_EQ(db.Store[11].Colour, 2);
  EXPECT_TRUE(db.Layers.IsUsed(4));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].colour, 2);

  // Candidates mark the current layer used through the add routine, not through the store.
  db.Layers.CurrentLayer = 7;
  // This is how candidates are set up: the real count of 11 is put aside in SavedCount and Count
  // moves into the temporary slots. The point goes to slot 2, while LastDrawnIndex still answers
  // 11, the end of the drawing.
  db.Store.SavedCount = db.Store.Count;
  db.Store.Count = 1;
  db.AddPoint(0, 0, 0);
  EXPECT_EQ(db.Store.Count, 2);
  EXPECT_TRUE(db.Layers.IsUsed(7));
  EXPECT_EQ(db.Store.LastDrawnIndex(), 11);
}

TEST_F(ElementStoreTest, BreakAndOffsetCommandsKeepWhatTheCallerSet) {
  // The current element is set by hand because these commands take their properties from it.
  // Breaking keeps attribute, colour and layer; offsetting keeps the attribute but takes the
  // current colour; with no such command active, even the attribute is replaced, here -99999 by 0.
  db.Current.Attribute = LineStyle::kDashDot;
  db.Current.Colour = 5;
  db.Current.Layer = 1;
  command = CommandCode::kBreakAtPoint;
  db.AddLine(0, 0, 1, 10, 0, 4);
  EXPECT_EQ(db.Store[11].D[3], 4);  // z1 takes z2
  EXPECT_EQ(db.Store[11].Attribute, TaggedValue(LineStyle::kDashDot));
  EXPECT_EQ(db.Store[11].Colour, 5);
  EXPECT_EQ(db.Store.LayerAt(11), 1);

  command = CommandCode::kLineOffset;
  db.AddLine(0, 1, 0, 10, 1, 0);
  EXPECT_EQ(db.Store[12].Attribute, TaggedValue(LineStyle::kDashDot));
  EXPECT_EQ(db.Store[12].Colour, db.Layers.CurrentColour);

  command = 0;
  db.Current.Attribute = -99999;
  db.AddLine(0, 2, 0, 10, 2, 0);
  EXPECT_EQ(db.Store[13].Attribute, TaggedValue(0.0));
}

TEST_F(ElementStoreTest, FirstStoredElementFitsTheViewAndEnablesHandRough) {
  autofit_checked = true;
  // The fit depends on the counters still being empty when the first element is stored. A line is
  // counted after storing and so triggers it once; the second line finds two end points already
  // counted.
  db.AddLine(0, 0, 0, 1, 1, 0);
  EXPECT_EQ(zoom_fits, 1);
  EXPECT_EQ(machining_bar.enabled, 1);
  EXPECT_EQ(db.Counters.EndPoints, 2);
  db.AddLine(0, 0, 0, 2, 1, 0);
  EXPECT_EQ(zoom_fits, 1);
  EXPECT_EQ(machining_bar.enabled, 1);

  // A first point is counted before it is stored, so it does not fit the view.
  db.ClearForNewDrawing(true);
  db.AddPoint(3, 3, 0);
  EXPECT_EQ(zoom_fits, 1);
  EXPECT_EQ(machining_bar.enabled, 2);
}

TEST_F(ElementStoreTest, AutoFitWidensWithArcEndsAndQuadrants) {
  autofit_checked = true;
  db.AddArc(0, 0, 0, 10, 30, 120);
  // The ends are passed first and the quadrant points after them, so points[2] is the top of the
  // circle at 90 degrees. All three lead to a single zoom at the end.
  ASSERT_EQ(extents.points.size(), 3u);  // start, end and 90 degrees
  EXPECT_NEAR(extents.points[0].x, 10 * std::cos(30 * M_PI / 180), 1e-9);
  EXPECT_NEAR(extents.points[2].y, 10, 1e-9);
  EXPECT_EQ(extents.zooms, 1);

  extents.points.clear();
  // In a turned view the outermost point of an arc need not be a quadrant point, so the arc is
  // sampled every 15 degrees between its ends.
  extents.rotated = true;
  db.AddArc(0, 0, 0, 10, 30, 120);
  EXPECT_EQ(extents.points.size(), 2u + 5u);  // 45, 60, 75, 90, 105

  extents.points.clear();
  extents.rotated = false;
  db.AddArc(0, 0, 0, 10, 350, 370);  // crosses 360
  EXPECT_EQ(extents.points.size(), 3u);

  extents.points.clear();
  // The flag must stop the widening by itself, although the menu hook still reports auto-fit as
  // checked. Path lines add no points even once the flag is set again.
  db.Flags.AutoFitActive = false;
  db.AddLine(0, 0, 0, 5, 5, 0);
  db.AddPathLine(0, 0, 0, 5, 9, 1);
  EXPECT_TRUE(extents.points.empty());

  db.Flags.AutoFitActive = true;
  db.AddPathLine(0, 0, 0, 5, 9, 1);
  EXPECT_TRUE(extents.points.empty());
}

TEST_F(ElementStoreTest, AutoFitHoldsEachArcWhereItIsDrawn) {
  // Arcs of radius 10 about the origin as commands and readers hand them over: clockwise
  // (negative radius), angles below 0 or of many turns, a turn given by equal angles, sweeps of
  // more than a turn; the points AutoFit grows by make the box of the arc as it is drawn.
  struct Case {
    double radius, start, end;
    double max_x, max_y, min_x, min_y;
  };
  // The second case differs from the extents of an arc already in a drawing: AddArc drops the
  // minus sign without swapping the angles, so 90 to 0 runs through 270 degrees and fills the box.
  // In the last case 359.9999 and 360.00005 agree to three places, which makes a full turn.
  const Case cases[] = {
      {10, 0, 90, 10, 10, 0, 0},
      {-10, 90, 0, 10, 10, -10, -10},
      {10, -90, 90, 10, 10, 0, -10},
      {10, -450, -270, 10, 10, 0, -10},
      {10, 899999640, 899999820, 10, 10, -10, 0},
      {10, 45, 45, 10, 10, -10, -10},
      {10, 0, 450, 10, 10, -10, -10},
      {10, 0, 800, 10, 10, -10, -10},
      {10, 359.9999, 0.00005, 10, 10, -10, -10},
  };
  autofit_checked = true;
  for (const bool rotated : {false, true}) {
    extents.rotated = rotated;
    for (const Case& c : cases) {
      extents.points.clear();
      db.AddArc(0, 0, 0, c.radius, c.start, c.end);
      const std::string what = std::to_string(c.radius) + " from " + std::to_string(c.start) +
                               " to " + std::to_string(c.end);
      ASSERT_FALSE(extents.points.empty()) << what;
      // The starting values lie far outside the arcs, so the first recorded point replaces all
      // four.
      double max_x = -1e300, max_y = -1e300, min_x = 1e300, min_y = 1e300;
      for (const WidenedPoint& p : extents.points) {
        // Every point must lie on the circle itself, with rotation on as well, which shows that
        // Widen receives drawing coordinates and not ones already turned into the view.
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9) << what;
        max_x = std::max(max_x, p.x), max_y = std::max(max_y, p.y);
        min_x = std::min(min_x, p.x), min_y = std::min(min_y, p.y);
      }
      EXPECT_NEAR(max_x, c.max_x, 1e-6) << what;
      EXPECT_NEAR(max_y, c.max_y, 1e-6) << what;
      EXPECT_NEAR(min_x, c.min_x, 1e-6) << what;
      EXPECT_NEAR(min_y, c.min_y, 1e-6) << what;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
