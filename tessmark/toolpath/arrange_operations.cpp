/*
 * Cuts a toolpath file into part files with one editable row per operation, and joins the parts
 * again with the rows' values. The text is a run of line pairs, a record code and then its data,
 * so both directions step two lines at a time. LoadToolpathFile writes the parts and fills the
 * rows; JoinParts reads each part back through its row's PartPath, so the part files must stay in
 * place until WriteBack has run. In between, the rows hold the values that count, and joining
 * overwrites those in the parts.
 */
#include "tessmark/toolpath/arrange_operations.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/text_helpers.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(std::string_view bytes) {
  const std::vector<std::string_view> views = platform::SplitLineViews(bytes);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The record code of a code line; -1 for a line that is not a whole number.
int CodeOf(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  line = TrimRight(line);
  // Three digits at most also keep the sum below 1000, so it cannot overflow. A blank line gives
  // -1 like any text that is no code.
  if (line.empty() || line.size() > 3) return -1;
  int code = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

// The count must not exceed the size of the vector; callers here pass what DataValues returned for
// at least that many values.
std::string Numbers(const std::vector<double>& values, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += ShortForm(values[i]);
  }
  return text;
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

bool IsOneOf(int code, std::initializer_list<int> codes) {
  for (const int c : codes) {
    if (c == code) return true;
  }
  return false;
}

std::int16_t ToolTypeOfNumber(double tool) {
  // The type is the remainder of the whole part by 9, with 1 in place of 0: tool 12.3 gives 3 and
  // tool 18 gives 1. The sign is dropped, and an infinite value or NaN is kept away from the
  // integer conversion and also ends as 1.
  const double whole = std::fabs(std::trunc(tool));
  const auto type = std::isfinite(whole) ? static_cast<std::int16_t>(std::fmod(whole, 9.0)) : 0;
  return type == 0 ? std::int16_t{1} : type;
}

// The tool-type picture a record 11 names: its sixth value less 4, 0 when out of range.
std::int16_t ToolTypeOfRecord(double value) {
  // The range is tested before the cast because converting a double that does not fit is
  // undefined; NaN fails both comparisons and gives 0.
  const double type = value - 4.0;
  return type >= -32768.0 && type <= 32767.0 ? static_cast<std::int16_t>(type) : std::int16_t{0};
}

// The values an operation record (10, 12 or 14) gives its row.
void TakeOperationValues(const std::vector<double>& v, OperationRow& row) {
  // The vector must hold at least 18 values. An end record runs through here after its start
  // record and overwrites these fields.
  row.ToolNumber = v[3];
  // A type already set by a tool record or by the start record stays; the tool number decides only
  // when there is none.
  if (row.ToolType < 1) row.ToolType = ToolTypeOfNumber(v[3]);
  row.Spindle = v[7];
  row.Feed = v[8];
  // The row marks coolant on as -1, and JoinParts turns that back into 1 in the file.
  row.Coolant = v[9] != 0.0 ? std::int16_t{-1} : std::int16_t{0};
  row.HomeX = v[13];
  row.HomeY = v[14];
  row.HomeZ = v[15];
  row.ZFeed = v[17];
}

}  // namespace

fs::path PartFilePath(const fs::path& temp_folder, int number) {
  return temp_folder / (std::string(kPartFilePrefix) + std::to_string(number) + ".pst");
}

std::vector<double> DataValues(std::string_view data, int count) {
  // The result has exactly count entries whatever the line holds, so callers index it without
  // checks: missing fields stay 0 and surplus ones are ignored.
  std::vector<double> values(static_cast<std::size_t>(count), 0.0);
  const std::vector<std::string> fields = SplitDataFields(data);
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    values[i] = FieldNumber(fields[i]);
  }
  return values;
}

