/*
 * Evaluates a typed arithmetic expression while reading it, in one pass and with no tree built.
 * Each precedence level has a method that asks the next tighter one for its operands: sums, then
 * Mod, whole-number division, products, signs, powers, and last numbers, names and brackets, which
 * lead back to sums. All of them advance one shared read position. Failures travel without
 * exceptions: the first is recorded, later ones are ignored, the failing method returns 0, and the
 * loops stop on the flag.
 */
#include "platform/expression_evaluator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::platform {
namespace {

// "\" and "Mod" work on whole numbers that a double holds exactly.
constexpr double kLargestWhole = 9007199254740992.0;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// The underscore counts as a letter, so a name such as "a_b" is read, and reported, as one word.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

enum class Function { kSin, kCos, kTan, kAtn, kSqr, kAbs, kInt, kFix, kLog, kExp, kSgn, kRound };

struct FunctionName {
  std::string_view name;
  Function function;
};

// Names must stand here in upper case: the lookup compares them exactly with a name already put in
// upper case.
constexpr std::array<FunctionName, 12> kFunctions = {{
    {"SIN", Function::kSin},
    {"COS", Function::kCos},
    {"TAN", Function::kTan},
    {"ATN", Function::kAtn},
    {"SQR", Function::kSqr},
    {"ABS", Function::kAbs},
    {"INT", Function::kInt},
    {"FIX", Function::kFix},
    {"LOG", Function::kLog},
    {"EXP", Function::kExp},
    {"SGN", Function::kSgn},
    {"ROUND", Function::kRound},
}};

std::optional<Function> FindFunction(std::string_view upperName) {
  for (const auto& entry : kFunctions) {
    if (entry.name == upperName) return entry.function;
  }
  return std::nullopt;
}

// One object serves one evaluation, as nothing resets its state. It holds only views of the text
// and the variables, so both must outlive the call to Run.
class Parser {
 public:
  Parser(std::string_view text, std::span<const double> variables)
      : text_(text), variables_(variables) {}

  EvaluationResult Run() {
    SkipBlanks();
    if (pos_ >= text_.size()) {
      Fail(EvaluationError::kEmpty, pos_, "the text holds no expression");
      return Result(0.0);
    }
    double value = ParseExpression();
    if (!failed_) {
      SkipBlanks();
      // Text left after a whole expression is an error: in "2 3" the parse ends after 2, and the 3
      // is reported.
      if (pos_ < text_.size()) Unexpected();
    }
    // A variable may hold a value that is not a number.
    if (!failed_) value = Checked(value, 0);
    return Result(value);
  }

 private:
  // Counts one level of nesting for as long as it lives.
  class Nesting {
   public:
    // A constructor cannot make its caller return, so whoever creates a Nesting must test failed_
    // straight after. The outermost expression takes a level itself, so 199 nested brackets reach
    // depth 200 and pass, and one more fails.
    explicit Nesting(Parser& parser) : parser_(parser) {
      if (++parser_.depth_ > kMaxExpressionDepth) {
        parser_.Fail(EvaluationError::kTooDeep, parser_.pos_,
                     "the expression is nested too deeply");
      }
    }
    ~Nesting() { --parser_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& parser_;
  };

  EvaluationResult Result(double value) const {
    EvaluationResult result;
    if (failed_) {
      result.error = error_;
      result.position = errorPos_;
      result.message = message_;
    } else {
      // Adding 0.0 turns a negative zero, which "-0" yields, into plain 0.
      result.value = value + 0.0;
    }
    return result;
  }

  // Keeps only the first failure, so an outer method that stumbles over the 0 returned here cannot
  // replace the real cause or its position. The return value lets a caller fail and return in one
  // statement.
  double Fail(EvaluationError error, std::size_t at, std::string message) {
    if (!failed_) {
      failed_ = true;
      error_ = error;
      errorPos_ = at;
      message_ = std::move(message);
    }
    return 0.0;
  }

