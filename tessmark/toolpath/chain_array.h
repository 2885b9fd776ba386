#pragma once
// The chain the toolpath engine works on, held in memory: a buffer of chain elements with the
// reading state beside it, and the routines that move chains between their temp files and the
// buffer and change them in place.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/unset_hooks.h"

namespace marvane::tessmark {

class DrawingDatabase;

struct ChainElementKind {
  static constexpr std::int16_t kMove = 0;
  static constexpr std::int16_t kLine = 1;
  static constexpr std::int16_t kArc = 2;
  static constexpr std::int16_t kStart = 9;
};

// Attributes with a meaning of their own.
struct ChainAttribute {
  static constexpr std::int16_t kStopTag = 16;
  static constexpr std::int16_t kOwnZ = 23;
  static constexpr std::int16_t kFormerMove = 127;
  static constexpr std::int16_t kPointChain = 9928;
};

// One element. Start, line and move: D1..D3 start, D4..D6 end. Arc: D1, D2 end point, D3, D4
// centre, D5 Z, D6 signed radius (positive anticlockwise), D7 the angle it is entered at, D8 the
// angle it ends at, in degrees. D0 is not used. A negative kind marks a dropped element.
struct ChainElement {
  std::int16_t Kind = 0;
  std::int16_t Attribute = 0;
  std::array<double, 9> D{};
  bool operator==(const ChainElement&) const = default;
};

// The start and end points of an arc element, from its centre, radius and angles.
std::pair<double, double> ArcStartPoint(const ChainElement& arc);
std::pair<double, double> ArcEndPoint(const ChainElement& arc);
// Where a line or an arc starts and ends (a line's D1, D2 and D4, D5).
std::pair<double, double> ChainElementStart(const ChainElement& e);
std::pair<double, double> ChainElementEnd(const ChainElement& e);

// The least distance from (x, y) to an arc element's stretch (its circle where the point lies
// within the arc's angles, else the nearer end), or to any other element's segment from D1, D2 to
// D4, D5: a line, or a line dropped from a chain.
double ElementDistance(const ChainElement& e, double x, double y);

class ChainArray {
 public:
  static constexpr int kDefaultCapacity = 2000;
  static constexpr int kLargestCapacity = 32765;
  static constexpr int kGrowth = 100;
  // Elements count + 1 and count + 2 are scratch room for lead calculations.
  static constexpr int kScratchElements = 2;
  static constexpr double kNoSlopeEntry = -9999999;

  explicit ChainArray(int capacity = kDefaultCapacity);
  // "MaximumElements" of section "Options": 2000 when missing, unreadable, 0 or above 32765.
  static int CapacityFromOption(const std::optional<std::string>& value);

  int Capacity() const { return capacity_; }
  // Indexes 0 to Capacity() + 2.
  ChainElement& operator[](int index) { return elements_[static_cast<std::size_t>(index)]; }
  const ChainElement& operator[](int index) const {
    return elements_[static_cast<std::size_t>(index)];
  }
  // Grows by 100 elements, keeping the contents.
  void Grow();
  // Grows by whole steps of 100 elements until `count` elements fit, in one move of the contents.
  void GrowToHold(int count);
  // Puts element at index, moving index..Count up by one; grows first when full.
  void Insert(int index, const ChainElement& element);

  // The elements held: 1 to Count.
  int Count = 0;

  // The reading state.
  double ChainStartX = 0, ChainStartY = 0;
  double ChainEndX = 0, ChainEndY = 0;
  double LastX = 0, LastY = 0, LastZ = 0;
  bool ChainOwnZ = false;
  double SlopeEntryX = kNoSlopeEntry, SlopeEntryY = kNoSlopeEntry;
  bool SlopeStart = false;
  // 0, or 27 when reading was stopped.
  int StopCode = 0;
  // The chain file read (name and extension), and the same for status texts.
  std::string CurrentChainFile;
  std::string LastChainRead;

  // Kept by the offset between calls: the corners of the chain held are rolled already (reading a
  // chain clears it), and the distance of the last call that rolled corners.
  bool CornerPreparationDone = false;
  double LastRollOffset = 0;

