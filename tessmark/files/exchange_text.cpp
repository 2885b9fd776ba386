#include "tessmark/files/exchange_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include "platform/text_helpers.h"

namespace marvane::tessmark {

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes result;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    result.Missing = true;
    result.Error = "not found";
    return result;
  }
  if (std::filesystem::is_directory(status)) {
    result.Error = "is a folder, not a file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.Error = std::strerror(errno);
    return result;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    result.Error = "cannot be read";
    return result;
  }
  result.Bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(result.Bytes.data(), size)) {
    result.Bytes.clear();
    result.Error = "cannot be read";
  }
  return result;
}

bool LineSource::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  line = text_.substr(start, end - start);
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      pos_ += 2;
    } else {
      ++pos_;
    }
  }
  ++line_number_;
  return true;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

std::optional<double> ParseReal(std::string_view text) {
  text = platform::TrimSpacesAndTabs(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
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
      exponent = std::min<std::int64_t>(exponent * 10 + (numeral[i] - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent > 0;
}

}  // namespace

std::optional<double> ParseNumeral(std::string_view text) {
  text = platform::TrimSpacesAndTabs(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  text = platform::TrimSpacesAndTabs(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}


}  // namespace marvane::tessmark
