/*
 * Saves the drawing by building the whole file in memory, replacing the file on disk, and only
 * then changing the store. Plan walks the store through db.Current and leaves the last loaded
 * element there, so its callers save and restore that element. SaveDrawing keeps a strict order:
 * question and backup, read-only checks, Plan, ReplaceFile, CompactStore, then flags and menus. A
 * failed write therefore leaves the store and its changed flag as they were.
 */
#include "tessmark/files/drawing_writer.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/drawing_records.h"
#include "tessmark/files/recycle_bin.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

constexpr int kPathFileAccessError = 75;
constexpr int kPermissionDenied = 70;
// The status line shows progress every this many elements.
constexpr int kProgressStep = 17;

bool EndsWithPst(const std::string& path) {
  // The length is tested first because size() - 4 would wrap round for a shorter name.
  return path.size() >= 4 && platform::EqualIgnoringCase(path.substr(path.size() - 4), ".pst");
}

// An arc from 90 to 450 degrees matches, one from 0 to 360 does not as it needs no change.
// Rounding to three places lets a sweep of 359.9999 count as 360.
bool IsFullCircleOffZero(const CurrentElement& e) {
  return e.Type == ElementType::kArc && e.D[5] != 0 &&
         platform::RoundHalfAwayFromZero(e.D[6] - e.D[5], 3) == 360.0;
}

}  // namespace

std::string BackupName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "C:\a.b\part" becomes "C:\a.b\part.BAK",
  // while "part.old" becomes "part.BAK".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return path + ".BAK";
  }
  return path.substr(0, dot) + ".BAK";
}

void DrawingWriter::ReportError(const std::string& description, int number) {
  ctx_.Message(description, "Error " + std::to_string(number), MessageIcon::kError);
}

DrawingWriter::Planned DrawingWriter::Plan(bool show_progress) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  // The smaller of the two bounds, so that the loop never asks for an element beyond the allocated
  // ones.
  const std::int32_t limit = std::min(db.Store.LastDrawnIndex(), db.Store.Allocated());
  Planned plan;
  std::string body;
  std::int32_t dropped = 0;
  // Starting at 9 brings the first status text at the eighth element; after that it comes every 17
  // elements.
  int step = 9;
  std::int32_t total = 0;
  const bool saved_include = db.Flags.IncludeDeleted;
  db.Flags.IncludeDeleted = false;
  if (limit > ElementStore::kEmptyCount && show_progress) {
    shell.ShowProgress(0, limit - ElementStore::kEmptyCount);
  }
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= limit; ++index) {
    if (show_progress && !ctx_.flags.Quiet && ++step > kProgressStep - 1) {
      shell.ShowProgress(index - ElementStore::kEmptyCount, limit - ElementStore::kEmptyCount);
      total += kProgressStep;
      shell.ShowStatus(db.Text(WriterTextNumbers::kProcessingData) + ShortForm(total));
      step = 0;
    }
    // Left by break rather than return, so that IncludeDeleted is still put back below.
    if (!db.LoadElem(index)) break;
    CurrentElement& e = db.Current;
    if (e.Type < 0) {
      ++dropped;
      continue;
    }
    // This changes only the loaded element that is about to be written; CompactStore makes the
    // same change in the store once the file is on disk.
    if (ctx_.options.ZeroCircles && IsFullCircleOffZero(e)) {
      e.D[5] = 0;
      e.D[6] = 360;
    }
    // Elements without a record are not counted as dropped: they keep their place in the store and
    // so still count in LastIndex.
    if (std::optional<std::string> record = FormatDrawingRecord(e)) {
      body += *record;
      body += '\n';
      ++plan.Records;
    }
  }
  db.Flags.IncludeDeleted = saved_include;

  std::string head;
  // The header is built after the body because it needs the number of dropped elements. With
  // nothing drawn no header is written either, and the content is empty.
  if (limit > ElementStore::kEmptyCount) {
    DrawingHeader header;
    header.Extents = ctx_.view.Extents;
    header.OriginX = ctx_.view.OriginX();
    header.OriginY = ctx_.view.OriginY();
    header.Scale = ctx_.view.Scale();
    header.CurrentLayer = db.Layers.CurrentLayer;
    header.ViewAngle1 = ctx_.view.ViewAngle1;
    header.ViewAngle2 = ctx_.view.ViewAngle2;
    header.AxisVisible = shell.AxisVisible();
    // The index the last element has once the store is closed up: a limit of 50 with three deleted
    // elements gives 47.
    header.LastIndex = limit - dropped;
    header.FontName = db.Style.FontName;
    header.TextHeight = db.Style.TextHeight;
    header.DecimalPlaces = db.Style.DecimalPlaces;
    for (int layer = 0; layer < LayerTable::kUserLayers; ++layer) {
      const auto at = static_cast<std::size_t>(layer);
      header.Visible[at] = db.Layers.IsVisible(layer);
      header.Colour[at] = db.Layers.LayerColour(layer);
      header.Name[at] = db.Layers.LayerName(layer);
    }
    for (const std::string& line : FormatDrawingHeader(header)) {
      head += line;
      head += '\n';
    }
  }
  // A character the code page lacks is kept in its "\U+" form, which the reader turns back.
  plan.Content = platform::ToCrLf(
      platform::Utf8ToCp1252Escaped(head + body, platform::BeyondFirstPlane::kSurrogatePair));
  return plan;
}

std::string DrawingWriter::FormatDrawing() {
  const CurrentElement saved = ctx_.db.Current;
  std::string content = Plan(false).Content;
  ctx_.db.Current = saved;
  return content;
}