 private:
  int capacity_;
  std::vector<ChainElement> elements_;
};

inline constexpr int kStopCodeCancelled = 27;

// What reading a chain needs of the rest of the program; a missing hook skips its step.
struct ChainReadOptions {
  std::filesystem::path TempFolder;
  // The raster fill is running: arcs of more than 180 degrees are split in two.
  bool RasterActive = false;
  // The operation is a contour with a lead radius: a chain that starts at a point element starts
  // at its first line, the point being the slope entry.
  bool ContourWithLead = false;
  // Elements of attribute 23 carry their own Z (rough and the DozoVire pages).
  bool ChainZMode = false;
  // Read for an offset or an orientation test: a start of attribute 23 lies at Z 0.
  bool ForOffset = false;
  // The driver reads the same chain again (sweep rows, 3-D passes): no status texts.
  bool Repeating = false;
  // The colour of the current layer, for records without one.
  std::int16_t LayerColour = 0;

  std::function<bool()> AbortRequested;
  std::function<void()> EndChain;
  std::function<void()> ProcessEvents;
  std::function<void(const std::string&)> ShowStatus;
};

// Reads the chain file named by chain.CurrentChainFile from the temp folder and appends its
// elements. A missing file reads as an empty chain; a line that is not a record is skipped.
void ReadChain(ChainArray& chain, const ChainReadOptions& options);
// The same from a file's bytes (the name is used for status texts only).
void ReadChainBytes(ChainArray& chain, std::string_view bytes, const ChainReadOptions& options);

// Reverses the chain in the buffer: element 1 becomes a start at the old end, the other elements
// come in reverse order and run the other way.
void ReverseChain(ChainArray& chain);

// The record lines (without line ends) of elements 1 to Count as the chain writers write them,
// on the given layer; ends within snap_tolerance of element 1's point end exactly on it.
std::vector<std::string> ChainRecordLines(const ChainArray& chain, int layer,
                                          double snap_tolerance);

// What writing a chain back needs.
struct ChainWriteHooks {
  // The read-only check before the write; false when the user refused.
  std::function<bool(const std::filesystem::path&)> CheckWritable;
  // "Maximum number of elements exceeded" titled "Chain Error" (texts 599, 293), with a beep.
  std::function<void()> ShowTooManyElements;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ChainWriteHooks")
        .Check("CheckWritable", CheckWritable)
        .Check("ShowTooManyElements", ShowTooManyElements)
        .Names();
  }
};
static_assert(sizeof(ChainWriteHooks) == HookStructSize(2), "list a new hook in UnsetHooks");

enum class SaveChainResult { kSaved, kTooManyElements, kRefused, kWriteFailed };

// Writes the chain back reversed as the current chain file in the temp folder, replacing the file
// only once the new one is complete. A full buffer is reported and nothing is written.
SaveChainResult SaveChain(ChainArray& chain, const std::filesystem::path& temp_folder, int layer,
                          double snap_tolerance, const ChainWriteHooks& hooks,
                          std::string* error = nullptr);
// Writes elements 1 to Count to path (replacing it whole). Empty on success, else the reason.
std::string WriteChain(const ChainArray& chain, const std::filesystem::path& path, int layer,
                       double snap_tolerance);

// Turns the current element so that its end nearer to the pick becomes its start, unless the
// branch toggle is on. Returns the distances from the pick to its start and end after the turn.
std::pair<double, double> PickElementEnd(CurrentElement& element, double pick_x, double pick_y,
                                         bool branch_toggle_on);

// The texts of the full-buffer report.
inline constexpr int kTooManyElementsText = 599;
inline constexpr int kChainErrorTitle = 293;

// The full-buffer report of SaveChain through the drawing's messages: the prompt cleared, a beep
// and the information box "Maximum number of elements exceeded" titled "Chain Error". Nothing
// while the drawing has no messages. The drawing must outlive the hook.
std::function<void()> ReportTooManyElements(const DrawingDatabase& db);

}  // namespace marvane::tessmark
