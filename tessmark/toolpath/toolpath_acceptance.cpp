/*
 * Asks the user whether to keep a computed toolpath and, on a yes, adds its records to the
 * toolpath file. Run puts the question through Ask and goes on to Reject or Accept; Accept checks
 * the target, builds the new content in memory with CopyRecords, replaces the file in one step,
 * and leaves the follow-up questions to AfterCopy. The run's context carries the repeat markers
 * and tool numbers from one call to the next, so the order in which they are set and cleared
 * matters.
 */
#include "tessmark/toolpath/toolpath_acceptance.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "common/settings/main_ini.h"
#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/text_table.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

// Error numbers of the boxes, as the old runtime numbered the failures.
constexpr int kBadFileNameError = 52;
constexpr int kFileNotFoundError = 53;
constexpr int kPastEndError = 62;
constexpr int kPermissionError = 70;
constexpr int kPathAccessError = 75;
constexpr int kPathNotFoundError = 76;

// Serves one call of AcceptToolpath and only refers to the caller's run and host, through which
// its results and side effects pass.
class Acceptance {
 public:
  Acceptance(AcceptanceRun& run, AcceptanceHost& shell) : run_(run), shell_(shell) {}

  AcceptanceResult Run() {
    AcceptanceResult result;
    result.Accepted = Ask();
    if (!result.Accepted) {
      Reject();
    } else {
      result.Written = Accept();
    }
    shell_.EndOfCall();
    return result;
  }

 private:
  std::string Text(int number) const {
    if (run_.Texts) return run_.Texts(number);
    return std::string(BuiltinText(number));
  }
  bool Drilling() const {
    return run_.Params[OperationParams::kOperationKind] == OperationKind::kDrilling;
  }
  MachiningContext& Ctx() { return run_.Context; }

  bool Ask() {
    EngineOutcome& outcome = run_.Outcome;
    // Taken before the flag is cleared on the next line. The outcome's flags are used up here, so
    // the next toolpath starts without them.
    const std::string prefix = outcome.PathDissolved ? std::string(kPathDissolvedPrefix) : "";
    outcome.PathDissolved = false;
    // The allowance is put back whatever the answer will be, and before AfterCopy reads it to
    // decide whether to offer a repeat.
    if (outcome.SetAsideEdgeAllowance) {
      run_.Params[OperationParams::kEdgeAllowance] = *outcome.SetAsideEdgeAllowance;
      outcome.SetAsideEdgeAllowance.reset();
    }

    bool yes = false;
    const std::string error_title(kMachiningErrorTitle);
    if (outcome.OffsetWarning == 1) {
      yes = shell_.AskBox(std::string(kLineArcWarningText), error_title);
    } else if (outcome.OffsetWarning == 2) {
      const std::string_view text = kLineArcWarningText;
      // The second warning is the same text without its first word.
      yes = shell_.AskBox(std::string(text.substr(text.find(' ') + 1)), error_title);
    }
    // When an offset warning and a collision are both flagged, both questions are put and the
    // answer to this one counts.
    if (outcome.CollisionFlag == 3) {
      yes = shell_.AskBox(std::string(kSweepCollisionText), error_title);
    } else if (outcome.OffsetWarning == 0 && outcome.CollisionFlag == 0) {
      const int word = run_.Selection.ToolpathAppend != 0 ? AcceptanceTextNumbers::kContinued
                                                          : AcceptanceTextNumbers::kStart;
      yes = shell_.AskMessage(prefix + std::string(kAcceptToolpathText),
                              Text(AcceptanceTextNumbers::kMachining) + " " + Text(word));
    }
    outcome.OffsetWarning = 0;
    outcome.CollisionFlag = 0;
    outcome.KeepVanishingArcs = false;
    return yes;
  }

  void Reject() {
    // Goes back to the tool of the last accepted path, which Accept stored; 0 or less means there
    // is none to go back to.
    if (Ctx().PreviousToolNumber > 0) Ctx().LastWrittenTool = Ctx().PreviousToolNumber;
    shell_.ShowStatus(std::string(kNotSavedStatus));
  }

  void OpenError(int number) {
    shell_.ShowBox("Error " + std::to_string(number) + " File NOT saved",
                   std::string(kMachiningErrorTitle), MessageIcon::kInformation);
  }
  void WriteError(const std::string& text, int number) {
    shell_.ShowBox(text, "Error " + std::to_string(number), MessageIcon::kError);
  }

  // The pending markers of drilling on the same points; the code after record 81 (with its data)
  // and the code after record 80.
  std::string& PendingCode() { return Ctx().RepeatMarkers[0]; }
  std::string& PendingData() { return Ctx().RepeatMarkers[1]; }
  std::string& AfterHoleList() { return Ctx().RepeatMarkers[2]; }
  // The first marker alone tells whether a repeat is under way; the other two may be empty while
  // it is set.
  bool MarkerPending() const { return !run_.Context.RepeatMarkers[0].empty(); }
  void ClearMarkers() {
    for (std::string& marker : Ctx().RepeatMarkers) marker.clear();
  }

