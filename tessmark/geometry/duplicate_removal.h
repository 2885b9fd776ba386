#pragma once
// Delete Duplicate: the exact method deletes the later of two elements of one kind whose
// coordinates agree to 5 decimals (or a line and its reverse); the smart method also takes
// overlapping lines and arcs that share an end, and deletes the earlier element of each pair so
// that undelete can bring it back.
//
// A chain member is never deleted, as deleting one by hand is refused: its chain file would go on
// naming an element that is gone. Of a duplicate pair with one chain member the other element is
// deleted instead; a pair of chain members both stay, and the refusal "Can't Delete Element
// while in Chain" is shown once at the end of the scan.

#include <cstdint>
#include <string>
#include <vector>

#include "tessmark/drawing/deleted_stack.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

enum class DuplicateMethod { kExact, kSmart };

// The window side of the scan. Every method does nothing unless overridden.
class DuplicateScanHost {
 public:
  virtual ~DuplicateScanHost() = default;
  // The scan starts: a pending Escape is forgotten.
  virtual void BeginScan() {}
  virtual void ShowPrompt(const std::string& /*text*/) {}
  virtual void ShowProgress(std::int32_t /*value*/, std::int32_t /*maximum*/) {}
  virtual void HideProgress() {}
  // One turn of the message loop, every five elements.
  virtual void TurnMessageLoop() {}
  // Escape was pressed (or the command cancelled) since the scan started.
  virtual bool CancelRequested() { return false; }
  virtual void HighlightElement(const CurrentElement& /*element*/) {}
  // The stack that records deletions for undelete; none when nothing can be taken back.
  virtual DeletedStack* DeletedElements() { return nullptr; }
  virtual void FocusDrawingWindow() {}
};

struct DuplicateTextNumbers {
  static constexpr int kDuplicates = 29;
  static constexpr int kCheckingElements = 307;
  static constexpr int kDeleted = 376;
};

struct DuplicateRemovalResult {
  std::int32_t Removed = 0;
  bool Cancelled = false;
  // Duplicates left because they and the element they copy are chain members.
  std::int32_t KeptInChain = 0;
  // The deleted elements in the order they were deleted.
  std::vector<std::int32_t> Deleted;
};

// Scans the visible elements 11 to Count. Each deleted element is counted out of the
// ElementCounters as the delete routines do. Hashes elements by the values a duplicate must share,
// so only elements that can match are compared.
DuplicateRemovalResult DeleteDuplicates(DrawingDatabase& database, DuplicateMethod method,
                                        DuplicateScanHost* window = nullptr);

// The same scan comparing every pair of elements: finds the same pairs in the same order, in time
// that grows with the square of the drawing.
DuplicateRemovalResult DeleteDuplicatesPairwise(DrawingDatabase& database, DuplicateMethod method,
                                                DuplicateScanHost* window = nullptr);

// Lowers the counters as deleting an element of type takes it out of the drawing.
void CountOutElement(ElementCounters& counters, std::int16_t type);

}  // namespace marvane::tessmark
