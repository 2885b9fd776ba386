/*
 * Brings deleted elements back by making their negative types positive again and redrawing them,
 * and releases all chains at once. RunOops works through the undo data of the last trim or break,
 * the last single deletion and the last chain deletion, in that order, and clears it; UnDeleteLast
 * works from the deleted stack instead. Both do nothing while BusyFlag is set, and both raise
 * IncludeDeleted around their loads and then put the old value back. The work goes through
 * db.Current, so an element has to be changed and saved before the next one is loaded.
 */
#include "tessmark/geometry/oops_undelete.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/geometry/chaining.h"

namespace marvane::tessmark {

namespace {

constexpr std::int16_t kDeletedHatchLine = DeletedTypeOf(ElementType::kHatchLine);
constexpr std::int16_t kSecondForm = 1000;

// A deleted type is negative and larger in size by kDeletedOffset, so dropping the sign and the
// offset gives the live type.
std::int16_t RevivedType(std::int16_t deleted) {
  return static_cast<std::int16_t>(std::abs(deleted) - ElementType::kDeletedOffset);
}

bool IsDimension(std::int16_t type) {
  return type == ElementType::kDimension || type == ElementType::kAngleDimension;
}

// The picked elements of the last trim or break get their values back; a piece the break added
// is deleted again.
void UndoTrimOrBreak(ChainContext& chains, OopsData& oops) {
  DrawingDatabase& db = chains.Db;
  if (oops.CreatedElement > 0 && oops.CreatedElement <= db.Store.Count &&
      db.LoadElem(oops.CreatedElement) && db.Current.Type >= 0) {
    // Erasing and counting down use the live type, so both come before it is marked deleted. The
    // type check above keeps a piece that is already deleted from being counted down twice.
    chains.View->EraseElement(db.Current);
    LowerElementCounters(db.Counters, db.Current.Type);
    db.Current.Type = DeletedTypeOf(db.Current.Type);
    db.SaveElem(oops.CreatedElement);
  }
  oops.CreatedElement = 0;
  for (std::size_t which : {std::size_t{0}, std::size_t{1}}) {
    const std::int32_t index = oops.OopsPicks[which];
    // Cleared even when the element cannot be loaded, so that a later Oops does not use the pick
    // again.
    oops.OopsPicks[which] = 0;
    if (index <= 0 || index > db.Store.Count || !db.LoadElem(index)) continue;
    // The trimmed shape has to be erased before the old values replace it; afterwards its
    // coordinates are gone.
    chains.View->EraseElement(db.Current);
    for (std::size_t k = 1; k <= 6; ++k) db.Current.D[k] = oops.PickedD[which][k];
    db.SaveElem(index);
    chains.View->DrawElement(db.Current, db.Current.Colour);
  }
  db.Flags.DrawingChanged = true;
}

// The element of the last single deletion comes back, and its own entry leaves the stack.
void UndoSingleDelete(ChainContext& chains, DeleteCommands& deletes) {
  DrawingDatabase& db = chains.Db;
  const std::int32_t index = deletes.LastDeleted;
  if (index <= 0 || index > db.Store.Count || deletes.Deleted.Top() == 0) return;
  if (!db.LoadElem(index) || db.Current.Type >= 0) return;
  db.Current.Type = RevivedType(db.Current.Type);
  // The group word of a deleted element may be lowered by kDeletedGroupBias; a word below the
  // limit is raised back to the group it had.
  if (db.Current.Group < kBiasedGroupLimit) {
    db.Current.Group = static_cast<std::int16_t>(db.Current.Group + kDeletedGroupBias);
  }
  db.SaveElem(index);
  chains.View->DrawElement(db.Current, db.Current.Colour);
  db.Flags.DrawingChanged = true;
  // Otherwise a later Undelete would meet an entry for an element that is live again.
  deletes.Deleted.Remove(index);
  db.CountElement();
  if (db.Current.Type == ElementType::kText && deletes.Hooks.RefreshMainView) {
    deletes.Hooks.RefreshMainView();
  }
}

// The slot the deleted chain comes back in: its own when that is free and has no file, else a
// new one. 0 when no slot is free.
int SlotForRestoredChain(ChainContext& chains, int number) {
  const std::filesystem::path own = ChainTempFilePath(chains.TempFolder, number);
  std::error_code error;
  // A leftover file under the old number also rules it out, since writing the restored chain would
  // replace that file.
  if (number >= 1 && number <= chains.MaxChains() && ChainSlotFree(chains, number) &&
      !std::filesystem::exists(own, error)) {
    chains.SetSlotStart(number, ChainPoint{});
    ++chains.Command.ChainCount;
    return number;
  }
  NewChainSlot(chains);
  return chains.State.CurrentSlot;
}

void UndoChainDelete(ChainContext& chains) {
  DrawingDatabase& db = chains.Db;
  CommandState& command = chains.Command;
  const std::int16_t old_word = chains.State.LastDeletedChain;
  const std::filesystem::path copy = LastChainFilePath(chains.TempFolder);
  std::error_code error;
  // Stays 0 when no slot is free; members other than hatch lines then come back without a group.
  std::int16_t new_word = 0;
  if (old_word < 0 || !std::filesystem::is_regular_file(copy, error)) {
    // A group, or a chain whose copy is gone: the members come back as a group of a new slot.
    NewChainSlot(chains);
    const int slot = chains.State.CurrentSlot;
    if (slot > 0) {
      ++command.GroupCount;
      if (chains.Hooks.EnableMenu) chains.Hooks.EnableMenu("mnuMWindowToFileChain", true);
      new_word = static_cast<std::int16_t>(-slot);
    }
  } else {
    const int slot = SlotForRestoredChain(chains, old_word);
    if (slot > 0) {
      std::string bytes;
      const std::filesystem::path file = ChainTempFilePath(chains.TempFolder, slot);
      const bool writable = !chains.Hooks.CheckWritable || chains.Hooks.CheckWritable(file);
      // Both file calls return a false value on success. The saved copy is removed only once the
      // new file is written, so a failure leaves it in place.
      if (writable && !platform::ReadWholeFile(copy, bytes) &&
          !platform::ReplaceFile(file, bytes)) {
        std::filesystem::remove(copy, error);
      }
      if (chains.Hooks.EnableChainMenus) chains.Hooks.EnableChainMenus();
      new_word = static_cast<std::int16_t>(slot);
    }
  }
  const std::int16_t biased = static_cast<std::int16_t>(old_word - kDeletedGroupBias);
  for (std::int32_t i = 1; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) >= 0 || !db.LoadElem(i)) continue;
    // A member holds the plain word or the biased one: for group -2, either -2 or -2 -
    // kDeletedGroupBias. A deleted hatch line is taken on any negative word, and it keeps that
    // word below instead of getting the new one.
    const bool member = db.Current.Group == old_word || db.Current.Group == biased ||
                        (db.Current.Type == kDeletedHatchLine && db.Current.Group < 0);
    if (!member) continue;
    db.Current.Type = RevivedType(db.Current.Type);
    if (db.Current.Type != ElementType::kHatchLine) db.Current.Group = new_word;
    db.SaveElem(i);
    std::int16_t colour = db.Current.Group < 0 && db.Current.Group >= -chains.MaxChains()
                              ? ColourIndex::kGroup
                              : ColourIndex::kChain;
    // A dimension colour of 1000 or more marks the second form, so the drawing colour has to carry
    // the same 1000.
    if (IsDimension(db.Current.Type) && db.Current.Colour >= kSecondForm) colour += kSecondForm;
    chains.View->DrawElement(db.Current, colour);
  }
  db.Flags.DrawingChanged = true;
  chains.State.LastDeletedChain = 0;
}

}  // namespace

