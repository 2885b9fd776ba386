#pragma once
// The drawing database of the main program: the element store, the current element, the layer
// table and colours, the counters and flags, and the routines through which every element is
// read, written and added.

#include <cstdint>
#include <string>

#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/element_store.h"
#include "tessmark/drawing/element_store_hooks.h"
#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {

struct DrawingPoint {
  double X = 0;
  double Y = 0;
};

// Text numbers of the element routines' messages.
struct StoreTextNumbers {
  static constexpr int kZeroLengthLinesIgnored = 113;
  static constexpr int kCreateError = 349;
  static constexpr int kGeometryError = 483;
  static constexpr int kLoadElemError = 584;
  static constexpr int kMaximumItemsExceeded = 598;
  static constexpr int kNewFile = 633;
  static constexpr int kSaveElemError = 860;
  static constexpr int kZeroLengthNotAllowed = 1071;
};

class DrawingDatabase {
 public:
  DrawingDatabase();

  ElementStore Store;
  CurrentElement Current;
  LayerTable Layers;
  SpecialColours Colours;
  TextStyle Style;
  StoreFlags Flags;
  ElementCounters Counters;
  // The centre point about which rotating and mirroring turn the drawing.
  DrawingPoint RotationCentre;

  // The rest of the program; set up once by the main window, by tests as they need.
  ElementStoreHooks Hooks;
  ShellMessages* Messages = nullptr;
  // The numbered texts; the built-in ones when not set.
  ShellTextLookup Texts;
  StoreOptions Options;

  // Start-up: slots 1..10 stored as free, drawing not changed, view following the drawing,
  // drawing named "New File.Geo".
  void InitialiseStore();
  // File > New: Count 10, nothing parked, counters cleared, drawing not changed, layers 0..9
  // visible and unused; autofit as the AutoFit menu check says.
  void ClearForNewDrawing(bool autofit);

  // Copies element index into the current element. A deleted element above the temporary slots
  // sets only the type unless IncludeDeleted is set. False when index lies outside the store
  // (reported to the user, abort flag set).
  bool LoadElem(std::int32_t index);
  // Copies element index, which the store holds, into `into` as LoadElem copies it into the
  // current element. Only reads the database.
  void LoadInto(std::int32_t index, CurrentElement& into) const;
  // Copies the current element into element index, growing the store when index lies beyond it.
  // True when the element was stored. A zero-length line, an element with a coordinate beyond
  // 9e8 and an index beyond the largest store are refused; a refused element that was about to
  // be added (at the index NextElementIndex gave) steps Count back, while an existing element,
  // even the last, stays as it was. An arc whose radius rounds to 0 at the stored places is
  // stored as one of radius 0, which the drawing does not show.
  bool SaveElem(std::int32_t index);
  // Whether a length is kept as 0 at the places the store keeps.
  static bool StoredAsZero(double length);
  // Advances Count to the index of the element about to be added. False when the store is full
  // (reported to the user, abort flag set): nothing may be stored at Count then.
  bool NextElementIndex();

  // Each adds one element at the next index; afterwards Count is its index and the current
  // element holds it. Only an element that was stored is counted, drawn and fitted.
  void AddPoint(double x, double y, double z);
  void AddLine(double x1, double y1, double z1, double x2, double y2, double z2);
  void AddArc(double cx, double cy, double z, double r, double start, double end);
  void AddPathLine(double x1, double y1, double z, double x2, double y2, double half_width);

  // Brings the current element's start angle D[5] into 0..360 and its end angle D[6] above it.
  void NormaliseArc();
  // Adds the current element to the counters (for callers that store with SaveElem).
  void CountElement();
  // The user's message for a refused zero-length line.
  void WarnZeroLength();

  // A numbered text.
  std::string Text(int number) const;

 private:
  void Report(const std::string& text, int title_number, MessageIcon icon);
  void ReportFailure(const std::string& description, int title_number);
  void RefuseElement(std::int32_t index);
  void TakeCurrentLayerAndColour();
  void GrowExtentsWithPoint(double x, double y, double z, bool& changed);
  void FitAfterAdding();
  bool AutoFitRunning() const;
  int CommandCode() const;
  void Draw();
  void UpdateMenus();

  // The index of the element being added, from NextElementIndex, until it is stored; 0 when no add
  // is under way. Only a refusal at this index gives the index back.
  std::int32_t adding_index_ = 0;
};

}  // namespace marvane::tessmark
