#pragma once
// One INI file in memory, with the rules Windows applies to its INI files (not Qt's INI format):
//
// - A section starts at a line "[name]"; a key line is "name=value". Section and key names are
//   matched without regard to case and to blanks around them; values are read without the blanks
//   around them, and a value wrapped in a matching pair of double or single quotes is read
//   without them.
// - When a section appears twice, only the first counts; when a key appears twice in it, only the
//   first counts, for reading and for writing alike.
// - Lines before the first section, comments (";"), blank lines and lines that are none of these
//   are kept as they are, and so is every line a change does not touch, byte for byte with its
//   own line end: a new value replaces the old one in its line, a new key goes after the last key
//   of its section, a new section at the end of the file.
//
// Texts are UTF-8 in memory. The file may be Windows-1252 (this system's own form), UTF-8 with or
// without its mark, or UTF-16 with its mark (see platform::DetectTextFileForm); it is written back
// in the form it was read in (a broken unit of a UTF-16 file as U+FFFD), and a new document is
// Windows-1252. Lines end in CR LF, LF or a lone CR, and the last may have no line end; a new
// line takes the line end of the file's first line (CR LF in a file of one line without one, or
// an empty file), and a last line without its line end gets that one when a line is added after
// it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file_form.h"

namespace marvane::settings {

// Why a section, key and value cannot be written, or nothing when they can. A name must be
// non-empty once trimmed; no text may hold a line end or a NUL, which would break the line
// structure of the file (a value with a line end would write a second, stray line); a key may not
// hold "=" nor start with ";" or "[", and a section may not hold "]", or they would read back as
// something else.
std::optional<std::string> IniEntryError(std::string_view section, std::string_view key,
                                         std::string_view value = {});

class IniDocument {
 public:
  IniDocument() = default;

  // Never fails: any bytes make a document, lines that are not understood are kept as text.
  static IniDocument Parse(std::string_view bytes);
  // The file form, in the form the file was read in; untouched lines as they were read, with their
  // line ends.
  std::string ToBytes() const;

  // What Parse(bytes).Value(section, key) gives, found by scanning the bytes without building the
  // document: one key is read many times at start-up, each time from the file.
  static std::optional<std::string> FindValue(std::string_view bytes, std::string_view section,
                                              std::string_view key);

  // The value as a reader sees it: trimmed and unquoted, any length. Nothing when the section or
  // the key is missing; an empty text when the key is there with an empty value.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  bool HasSection(std::string_view section) const;
  // Section names in file order, as spelt at their first appearance; each name once.
  std::vector<std::string> SectionNames() const;
  // Key names of the section in file order, as spelt at their first appearance; each name once.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Each returns true when the document changed. Names failing IniEntryError change nothing.
  // A value equal to the one stored leaves the line untouched.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in the section, so that no later duplicate shows through.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes every section of that name, each from its header up to the next section, so that a
  // duplicate further down cannot reappear once the first is gone.
  bool RemoveSection(std::string_view section);

  std::size_t LineCount() const { return lines_.size(); }

 private:
  enum class LineKind { kBlank, kComment, kSection, kKey, kOther };
  struct Line {
    std::string text;  // UTF-8, without its line end
    LineKind kind = LineKind::kOther;
    std::string name;  // trimmed section or key name; empty for other kinds
    // The bytes as read, without the line end, of a Windows-1252 line holding bytes beyond ASCII;
    // none for an ASCII line (its text is its bytes), a UTF-8 or UTF-16 line and a line a change
    // wrote. Written back as they stand, so that a byte the text form cannot give back exactly is
    // never changed.
    std::optional<std::string> file_form;
    std::string ending;  // "\r\n", "\n", "\r", or empty for a last line without one
  };
  struct Span {
    std::size_t header;  // index of the section line
    std::size_t end;     // one past its last line
  };

  // The kind of a line and its trimmed name. Only ASCII characters decide, so a line gives the
  // same answer in Windows-1252 and in UTF-8.
  static LineKind KindOf(std::string_view text, std::string_view& name);
  static Line Classify(std::string text, std::string ending);
  // FindValue on the file's text without its mark: Windows-1252 bytes or UTF-8.
  static std::optional<std::string> FindValueIn(std::string_view text, bool cp1252,
                                                std::string_view section, std::string_view key);
  // The line end a new line gets.
  std::string NewLineEnding() const;
  // Inserts a line written by a change before line `at` (at the end for LineCount()).
  void InsertLine(std::size_t at, std::string text);
  std::optional<Span> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Span& span, std::string_view key) const;

  std::vector<Line> lines_;
  platform::TextFileForm form_ = platform::TextFileForm::kCp1252;
};

}  // namespace marvane::settings
