#include "shapebook/script_number.h"

#include <cmath>

#include "platform/number_forms.h"

namespace marvane::shapebook {

std::optional<double> ReadScriptNumber(std::string_view text) {
  const platform::ValParse parsed = platform::ParseValPrefix(text);
  if (parsed.overflow || !std::isfinite(parsed.value)) return std::nullopt;
  // Rounded to 15 digits, a value close to the largest double is written above it, and the
  // interpreter would read an overflow where the user typed a number.
  const platform::ValParse written = platform::ParseValPrefix(FormatScriptNumber(parsed.value));
  if (written.overflow || !std::isfinite(written.value)) return std::nullopt;
  return parsed.value;
}

std::string FormatScriptNumber(double value) {
  return platform::StrForm(value);
}

}  // namespace marvane::shapebook