// Closes the store up over deleted elements and keeps the circles written from 0 degrees so.
static void CompactStore(DrawingDatabase& db, bool zero_circles, bool close_up) {
  ElementStore& store = db.Store;
  const std::int32_t limit = std::min(store.LastDrawnIndex(), store.Allocated());
  // Elements after the last drawn one, up to Count, have to move down too, or a gap would remain
  // in front of them.
  const std::int32_t last = std::max(limit, std::min(store.Count, store.Allocated()));
  std::int32_t dropped = 0;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= last; ++index) {
    ElementRecord& record = store[index];
    const std::int16_t type = store.TypeAt(index);
    if (index <= limit && zero_circles && type == ElementType::kArc && record.D[5] != 0 &&
        platform::RoundHalfAwayFromZero(record.D[6] - record.D[5], 3) == 360.0) {
      record.D[5] = 0;
      record.D[6] = 360;
    }
    if (!close_up) continue;
    if (index <= limit && type < 0) {
      ++dropped;
      continue;
    }
    // Each kept element moves down by the number of deleted ones before it: with 12 deleted, 13
    // goes to 12. Walking upwards means no element is overwritten before it has been moved or
    // dropped.
    if (dropped > 0) store[index - dropped] = record;
  }
  if (!close_up || dropped == 0) return;
  if (store.Count >= limit) store.Count -= dropped;
  if (store.SavedCount > ElementStore::kEmptyCount) store.SavedCount -= dropped;
}

void DrawingWriter::SaveDrawing(const std::string& path) {
  if (EndsWithPst(path)) return;
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  const fs::path target = platform::ResolvePath(path);

  std::error_code error;
  // A file that does not exist sets no error; the code is set only when its state cannot be
  // determined.
  const bool exists = fs::exists(target, error);
  if (error) {
    ReportError(error.message(), kPathFileAccessError);
    return;
  }
  // The question is skipped only when both flags are set. DrawingNamed becomes true after a
  // successful write below, so NoConfirm alone does not silence the first save.
  if (exists && !(ctx_.flags.NoConfirm && ctx_.flags.DrawingNamed)) {
    if (!shell.AskYesNo(db.Text(WriterTextNumbers::kReplaceFile), "File [" + path + "] Exists")) {
      return;
    }
    // The old file is copied, not moved, to its backup: it stays in place until the new one is
    // complete.
    const fs::path backup = platform::ResolvePath(BackupName(target.string()));
    if (fs::exists(backup, error)) {
      // RecycleFile returns a text when it fails; the old backup is then deleted outright to make
      // room for the new one.
      if (std::optional<std::string> failed = RecycleFile(backup)) fs::remove(backup, error);
    }
    fs::copy_file(target, backup, fs::copy_options::overwrite_existing, error);
    shell.SetCaption(ctx_.options.ProgramTitle + "[" + FileTitle(path) + "]");
  }

  // Under this command the shell writes the chains instead of the drawing, after the same question
  // and backup, and the store is left alone.
  if (shell.CommandCode() == CommandCode::kSaveChains) {
    shell.ExportChains(path);
    if (ctx_.saveThumbnail) ctx_.saveThumbnail(path);
    return;
  }

  if (platform::IsReadOnly(target)) {
    if (shell.AllowWriteAccess(path)) {
      platform::ClearReadOnly(target);
    } else {
      // The refusal does not leave the method here; the file stays read-only, and the second check
      // after Plan ends the save with a message.
      shell.SetAbort();
    }
  }

  shell.ShowStatus(db.Text(WriterTextNumbers::kProcessingData));
  const CurrentElement saved_current = db.Current;
  Planned plan = Plan(true);
  db.Current = saved_current;

  if (platform::IsReadOnly(target)) {
    shell.HideProgress();
    ReportError("Permission denied: " + target.string(), kPermissionDenied);
    return;
  }
  if (platform::FileError failed = platform::ReplaceFile(target, plan.Content)) {
    shell.HideProgress();
    ReportError(*failed, kPathFileAccessError);
    return;
  }
  ctx_.flags.DrawingNamed = true;

  // A companion save passes false for closing up: deleted elements keep their places and indexes
  // do not move, though full circles are still set to start at 0.
  CompactStore(db, ctx_.options.ZeroCircles, !ctx_.flags.CompanionSave);

  if (!ctx_.flags.CompanionSave) {
    shell.ShowStatus(db.Text(WriterTextNumbers::kSaveOf) + FileTitle(path) +
                     db.Text(WriterTextNumbers::kCompleted));
    db.Flags.DrawingChanged = false;
    // Closing up has overwritten the places of the deleted elements, so there is nothing left to
    // bring back; the undelete commands are switched off below for the same reason.
    shell.ClearUndeleteState();
    if (plan.Records == 0) {
      ctx_.Message(db.Text(WriterTextNumbers::kNoData), db.Text(WriterTextNumbers::kInformation),
                   MessageIcon::kInformation);
      // A file without records does not count as a save of the drawing, so it is marked as changed
      // again.
      db.Flags.DrawingChanged = true;
    }
    shell.EnableCommand(FileMenuCommand::kPointUndelete, false);
    shell.EnableCommand(FileMenuCommand::kLineUndelete, false);
    shell.EnableCommand(FileMenuCommand::kCircleUndelete, false);
  }
  shell.HideProgress();
  if (ctx_.saveThumbnail) ctx_.saveThumbnail(path);
}

}  // namespace marvane::tessmark
