#pragma once
// The drawing's elements: a 1-based array of records, the temporary slots 1 to 10, the count of
// elements in use, and the flags and counters kept with them.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {

class ElementStore {
 public:
  static constexpr int kInitialAllocated = 8202;
  static constexpr int kGrowthStep = 100;
  static constexpr int kMaximumIndex = 65502;  // 8202 + 573 * 100
  static constexpr int kTemporarySlots = 10;   // slots 1..10
  static constexpr int kFirstDrawingIndex = 11;
  static constexpr int kEmptyCount = 10;
  // An element with a value beyond plus or minus this is refused by the store.
  static constexpr double kCoordinateLimit = 9e8;
  // Whether the stored values D[1] to D[6] all lie within the limit (not-a-number does not).
  template <std::size_t N>
  static bool WithinCoordinateLimit(const std::array<double, N>& d) {
    static_assert(N > 6);
    for (std::size_t i = 1; i <= 6; ++i) {
      if (!(std::fabs(d[i]) <= kCoordinateLimit)) return false;
    }
    return true;
  }

  ElementStore();  // indexes 0..8202, every record zero, Count 10

  // The highest index the store holds now.
  int Allocated() const { return static_cast<int>(records_.size()) - 1; }
  bool Holds(int index) const { return index >= 0 && index <= Allocated(); }

  // The record at index; index must lie in 0..Allocated().
  ElementRecord& operator[](int index) { return records_[static_cast<std::size_t>(index)]; }
  const ElementRecord& operator[](int index) const {
    return records_[static_cast<std::size_t>(index)];
  }

  // Grows the store by one step, never beyond kMaximumIndex; false when it is already there.
  bool Grow();

  // Type and layer of the record at index, read straight from its packed word.
  std::int16_t TypeAt(int index) const { return TypeOfTypeLayer((*this)[index].TypeLayer); }
  std::int16_t LayerAt(int index) const { return LayerOfTypeLayer((*this)[index].TypeLayer); }

  // The first and last index that renderers and the drawing writer go through: elements above a
  // preview base, up to the parked count while candidates are shown.
  int FirstDrawnIndex() const { return PreviewBase + kFirstDrawingIndex; }
  int LastDrawnIndex() const { return SavedCount > kEmptyCount ? SavedCount : Count; }

  // The index of the last element in use; the drawing is 11..Count.
  std::int32_t Count = kEmptyCount;
  // The drawing's count parked while candidates take slots 2, 3, ...; 10 or less: none parked.
  std::int32_t SavedCount = 0;
  // Non-zero while another drawing is loaded above this one to draw a preview of it.
  std::int32_t PreviewBase = 0;

 private:
  std::vector<ElementRecord> records_;
};

// Running counts of the drawing's elements, from which the element menus are enabled.
struct ElementCounters {
  std::int32_t EndPoints = 0;
  std::int32_t Points = 0;
  std::int32_t Lines = 0;
  std::int32_t Circles = 0;
  std::int32_t HatchLines = 0;
  std::int32_t Annotations = 0;

  void Clear() { *this = ElementCounters{}; }
  bool operator==(const ElementCounters&) const = default;
};

// Flags and values kept with the store.
struct StoreFlags {
  bool DrawingChanged = false;
  // A file reader is adding elements: they keep the colour, layer (and for lines and arcs the
  // line style and Z) the reader put into the current element.
  bool ImportInProgress = false;
  // Non-zero: a refused zero-length line is counted in ZeroLengthCount instead of reported
  // (3 while DXF and IGES are read, 1 for spline conversion, trace filter and toolpath writer).
  std::int16_t ZeroLengthSilent = 0;
  std::int32_t ZeroLengthCount = 0;
  // LoadElem loads deleted elements in full (undelete and Oops only).
  bool IncludeDeleted = false;
  bool HatchInProgress = false;
  // The view still follows the drawing's extents.
  bool AutoFitActive = true;
  std::string CurrentDrawingName;
  // Number of the last numbered file written when a full store was saved in development mode.
  std::int16_t SpillCounter = 0;
};

}  // namespace marvane::tessmark
