/*
 * Opens a file for reading, cuts its bytes into lines or fixed-length records, and turns text into
 * numbers. LineSource walks either text already in memory or a stream read piece by piece; both go
 * through the same window text_ and position pos_, and Refill alone moves that window on. A refill
 * rewrites the buffer, so a view handed out from a stream holds only until the next call that
 * reads. The number parsers keep no state and give nothing unless the whole text, less its outer
 * blanks, is a number.
 */
#include "tessmark/files/exchange_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include "platform/text_helpers.h"

namespace marvane::tessmark {

OpenedFile OpenForReading(const std::string& path) {
  OpenedFile file;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    file.Missing = true;
    file.Error = "not found";
    return file;
  }
  // Some platforms open a folder as a stream without complaint, so it is refused before the open.
  if (std::filesystem::is_directory(status)) {
    file.Error = "is a folder, not a file";
    return file;
  }
  // Binary mode keeps CR LF as it stands, so the size measured below equals the bytes that reads
  // deliver.
  file.Stream.open(path, std::ios::binary);
  if (!file.Stream) {
    file.Error = std::strerror(errno);
    return file;
  }
  file.Stream.seekg(0, std::ios::end);
  const std::streamoff size = file.Stream.tellg();
  file.Stream.seekg(0, std::ios::beg);
  if (size < 0 || !file.Stream) {
    file.Stream.close();
    file.Error = "cannot be read";
    return file;
  }
  file.Size = static_cast<std::uint64_t>(size);
  return file;
}

LineSource::LineSource(std::string_view text) : text_(text), size_(text.size()) {}

LineSource::LineSource(std::istream& in, std::uint64_t size, std::size_t piece_size)
    : in_(&in),
      piece_size_(piece_size > 0 ? piece_size : kPieceSize),
      size_(size),
      exhausted_(false) {}

// Drops the bytes before pos_, adds their count to base_ and appends one piece behind the unread
// rest, so the offset in the file is kept while pos_ returns to 0. False means no byte was added.
bool LineSource::Refill() {
  if (exhausted_) return false;
  buffer_.erase(0, pos_);
  base_ += pos_;
  pos_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + piece_size_);
  in_->read(buffer_.data() + kept, static_cast<std::streamsize>(piece_size_));
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in_->gcount(), 0));
  buffer_.resize(kept + got);
  // A short read is the last one; bad() tells a device error from a plain end of file.
  if (got < piece_size_) {
    exhausted_ = true;
    failed_ = in_->bad();
  }
  text_ = buffer_;
  return got > 0;
}

// Gives the next line without its line end. Bytes that end in a line break yield no extra empty
// line after it: "A\n" is one line, "A\n\n" two.
bool LineSource::Next(std::string_view& line) {
  // DXF lines are a few bytes long: a plain loop finds their end sooner than a word-wise search.
  const char* data = text_.data();
  std::size_t size = text_.size();
  std::size_t end = pos_;
  while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
  // A line is whole once its end is in hand; a CR at the end of the bytes at hand may be the
  // first half of a CR LF.
  while (!exhausted_ && (end == size || (data[end] == '\r' && end + 1 == size))) {
    // Refill moves pos_, so the search resumes by its distance from pos_ and does not scan the
    // long part again. With "10\r" in hand it stops at the CR once more, now seeing whether an LF
    // follows; without that wait the LF would count as an empty line.
    const std::size_t searched = end - pos_;
    if (searched > kLongestLine) break;
    Refill();
    data = text_.data();
    size = text_.size();
    end = pos_ + searched;
    while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
  }
  if (pos_ >= size) return false;
  if (end - pos_ > kLongestLine) {
    too_long_ = true;
    // Ends reading for good: pos_ stays put, so a further call fails the same way.
    exhausted_ = true;
    return false;
  }
  line = std::string_view(data + pos_, end - pos_);
  pos_ = end;
  if (end < size) pos_ += data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1;
  ++line_number_;
  return true;
}

// Skips line breaks before the record only; those inside it count towards its length. The last
// record may be shorter than asked.
bool LineSource::NextRecord(std::size_t length, std::string_view& record) {
  for (;;) {
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    if (pos_ < text_.size() || !Refill()) break;
  }
  while (text_.size() - pos_ < length && Refill()) {
  }
  if (pos_ >= text_.size()) return false;
  record = text_.substr(pos_, length);
  pos_ += record.size();
  ++line_number_;
  return true;
}

// Consumes nothing, and gives fewer bytes than asked near the end.
std::string_view LineSource::Peek(std::size_t length) {
  while (text_.size() - pos_ < length && Refill()) {
  }
  return text_.substr(pos_, length);
}

bool LineSource::TakeUtf8Mark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // Past offset 0 the same three bytes are ordinary text.
  if (Offset() != 0 || Peek(kMark.size()) != kMark) return false;
  pos_ += kMark.size();
  return true;
}

bool LineSource::AtEnd() {
  while (pos_ >= text_.size() && Refill()) {
  }
  return pos_ >= text_.size();
}

// Blanks inside the text go too: "1 0" becomes "10".
std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

namespace {

// A number's text without the blanks around it and without a leading "+".
std::string_view NumberText(std::string_view text) {
  text = platform::TrimSpacesAndTabs(text);
  // std::from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text) {
  text = NumberText(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// Whether a numeral that does not fit a double is too large (rather than too small): the place of
// its first significant digit, counted from the decimal point, plus its exponent is above 0.
bool Overflows(std::string_view numeral) {
  std::int64_t place = 0;
  bool significant = false;
  bool fraction = false;
  std::size_t i = 0;
  for (; i < numeral.size(); ++i) {
    const char c = numeral[i];
    if (c == '.') {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      if (c != '0') significant = true;
      if (!fraction && significant) ++place;
      if (fraction && !significant) --place;
    } else {
      break;
    }
  }
  if (!significant) return false;
  std::int64_t exponent = 0;
  if (i < numeral.size() && (numeral[i] == 'e' || numeral[i] == 'E')) {
    ++i;
    const bool negative = i < numeral.size() && numeral[i] == '-';
    if (i < numeral.size() && (numeral[i] == '-' || numeral[i] == '+')) ++i;
    for (; i < numeral.size() && numeral[i] >= '0' && numeral[i] <= '9'; ++i) {
      // The cap keeps a very long exponent from overflowing the integer while leaving its sign to
      // decide.
      exponent = std::min<std::int64_t>(exponent * 10 + (numeral[i] - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent > 0;
}

}  // namespace

// Unlike ParseReal, a numeral outside the range of a double still counts as a number: "-1e400"
// gives minus infinity, "1e-400" gives 0.
std::optional<double> ParseNumeral(std::string_view text) {
  text = NumberText(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checked before the error, since from_chars passes over the whole numeral even when its value
  // is out of range.
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc()) {
    if (!std::isfinite(value)) return std::nullopt;  // "nan", "inf" or "infinity"
    return value;
  }
  if (error != std::errc::result_out_of_range) return std::nullopt;
  const bool negative = text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (Overflows(digits)) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  return negative ? -0.0 : 0.0;
}

// "7.0" gives nothing because parsing stops at the point, as does a value beyond 32 bits.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
  text = NumberText(text);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace marvane::tessmark
