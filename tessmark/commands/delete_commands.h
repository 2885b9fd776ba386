#pragma once
// Deleting and undeleting elements. A deleted element stays in the store with a negative type and
// its index on the deleted stack, so that undelete can bring it back as it was. Also the small
// routines that keep the two picks, the undo data of Oops and the temporary slots 1 to 10.

#include <array>
#include <cstdint>
#include <functional>

#include "tessmark/commands/command_state.h"
#include "tessmark/commands/menu_state.h"
#include "tessmark/drawing/deleted_stack.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/render/render_elements.h"

namespace marvane::tessmark {

struct DeleteTextNumbers {
  static constexpr int kChainMember = 284;  // "Can't Delete Element while in Chain"
  static constexpr int kChainError = 293;   // "Chain Error"
};

// Elements deleted with a layer or colour, and texts and dimensions, carry this much less in their
// group, so that a later deletion by layer or colour passes them over.
inline constexpr std::int16_t kDeletedGroupBias = 2000;
inline constexpr std::int16_t kBiasedGroupLimit = -1000;

// What Oops needs to undo the last trim, break, fillet or deletion.
struct OopsData {
  std::array<std::int32_t, 2> OopsPicks{};
  // The piece a break added, which Oops deletes again (0: none).
  std::int32_t CreatedElement = 0;
  // D(1) to D(6) of the first and the second picked element (index 0 unused).
  std::array<std::array<double, 7>, 2> PickedD{};
  std::int32_t LastDeletedChain = 0;
  std::int32_t TransformGroupMark = 0;
};

// The rest of the program as the delete routines reach it. Each is optional.
struct DeleteHooks {
  // Find the element under the cursor, load it into the current element and return its index
  // (0 or below: nothing found).
  std::function<std::int32_t()> PickNearestPoint;
  std::function<std::int32_t()> PickElement;
  std::function<void()> UpdateMenusByCounts;
  std::function<void()> ShowPrompt;
  std::function<void()> RefreshMainView;
  // The pick state values of the click engine, copied into a pick set.
  std::function<PickSet()> CurrentPickState;
  // Whether end-point markers are shown, and switching them.
  std::function<bool()> EndpointsShown;
  std::function<void(bool)> ShowEndpoints;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("DeleteHooks")
        .Check("PickNearestPoint", PickNearestPoint)
        .Check("PickElement", PickElement)
        .Check("UpdateMenusByCounts", UpdateMenusByCounts)
        .Check("ShowPrompt", ShowPrompt)
        .Check("RefreshMainView", RefreshMainView)
        .Check("CurrentPickState", CurrentPickState)
        .Check("EndpointsShown", EndpointsShown)
        .Check("ShowEndpoints", ShowEndpoints)
        .Names();
  }
};
static_assert(sizeof(DeleteHooks) == HookStructSize(8), "list a new hook in UnsetHooks");

// The bookkeeping shared by deletions and constructions.
// Parks the drawing's element count so that candidates land in slots 2, 3, ...; parking twice
// keeps the drawing's count.
void ParkElementCount(ElementStore& store);
// Puts a parked element count back; nothing when none is parked.
void RestoreElementCount(ElementStore& store);
// Each pick above 0 is loaded and highlighted once more, which takes its highlight away; both
// picks become 0.
void ClearPicks(DrawingDatabase& db, CommandState& command,
                const std::function<void()>& highlight_current);
// Each element of the temporary slots 1 to 10 still in use is highlighted once more, which takes
// it off the screen, and its slot is freed. End-point markers are off meanwhile.
void ClearTempElements(DrawingDatabase& db, const std::function<void()>& highlight_current,
                       const DeleteHooks& links = {});

// The refusal of deleting a chain member: an error beep and "Can't Delete Element while in
// Chain" titled "Chain Error".
void ReportChainMember(DrawingDatabase& db);

// Counts an element of the type out of the drawing's counters (points, lines, arcs, annotations,
// hatch lines), as deleting it does.
void LowerElementCounters(ElementCounters& counters, std::int16_t type);

class DeleteCommands {
 public:
  DeleteCommands(DrawingDatabase& db, ElementRenderer& renderer, CommandState& command,
                 MenuSwitches& menus)
      : db_(db), renderer_(renderer), command_(command), menus_(menus) {}

  DeleteHooks Hooks;
  DeletedStack Deleted;
  std::int32_t LastDeleted = 0;
  OopsData Oops;
  // The element the last pick found; the delete routines of mode 1 work on it.
  std::int32_t FoundElement = 0;

  // mode 0: the interactive command finds the element under the cursor first; mode 1: the layer
  // and colour deletion passes FoundElement.
  void DeletePickedPoint(std::int16_t mode);
  void DeletePickedLine(std::int16_t mode);
  void DeletePickedCircle(std::int16_t mode);
  void DeletePickedText();
  void DeletePickedElement();
  void DeleteAllOfKind(std::int16_t kind);
  // kind 0 points, 1 lines (of every line type), 2 arcs.
  void UnDeleteKind(std::int16_t kind);
  void PushDeleted(std::int32_t index) { Deleted.Push(index); }

  void SaveOopsData();
  void ClearPicks();
  void SavePickSet1();
  void SavePickSet2();
  void ClearTempElements();
  void RestoreElementCount();

 private:
  struct SingleKind;
  void DeleteSingle(const SingleKind& kind, std::int16_t mode);
  void Beep();
  void LowerCounters(std::int16_t type);
  void RaiseCounters(std::int16_t type);
  void UpdateMenus();

  DrawingDatabase& db_;
  ElementRenderer& renderer_;
  CommandState& command_;
  MenuSwitches& menus_;
};

}  // namespace marvane::tessmark
