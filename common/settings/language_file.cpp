#include "common/settings/language_file.h"

#include "platform/file_io.h"
#include "platform/windows_paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/text_file_form.h"
#include "platform/text_helpers.h"

namespace marvane::settings {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Enough significant digits for a correctly rounded double whatever follows them; the digits
// beyond are only remembered as "something non-zero was there".
constexpr std::size_t kMaxSignificantDigits = 800;

using platform::IsBlank;
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
using platform::AsciiLower;

// Reads a number from text[i] on, stepping over blanks wherever they stand, as the old runtime's
// Val did.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}

  double Read() {
    SkipBlanks();
    if (Peek() == '&') return ReadRadixInteger();
    return ReadDecimal();
  }

 private:
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  // The next character that is not a blank, without consuming anything.
  char PeekPastBlanks(std::size_t from) const {
    while (from < text_.size() && IsBlank(text_[from])) ++from;
    return from < text_.size() ? text_[from] : '\0';
  }

  double ReadRadixInteger() {
    std::size_t at = pos_ + 1;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    const char marker = at < text_.size() ? AsciiLower(text_[at]) : '\0';
    int radix = 0;
    if (marker == 'h') radix = 16;
    if (marker == 'o') radix = 8;
    if (radix == 0) return 0.0;
    pos_ = at + 1;
    std::uint64_t value = 0;
    bool overflow = false;
    for (;; ++pos_) {
      SkipBlanks();
      const int digit = DigitValue(Peek(), radix);
      if (digit < 0) break;
      if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
      value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    }
    if (overflow || value > 0xFFFFFFFFu) return kInfinity;
    if (value <= 0xFFFFu) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(value));
  }

  static int DigitValue(char c, int radix) {
    const int d = platform::HexDigitValue(c);
    return d < radix ? d : -1;
  }

  double ReadDecimal() {
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') {
      negative = Peek() == '-';
      ++pos_;
    }
    // value = digits_ (as an integer) * 10^exponent_
    bool seen_digit = false;
    bool seen_point = false;
    for (;; ++pos_) {
      SkipBlanks();
      const char c = Peek();
      if (IsDigit(c)) {
        seen_digit = true;
        AddDigit(c, seen_point);
      } else if (c == '.' && !seen_point) {
        seen_point = true;
      } else {
        break;
      }
    }
    if (seen_digit) ReadExponent();
    if (digits_.empty()) return 0.0;
    const double magnitude = Magnitude();
    return negative ? -magnitude : magnitude;
  }

  void AddDigit(char c, bool after_point) {
    if (digits_.empty() && c == '0') {
      if (after_point) --exponent_;
      return;
    }
    if (digits_.size() < kMaxSignificantDigits) {
      digits_.push_back(c);
      if (after_point) --exponent_;
      return;
    }
    if (c != '0') sticky_ = true;
    if (!after_point) ++exponent_;
  }

  void ReadExponent() {
    const char marker = AsciiLower(PeekPastBlanks(pos_));
    if (marker != 'e' && marker != 'd') return;
    std::size_t at = pos_;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    ++at;  // the marker
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    bool negative = false;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) {
      negative = text_[at] == '-';
      ++at;
    }
    if (!IsDigit(PeekPastBlanks(at))) return;  // "1E" alone is just 1
    pos_ = at;
    std::int64_t value = 0;
    for (;; ++pos_) {
      SkipBlanks();
      if (!IsDigit(Peek())) break;
      value = std::min<std::int64_t>(value * 10 + (Peek() - '0'), 1'000'000'000);
    }
    exponent_ += negative ? -value : value;
  }

  double Magnitude() {
    if (sticky_) {
      digits_.push_back('1');
      --exponent_;
    }
    const auto count = static_cast<std::int64_t>(digits_.size());
    // Far outside what a double holds: no need to ask the converter.
    if (exponent_ + count > 400) return kInfinity;
    if (exponent_ + count < -400) return 0.0;
    std::string text = digits_;
    text += 'e';
    text += std::to_string(exponent_);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) return exponent_ > 0 ? kInfinity : 0.0;
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string digits_;  // significant digits, without leading zeros
  std::int64_t exponent_ = 0;
  bool sticky_ = false;  // a non-zero digit was dropped beyond kMaxSignificantDigits
};

std::string DescribeError(const std::filesystem::path& path, std::string_view what) {
  return "The language file \"" + path.string() + "\" " + std::string(what);
}

}  // namespace

double LanguageLineNumber(std::string_view line) {
  return platform::RoundHalfEven(NumberReader(line).Read());
}

LanguageParseSummary ParseLanguageFile(std::string_view file_bytes, const LanguageFileLines& lines,
                                       const LanguageEntrySink& sink) {
  LanguageParseSummary summary;
  // Translators save with whatever editor they have: the texts of a UTF-8 or UTF-16 file are
  // taken as UTF-8, and a mark before the first line is not part of its number.
  const platform::TextFileForm form = platform::DetectTextFileForm(file_bytes);
  const bool cp1252 = form == platform::TextFileForm::kCp1252;
  const std::string body = cp1252 ? std::string() : platform::TextFileBody(file_bytes, form);
  const std::string_view bytes = cp1252 ? file_bytes : std::string_view(body);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = std::min(platform::FindLineBreak(bytes, start), bytes.size());
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++start;

    ++summary.lines_read;
    const double number = LanguageLineNumber(line);
    if (number > lines.last_line) {
      summary.stopped = true;
      break;
    }
    if (number < lines.first_line) continue;
    const std::size_t quote = line.find('"');
    if (quote == std::string_view::npos) continue;
    std::string_view text = line.substr(quote + 1);
    if (lines.trim_trailing_blanks) text = platform::TrimTrailingSpaces(text);
    if (text.empty()) continue;
    // The closing quote is expected last; whatever stands there is dropped.
    text.remove_suffix(1);
    const int entry = static_cast<int>(number) - lines.first_line + lines.first_entry;
    ++summary.entries_set;
    if (sink) sink(entry, cp1252 ? platform::Cp1252ToUtf8(text) : std::string(text));
  }
  return summary;
}

LanguageFileOutcome ReadLanguageFile(const std::filesystem::path& path,
                                     const LanguageFileLines& lines,
                                     const LanguageEntrySink& sink) {
  LanguageFileOutcome outcome;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    outcome.status = LanguageFileStatus::kMissing;
    return outcome;
  }
  outcome.status = LanguageFileStatus::kUnreadable;
  if (std::filesystem::is_directory(status)) {
    outcome.message = DescribeError(path, "is a folder, not a file");
    return outcome;
  }

  std::string bytes;
  if (auto error = platform::ReadWholeFile(path, bytes, kLanguageFileSizeLimit)) {
    outcome.message = "The language file " + *error;
    return outcome;
  }

  outcome.status = LanguageFileStatus::kRead;
  outcome.summary = ParseLanguageFile(bytes, lines, sink);
  return outcome;
}

std::optional<std::filesystem::path> FindLanguageFile(const std::filesystem::path& folder,
                                                      std::string_view name) {
  const auto found = platform::FindIgnoringCase(folder / std::filesystem::path(std::string(name)));
  std::error_code ec;
  if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

}  // namespace marvane::settings