  // Reports what stands at the read position: a whole word when it starts with a letter, otherwise
  // a single character. The position itself does not move.
  double Unexpected() {
    if (pos_ >= text_.size())
      return Fail(EvaluationError::kSyntax, pos_, "the expression ends too early");
    const std::size_t start = pos_;
    std::size_t end = pos_ + 1;
    if (IsLetter(text_[start])) {
      while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]))) ++end;
    }
    return Fail(EvaluationError::kSyntax, start,
                "unexpected \"" + std::string(text_.substr(start, end - start)) + "\"");
  }

  // The value of an operation, or a failure when it left the range of doubles.
  double Checked(double value, std::size_t at) {
    if (std::isnan(value))
      return Fail(EvaluationError::kInvalidArgument, at, "the result is not a number");
    if (std::isinf(value)) return Fail(EvaluationError::kOverflow, at, "the result is too large");
    return value;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlankOrLineBreak(text_[pos_])) ++pos_;
  }

  // Blanks before the character are skipped even when it does not match, so a failed try may still
  // advance the read position.
  bool TakeChar(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool TakeWord(std::string_view upperWord) {
    SkipBlanks();
    std::size_t end = pos_;
    while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]))) ++end;
    // The whole word has to match, so that a longer name is not cut in two: "7 Mod 3" is read as
    // an operation, but in "7Mod3" the word is "Mod3" and is left to be reported.
    if (end == pos_ || UpperText(text_.substr(pos_, end - pos_)) != upperWord) return false;
    pos_ = end;
    return true;
  }

  double ParseExpression() {
    const Nesting nesting(*this);
    if (failed_) return 0.0;
    double value = ParseModulo();
    while (!failed_) {
      // ParseModulo has already skipped the blanks after its operand, so this is the place of the
      // operator itself, and a failure of the sum points there.
      const std::size_t at = pos_;
      if (TakeChar('+')) {
        const double right = ParseModulo();
        value = Checked(value + right, at);
      } else if (TakeChar('-')) {
        const double right = ParseModulo();
        value = Checked(value - right, at);
      } else {
        break;
      }
    }
    return value;
  }

  // The two operands of "\" and "Mod": rounded half to even, within the exactly held whole numbers.
  std::optional<std::pair<std::int64_t, std::int64_t>> WholeOperands(double left, double right,
                                                                     std::size_t at) {
    const double a = RoundHalfEven(left);
    const double b = RoundHalfEven(right);
    if (std::fabs(a) > kLargestWhole || std::fabs(b) > kLargestWhole) {
      Fail(EvaluationError::kOverflow, at, "a whole-number operand is too large");
      return std::nullopt;
    }
    // The divisor is tested after rounding, so 5 Mod 0.4 is a division by zero as well.
    if (b == 0.0) {
      Fail(EvaluationError::kDivisionByZero, at, "division by zero");
      return std::nullopt;
    }
    return std::pair{static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)};
  }

  double ParseModulo() {
    double value = ParseIntegerDivision();
    while (!failed_) {
      SkipBlanks();
      const std::size_t at = pos_;
      if (!TakeWord("MOD")) break;
      const double right = ParseIntegerDivision();
      if (failed_) break;
      const auto operands = WholeOperands(value, right, at);
      if (!operands) break;
      // The remainder takes the sign of the left operand, as C++ defines it: -7 Mod 3 is -1, not
      // 2.
      value = static_cast<double>(operands->first % operands->second);
    }
    return value;
  }

  double ParseIntegerDivision() {
    double value = ParseMultiplicative();
    while (!failed_) {
      const std::size_t at = pos_;
      if (!TakeChar('\\')) break;
      const double right = ParseMultiplicative();
      if (failed_) break;
      const auto operands = WholeOperands(value, right, at);
      if (!operands) break;
      value = static_cast<double>(operands->first / operands->second);
    }
    return value;
  }

  // Products and quotients share one loop and so group from the left: 6 / 2 * 3 is 9.
  double ParseMultiplicative() {
    double value = ParseUnary();
    while (!failed_) {
      SkipBlanks();
      const std::size_t at = pos_;
      if (TakeChar('*')) {
        const double right = ParseUnary();
        value = Checked(value * right, at);
      } else if (TakeChar('/')) {
        const double right = ParseUnary();
        if (failed_) break;
        if (right == 0.0) return Fail(EvaluationError::kDivisionByZero, at, "division by zero");
        value = Checked(value / right, at);
      } else {
        break;
      }
    }
    return value;
  }

  // A sign binds less tightly than "^": -2^2 is -4.
  double ParseUnary() { return ParseSigned(&Parser::ParsePower); }

  // "^" groups from the left: 2^3^2 is 64.
  double ParsePower() {
    double value = ParsePrimary();
    while (!failed_) {
      SkipBlanks();
      const std::size_t at = pos_;
      if (!TakeChar('^')) break;
      // The operand stops before a further "^", which this loop then applies to the result so far:
      // 2^-3^2 is (2^-3)^2, or 0.015625.
      const double exponent = ParsePowerOperand();
      if (failed_) break;
      value = Power(value, exponent, at);
    }
    return value;
  }

  // The right side of "^" may carry its own sign: 2^-1 is 0.5.
  double ParsePowerOperand() { return ParseSigned(&Parser::ParsePrimary); }

  // Leading signs, each counted as a level of nesting, then what `operand` reads.
  double ParseSigned(double (Parser::*operand)()) {
    SkipBlanks();
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      const bool negate = text_[pos_] == '-';
      ++pos_;
      // Signs recurse without passing through ParseExpression, so they need their own count;
      // otherwise a long run of "-" could exhaust the stack.
      const Nesting nesting(*this);
      if (failed_) return 0.0;
      const double value = ParseSigned(operand);
      return negate ? -value : value;
    }
    return (this->*operand)();
  }

  double Power(double base, double exponent, std::size_t at) {
    // Both cases are caught ahead of std::pow, which would give an infinity here and the
    // misleading report that the result is too large. 0^0 passes and gives 1.
    if (base == 0.0 && exponent < 0.0)
      return Fail(EvaluationError::kDivisionByZero, at, "0 raised to a negative power");
    if (base < 0.0 && exponent != std::trunc(exponent)) {
      return Fail(EvaluationError::kInvalidArgument, at,
                  "a negative number raised to a broken power");
    }
    return Checked(std::pow(base, exponent), at);
  }

  double ParsePrimary() {
    SkipBlanks();
    if (pos_ >= text_.size()) return Unexpected();
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      const double value = ParseExpression();
      if (failed_) return 0.0;
      if (!TakeChar(')')) return MissingClose();
      return value;
    }
    if (IsDigit(c) || c == '.' || c == '&') return ParseNumber();
    if (IsLetter(c)) return ParseName();
    return Unexpected();
  }

  // Tells two faults apart: "(1" ends without its bracket, while in "(1 2)" the 2 is what does not
  // fit.
  double MissingClose() {
    SkipBlanks();
    if (pos_ >= text_.size()) return Fail(EvaluationError::kSyntax, pos_, "a \")\" is missing");
    return Unexpected();
  }

  // Finds where the number ends with a local index, and moves the read position only once the form
  // is known to be good. Until then a failure still points at the number's first character. The
  // conversion sees just the characters chosen here.
  double ParseNumber() {
    const std::size_t start = pos_;
    std::size_t end = pos_;
    if (text_[end] == '&') {
      const char kind = end + 1 < text_.size() ? AsciiUpper(text_[end + 1]) : '\0';
      const int radix = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
      if (radix == 0) return Unexpected();
      end += 2;
      const std::size_t digitsStart = end;
      while (end < text_.size() && IsRadixDigit(text_[end], radix)) ++end;
      if (end == digitsStart)
        return Fail(EvaluationError::kSyntax, start, "\"&H\" or \"&O\" without digits");
    } else {
      bool anyDigit = false;
      while (end < text_.size() && IsDigit(text_[end])) {
        ++end;
        anyDigit = true;
      }
      if (end < text_.size() && text_[end] == '.') {
        ++end;
        while (end < text_.size() && IsDigit(text_[end])) {
          ++end;
          anyDigit = true;
        }
      }
      // A lone "." has no digit on either side and is no number, while "5." and ".5" both pass.
      if (!anyDigit) return Unexpected();
      end = ExponentEnd(end);
    }
    pos_ = end;
    const ValParse parse = ParseValPrefix(text_.substr(start, end - start));
    if (parse.overflow) return Fail(EvaluationError::kOverflow, start, "the number is too large");
    return parse.value;
  }

  // Where an exponent ("E" or "D", a sign, digits) after a mantissa ends; without digits it is
  // none.
  std::size_t ExponentEnd(std::size_t end) const {
    if (end >= text_.size() || (AsciiUpper(text_[end]) != 'E' && AsciiUpper(text_[end]) != 'D'))
      return end;
    std::size_t at = end + 1;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
    const std::size_t digitsStart = at;
    while (at < text_.size() && IsDigit(text_[at])) ++at;
    // In "2E+" the mantissa's end comes back, so the number is 2 and the "E" left behind is
    // reported as unexpected.
    return at == digitsStart ? end : at;
  }

  static bool IsRadixDigit(char c, int radix) {
    if (radix == 8) return c >= '0' && c <= '7';
    const char u = AsciiUpper(c);
    return IsDigit(c) || (u >= 'A' && u <= 'F');
  }

  // The bracket after a name decides how it is read: with one it must be a function, so "V1(2)"
  // fails as an unknown function even when V1 is set. Blanks may stand between the two, as in "Sin
  // (1)". Failures point at the start of the name, since the read position has moved on by then.
  double ParseName() {
    const std::size_t start = pos_;
    std::size_t end = pos_;
    while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]))) ++end;
    const std::string_view name = text_.substr(start, end - start);
    const std::string upper = UpperText(name);
    pos_ = end;
    SkipBlanks();
    const bool call = pos_ < text_.size() && text_[pos_] == '(';

    if (const auto function = FindFunction(upper)) {
      if (!call) {
        return Fail(EvaluationError::kSyntax, start,
                    std::string(name) + " needs its argument in brackets");
      }
      return CallFunction(*function, name, start);
    }
    if (call)
      return Fail(EvaluationError::kUnknownName, start, "no function named " + std::string(name));
    if (upper == "PI") return variables_.empty() ? kSystemPi : variables_[0];
    // An operator "Mod" is taken by ParseModulo, so one that arrives here stands where an operand
    // was due.
    if (upper == "MOD")
      return Fail(EvaluationError::kSyntax, start, "Mod needs a number on its left");
    if (upper.size() > 1 && upper[0] == 'V' &&
        upper.find_first_not_of("0123456789", 1) == std::string::npos) {
      return Variable(upper, name, start);
    }
    return Fail(EvaluationError::kUnknownName, start, "unknown name " + std::string(name));
  }

  double Variable(const std::string& upper, std::string_view name, std::size_t start) {
    std::size_t index = 0;
    for (std::size_t i = 1; i < upper.size(); ++i) {
      index = index * 10 + static_cast<std::size_t>(upper[i] - '0');
      // More digits can only make the index larger, so stopping here settles the answer and keeps
      // a long row of digits from wrapping round to a valid entry. Leading zeros do no harm: V007
      // reads entry 7.
      if (index >= variables_.size()) break;
    }
    if (index >= variables_.size())
      return Fail(EvaluationError::kUnknownName, start, std::string(name) + " is not set");
    return variables_[index];
  }

  // Reads a bracketed list, each argument being a full expression. "()" gives an empty list, which
  // CallFunction then refuses by its count; after a comma an argument must follow, so "Sin(1,)"
  // fails at the bracket.
  std::vector<double> Arguments() {
    std::vector<double> arguments;
    TakeChar('(');
    if (TakeChar(')')) return arguments;
    while (!failed_) {
      arguments.push_back(ParseExpression());
      if (failed_) break;
      if (TakeChar(')')) break;
      if (!TakeChar(',')) {
        MissingClose();
        break;
      }
    }
    return arguments;
  }

  double CallFunction(Function function, std::string_view name, std::size_t start) {
    // A call takes two levels of nesting, this one and that of the expression in its argument.
    const Nesting nesting(*this);
    if (failed_) return 0.0;
    const std::vector<double> args = Arguments();
    if (failed_) return 0.0;
    const std::size_t wanted = args.size();
    const bool countFits =
        function == Function::kRound ? (wanted == 1 || wanted == 2) : wanted == 1;
    if (!countFits) {
      return Fail(EvaluationError::kSyntax, start,
                  std::string(name) + (function == Function::kRound ? " takes one or two arguments"
                                                                    : " takes one argument"));
    }
    // The count was checked above, so there is a first argument to read.
    const double x = args[0];
    switch (function) {
      case Function::kSin:
        return Checked(std::sin(x), start);
      case Function::kCos:
        return Checked(std::cos(x), start);
      case Function::kTan:
        return Checked(std::tan(x), start);
      case Function::kAtn:
        return std::atan(x);
      case Function::kSqr:
        if (x < 0.0)
          return Fail(EvaluationError::kInvalidArgument, start, "Sqr of a negative number");
        return std::sqrt(x);
      case Function::kAbs:
        return std::fabs(x);
      case Function::kInt:
        return Int(x);
      case Function::kFix:
        return Fix(x);
      case Function::kLog:
        // Zero is refused too, as its logarithm would be minus infinity.
        if (x <= 0.0)
          return Fail(EvaluationError::kInvalidArgument, start,
                      "Log of a number that is not above 0");
        return std::log(x);
      case Function::kExp:
        return Checked(std::exp(x), start);
      case Function::kSgn:
        return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
      case Function::kRound: {
        const double places = args.size() == 2 ? RoundHalfEven(args[1]) : 0.0;
        if (places < 0.0)
          return Fail(EvaluationError::kInvalidArgument, start,
                      "Round to a negative number of places");
        // The cap comes before the cast because a large double such as 1E10 does not fit an int.
        return RoundHalfEven(x, places > 400.0 ? 400 : static_cast<int>(places));
      }
    }
    return 0.0;
  }

  std::string_view text_;
  std::span<const double> variables_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // Never cleared once set; the error fields below have meaning only while it is true.
  bool failed_ = false;
  EvaluationError error_ = EvaluationError::kNone;
  std::size_t errorPos_ = 0;
  std::string message_;
};

}  // namespace

EvaluationResult EvaluateExpression(std::string_view text, std::span<const double> variables) {
  return Parser(text, variables).Run();
}

}  // namespace marvane::platform
