#pragma once
// The language file translates the programs' numbered texts. It is one 8-bit Windows-1252 text
// file shared by Tessmark and Shapebook: each useful line is a number, anything, a double quote,
// the text and a closing double quote, for example
//     598 "Maximum Geometry Items Exceeded"
// Tessmark's lines (0 to 1182) come first and it stops at its first line numbered above them;
// Shapebook's lines 2001 to 2418 follow and fill its entries 1 to 418.
//
// The reader only turns lines into (entry, text) pairs; each program keeps its own table and
// fills it from the sink. Texts reach the sink as UTF-8. A file saved by another editor as UTF-8
// (with or without its mark) or UTF-16 with its mark is read in that form (see
// platform::DetectTextFileForm).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::settings {

// Which lines of the file one program takes, and how it cuts their texts.
struct LanguageFileLines {
  int first_line;   // lines numbered below this are someone else's (or, below 0, nobody's)
  int last_line;    // reading stops at the first line numbered above this
  int first_entry;  // the entry that line `first_line` sets
  // Tessmark removes trailing blanks before dropping the closing quote, and skips a text that
  // is empty after that; Shapebook takes the text as it stands.
  bool trim_trailing_blanks;
};

inline constexpr LanguageFileLines kTessmarkLanguageLines{0, 1182, 0, true};
inline constexpr LanguageFileLines kShapebookLanguageLines{2001, 2418, 1, false};

// Receives each translated entry in file order; a later line for the same entry comes later.
using LanguageEntrySink = std::function<void(int entry, std::string_view utf8_text)>;

struct LanguageParseSummary {
  int lines_read = 0;    // lines looked at, the stopping line included
  int entries_set = 0;   // calls made to the sink
  bool stopped = false;  // reading ended at a line numbered above the range
};

// The number a line starts with, rounded to a whole number (halves to the even one). Blanks and
// tabs before and inside the number are ignored; an optional sign, digits with one decimal point
// and an exponent ("E" or "D", optional sign, digits) are read, or a hexadecimal ("&H") or octal
// ("&O") integer, which like the old runtime's reads as a signed 16-bit value when it fits in 16
// bits and as a signed 32-bit value when it fits in 32. The first other character ends the
// number; no number reads as 0. Magnitudes beyond any line number come back as they are (up to
// infinity), so they compare as "above the range" or "below it".
double LanguageLineNumber(std::string_view line);

// Finds the file's form, splits its text into lines (CR LF, LF or a lone CR) and applies the
// rules of `lines`.
// Never fails: a line that is not understood is skipped.
LanguageParseSummary ParseLanguageFile(std::string_view bytes, const LanguageFileLines& lines,
                                       const LanguageEntrySink& sink);

// Language files are small; anything bigger than this is not one and is refused unread.
inline constexpr std::size_t kLanguageFileSizeLimit = std::size_t{16} << 20;

enum class LanguageFileStatus { kRead, kMissing, kUnreadable };

struct LanguageFileOutcome {
  LanguageFileStatus status = LanguageFileStatus::kMissing;
  std::string message;  // for kUnreadable: what went wrong, naming the file
  LanguageParseSummary summary;
};

// Reads the whole file first and parses it only when that succeeded, so a file that cannot be read
// sends nothing to the sink and the caller's built-in texts stay as they were.
LanguageFileOutcome ReadLanguageFile(const std::filesystem::path& path,
                                     const LanguageFileLines& lines, const LanguageEntrySink& sink);

// The two programs spell the shared file's name with different case ("Marvane V5.rc",
// "Marvane V5.RC"), which named the same file on the system they were written for. Finds `name`
// in `folder` (empty: the current folder) exactly, or else a regular file whose name differs only
// in the case of ASCII letters (the first in name order when there are several).
std::optional<std::filesystem::path> FindLanguageFile(const std::filesystem::path& folder,
                                                      std::string_view name);

}  // namespace marvane::settings
