/*
 * Deletes elements by rewriting their stored type as a negative mark, and revives them by scanning
 * the store for such marks. Each deletion works through db_.Current: LoadElem fills it, the
 * renderer erases it, the type is changed, and SaveElem writes it back, after which counters, the
 * deleted stack and the menus follow. Anything that loads another element between load and save
 * would make SaveElem write the wrong record. The free functions at the end look after the picks,
 * the temporary slots and the parked element count, and the members of the same names call them
 * with this object's state.
 */
#include "tessmark/commands/delete_commands.h"

#include <cstdlib>

#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

namespace {

constexpr int kErrorBeepType = 48;

// Lets UnDeleteKind revive plain, tool-path and hatch lines together when it is asked for lines.
bool IsLineKind(std::int16_t type) {
  return type == ElementType::kLine || type == ElementType::kPathLine ||
         type == ElementType::kHatchLine;
}

}  // namespace

// What differs between deleting a point, a line and an arc, so that DeleteSingle can serve all
// three.
struct DeleteCommands::SingleKind {
  std::int16_t Counter;  // the element type whose counter decides the menus
  const char* UnDeleteMenu;
  const char* DeleteMenu;
  // When the last one goes, the delete entry is disabled in mode 1 too, not only in mode 0.
  bool DisableInBothModes;
  // In mode 1, deleting the last one returns before UpdateMenus runs.
  bool EndsAtOnceInMode1;
};

void DeleteCommands::Beep() {
  if (db_.Messages != nullptr) db_.Messages->Beep(kErrorBeepType);
}

void ReportChainMember(DrawingDatabase& db) {
  if (db.Messages == nullptr) return;
  db.Messages->Beep(kErrorBeepType);
  db.Messages->ShowMessageBox(db.Text(DeleteTextNumbers::kChainMember),
                              db.Text(DeleteTextNumbers::kChainError), MessageIcon::kInformation);
}

void DeleteCommands::UpdateMenus() {
  if (Hooks.UpdateMenusByCounts) Hooks.UpdateMenusByCounts();
}

// The counters follow what adding an element counted, so a deleted tool-path line leaves the
// line count alone.
void LowerElementCounters(ElementCounters& c, std::int16_t type) {
  switch (type) {
    case ElementType::kPoint:
      // A point counts as one end point as well as a point; a line or an arc counts as two end
      // points.
      c.EndPoints -= 1;
      c.Points -= 1;
      break;
    case ElementType::kLine:
      c.EndPoints -= 2;
      c.Lines -= 1;
      break;
    case ElementType::kArc:
      c.EndPoints -= 2;
      c.Circles -= 1;
      break;
    case ElementType::kHatchLine:
      c.HatchLines -= 1;
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
    case ElementType::kText:
      c.Annotations -= 1;
      break;
    default:
      break;
  }
}

void DeleteCommands::LowerCounters(std::int16_t type) {
  LowerElementCounters(db_.Counters, type);
}

void DeleteCommands::RaiseCounters(std::int16_t type) {
  const std::int16_t kept = db_.Current.Type;
  db_.Current.Type = type;
  db_.CountElement();
  db_.Current.Type = kept;
}

static std::int32_t CounterOf(const ElementCounters& c, std::int16_t type) {
  switch (type) {
    case ElementType::kPoint:
      return c.Points;
    case ElementType::kLine:
      return c.Lines;
    case ElementType::kArc:
      return c.Circles;
    default:
      // A type without a counter here reports 1, so the callers' "<= 0" test never takes it for
      // used up.
      return 1;
  }
}

