/*
 * Keeps one decimal mark for the whole process, unknown until it is set, and tells by a single
 * left-to-right scan whether a text is a comma-grouped number. The scan does not consult the mark.
 */
#include "platform/decimal_mark.h"

#include <cctype>

#include "platform/text_helpers.h"

namespace marvane::platform {
namespace {

DecimalMark session_mark = DecimalMark::kUnknown;

bool IsGroupDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void SetSessionDecimalMark(DecimalMark mark) {
  session_mark = mark;
}

DecimalMark SessionDecimalMark() {
  return session_mark;
}

bool HasGroupedThousands(std::string_view text) {
  text = TrimSpaces(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t lead = i;
  while (i < text.size() && IsGroupDigit(text[i])) ++i;
  // "1000,000" is refused here, since four digits lead.
  if (i == lead || i - lead > 3) return false;
  int groups = 0;
  while (i < text.size() && text[i] == ',') {
    for (std::size_t k = 1; k <= 3; ++k) {
      if (i + k >= text.size() || !IsGroupDigit(text[i + k])) return false;
    }
    i += 4;
    ++groups;
  }
  // A digit here means the last group ran past three, as in "1,0000"; a plain "100" has no group
  // and is refused too.
  if (groups == 0 || (i < text.size() && IsGroupDigit(text[i]))) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsGroupDigit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && IsGroupDigit(text[i])) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

}  // namespace marvane::platform
