#pragma once
// The numbered texts of the standard shapes window (entries 1 to 418): captions, messages and the
// error texts that go into shape scripts. Built-in English defaults are overridden by the lines
// 2001 to 2418 of the language file shared with the main program.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/settings/language_file.h"

namespace marvane::shapebook {

class ShapeTextTable {
 public:
  static constexpr int kFirstEntry = 1;
  static constexpr int kLastEntry = 418;

  // A table holding the built-in defaults.
  ShapeTextTable();

  // The text of `entry`; empty for entries without a default and for numbers outside the table.
  const std::string& Get(int entry) const;
  // Ignored for numbers outside the table.
  void Set(int entry, std::string_view text);

  // Overrides entries from the language file's bytes (Windows-1252, any line ends).
  settings::LanguageParseSummary ApplyLanguageText(std::string_view bytes);
  // Reads the file whole first, so a file that cannot be read leaves every entry as it was.
  settings::LanguageFileOutcome ApplyLanguageFile(const std::filesystem::path& path);

 private:
  std::array<std::string, kLastEntry + 1> entries_;
};

// Entry numbers the window and the script use by name.
namespace text_entry {
inline constexpr int kCornerRadius = 107;
inline constexpr int kCancelToQuit = 316;
inline constexpr int kCreateOnLayer = 318;
inline constexpr int kPatternSelector = 322;
inline constexpr int kAllRequestedData = 328;
inline constexpr int kChooseRetry = 332;
inline constexpr int kDataEntryIncomplete = 335;
inline constexpr int kErrorPrefix = 339;
inline constexpr int kMustSelectPattern = 384;
}  // namespace text_entry

}  // namespace marvane::shapebook
