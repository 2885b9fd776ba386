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

// Nested brackets, signs and function calls allowed before kTooDeep.
inline constexpr int kMaxExpressionDepth = 200;

// Evaluates an arithmetic expression. V0, V1, ... read entries of `variables` (names are
// case-insensitive); PI is entry 0 when the table has one, else 3.14159265358979.
EvaluationResult EvaluateExpression(std::string_view text, std::span<const double> variables = {});

}  // namespace marvane::platform