void RunOops(ChainContext& chains, DeleteCommands& deletes) {
  if (chains.Guards.BusyFlag) return;
  DrawingDatabase& db = chains.Db;
  const bool include_deleted = db.Flags.IncludeDeleted;
  // The steps below load elements whose type is negative.
  db.Flags.IncludeDeleted = true;
  OopsData& oops = deletes.Oops;
  if (oops.OopsPicks[0] != 0) UndoTrimOrBreak(chains, oops);
  UndoSingleDelete(chains, deletes);
  // Cleared whether or not the steps above found their elements, so a second Oops has nothing to
  // repeat.
  deletes.LastDeleted = 0;
  oops.CreatedElement = 0;
  oops.OopsPicks[0] = 0;
  if (chains.State.LastDeletedChain != 0) UndoChainDelete(chains);
  db.Flags.IncludeDeleted = include_deleted;
  if (deletes.Hooks.UpdateMenusByCounts) deletes.Hooks.UpdateMenusByCounts();
  chains.View->FocusDrawingWindow();
}

void UnDeleteLast(ChainContext& chains, DeleteCommands& deletes) {
  if (chains.Guards.BusyFlag) return;
  DrawingDatabase& db = chains.Db;
  CommandState& command = chains.Command;
  DeletedStack& stack = deletes.Deleted;
  if (stack.Top() == 0) {
    if (db.Messages != nullptr) {
      db.Messages->ShowMessageBox(db.Text(UndoTexts::kNothingToUndelete),
                                  db.Text(UndoTexts::kInformation), MessageIcon::kInformation);
    }
    command.nSelect = 0;
    command.nCommand = 0;
    chains.ShowPrompt("");
    return;
  }
  const bool include_deleted = db.Flags.IncludeDeleted;
  db.Flags.IncludeDeleted = true;
  while (stack.Top() > 0) {
    const std::int32_t entry = stack.Pop();
    const std::int32_t index = std::abs(entry);
    // An entry whose element is live again or lies past the end of the store is dropped, and the
    // loop goes on to the next one.
    if (index > db.Store.Count || !db.LoadElem(index) || db.Current.Type >= 0) continue;
    if (db.Current.Group < kBiasedGroupLimit) {
      db.Current.Group = static_cast<std::int16_t>(db.Current.Group + kDeletedGroupBias);
    }
    db.Current.Type = RevivedType(db.Current.Type);
    // A hatch line comes back without a group; other types keep theirs and are drawn in the group
    // colour.
    if (db.Current.Type == ElementType::kHatchLine) db.Current.Group = 0;
    db.SaveElem(index);
    chains.View->DrawElement(
        db.Current, db.Current.Group != 0 ? std::int16_t{ColourIndex::kGroup} : db.Current.Colour);
    db.CountElement();
    db.Flags.DrawingChanged = true;
    // Negative entries belong to a bulk deletion. With 120, -130, -131 on the stack, elements 131
    // and 130 come back, and the loop stops there because the next entry, 120, is not negative.
    if (entry > ElementStore::kTemporarySlots || stack.At(stack.Top()) >= 0) break;
  }
  db.Flags.IncludeDeleted = include_deleted;
  if (deletes.Hooks.UpdateMenusByCounts) deletes.Hooks.UpdateMenusByCounts();
  chains.View->FocusDrawingWindow();
}