  // Keeps the chains for another operation on the same geometry, and makes that operation continue
  // the file.
  void MarkRepeat() {
    Ctx().RepeatRequested = true;
    run_.Selection.ToolpathAppend = 1;
    shell_.ShowPathCaption();
  }

  bool Accept() {
    if (Ctx().RecordsReady > 0) Ctx().LastWrittenTool = run_.Outcome.PocketLastTool;
    Ctx().PreviousToolNumber = Ctx().LastWrittenTool;
    Ctx().SaveDialogSettings = true;

    if (run_.ToolpathFile.empty()) {
      OpenError(kBadFileNameError);
      return false;
    }
    const std::filesystem::path target = platform::ResolvePath(run_.ToolpathFile);
    std::error_code error;
    if (std::filesystem::exists(target, error) && platform::IsReadOnly(target)) {
      if (shell_.AllowWriteAccess(run_.ToolpathFile)) platform::ClearReadOnly(target);
      // Tested again because the file stays read-only both when the user declines and when the
      // attribute can't be cleared.
      if (platform::IsReadOnly(target)) {
        OpenError(kPermissionError);
        return false;
      }
    }
    // A bare file name has no parent path and is let through.
    if (!target.parent_path().empty() &&
        !std::filesystem::is_directory(target.parent_path(), error)) {
      OpenError(kPathNotFoundError);
      return false;
    }
    const bool append = run_.Selection.ToolpathAppend != 0;
    std::string content;
    // The whole file is rewritten at the end, so an append first loads what is there. Without
    // append the content starts empty and the old file is replaced.
    if (append && std::filesystem::exists(target, error)) {
      if (platform::ReadWholeFile(target, content)) {
        OpenError(kPathAccessError);
        return false;
      }
      EndWithLineBreak(content);
    }

    // Markers belong to a run of drilling operations; any other kind of operation ends it.
    if (MarkerPending() && !Drilling()) ClearMarkers();
    if (Drilling() && !Ctx().TappingCycle &&
        shell_.AskMessage(std::string(kRepeatPointsText), std::string(kDrillingTitle))) {
      MarkRepeat();
      // Only the first drilling of a repeat sets these, and before CopyRecords, which writes them
      // after record 81. Later ones find the markers already moved on.
      if (!MarkerPending() && run_.Outcome.ChainElementCount > 1) {
        PendingCode() = "72";
        PendingData() = "0 0";
      }
    }

    std::string scratch;
    if (platform::ReadWholeFile(run_.TempFolder / kRecordFileName, scratch)) {
      OpenError(kFileNotFoundError);
      return false;
    }
    if (!CopyRecords(scratch, content)) return false;
    if (auto failure = platform::ReplaceFile(target, content)) {
      WriteError(*failure, kPathAccessError);
      return false;
    }
    // Only a file that now holds the operation is named to the post processor, and only such a
    // file is continued by the next operation.
    run_.Selection.ToolpathAppend = 1;
    if (run_.Ini != nullptr) {
      run_.Ini->Write(kPostSection, kToolFileUsedKey, run_.ToolpathFile);
    }
    AfterCopy();
    return true;
  }

  // Copies the records in pairs of a code line and a data line, and inserts the pending markers
  // behind the pairs with code 80 or 81. Content is only added to in memory, so a false return
  // leaves the target file as it was.
  bool CopyRecords(std::string_view scratch, std::string& content) {
    const std::optional<std::vector<std::string>> lines = RecordFileLines(scratch);
    if (!lines) {
      WriteError("Input past end of file", kPastEndError);
      return false;
    }
    const std::string status =
        "Processing File [" + platform::AsciiUpperCopy(run_.ToolpathFile) + "] Line";
    auto write_line = [&content](std::string_view line) {
      content += line;
      content += "\r\n";
    };
    std::size_t pairs = 0;
    for (std::size_t i = 0; i + 1 < lines->size(); i += 2) {
      const std::string& code = (*lines)[i];
      write_line(code);
      write_line((*lines)[i + 1]);
      if (MarkerPending()) {
        const std::string_view trimmed = platform::TrimSpacesAndTabs(code);
        // This has an effect only once an 81 has set the marker, since that is what fills
        // AfterHoleList.
        if (trimmed == "80" && !AfterHoleList().empty()) {
          write_line(AfterHoleList());
          write_line("");
          // Tapping is not offered a repeat, so it closes the run, and the remaining pairs are
          // copied without markers.
          if (Ctx().TappingCycle) ClearMarkers();
        } else if (trimmed == "81") {
          write_line(PendingCode());
          write_line(PendingData());
          // The first 81 is followed by 72 with "0 0". From then on each 81 is followed by 71 with
          // eight zeros, and each 80 by 70 with an empty data line.
          PendingCode() = "71";
          PendingData() = "0 0 0 0 0 0 0 0";
          AfterHoleList() = "70";
        }
      }
      if (++pairs % 10 == 0) {
        // The count in tens, with the number form's leading blank.
        shell_.ShowStatus(status + platform::StrForm(static_cast<double>(pairs / 10)));
        shell_.YieldEvents();
      }
    }
    return true;
  }