// Mode 0 picks the element itself. In mode 1 the caller must have set FoundElement and also loaded
// that element, because its type is checked from db_.Current before LoadElem runs.
void DeleteCommands::DeleteSingle(const SingleKind& kind, std::int16_t mode) {
  if (mode == 0) {
    const auto& find =
        kind.Counter == ElementType::kPoint ? Hooks.PickNearestPoint : Hooks.PickElement;
    // Without a pick hook the result is 0, which ends in the beep below like a pick that found
    // nothing.
    FoundElement = find ? find() : 0;
  }
  const std::int16_t type = db_.Current.Type;
  bool accepted = type == kind.Counter;
  if (kind.Counter == ElementType::kLine) {
    const bool deleting = command_.nCommand == CommandCode::kDelete;
    // The line command also takes tool-path lines, but hatch lines only while the running command
    // is kDelete.
    accepted = type == ElementType::kLine || type == ElementType::kPathLine ||
               (type == ElementType::kHatchLine && deleting);
  }
  if (FoundElement <= 0 || !accepted) {
    Beep();
    UpdateMenus();
    return;
  }
  LastDeleted = FoundElement;
  Oops.OopsPicks = {0, 0};
  db_.LoadElem(FoundElement);
  const std::int16_t stored_type = db_.Current.Type;
  // A group above 0 marks a chain member, which may not be deleted alone. A hatch line's group
  // does not count as a chain, so it is read as 0 here.
  const std::int16_t group = stored_type == ElementType::kHatchLine ? 0 : db_.Current.Group;
  if (group > 0) {
    ReportChainMember(db_);
    return;
  }
  // Erased while db_.Current still holds the type and group it was drawn with; both change below.
  renderer_.EraseCurrent();
  // A group of 0 becomes -2000, which lies under kBiasedGroupLimit, and that is how UnDeleteKind
  // recognises it.
  if (mode == 1)
    db_.Current.Group = static_cast<std::int16_t>(db_.Current.Group - kDeletedGroupBias);
  // Each element keeps its own type under the deleted mark, so that undelete revives a tool-path
  // or hatch line as what it was.
  db_.Current.Type = DeletedTypeOf(stored_type);
  db_.SaveElem(FoundElement);
  db_.Flags.DrawingChanged = true;
  LowerCounters(stored_type);
  PushDeleted(FoundElement);
  menus_.Enable(kind.UnDeleteMenu, true);
  // Read after LowerCounters, so 0 means that the element just deleted was the last one counted.
  if (CounterOf(db_.Counters, kind.Counter) <= 0) {
    if (mode == 0 || kind.DisableInBothModes) menus_.Enable(kind.DeleteMenu, false);
    if (mode == 1 && kind.EndsAtOnceInMode1) return;
    // With nothing left to pick, the interactive command ends: its prompt is emptied and the
    // selection reset.
    if (mode == 0) {
      command_.PromptText.clear();
      if (Hooks.ShowPrompt) Hooks.ShowPrompt();
      command_.nSelect = 0;
    }
  }
  UpdateMenus();
}

void DeleteCommands::DeletePickedPoint(std::int16_t mode) {
  DeleteSingle({ElementType::kPoint, "mnuPUnDelete", "mnuPDelete", true, true}, mode);
}

void DeleteCommands::DeletePickedLine(std::int16_t mode) {
  DeleteSingle({ElementType::kLine, "mnuLUnDelete", "mnuLDelete", true, true}, mode);
}

// With both flags false, deleting the last arc in mode 1 leaves mnuCDelete alone here and still
// runs on to UpdateMenus.
void DeleteCommands::DeletePickedCircle(std::int16_t mode) {
  DeleteSingle({ElementType::kArc, "mnuCUnDelete", "mnuCDelete", false, false}, mode);
}

// The type is checked in db_.Current, so the found text must already be loaded.
void DeleteCommands::DeletePickedText() {
  if (FoundElement <= 0 || db_.Current.Type != ElementType::kText) {
    Beep();
    return;
  }
  DeletePickedElement();
}

