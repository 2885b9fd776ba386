#pragma once
// Reading toolpath files back: the records, the fields of a data line, and the operations. The
// reader takes every form the writers produce: runs of blanks between fields, a leading or a
// trailing blank, LF or CR LF line ends, coordinate and short number forms mixed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

struct ToolpathReadResult {
  std::vector<ToolpathRecord> Records;
  // Empty when the file was read whole; otherwise the reason, and the 1-based line it concerns.
  std::string Error;
  std::size_t ErrorLine = 0;
  bool Ok() const { return Error.empty(); }
};

// The message of a code line without its data line.
inline constexpr std::string_view kUnexpectedEndText = "End of File reached unexpectedly";

// The records of a toolpath file's bytes. A code line must hold a whole number from 0 to 99
// (blanks around it are allowed); every code line needs its data line. On a malformed line the
// records read before it are kept and the error names the line.
ToolpathReadResult ReadToolpathBytes(std::string_view bytes);

// The bytes of a toolpath file without the UTF-8 mark an editor may have put before its first
// code; the records hold only ASCII codes and numbers, so the mark is all that differs.
std::string_view WithoutUtf8Mark(std::string_view bytes);
ToolpathReadResult ReadToolpathFile(const std::filesystem::path& path);

// The fields of a data line: a run of blanks (or tabs) is one separator, blanks at the ends are
// dropped.
std::vector<std::string> SplitDataFields(std::string_view data);

// The number a field holds: "12.5", ".5", "-0.125", "1E-05"; the number in front of a "#" (the
// version field the arrange window marks). 0 for a field without a number.
double FieldNumber(std::string_view field);

// One operation: the records from a comment record (15) to the operation end (12).
struct ToolpathOperation {
  std::vector<ToolpathRecord> Records;
};

struct ToolpathOperations {
  std::vector<ToolpathOperation> Operations;
  // Empty when every record belongs to an operation; else the reason and the 0-based index of the
  // record it concerns. An operation left open at the end is reported too.
  std::string Error;
  std::size_t ErrorRecord = 0;
};

// Groups records into operations. A new operation starts at a record 15 that follows a record 12
// (or begins the file).
ToolpathOperations SplitOperations(const std::vector<ToolpathRecord>& records);

}  // namespace marvane::tessmark
