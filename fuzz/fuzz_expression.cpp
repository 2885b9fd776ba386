// Feeds any text to the expression evaluator and the typed-value path, then formats whatever comes
// out with every number form, none of which may crash or misbehave.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/expression_evaluator.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace {

constexpr std::array<std::string_view, 10> kPatterns = {"#######0.0###",
                                                        "#######0.0###############",
                                                        "#######0.0000",
                                                        "#####.#",
                                                        "#######.",
                                                        "00000",
                                                        "###0",
                                                        "#####0.0#",
                                                        "########0.0#######",
                                                        ""};

void FormatEveryWay(double value) {
  using namespace marvane;
  for (const auto pattern : kPatterns) {
    // Every pattern here is usable, so only one without "0" and without a point may come back
    // empty.
    const std::string text = platform::FormatPattern(value, pattern);
    if (text.empty() && pattern.find_first_of("0.") != std::string_view::npos) std::abort();
    (void)tessmark::FormatTrimmed(pattern, value);
  }
  const std::string general = platform::GeneralForm(value);
  const std::string str = platform::StrForm(value);
  if (str.empty() || general.empty()) std::abort();
  (void)tessmark::FormatValue(value, false, 0);
  (void)tessmark::FormatValue(value, true, 1);
  (void)tessmark::FormatReadout(value, 1);
  (void)platform::PBROUND(value, 3);
  (void)platform::RoundHalfEven(value, 2);
  (void)platform::CInt(value);
  // The general form of a finite value reads back to the same general form.
  if (value - value == 0.0) {
    const double back = platform::Val(general);
    if (platform::GeneralForm(back) != general) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::array<double, 12> variables{3.14159265358979, 1.5, -2.0, 1e300, 0.0, 360.0};

  const platform::EvaluationResult result = platform::EvaluateExpression(text, variables);
  if (result.ok()) {
    FormatEveryWay(result.value);
  } else if (result.value != 0.0 || result.message.empty() || result.position > text.size()) {
    std::abort();
  }

  std::string typed = text;
  std::int16_t state = 0;
  const tessmark::InputValue input = tessmark::EvaluateInput(typed, variables, state);
  if (input.reportConstructionError != !result.ok()) std::abort();
  FormatEveryWay(input.value);

  // The text as a pattern of its own: unusable ones give an empty text, nothing worse.
  (void)platform::FormatPattern(input.value, text);

  const platform::ValParse parse = platform::ParseValPrefix(text);
  if (parse.length > text.size()) std::abort();
  FormatEveryWay(parse.value);
  return 0;
}