  // Decides what becomes of the chains after a successful write. The two early returns, after a
  // shape import and after a yes to the allowance repeat, skip the release of the chains, the
  // message to the post processor and the closing status.
  void AfterCopy() {
    if (Ctx().RecordsReady == 1) {
      const std::filesystem::path shape =
          platform::ResolvePath((run_.TempFolder / std::string(kShapeDrawingName)).string());
      std::error_code error;
      if (std::filesystem::is_regular_file(shape, error)) {
        shell_.ImportShapeDrawing(shape);
        std::filesystem::remove(shape, error);
      }
      return;
    }
    if (Ctx().RecordsReady == 2 || Ctx().RecordsReady == 3) {
      Ctx().RepeatRequested = false;
    } else if (run_.Params[OperationParams::kEdgeAllowance] != 0 && !Drilling() &&
               run_.Params[OperationParams::kCompensation] != CompensationCode::kOff) {
      if (shell_.AskMessage(std::string(kRepeatAllowanceText),
                            Text(AcceptanceTextNumbers::kMachining))) {
        MarkRepeat();
        return;
      }
    }
    // Drilling may have asked for a repeat in Accept; then the markers and chains must survive for
    // the next operation.
    if (!Ctx().RepeatRequested) {
      ClearMarkers();
      if (shell_.AskMessage(std::string(kUndoChainsText),
                            Text(AcceptanceTextNumbers::kMachining))) {
        ReleaseChains();
      }
    }
    if (run_.UpdateToolpath) shell_.PokePostProcessor(PostProcessorPokeText(run_.ToolpathFile));
    shell_.ShowStatus("Completed Output of [" + platform::AsciiUpperCopy(run_.ToolpathFile) + "]");
  }

  void ReleaseChains() {
    std::error_code error;
    for (const std::filesystem::path& file : platform::ListFolder(run_.TempFolder, "*.CM$")) {
      // The file's name is its slot number: 3.CM$ frees slot 3. The range check keeps other
      // numbers out of the table, but the file is removed either way.
      const int slot = static_cast<int>(platform::Val(file.stem().string()));
      if (slot >= 0 && slot <= run_.Chains.SlotCount()) {
        run_.Chains.SetField1(slot, ChainSlotTable::kFreeMarker);
      }
      std::filesystem::remove(file, error);
      shell_.ChainReleased();
    }

    // Only elements of the drawing are touched, and only those that change are stored again: a
    // deleted element keeps its record, and only tool-path lines are the hand-rough path.
    DrawingDatabase& db = run_.Db;
    // Empty until the question has been asked, so it is put once at most, at the first path line
    // of a hand-rough run.
    std::optional<bool> remove_path;
    bool removed = false;
    for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db.Store.Count; ++index) {
      // A negative type marks a deleted element.
      if (!db.Store.Holds(index) || db.Store.TypeAt(index) < 0) continue;
      // Each element is loaded into the one shared Current, so changes have to be saved before the
      // next turn of the loop loads over them.
      if (!db.LoadElem(index)) break;
      CurrentElement& element = db.Current;
      const bool path_line = element.Type == ElementType::kPathLine;
      if (!remove_path && Ctx().HandRoughRun && path_line) {
        remove_path = shell_.AskMessage(
            Text(AcceptanceTextNumbers::kRemove) + " " + Text(AcceptanceTextNumbers::kHandRough),
            Text(AcceptanceTextNumbers::kMachining));
      }
      if (path_line) {
        if (element.Group != kReleasedPathGroup) {
          element.Group = kReleasedPathGroup;
          db.SaveElem(index);
          shell_.DrawCurrent(element, element.Colour);
        }
        // Without a question asked, the path lines are kept.
        if (remove_path.value_or(false)) {
          element.Type = DeletedTypeOf(ElementType::kPathLine);
          db.SaveElem(index);
          removed = true;
        }
      } else if (element.Group != 0) {
        element.Group = 0;
        db.SaveElem(index);
        shell_.DrawCurrent(element, element.Colour);
      }
    }
    // One redraw at the end covers all removed lines, which were still drawn when their group
    // changed.
    if (removed) shell_.RedrawAll();
    shell_.DisableChainMenus();
  }

  AcceptanceRun& run_;
  AcceptanceHost& shell_;
};

}  // namespace

std::string PostProcessorPokeText(std::string_view toolpath_file) {
  return "?" + std::string(toolpath_file);
}

void EndWithLineBreak(std::string& text) {
  // Without the break, the first appended code would join the last line of the old file. Empty
  // text stays empty, so a new file does not begin with a blank line.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
}

// Splits at CR LF, a lone CR or a lone LF. A break at the very end adds no empty line, and a last
// line without one still counts. Records are pairs, so "80" with its break alone gives one line
// and hence nullopt, while empty input gives an empty list.
std::optional<std::vector<std::string>> RecordFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = platform::FindLineBreak(bytes, start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  if (lines.size() % 2 != 0) return std::nullopt;
  return lines;
}

AcceptanceResult AcceptToolpath(AcceptanceRun& run, AcceptanceHost& shell) {
  return Acceptance(run, shell).Run();
}

}  // namespace marvane::tessmark
