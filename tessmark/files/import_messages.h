#pragma once
// The messages that end a DXF or IGES import, worded once for both readers: the refusal of a file
// that could not be read as a drawing, and after a reading the loaded prompt, the zero-length lines
// dropped and the list of what was left out. Each reader says how its list is titled and shown and
// what it calls the place where reading stopped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark {

struct ImportMessageForm {
  // Where a refusal says reading stopped: " (line 12)", " (record 12)".
  std::string_view StopPlace;
  // The text number of the left-out list's title, and its icon.
  int LeftOutTitle = 0;
  MessageIcon LeftOutIcon = MessageIcon::kWarning;
  // Every line of the list ends with CR LF, rather than CR LF standing between the lines.
  bool EndEveryLine = false;
};

// "DXF file MUST be exploded before import" (text 409), warning icon, lines joined.
inline constexpr ImportMessageForm kDxfImportMessages{"line", 409, MessageIcon::kWarning, false};
// "The following primitives were not converted!" (text 1174), information icon, each line ended.
inline constexpr ImportMessageForm kIgesImportMessages{"record", 1174, MessageIcon::kInformation,
                                                       true};

// The refusal of a file most of whose values are not numbers: "7 of 9 values are not numbers".
std::string NotNumbersError(std::int64_t bad, std::int64_t good);

// A file refused: the prompt line shows the error, and a box titled "Error" (text 437) the error,
// where reading stopped (when the report names it) and "File [" (text 464) + name + "]". `name`
// is the file's name as messages show it.
void ShowImportRefusal(DrawingFileContext& ctx, const ImportReport& report, const std::string& name,
                       const ImportMessageForm& form);

// A reading ended: "Loaded File [" (text 583) + name + "]" unless Escape or Stop ended it, the
// count + " Zero Length Line(s) Ignored" (text 113) titled "Import Information" (text 511) with
// the warning icon when lines were dropped, and the left-out lines when there are any.
void ShowImportEnd(DrawingFileContext& ctx, const ImportReport& report, const std::string& name,
                   const std::vector<std::string>& left_out, const ImportMessageForm& form);

}  // namespace marvane::tessmark
