#pragma once

// Small shared routines of Tessmark: taking a typed number, showing numbers in dialogs, read-outs
// and files (always with "." whatever the locale), a few text and path helpers, and the window-free
// part of the pause, the error beep and the read-only check before a file write.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/number_forms.h"

namespace marvane::tessmark {

// The construction error raised for a typed text that cannot be evaluated.
inline constexpr std::int16_t kInputConstructionError = 16;

// Number patterns of the dialogs and the cursor read-out.
inline constexpr std::string_view kValuePattern = "#######0.0###";
inline constexpr std::string_view kFullValuePattern = "#######0.0###############";
inline constexpr std::string_view kReadoutPattern = "#######0.0000";

// Characters a shown value may take in the main view; a view's first axis label takes its length
// off this.
inline constexpr std::size_t kShownValueWidth = 8;

struct InputValue {
  double value = 0.0;
  // The caller reports construction error 16 ("Text box structure incorrect!"); the construction
  // state has been set to 16 already.
  bool reportConstructionError = false;
};

// The value of a typed number or expression. When the text evaluates, it is replaced by the value
// in its general form ("2*3" becomes "6") and the value is that of the new text. When it does not,
// the text stays as typed, the value is 0, the construction state becomes 16 and the result asks
// for the construction error to be reported. A successful evaluation leaves the state at 0.
InputValue EvaluateInput(std::string& text, std::span<const double> variables,
                         std::int16_t& constructionState);

// The value formatted with a file writer's pattern; empty for a pattern the formatter cannot use.
std::string FormatNumber(std::string_view pattern, double value);

// The value as the value dialogs, tool dialogs, grid and analysis texts and the pocket options show
// it: kValuePattern (kFullValuePattern while Ctrl is held in a drawing window), made to fit
// kShownValueWidth less the first axis label's length by dropping decimals. Whole digits are
// never dropped: 123456789 shows as 123456789.
std::string FormatValue(double value, bool ctrlHeld, std::size_t axisLabelLength);

// The value formatted with the pattern, without blanks; when it has a decimal point, trailing zeros
// and then a trailing point are removed ("#####.#": 12.5 → "12.5", 100 → "100").
std::string FormatTrimmed(std::string_view pattern, double value);

// The pattern of a dimension's measure: every whole digit, no zero before the point, at most
// `places` decimals (none for 0 or fewer). With FormatTrimmed it gives the measure a dimension
// shows: 12.5 → "12.5", 0.25 → ".25", a measure that rounds to 0 → "".
std::string DimensionPattern(int places);

// The cursor read-out: four decimals, made to fit like FormatValue, with the decimal separator the
// window shows (the locale's, passed in by the window; "." by default).
std::string FormatReadout(double value, std::size_t axisLabelLength, char decimalSeparator = '.');

// a = a + b and a = a − b in place. On whole-number types a result that does not fit leaves a
// unchanged and gives false, as the old runtime's overflow skipped the statement.
template <typename A, typename B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
    (!std::is_same_v<A, bool>)bool AddTo(A& a, B b);
template <typename A, typename B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
    (!std::is_same_v<A, bool>)bool SubtractFrom(A& a, B b);

// Exchanges the two values.
template <typename T>
void SwapValues(T& a, T& b) {
  using std::swap;
  swap(a, b);
}

// Occurrences of find in text, overlapping ones too ("aaa" holds "aa" twice); matches must start
// within the first 32767 characters. An empty find counts 0.
std::int16_t CountOccurrences(std::string_view text, std::string_view find);

// The name after the last "\" (or "/"), without a three-letter extension: "C:\a\part.geo" → "part";
// "data.jpeg" stays.
std::string FileTitle(std::string_view path);

// The path up to and including its last "\" (or "/"); empty when there is none or the only one is
// the first character.
std::string GetFolder(std::string_view path);

// Gives the message loop one turn after another until the seconds have passed since the call.
// clock gives seconds on a monotonic clock; processEventsOnce is the window side's single turn.
void WaitSeconds(double seconds, const std::function<double()>& clock,
                 const std::function<void()>& processEventsOnce);

// Sounds the message beep of the "ErrorSound" type when that type is above 0.
void ErrorBeep(int soundType, const std::function<void(int)>& messageBeep);

// The window side of the read-only check: the Yes/No question and the message loop.
class WriteAccessAsker {
 public:
  virtual ~WriteAccessAsker() = default;
  // Asks whether write access to the read-only file may be allowed; true only for Yes (false for
  // No and when the question cannot be shown).
  virtual bool AllowWriteAccess(const std::filesystem::path& path) = 0;
  // One turn of the message loop.
  virtual void ProcessEventsOnce() {}
};

// Title and text of the read-only question, from the text table entries 464, 1089, 38 and 1095.
struct WriteAccessQuestion {
  std::string title;
  std::string text;
};
WriteAccessQuestion MakeWriteAccessQuestion(std::string_view path,
                                            const std::function<std::string(int)>& textOf);

enum class WriteCheck { kGoAhead, kGiveUp };

// Run by every file writer before it opens a file for writing. A missing or writable file passes.
// A read-only file is asked about: Yes makes it writable; No, or a file that cannot be made
// writable, gives kGiveUp, on which the caller sets AbortFlag and gives up the write.
WriteCheck CheckWritable(const std::filesystem::path& path, WriteAccessAsker& asker);

// ---- templates ----

namespace detail {
// A broken result stored into a whole number is rounded half to even, as the old runtime assigned.
template <typename A>
bool StoreIfFits(A& a, std::common_type_t<A, double> result) {
  if constexpr (std::is_integral_v<A>) {
    using R = std::common_type_t<A, double>;
    result = platform::RoundHalfEven(result);
    // One past the largest value, a power of two and so exact in R.
    const R upper = static_cast<R>(std::numeric_limits<A>::max() / 2 + 1) * 2;
    if (!(result >= static_cast<R>(std::numeric_limits<A>::min()) && result < upper)) return false;
  } else if (result > std::numeric_limits<A>::max() || result < std::numeric_limits<A>::lowest()) {
    return false;  // only a float can be too narrow for the result
  }
  a = static_cast<A>(result);
  return true;
}
}  // namespace detail

template <typename A, typename B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
    (!std::is_same_v<A, bool>)bool AddTo(A& a, B b) {
  if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
    A sum{};
    if (__builtin_add_overflow(a, b, &sum)) return false;
    a = sum;
    return true;
  } else {
    using R = std::common_type_t<A, B, double>;
    return detail::StoreIfFits(a, static_cast<R>(a) + static_cast<R>(b));
  }
}

template <typename A, typename B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
    (!std::is_same_v<A, bool>)bool SubtractFrom(A& a, B b) {
  if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
    A difference{};
    if (__builtin_sub_overflow(a, b, &difference)) return false;
    a = difference;
    return true;
  } else {
    using R = std::common_type_t<A, B, double>;
    return detail::StoreIfFits(a, static_cast<R>(a) - static_cast<R>(b));
  }
}

}  // namespace marvane::tessmark
