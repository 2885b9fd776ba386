#pragma once

// The arithmetic evaluator behind every typed number: numbers, + - * / \ ^ Mod, parentheses, signs,
// a few functions and the expression variables V0, V1, ... The syntax is described in
// platform/README-evaluator.md. It never throws and never runs anything but arithmetic.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace marvane::platform {

enum class EvaluationError {
  kNone = 0,
  kEmpty,            // nothing but blanks
  kSyntax,           // a character or word that does not fit where it stands
  kUnknownName,      // a function, constant or variable that does not exist
  kDivisionByZero,   // "/", "\", "Mod" by zero, or 0 raised to a negative power
  kOverflow,         // a number or result too large for a double (or for "\" and "Mod")
  kInvalidArgument,  // Sqr and Log of a negative number, a negative base to a broken power...
  kTooDeep,          // more nested brackets, signs or calls than the evaluator takes
};

struct EvaluationResult {
  double value = 0.0;  // 0 unless the evaluation succeeded
  EvaluationError error = EvaluationError::kNone;
  std::size_t position = 0;  // offset in the text where the fault was found
  std::string message;       // a short English description of the fault; empty on success

  bool ok() const { return error == EvaluationError::kNone; }
};

// The system's value of π: entry 0 of the expression variables, and PI in an expression without
// them. It stops at the 14th decimal, short of std::numbers::pi; typed expressions and the values
// saved from them depend on exactly this value, so geometry that wants the true π does not use it.
inline constexpr double kSystemPi = 3.14159265358979;

// Nested brackets, signs and function calls allowed before kTooDeep.
inline constexpr int kMaxExpressionDepth = 200;

// Evaluates an arithmetic expression. V0, V1, ... read entries of `variables` (names are
// case-insensitive); PI is entry 0 when the table has one, else kSystemPi.
EvaluationResult EvaluateExpression(std::string_view text, std::span<const double> variables = {});

}  // namespace marvane::platform
