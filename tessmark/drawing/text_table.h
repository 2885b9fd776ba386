#pragma once
// Tessmark's numbered user-interface texts. Code never holds the wording of a caption, prompt or
// message itself: it asks the table for the text by number. The table starts with built-in English
// texts and the language file "Marvane V5.rc" overrides them line by line, which is how the
// program is translated.
//
// Texts are held as UTF-8. Files on disk are Windows-1252 and are converted where they are read,
// so a text may hold more bytes than characters (text 1097 starts with two middle dots): code that
// picks characters out of a text by position must count characters, not bytes.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/settings/language_file.h"

namespace marvane::tessmark {

class TextTable {
 public:
  static constexpr int kSize = 1183;  // entries 0 to 1182
  static constexpr std::string_view kLanguageFileName = "Marvane V5.rc";

  // Reads one value of the main INI file: (section, key) -> value, "" when missing.
  using IniReader = std::function<std::string(std::string_view section, std::string_view key)>;

  // Starts with the built-in texts, `UpdateToolpath` on and no language file read.
  TextTable();

  // The text of entry `number`; an empty text for a number outside 0 to 1182.
  const std::string& Text(int number) const;

  // Set when a language file was found and read at start-up; windows with translated captions
  // then take their captions from the table.
  bool LanguageFileRead() const { return language_file_read_; }
  // Whether a new toolpath file is announced to the post processor ("UpdateToolpath" of section
  // "Options" of the main INI file; on unless the key says otherwise).
  bool UpdateToolpath() const { return update_toolpath_; }

  // Gives every entry its built-in text, then reads `UpdateToolpath` through `read_ini`: an empty
  // value or one that is neither "True", "False" nor a number leaves it on; a number is on unless
  // it is 0.
  void LoadTexts(const IniReader& read_ini);

  // The start-up step that fills the table: `LoadTexts`, then the lines 0 to 1182 of the language
  // file over the built-in texts. The file is "Marvane V5.rc" in `language_folder` (empty: the
  // current folder), its name matched without regard to case. A missing file leaves the built-in
  // texts; so does a file that cannot be read, whose outcome carries the reason, and in both cases
  // `LanguageFileRead` stays clear.
  settings::LanguageFileOutcome ReadLanguageFile(const std::filesystem::path& language_folder,
                                                 const IniReader& read_ini);

 private:
  std::array<std::string, kSize> texts_;
  bool language_file_read_ = false;
  bool update_toolpath_ = true;
};

// The built-in English text of entry `number` (0 to 1182); empty for entries without one and for
// numbers outside the table.
std::string_view BuiltinText(int number);

}  // namespace marvane::tessmark
