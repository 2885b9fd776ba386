#pragma once
// Reading the text of outside exchange files (DXF and IGES): the whole file in one buffer, lines
// split at CR LF, CR or LF with empty lines kept, and numbers read without allocating. A value
// that is not a number reads as 0 and is counted, so a report can say how much of a file made no
// sense.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

// The bytes of a file, or why they could not be read.
struct FileBytes {
  std::string Bytes;
  std::string Error;  // empty when the file was read
  bool Missing = false;
};
FileBytes ReadWholeFile(const std::string& path);

// Lines of a buffer. CR LF is one line end, a lone CR or LF is one too, and an empty line is a
// line: a value left empty keeps its place, so the pairs after it stay paired.
class LineSource {
 public:
  explicit LineSource(std::string_view text) : text_(text) {}

  // The next line without its end; false at the end of the text.
  bool Next(std::string_view& line);
  // Number of the line Next returned last (1-based).
  std::int32_t LineNumber() const { return line_number_; }
  // Offset of the first byte not yet read.
  std::size_t Offset() const { return pos_; }
  std::size_t Size() const { return text_.size(); }
  std::string_view Text() const { return text_; }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::int32_t line_number_ = 0;
};

// The text with every blank and tab removed.
std::string RemoveBlanks(std::string_view text);

// Numbers as the readers take them: blanks around the number are allowed, a leading "+" too.
std::optional<double> ParseReal(std::string_view text);
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A numeral of an exchange file, read as ParseReal reads it, with two differences: "nan", "inf"
// and "infinity" are words, not numbers; and a numeral too large for a double reads as the
// infinity of its sign (one too small as 0), so that a reader refuses what it belongs to instead
// of taking it as 0.
std::optional<double> ParseNumeral(std::string_view text);

// Counts what was read as a number and what could not be.
struct NumberTally {
  std::int64_t Good = 0;
  std::int64_t Bad = 0;

  // The value, or 0 counted as bad.
  double Real(std::string_view text) {
    if (const auto value = ParseNumeral(text)) {
      ++Good;
      return *value;
    }
    ++Bad;
    return 0;
  }
  // A file where most values are not numbers is not a drawing.
  bool MostlyBad() const { return Bad > 0 && Bad >= Good; }
};


}  // namespace marvane::tessmark