// Unlike DeleteSingle this neither picks nor refuses chain members, and it takes the bias off the
// group each time.
void DeleteCommands::DeletePickedElement() {
  if (FoundElement <= 0) {
    Beep();
    return;
  }
  LastDeleted = FoundElement;
  Oops.OopsPicks = {0, 0};
  db_.LoadElem(FoundElement);
  renderer_.EraseCurrent();
  // Loaded again so that the changes below start from the stored values, whatever erasing did to
  // db_.Current.
  db_.LoadElem(FoundElement);
  const std::int16_t type = db_.Current.Type;
  db_.Current.Group = static_cast<std::int16_t>(db_.Current.Group - kDeletedGroupBias);
  // The offset keeps the mark negative even for type 0, a point. UnDeleteKind reverses it: a type
  // t is stored as -t - offset, and negating that and taking the offset off gives t again.
  db_.Current.Type = static_cast<std::int16_t>(-std::abs(type) - ElementType::kDeletedOffset);
  db_.SaveElem(FoundElement);
  db_.Flags.DrawingChanged = true;
  // Lowered without a look at the type, so this routine is meant for texts and dimensions.
  db_.Counters.Annotations -= 1;
  PushDeleted(FoundElement);
  if (Hooks.RefreshMainView) Hooks.RefreshMainView();
}

void DeleteCommands::DeleteAllOfKind(std::int16_t kind) {
  bool chain_member_left = false;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db_.Store.Count; ++i) {
    // An exact match: asking for plain lines leaves tool-path and hatch lines, and elements
    // already deleted have negative types and never match.
    if (db_.Store.TypeAt(i) != kind) continue;
    db_.LoadElem(i);
    if (db_.Current.Group > 0 && kind != ElementType::kHatchLine) {
      chain_member_left = true;
      continue;
    }
    renderer_.EraseCurrent();
    db_.Current.Type = DeletedTypeOf(kind);
    db_.SaveElem(i);
    // Pushed with a minus sign, whereas the single deletions push the plain index.
    PushDeleted(-i);
    db_.Flags.DrawingChanged = true;
    // Only kinds 0 to 2 go on to the counters and the menu table below; this check also keeps the
    // index into kUnDeleteMenus in range.
    if (kind < ElementType::kPoint || kind > ElementType::kArc) continue;
    LowerCounters(kind);
    if (CounterOf(db_.Counters, kind) <= 0) {
      command_.PromptText.clear();
      if (Hooks.ShowPrompt) Hooks.ShowPrompt();
      static constexpr const char* kUnDeleteMenus[] = {"mnuPUnDelete", "mnuLUnDelete",
                                                       "mnuCUnDelete"};
      menus_.Enable(kUnDeleteMenus[kind], true);
      break;
    }
  }
  // Reported once after the scan, however many chain members were skipped.
  if (chain_member_left) ReportChainMember(db_);
  UpdateMenus();
}

void DeleteCommands::UnDeleteKind(std::int16_t kind) {
  static constexpr const char* kUnDeleteMenus[] = {"mnuPUnDelete", "mnuLUnDelete", "mnuCUnDelete"};
  if (kind < ElementType::kPoint || kind > ElementType::kArc) return;
  // Must be switched off again after the loop, so an early return added in between would leave it
  // on for the rest of the program.
  db_.Flags.IncludeDeleted = true;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db_.Store.Count; ++i) {
    const std::int16_t stored = db_.Store.TypeAt(i);
    if (stored >= 0) continue;
    const std::int16_t revived = static_cast<std::int16_t>(-stored - ElementType::kDeletedOffset);
    const bool wanted = kind == ElementType::kLine ? IsLineKind(revived) : revived == kind;
    if (!wanted) continue;
    db_.LoadElem(i);
    db_.Current.Type = revived;
    // Bulk deletion took the bias off the group; put it back so the element draws in its own
    // colour and answers to deletion by layer again.
    if (db_.Current.Group <= kBiasedGroupLimit) {
      // -2000 goes back to 0 and -1995 to 5, while groups above the limit were never biased and
      // stay as they are.
      db_.Current.Group = static_cast<std::int16_t>(db_.Current.Group + kDeletedGroupBias);
    }
    db_.SaveElem(i);
    std::int16_t colour = db_.Current.Colour;
    renderer_.DrawCurrent(colour);
    db_.Flags.DrawingChanged = true;
    RaiseCounters(revived);
    // The scan goes on to the end and revives each match, so nothing of this kind stays deleted.
    menus_.Enable(kUnDeleteMenus[kind], false);
  }
  db_.Flags.IncludeDeleted = false;
  UpdateMenus();
}