void ReleaseAllChains(ChainContext& chains, const std::function<void()>& clear_chains) {
  DrawingDatabase& db = chains.Db;
  CommandState& command = chains.Command;
  // Read now because nCommand is reset before the prompt at the end still needs the answer.
  const bool deleting = command.nCommand == CommandCode::kDeleteChain;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) < 0 || !db.LoadElem(i)) continue;
    std::int16_t word = db.Current.Group;
    // A positive word on a hatch line does not make it a chain member, so such a line is left as
    // it is.
    if (db.Current.Type == ElementType::kHatchLine && word > 0) word = 0;
    if (word == 0) continue;
    db.Current.Group = 0;
    if (deleting) {
      LowerElementCounters(db.Counters, db.Current.Type);
      chains.View->EraseElement(db.Current);
      db.Current.Type = DeletedTypeOf(db.Current.Type);
      db.Flags.DrawingChanged = true;
      // The biased form of group 0, so that an element revived from it belongs to no chain.
      db.Current.Group = static_cast<std::int16_t>(-kDeletedGroupBias);
    } else {
      if (db.Current.Type == ElementType::kSplinePoint) db.Current.Type = ElementType::kPoint;
      chains.View->DrawElement(db.Current, db.Current.Colour);
    }
    db.SaveElem(i);
  }
  if (clear_chains) clear_chains();
  for (int slot = 1; slot <= chains.MaxChains(); ++slot) FreeChainSlot(chains, slot);
  command.ChainCount = 0;
  command.GroupCount = 0;
  // Keeps a later Oops from restoring a chain that was deleted before all the slots were freed.
  chains.State.LastDeletedChain = 0;
  if (chains.Hooks.DisableChainMenus) chains.Hooks.DisableChainMenus();
  command.nCommand = 0;
  command.nSelect = 0;
  chains.ShowPrompt(deleting ? kAllChainsDeletedPrompt : "");
}

}  // namespace marvane::tessmark
