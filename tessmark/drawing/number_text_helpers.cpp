#include "tessmark/drawing/number_text_helpers.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/expression_evaluator.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"

namespace marvane::tessmark {
namespace {

// Positions of the old text routines are 16-bit.
constexpr std::size_t kLongestCountedText = 32767;

void PointForFirstComma(std::string& text) {
  const auto comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
}

// Shortens a formatted number to a width by dropping decimals, then a point left at the end.
// Whole digits and the sign always stay, whatever the width.
void FitByDroppingDecimals(std::string& text, std::size_t width) {
  if (text.size() <= width) return;
  const auto point = text.find('.');
  if (point == std::string::npos) return;
  text.resize(std::max(point, std::min(width, text.size())));
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A small negative value cut down to zeros is shown as zero, never as "-0.000".
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
    text.erase(0, 1);
}

std::size_t ShownWidth(std::size_t axisLabelLength) {
  return axisLabelLength < kShownValueWidth ? kShownValueWidth - axisLabelLength : 0;
}

std::size_t LastSeparator(std::string_view path) {
  return path.find_last_of("\\/");
}

}  // namespace

InputValue EvaluateInput(std::string& text, std::span<const double> variables,
                         std::int16_t& constructionState) {
  const platform::EvaluationResult evaluated = platform::EvaluateExpression(text, variables);
  if (evaluated.ok()) {
    std::string shown = platform::GeneralForm(evaluated.value);
    // Fifteen digits of the largest doubles round beyond the range; such a text keeps its own form.
    if (!shown.empty() && !platform::ParseValPrefix(shown).overflow) text = std::move(shown);
  }
  InputValue input;
  input.value = platform::PBRVAL(text, variables, constructionState);
  if (constructionState > 0) {
    constructionState = kInputConstructionError;
    input.reportConstructionError = true;
  }
  return input;
}

std::string FormatNumber(std::string_view pattern, double value) {
  std::string text = platform::FormatPattern(value, pattern);
  PointForFirstComma(text);
  return text;
}

std::string FormatValue(double value, bool ctrlHeld, std::size_t axisLabelLength) {
  std::string text = platform::PBREMOVE(
      platform::FormatPattern(value, ctrlHeld ? kFullValuePattern : kValuePattern), " ");
  FitByDroppingDecimals(text, ShownWidth(axisLabelLength));
  PointForFirstComma(text);
  return text;
}

std::string FormatTrimmed(std::string_view pattern, double value) {
  std::string text = platform::PBREMOVE(platform::FormatPattern(value, pattern), " ");
  PointForFirstComma(text);
  // Without a point the zeros at the end are whole digits and stay.
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string DimensionPattern(int places) {
  return "#######." + std::string(static_cast<std::size_t>(std::max(places, 0)), '#');
}

std::string FormatReadout(double value, std::size_t axisLabelLength, char decimalSeparator) {
  std::string text = platform::PBREMOVE(platform::FormatPattern(value, kReadoutPattern), " ");
  FitByDroppingDecimals(text, ShownWidth(axisLabelLength));
  const auto point = text.find('.');
  if (point != std::string::npos) text[point] = decimalSeparator;
  return text;
}

std::int16_t CountOccurrences(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  std::int16_t count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t found = text.find(find, from);
    if (found == std::string_view::npos || found >= kLongestCountedText) break;
    ++count;
    from = found + 1;
  }
  return count;
}

std::string FileTitle(std::string_view path) {
  const auto separator = LastSeparator(path);
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (name.size() >= 4 && name[name.size() - 4] == '.') name.remove_suffix(4);
  return std::string(name);
}

std::string GetFolder(std::string_view path) {
  const auto separator = LastSeparator(path);
  if (separator == std::string_view::npos || separator == 0) return {};
  return std::string(path.substr(0, separator + 1));
}

void WaitSeconds(double seconds, const std::function<double()>& clock,
                 const std::function<void()>& processEventsOnce) {
  if (!clock || !(seconds > 0.0)) return;
  const double start = clock();
  while (clock() - start < seconds) {
    if (processEventsOnce) processEventsOnce();
  }
}

void ErrorBeep(int soundType, const std::function<void(int)>& messageBeep) {
  if (soundType > 0 && messageBeep) messageBeep(soundType);
}

WriteAccessQuestion MakeWriteAccessQuestion(std::string_view path,
                                            const std::function<std::string(int)>& textOf) {
  const auto text = [&](int number) { return textOf ? textOf(number) : std::string(); };
  WriteAccessQuestion question;
  question.title = text(464) + std::string(path) + text(1089);
  question.text = "Marvane V5" + text(38) + std::string(path) + text(1095);
  return question;
}

WriteCheck CheckWritable(const std::filesystem::path& path, WriteAccessAsker& asker) {
  if (platform::PBEXIST(path.native())) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    asker.ProcessEventsOnce();
    const bool readOnly = !error && (status.permissions() & std::filesystem::perms::owner_write) ==
                                        std::filesystem::perms::none;
    if (readOnly) {
      if (!asker.AllowWriteAccess(path)) return WriteCheck::kGiveUp;
      std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, error);
      // A write that is bound to fail must not start.
      if (error) return WriteCheck::kGiveUp;
    }
  }
  asker.ProcessEventsOnce();
  return WriteCheck::kGoAhead;
}

}  // namespace marvane::tessmark