std::string RepairDecimalCommas(std::string_view line) {
  std::string text(line);
  if (text.find(',') == std::string::npos) return text;
  // One foreign character leaves the whole line alone: "12,5 -3,25" becomes "12.5 -3.25", while "A
  // 12,5" keeps its comma.
  for (const char c : text) {
    const bool numeric = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',' ||
                         c == 'E' || c == 'e' || c == ' ' || c == '\t' || c == '#';
    if (!numeric) return text;
  }
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

ArrangeLoadResult LoadToolpathFile(const fs::path& path, const fs::path& temp_folder,
                                   int first_part, std::vector<OperationRow>& rows) {
  ArrangeLoadResult result;
  std::error_code missing;
  if (!fs::is_regular_file(path, missing)) {
    result.Status = ArrangeLoadStatus::kNotFound;
    result.Error = path.string();
    return result;
  }
  std::string bytes;
  if (const platform::FileError error = platform::ReadWholeFile(path, bytes)) {
    result.Status = ArrangeLoadStatus::kFailed;
    result.Error = *error;
    return result;
  }
  if (bytes.empty()) {
    result.Status = ArrangeLoadStatus::kEmpty;
    return result;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  for (const std::string& line : lines) {
    if (line == "12") ++result.OperationCount;
  }
  // Checked before the first part is written, so a refused file leaves the temp folder and the
  // rows as they were.
  if (result.OperationCount > kMaxArrangedOperations) {
    result.Status = ArrangeLoadStatus::kTooMany;
    return result;
  }

  int part = first_part;
  std::string text;  // the current part's lines
  OperationRow row;
  bool row_has_values = false;
  std::string comment;
  bool after_end = false;
  int parts_made = 0;

  // Writes the collected lines as the current part, appends the row if an operation record gave it
  // values, and clears both for the next part. Raising the part number is left to the caller. On
  // failure it sets the status itself; rows appended earlier stay in the caller's list.
  auto close_part = [&]() -> bool {
    const fs::path file = PartFilePath(temp_folder, part);
    if (const platform::FileError error = platform::ReplaceFile(file, text)) {
      result.Status = ArrangeLoadStatus::kFailed;
      result.Error = *error;
      return false;
    }
    result.LastPart = part;
    ++parts_made;
    if (row_has_values && static_cast<int>(rows.size()) < kMaxOperationRows) {
      row.PartPath = file;
      row.PartNumber = part;
      rows.push_back(row);
    }
    text.clear();
    row = OperationRow{};
    row_has_values = false;
    return true;
  };

  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const std::string& code_line = lines[i];
    const int code = CodeOf(code_line);
    // Records that no operation header holds stay with the operation that ended before them, so
    // the next header always starts a part of its own: two operations in one part would both be
    // written back with the values of the second.
    if (IsOneOf(code, {ToolpathCode::kComment, ToolpathCode::kHome, ToolpathCode::kTool,
                       ToolpathCode::kToolChangeStart, ToolpathCode::kSameToolStart})) {
      // The part being collected counts too: after 998 closed parts the rest of the file gathers
      // in one last part, written after the loop.
      if (after_end && parts_made + 1 < kMaxPartFiles) {
        if (!close_part()) return result;
        ++part;
      }
      after_end = false;
    }
    AddLine(text, code_line);
    // A final code line without data is still kept in the part, and JoinParts writes it out again.
    if (i + 1 >= lines.size()) break;
    std::string data = lines[i + 1];
    // Comments are free text, so a comma in them is never taken for a decimal sign.
    if (code != ToolpathCode::kComment) {
      std::string repaired = RepairDecimalCommas(data);
      if (repaired != data) result.Repaired = true;
      data = std::move(repaired);
    }
    AddLine(text, data);
    if (code == ToolpathCode::kComment) {
      // A blank comment does not clear the text, and neither does closing a part: an operation
      // without a comment of its own takes the latest one before it.
      if (!TrimRight(data).empty()) comment = platform::Cp1252ToUtf8(data);
    } else if (code == ToolpathCode::kTool) {
      row.ToolType = ToolTypeOfRecord(DataValues(data, 6)[5]);
    } else if (IsOneOf(code, {ToolpathCode::kToolChangeStart, ToolpathCode::kSameToolStart,
                              ToolpathCode::kOperationEnd})) {
      // An operation cut short before its end record keeps the values of its start record, so
      // the write-back leaves it as it was instead of losing it.
      const std::vector<double> v = DataValues(data, 19);
      TakeOperationValues(v, row);
      row.Comment = comment;
      row_has_values = true;
      if (code == ToolpathCode::kOperationEnd) {
        if (!result.ProgramNumber) result.ProgramNumber = v[0];
        result.Version = v[18];
        result.LastTool = v[3];
        after_end = true;
      }
    }
  }
  // Writes what followed the last closed part, which is the whole text when the file has no
  // operation. The return value is not needed, since a failure is already recorded in the result.
  if (!text.empty() || row_has_values) close_part();
  return result;
}

int KillPaths(const fs::path& temp_folder) {
  int deleted = 0;
  std::error_code error;
  // A folder that cannot be opened sets the error, so the loop does not run and the count is 0.
  for (fs::directory_iterator it(temp_folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The shortest match is the prefix plus the four characters of ".pst". This keeps the two from
    // overlapping and the subtraction below from wrapping around.
    if (name.size() < kPartFilePrefix.size() + 4) continue;
    if (name.compare(0, kPartFilePrefix.size(), kPartFilePrefix) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".pst") != 0) continue;
    std::error_code ignored;
    // A file that cannot be deleted is passed over and not counted.
    if (fs::remove(it->path(), ignored)) ++deleted;
  }
  return deleted;
}

std::optional<std::string> JoinParts(const std::vector<OperationRow>& rows, double program_number,
                                     std::optional<double>& last_tool, std::string& error) {
  std::string out;
  // Never reset between rows: once a drill cycle is written, records 70, 71 and 72 are dropped
  // from all that follows.
  bool drill_written = false;
  // The Z of the last move that carried a feed; none after an operation record.
  bool have_z = false;
  double remembered_z = 0.0;
  last_tool.reset();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const OperationRow& row = rows[r];
    std::string bytes;
    std::error_code missing;
    if (!fs::is_regular_file(row.PartPath, missing) ||
        platform::ReadWholeFile(row.PartPath, bytes)) {
      error = std::string(kMissingPartText);
      return std::nullopt;
    }
    const std::vector<std::string> lines = SplitLines(bytes);
    // A marker record since the part began or since the last operation record keeps the
    // comments that follow it as they stand.
    bool keep_comments = false;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
      const std::string_view code_line = TrimRight(lines[i]);
      int code = CodeOf(code_line);
      if (i + 1 >= lines.size()) {
        AddLine(out, code_line);
        break;
      }
      const std::string_view data = lines[i + 1];
      // Nothing runs before the first row, so its tool must be loaded. This matters when an
      // operation that shared its predecessor's tool is moved to the front.
      if (r == 0 && code == ToolpathCode::kSameToolStart) code = ToolpathCode::kToolChangeStart;
      if (drill_written && IsOneOf(code, {70, 71, 72})) continue;
      if (code == ToolpathCode::kComment) {
        AddLine(out, code_line);
        // The part's bytes go out unchanged, while the row's comment is UTF-8 and must return to
        // the file's code page.
        AddLine(out, keep_comments ? std::string(data) : platform::Utf8ToCp1252(row.Comment));
        continue;
      }
      if (IsOneOf(code, {17, 18, 19, 30, 31, 60, 61, 62, 70, 71, 72})) {
        // Codes 17, 18 and 19 are copied like the others but do not protect the comments after
        // them.
        if (code != 17 && code != 18 && code != 19) keep_comments = true;
        AddLine(out, lines[i]);
        AddLine(out, data);
        continue;
      }
      switch (code) {
        case ToolpathCode::kToolChangeStart:
        case ToolpathCode::kSameToolStart:
        case ToolpathCode::kOperationEnd: {
          std::vector<double> v = DataValues(data, 19);
          v[0] = program_number;
          v[3] = row.ToolNumber;
          v[7] = row.Spindle;
          v[8] = row.Feed;
          v[9] = row.Coolant == -1 ? 1.0 : 0.0;
          v[13] = row.HomeX;
          v[14] = row.HomeY;
          v[15] = row.HomeZ;
          v[17] = row.ZFeed;
          // The start code follows the new order of the rows, not the old file: after tool 3, a
          // row with tool 3 gets the same-tool start and a row with tool 5 a tool change. An end
          // record keeps its code.
          if (code != ToolpathCode::kOperationEnd && last_tool) {
            code = *last_tool == row.ToolNumber ? ToolpathCode::kSameToolStart
                                                : ToolpathCode::kToolChangeStart;
          }
          std::string line = Numbers(v, 18);
          if (code == ToolpathCode::kOperationEnd) line += " " + ShortForm(v[18]) + "#";
          AddLine(out, std::to_string(code));
          AddLine(out, line);
          // Forgetting the Z makes the first fed move after an operation record take the Z feed.
          have_z = false;
          last_tool = row.ToolNumber;
          keep_comments = false;
          break;
        }
        case ToolpathCode::kRapid:
        case ToolpathCode::kFeed: {
          std::vector<double> v = DataValues(data, 5);
          if (v[4] != 0.0) {
            // A move that changes Z takes the Z feed, and one that stays at the same Z takes the
            // normal feed. With ZFeed 50 and Feed 200, fed moves to Z 5, -1 and -1 after a start
            // record get 50, 50 and 200. A feed of 0 stays 0 and leaves the remembered Z alone.
            if (!have_z || v[3] != remembered_z) {
              v[4] = row.ZFeed;
              remembered_z = v[3];
              have_z = true;
            } else {
              v[4] = row.Feed;
            }
          }
          AddLine(out, std::to_string(code));
          AddLine(out, Numbers(v, 5));
          break;
        }
        case ToolpathCode::kClockwiseArc:
        case ToolpathCode::kAnticlockwiseArc: {
          std::vector<double> v = DataValues(data, 8);
          // An arc always takes the normal feed, and its end does not update the remembered Z.
          if (v[7] != 0.0) v[7] = row.Feed;
          AddLine(out, std::to_string(code));
          AddLine(out, Numbers(v, 8));
          break;
        }
        case ToolpathCode::kHome: {
          std::vector<double> v = DataValues(data, 5);
          v[2] = row.HomeX;
          v[3] = row.HomeY;
          v[4] = row.HomeZ;
          AddLine(out, std::to_string(code));
          AddLine(out, Numbers(v, 5));
          break;
        }
        case ToolpathCode::kDrillCycle: {
          std::vector<double> v = DataValues(data, 12);
          // A row without a Z feed drills at its normal feed.
          v[5] = row.ZFeed != 0.0 ? row.ZFeed : row.Feed;
          AddLine(out, std::to_string(code));
          AddLine(out, Numbers(v, 12));
          drill_written = true;
          break;
        }
        default:
          AddLine(out, code_line);
          AddLine(out, TrimRight(data));
          break;
      }
    }
  }
  return out;
}

WriteBackResult WriteBack(const std::vector<OperationRow>& rows, double program_number,
                          const fs::path& target) {
  WriteBackResult result;
  if (rows.empty()) {
    std::error_code error;
    // Removing a file that does not exist is no error, so Deleted is also set when the target was
    // already gone.
    fs::remove(target, error);
    if (error) {
      result.Error = target.string() + ": " + error.message();
      result.ErrorTitle = "Error";
      return result;
    }
    result.Deleted = true;
    return result;
  }
  std::string error;
  const std::optional<std::string> text = JoinParts(rows, program_number, result.LastTool, error);
  if (!text) {
    result.Error = error;
    result.ErrorTitle = std::string(kMissingPartTitle);
    // JoinParts may have set the tool from earlier rows before it met the missing part, so it is
    // cleared: a tool is reported only for a file that was written.
    result.LastTool.reset();
    return result;
  }
  if (const platform::FileError failed = platform::ReplaceFile(target, *text)) {
    result.Error = *failed;
    result.ErrorTitle = "Error";
    result.LastTool.reset();
  }
  return result;
}

}  // namespace marvane::tessmark
