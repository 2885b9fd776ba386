#pragma once
// Rearranging the operations of a toolpath file. The file is cut into one part file per operation
// ("$PATH<n>.pst" in the temp folder) and one OperationRow per operation carries the values a
// user may edit; the write-back joins the parts again in the rows' order, rewriting the records
// that carry those values, and replaces the toolpath file only when the whole text is ready, so a
// failure leaves the old file as it was.
//
// Row values are doubles read from the file's own texts, so a number nobody edited is written back
// with the value it had. Decimal commas in numeric data lines are turned into points in the parts
// only; the toolpath file changes on the write-back and nowhere else.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// More operations than this go to the outside toolpath editor.
inline constexpr int kMaxArrangedOperations = 169;
// Rows the window keeps at most; parts stop being counted out below this.
inline constexpr int kMaxOperationRows = 1000;
inline constexpr int kMaxPartFiles = 999;
inline constexpr std::string_view kPartFilePrefix = "$PATH";
inline constexpr std::string_view kMissingPartText = "Could Not find Expected Path";
inline constexpr std::string_view kMissingPartTitle = "Forced Exit";

// One operation of the file being arranged.
struct OperationRow {
  std::int16_t Include = 0;   // 0 included, -1 excluded (the backplot hides it)
  std::int16_t Coolant = 0;   // -1 coolant on
  std::int16_t ToolType = 0;  // index of the tool-type picture; below 1: none
  double ToolNumber = 0.0;
  double Feed = 0.0;
  double Spindle = 0.0;
  std::string Comment;  // UTF-8
  std::filesystem::path PartPath;
  int PartNumber = 0;  // the number in front of the row's caption
  double HomeX = 0.0;
  double HomeY = 0.0;
  double HomeZ = 0.0;
  double ZFeed = 0.0;
};

std::filesystem::path PartFilePath(const std::filesystem::path& temp_folder, int number);

// The values of a data line as the arrange window reads them: value k (1-based) is the number at
// the start of the k-th blank-separated field, 0 when the field holds none or is missing.
std::vector<double> DataValues(std::string_view data, int count);

// A numeric data line with decimal commas written with points; any other line as it is. A line
// counts as numeric when it holds only digits, signs, points, commas, exponent letters, blanks
// and the "#" of the version field.
std::string RepairDecimalCommas(std::string_view line);

enum class ArrangeLoadStatus {
  kLoaded,   // rows appended (possibly none, for a file without an operation record)
  kEmpty,    // the file holds nothing
  kTooMany,  // more than kMaxArrangedOperations operations: for the outside editor
  kNotFound,
  kFailed,  // a part could not be written; Error says why
};

struct ArrangeLoadResult {
  ArrangeLoadStatus Status = ArrangeLoadStatus::kLoaded;
  std::string Error;
  int OperationCount = 0;  // lines that are exactly "12"
  int LastPart = 0;        // the number of the last part written
  // Value 1 of the first operation end read: the program number.
  std::optional<double> ProgramNumber;
  double Version = 0.0;  // value 19 of the last operation end read
  std::optional<double> LastTool;
  bool Repaired = false;  // some decimal comma was turned into a point
};

// Cuts the file into parts numbered from first_part on and appends one row per part that holds an
// operation record (start or end; the end's values win). A part starts at the first header record
// (comment, home, tool or operation start) that follows an operation end; records between an end
// and the next header stay with the operation before.
ArrangeLoadResult LoadToolpathFile(const std::filesystem::path& path,
                                   const std::filesystem::path& temp_folder, int first_part,
                                   std::vector<OperationRow>& rows);

// Deletes every "$PATH*.pst" of the temp folder; the number deleted.
int KillPaths(const std::filesystem::path& temp_folder);

struct WriteBackResult {
  std::string Error;  // empty on success; the file is then untouched
  std::string ErrorTitle;
  bool Deleted = false;            // no row was left: the toolpath file was deleted
  std::optional<double> LastTool;  // tool number of the last operation line written
  bool Ok() const { return Error.empty(); }
};

// The joined text of the rows' parts with the rows' values; an error when a part is missing.
std::optional<std::string> JoinParts(const std::vector<OperationRow>& rows, double program_number,
                                     std::optional<double>& last_tool, std::string& error);

// Joins the parts into target; with no row the target is deleted.
WriteBackResult WriteBack(const std::vector<OperationRow>& rows, double program_number,
                          const std::filesystem::path& target);

}  // namespace marvane::tessmark
