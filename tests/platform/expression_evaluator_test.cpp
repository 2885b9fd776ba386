#include "platform/expression_evaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace marvane::platform {
namespace {

struct ValueCase {
  const char* text;
  double expected;
};

void ExpectValues(const ValueCase* begin, const ValueCase* end,
                  std::span<const double> variables = {}) {
  for (const auto* c = begin; c != end; ++c) {
    const EvaluationResult result = EvaluateExpression(c->text, variables);
    ASSERT_TRUE(result.ok()) << '"' << c->text << "\": " << result.message;
    EXPECT_DOUBLE_EQ(result.value, c->expected) << '"' << c->text << '"';
  }
}

TEST(ExpressionEvaluatorTest, NumbersInEveryForm) {
  const ValueCase cases[] = {
      {"12.5", 12.5},  {" 7 ", 7.0},     {".5", 0.5},     {"5.", 5.0},    {"1E3", 1000.0},
      {"1e-3", 0.001}, {"2.5D2", 250.0}, {"1E+2", 100.0}, {"&H1F", 31.0}, {"&hFFFF", -1.0},
      {"&O17", 15.0},  {"0", 0.0},       {"-0", 0.0},     {"007", 7.0},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ExpressionEvaluatorTest, PrecedenceAndGrouping) {
  const ValueCase cases[] = {
      {"2*3", 6.0},          {"1+2*3", 7.0},     {"(1+2)*3", 9.0}, {"10-4-3", 3.0},
      {"2^3^2", 64.0},  // "^" groups from the left
      {"-2^2", -4.0},   // and binds tighter than a sign
      {"(-2)^2", 4.0},       {"2^-1", 0.5},      {"2*-3", -6.0},   {"2--3", 5.0},
      {"--3", 3.0},          {"+4", 4.0},        {"8/2/2", 2.0},   {"7\\2", 3.0},
      {"-7\\2", -3.0},       {"7.5\\2", 4.0},     // operands rounded half to even: 8 \ 2
      {"6.5\\2", 3.0},                            // 6 \ 2
      {"10\\3*2", 1.0},                           // "*" before "\": 10 \ 6
      {"7 Mod 3", 1.0},      {"-7 mod 3", -1.0},  // the sign of the dividend
      {"5.5 MOD 2", 0.0},                         // 6 Mod 2
      {"1+7 Mod 4", 4.0},                         // Mod before +
      {"7 Mod 4\\2", 1.0},                        // "\" before Mod: 7 Mod 2
      {"2*(3+(4-1))", 12.0}, {" 1 +\t2 ", 3.0},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ExpressionEvaluatorTest, FunctionsWorkInRadiansAndIgnoreCase) {
  const ValueCase cases[] = {
      {"Sin(0)", 0.0},
      {"COS(0)", 1.0},
      {"sin(pi/2)", 1.0},
      {"Tan(Atn(1))", 1.0},
      {"Atn(1)*4", std::numbers::pi},
      {"Sqr(16)", 4.0},
      {"Abs(-2.5)", 2.5},
      {"Int(-2.5)", -3.0},
      {"Fix(-2.5)", -2.0},
      {"Log(Exp(2))", 2.0},
      {"Sgn(-3)", -1.0},
      {"Sgn(0)", 0.0},
      {"Round(2.5)", 2.0},
      {"Round(3.5)", 4.0},
      {"Round(0.125, 2)", 0.12},
      {"Round(2.675, 2)", 2.67},
      {"Sqr(3^2 + 4^2)", 5.0},
      {"Sin (0)", 0.0},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ExpressionEvaluatorTest, ExpressionVariables) {
  std::array<double, 12> variables{};
  variables[0] = 3.14159265358979;
  for (std::size_t i = 1; i < variables.size(); ++i) variables[i] = static_cast<double>(i) * 10.0;
  const ValueCase cases[] = {
      {"V0", 3.14159265358979},
      {"v1", 10.0},
      {"V11", 110.0},
      {"V011", 110.0},
      {"V2*V3", 600.0},
      {"PI", 3.14159265358979},
      {"pi*2", 6.28318530717958},
      {"-V4^2", -1600.0},
  };
  ExpectValues(std::begin(cases), std::end(cases), variables);

  // Without a table PI still has its value.
  EXPECT_DOUBLE_EQ(EvaluateExpression("PI").value, 3.14159265358979);
}

struct ErrorCase {
  const char* text;
  EvaluationError error;
  std::size_t position;
};

TEST(ExpressionEvaluatorTest, FaultsAreReportedWithTheirPlace) {
  const ErrorCase cases[] = {
      {"", EvaluationError::kEmpty, 0},
      {"   ", EvaluationError::kEmpty, 3},
      {"2*", EvaluationError::kSyntax, 2},
      {"2 3", EvaluationError::kSyntax, 2},
      {"(1+2", EvaluationError::kSyntax, 4},
      {"1+2)", EvaluationError::kSyntax, 3},
      {"12,5", EvaluationError::kSyntax, 2},
      {"1.2.3", EvaluationError::kSyntax, 3},
      {"2PI", EvaluationError::kSyntax, 1},
      {"1E", EvaluationError::kSyntax, 1},
      {"&H", EvaluationError::kSyntax, 0},
      {"&X1", EvaluationError::kSyntax, 0},
      {"Mod 3", EvaluationError::kSyntax, 0},
      {"Sin 1", EvaluationError::kSyntax, 0},
      {"Sin()", EvaluationError::kSyntax, 0},
      {"Sin(1,2)", EvaluationError::kSyntax, 0},
      {"Round(1,2,3)", EvaluationError::kSyntax, 0},
      {"Sin(1", EvaluationError::kSyntax, 5},
      {"x", EvaluationError::kUnknownName, 0},
      {"1+Foo(2)", EvaluationError::kUnknownName, 2},
      {"V", EvaluationError::kUnknownName, 0},
      {"V12", EvaluationError::kUnknownName, 0},
      {"V99999999999999999999999", EvaluationError::kUnknownName, 0},
      {"1/0", EvaluationError::kDivisionByZero, 1},
      {"1/(2-2)", EvaluationError::kDivisionByZero, 1},
      {"5\\0.4", EvaluationError::kDivisionByZero, 1},
      {"5 Mod 0", EvaluationError::kDivisionByZero, 2},
      {"0^-1", EvaluationError::kDivisionByZero, 1},
      {"1E400", EvaluationError::kOverflow, 0},
      {"1E308*10", EvaluationError::kOverflow, 5},
      {"Exp(1000)", EvaluationError::kOverflow, 0},
      {"10^400", EvaluationError::kOverflow, 2},
      {"1E300\\1", EvaluationError::kOverflow, 5},
      {"&H100000000", EvaluationError::kOverflow, 0},
      {"Sqr(-1)", EvaluationError::kInvalidArgument, 0},
      {"Log(0)", EvaluationError::kInvalidArgument, 0},
      {"(-8)^(1/3)", EvaluationError::kInvalidArgument, 4},
      {"Round(1, -1)", EvaluationError::kInvalidArgument, 0},
  };
  const std::array<double, 12> variables{3.14159265358979};
  for (const auto& c : cases) {
    const EvaluationResult result = EvaluateExpression(c.text, variables);
    EXPECT_EQ(result.error, c.error) << '"' << c.text << "\": " << result.message;
    EXPECT_EQ(result.position, c.position) << '"' << c.text << '"';
    EXPECT_EQ(result.value, 0.0) << '"' << c.text << '"';
    EXPECT_FALSE(result.message.empty()) << '"' << c.text << '"';
  }
}

TEST(ExpressionEvaluatorTest, DeepNestingIsRefusedNotACrash) {
  const std::size_t depth = 100000;
  const std::string brackets = std::string(depth, '(') + "1" + std::string(depth, ')');
  EXPECT_EQ(EvaluateExpression(brackets).error, EvaluationError::kTooDeep);
  EXPECT_EQ(EvaluateExpression(std::string(depth, '-') + "1").error, EvaluationError::kTooDeep);
  EXPECT_EQ(EvaluateExpression("2^" + std::string(depth, '-') + "1").error,
            EvaluationError::kTooDeep);
  std::string calls;
  for (std::size_t i = 0; i < depth / 4; ++i) calls += "Abs(";
  EXPECT_EQ(EvaluateExpression(calls + "1" + std::string(depth / 4, ')')).error,
            EvaluationError::kTooDeep);

  // A modest nesting is fine.
  const std::string fifty = std::string(50, '(') + "1" + std::string(50, ')');
  EXPECT_TRUE(EvaluateExpression(fifty).ok());
}

TEST(ExpressionEvaluatorTest, AVariableThatIsNotANumberIsAFault) {
  const std::array<double, 2> variables{std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity()};
  EXPECT_EQ(EvaluateExpression("V0", variables).error, EvaluationError::kInvalidArgument);
  EXPECT_EQ(EvaluateExpression("V1", variables).error, EvaluationError::kOverflow);
  EXPECT_EQ(EvaluateExpression("V1*0", variables).error, EvaluationError::kInvalidArgument);
}

}  // namespace
}  // namespace marvane::platform
