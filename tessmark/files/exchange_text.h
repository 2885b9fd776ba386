#pragma once
// Reading the text of outside exchange files (DXF and IGES): lines split at CR LF, CR or LF with
// empty lines kept, taken from a text in memory or from the file in pieces of 64 KiB, so that a
// file of any size is read in one pass without a copy of it; and numbers read without
// allocating. A value that is not a number reads as 0 and is counted, so a report can say how
// much of a file made no sense.

#include <cstdint>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

// A file opened for reading from start to end, with its length, or why it could not be opened.
struct OpenedFile {
  std::ifstream Stream;
  std::uint64_t Size = 0;
  std::string Error;  // empty when the file is open
  bool Missing = false;
};
OpenedFile OpenForReading(const std::string& path);

// Lines of a text. CR LF is one line end, a lone CR or LF is one too, and an empty line is a
// line: a value left empty keeps its place, so the pairs after it stay paired.
class LineSource {
 public:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 16;
  // No line of a text file is this long: a longer one ends the reading (TooLong).
  static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

  // The whole text in memory; the lines are views into it.
  explicit LineSource(std::string_view text);
  // The stream read in pieces as the lines are taken; size is its length, for the progress.
  LineSource(std::istream& in, std::uint64_t size, std::size_t piece_size = kPieceSize);
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next line without its end; false at the end of the text, or when reading stopped (see
  // TooLong and ReadFailed). The line stays valid until the next call.
  bool Next(std::string_view& line);
  // The next record of a fixed length after any line ends before it: length bytes, fewer at the
  // end of the text; false at the end.
  bool NextRecord(std::size_t length, std::string_view& record);
  // The text from here on, up to length bytes of it, without taking it.
  std::string_view Peek(std::size_t length);
  // Takes the UTF-8 mark an editor may put before the first line; true when it was there.
  bool TakeUtf8Mark();

  // Number of the line Next returned last (1-based).
  std::int32_t LineNumber() const { return line_number_; }
  // Bytes of the text taken so far, and its length.
  std::uint64_t Offset() const { return base_ + pos_; }
  std::uint64_t Size() const { return size_; }
  bool AtEnd();
  // A line longer than kLongestLine, or a stream that failed, ended the reading.
  bool TooLong() const { return too_long_; }
  bool ReadFailed() const { return failed_; }
  // Bytes of a stream held at once: never much more than a piece and the longest line.
  std::size_t BytesHeld() const { return buffer_.capacity(); }

 private:
  // Keeps the bytes not yet taken and reads the next piece after them; false when nothing more
  // can come.
  bool Refill();

  std::istream* in_ = nullptr;
  std::string buffer_;
  std::size_t piece_size_ = kPieceSize;
  std::string_view text_;  // the bytes at hand: the whole text, or the buffer
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;  // offset of text_[0] in the text
  std::uint64_t size_ = 0;
  bool exhausted_ = true;  // nothing more than text_ will come
  bool too_long_ = false;
  bool failed_ = false;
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
  double Real(std::string_view text) { return Count(ParseNumeral(text)); }
  // The same for a text read as a number before.
  double Count(std::optional<double> numeral) {
    if (numeral) {
      ++Good;
      return *numeral;
    }
    ++Bad;
    return 0;
  }
  // A file where most values are not numbers is not a drawing.
  bool MostlyBad() const { return Bad > 0 && Bad >= Good; }
};

}  // namespace marvane::tessmark