void DeleteCommands::SaveOopsData() {
  LastDeleted = 0;
  Oops.LastDeletedChain = 0;
  Oops.TransformGroupMark = 0;
  Oops.OopsPicks = {command_.FirstPick, command_.SecondPick};
  Oops.CreatedElement = 0;
  // The second pick is read first, so that db_.Current ends up holding the first one when both
  // load.
  for (int which : {1, 0}) {
    const std::int32_t index = Oops.OopsPicks[static_cast<std::size_t>(which)];
    if (index <= 0 || !db_.LoadElem(index)) continue;
    for (int k = 1; k <= 6; ++k) {
      Oops.PickedD[static_cast<std::size_t>(which)][static_cast<std::size_t>(k)] =
          db_.Current.D[static_cast<std::size_t>(k)];
    }
  }
}

void ParkElementCount(ElementStore& store) {
  // SavedCount above kEmptyCount means that a count is already parked. Without this test a second
  // call would store the 1 set below over the drawing's real count.
  if (store.SavedCount <= ElementStore::kEmptyCount) store.SavedCount = store.Count;
  store.Count = 1;
}

void RestoreElementCount(ElementStore& store) {
  if (store.SavedCount > ElementStore::kEmptyCount) {
    store.Count = store.SavedCount;
    // kEmptyCount stands for "nothing parked", so a second restore does nothing.
    store.SavedCount = ElementStore::kEmptyCount;
  }
}

void ClearPicks(DrawingDatabase& db, CommandState& command,
                const std::function<void()>& highlight_current) {
  for (std::int32_t* pick : {&command.FirstPick, &command.SecondPick}) {
    // A pick that can't be loaded, or one without a highlight function, is still reset to 0.
    // Loading overwrites db.Current.
    if (*pick > 0 && db.LoadElem(*pick) && highlight_current) highlight_current();
    *pick = 0;
  }
}

void ClearTempElements(DrawingDatabase& db, const std::function<void()>& highlight_current,
                       const DeleteHooks& links) {
  // Remembered so that the last line can put the markers back as they were; without the hook they
  // count as hidden.
  const bool shown = links.EndpointsShown ? links.EndpointsShown() : false;
  if (links.ShowEndpoints) links.ShowEndpoints(false);
  for (int slot = 1; slot <= ElementStore::kTemporarySlots; ++slot) {
    if (!db.LoadElem(slot) || db.Current.Type < 0) continue;
    if (highlight_current) highlight_current();
    db.Current.Type = ElementType::kFreeSlot;
    db.SaveElem(slot);
  }
  if (links.ShowEndpoints) links.ShowEndpoints(shown);
}

void DeleteCommands::ClearPicks() {
  // The full name is needed because the member of the same name hides the free function here.
  marvane::tessmark::ClearPicks(db_, command_, [this] { renderer_.HighlightCurrent(); });
}

void DeleteCommands::SavePickSet1() {
  // Without the hook the earlier pick set is kept.
  if (Hooks.CurrentPickState) command_.PickSet1 = Hooks.CurrentPickState();
}

void DeleteCommands::SavePickSet2() {
  if (Hooks.CurrentPickState) command_.PickSet2 = Hooks.CurrentPickState();
}

void DeleteCommands::ClearTempElements() {
  marvane::tessmark::ClearTempElements(
      db_, [this] { renderer_.HighlightCurrent(); }, Hooks);
}

void DeleteCommands::RestoreElementCount() {
  marvane::tessmark::RestoreElementCount(db_.Store);
}

}  // namespace marvane::tessmark
