/*
 * Checks the helpers that turn typed text into numbers and numbers into display text, together
 * with small tools for in-place arithmetic, text counting, path splitting, waiting, beeping and
 * write checks. Several tests run a table of cases through one function and print the input when a
 * case fails. Helpers that depend on a clock, a sound or a user's answer receive them as callables
 * or through an interface, so the tests pass in a clock they move themselves, a recording beep and
 * an asker with a fixed answer. Only the write checks touch the disk, each in a temporary folder
 * of its own.
 */
#include "tessmark/drawing/number_text_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/number_forms.h"

namespace marvane::tessmark {
namespace {

// Slot 4 is what V4 reads, so V4*2 gives 50. Slot 0 holds pi to fifteen digits, and 2*PI is
// expected to be exactly twice that, ending in 958, where a full-precision pi would end in 959.
std::array<double, 12> AnalysisVariables() {
  std::array<double, 12> variables{};
  variables[0] = 3.14159265358979;
  variables[4] = 25.0;
  return variables;
}

TEST(EvaluateInputTest, ReplacesTheTextByTheValueItStandsFor) {
  struct Case {
    const char* typed;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {"2*3", 6.0, "6"},
      {"12.5", 12.5, "12.5"},
      {" .5 ", 0.5, "0.5"},
      {"-2.5", -2.5, "-2.5"},
      {"1/4", 0.25, "0.25"},
      {"V4*2", 50.0, "50"},
      {"2*PI", 6.28318530717958, "6.28318530717958"},
      {"1E-5", 1E-5, "1E-05"},
      {"1/3", 0.333333333333333, "0.333333333333333"},  // the value is what the box shows
  };
  const auto variables = AnalysisVariables();
  for (const auto& c : cases) {
    // The text and the state are both changed in place by the call, so every case starts with
    // fresh ones.
    std::string text = c.typed;
    std::int16_t state = 0;
    const InputValue input = EvaluateInput(text, variables, state);
    EXPECT_EQ(input.value, c.value) << c.typed;
    EXPECT_EQ(text, c.shown) << c.typed;
    EXPECT_FALSE(input.reportConstructionError) << c.typed;
    EXPECT_EQ(state, 0) << c.typed;
  }
}

TEST(EvaluateInputTest, TheLargestValueKeepsItsTypedForm) {
  // Rounded to fifteen digits this becomes 1.79769313486232E+308, which is above the largest
  // double and could not be read back, so the typed form has to stay.
  std::string text = "1.7976931348623157e308";
  std::int16_t state = 0;
  const InputValue input = EvaluateInput(text, {}, state);
  EXPECT_EQ(input.value, 1.7976931348623157e308);
  EXPECT_FALSE(input.reportConstructionError);
  EXPECT_EQ(text, "1.7976931348623157e308");
}

TEST(EvaluateInputTest, AnInvalidTextAsksForConstructionError16) {
  const auto variables = AnalysisVariables();
  // The cases are an unfinished expression, an unknown word, a division by zero, a decimal comma
  // and no text at all.
  for (const char* typed : {"2*", "abc", "1/0", "12,5", ""}) {
    std::string text = typed;
    std::int16_t state = 0;
    const InputValue input = EvaluateInput(text, variables, state);
    // Zero is also a valid result, so a caller must look at the flag to recognise a failure.
    EXPECT_EQ(input.value, 0.0) << typed;
    EXPECT_TRUE(input.reportConstructionError) << typed;
    EXPECT_EQ(state, kInputConstructionError) << typed;
    EXPECT_EQ(text, typed);  // left as typed for the user to mend
  }
}

TEST(EvaluateInputTest, AStateLeftByAnEarlierConstructionDoesNotFailAGoodText) {
  std::string text = "4";
  // Success is judged by this evaluation alone, so a nonzero state on entry must not raise the
  // flag.
  std::int16_t state = 6;
  const InputValue input = EvaluateInput(text, {}, state);
  EXPECT_EQ(input.value, 4.0);
  EXPECT_FALSE(input.reportConstructionError);
}

// One call of FormatValue and its result. The label length is taken off the 8 characters available
// for the number. With ctrl set, small values keep more decimals: 0.00004 shows as 0.0 without it,
// while -0.00004 keeps all five decimals with it.
struct ValueCase {
  double value;
  bool ctrl;
  std::size_t labelLength;
  const char* expected;
};

TEST(FormatValueTest, FitsTheViewByDroppingDecimalsOnly) {
  // The sign and the point use up room as well: -1234567 already fills 8 characters, so .25 is
  // lost together with its point.
  const ValueCase cases[] = {
      {1234.56789, false, 0, "1234.567"},  // 1234.5679 cut to 8 characters
      {1234.56789, false, 1, "1234.56"},   // a side view: 7 characters
      {0.123456789, true, 0, "0.123456"},
      {0.0, false, 0, "0.0"},
      {-2.5, false, 0, "-2.5"},
      {12345678.5, false, 0, "12345678"},
      {123456789.0, false, 0, "123456789"},  // whole digits are never cut
      {-1234567.25, false, 0, "-1234567"},
      {1234567.25, false, 0, "1234567"},  // no point left dangling
      {123456789.0, true, 1, "123456789"},
      {0.00004, false, 0, "0.0"},
      {1234.1, true, 0, "1234.1"},
      {12.5, false, 8, "12"},  // a label as long as the field leaves the whole digits
      // A small negative value cut to zeros shows no minus sign.
      {-0.00004, true, 1, "0.0000"},
      {-1e-9, true, 0, "0.00000"},
      {-0.00004, true, 0, "-0.00004"},
      {std::numeric_limits<double>::quiet_NaN(), false, 0, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.value, c.ctrl, c.labelLength), c.expected) << c.value;
  }
}

TEST(FormatValueTest, WhatIsShownReadsBackWithTheSameWholeNumber) {
  // Only whole parts are compared, since decimals may be dropped to fit. The value 99999999.99
  // shows that they are cut and not rounded away, which would give 100000000.
  for (const double value : {123456789.0, 12345678.5, -98765432.1, 1e12, 99999999.99}) {
    const std::string shown = FormatValue(value, false, 1);
    EXPECT_EQ(platform::Fix(platform::Val(shown)), platform::Fix(value)) << shown;
  }
}

TEST(FormatTrimmedTest, DropsTrailingZerosAndPointButNoWholeDigits) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  };
  // Rounding to the pattern comes before trimming, so 3.999 becomes 4.00 and then 4. A # place
  // prints nothing for a zero, so 0.25 loses its leading zero and 0.0 leaves empty text, while a 0
  // place keeps the digit.
  const Case cases[] = {
      {"#####.#", 12.5, "12.5"},   {"#####.#", 100.0, "100"},    {"#######.##", 2.50, "2.5"},
      {"#######.##", 3.999, "4"},  {"#######.###", 0.25, ".25"}, {"#######0.0###", 10.0, "10"},
      {"#######0.0###", 0.0, "0"}, {"###0", 100.0, "100"},  // no point: the zeros are whole digits
      {"00000", 700.0, "00700"},   {"#####.#", 0.0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTrimmed(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
  }
}

TEST(FormatNumberAndReadoutTest, PatternsAndTheSeparatorOfTheWindow) {
  EXPECT_EQ(FormatNumber("00000", 7.0), "00007");
  EXPECT_EQ(FormatNumber("#######0.0###", -0.125), "-0.125");
  EXPECT_EQ(FormatNumber("0,0", 1.0), "");

  // The readout pads to four decimals where FormatValue would drop the zeros, but it is cut to the
  // same width: with a label of 1, -1234.5679 keeps 7 characters, -1234.5.
  EXPECT_EQ(FormatReadout(12.5, 0), "12.5000");
  EXPECT_EQ(FormatReadout(1234.56789, 0), "1234.567");
  EXPECT_EQ(FormatReadout(-1234.56789, 1), "-1234.5");
  EXPECT_EQ(FormatReadout(123456789.0, 0), "123456789");
  // The separator changes only the character shown for the decimal point.
  EXPECT_EQ(FormatReadout(12.5, 0, ','), "12,5000");
}

TEST(NumberHelpersTest, AddSubtractAndSwapInPlace) {
  double d = 1.5;
  EXPECT_TRUE(AddTo(d, 2));
  EXPECT_EQ(d, 3.5);
  EXPECT_TRUE(SubtractFrom(d, 0.25));
  EXPECT_EQ(d, 3.25);

  std::int16_t small = 32760;
  // 32760 + 7 is exactly the largest 16-bit value, so this still succeeds and the next step of 1
  // is refused.
  EXPECT_TRUE(AddTo(small, 7));
  EXPECT_EQ(small, 32767);
  EXPECT_FALSE(AddTo(small, 1));  // would overflow: left as it was
  EXPECT_EQ(small, 32767);
  std::int16_t low = -32768;
  EXPECT_FALSE(SubtractFrom(low, 1));
  EXPECT_EQ(low, -32768);

  std::int32_t whole = 10;
  EXPECT_TRUE(AddTo(whole, 2.5));  // 12.5 is stored rounded half to even
  EXPECT_EQ(whole, 12);
  // 12 - 0.5 = 11.5 rounds to the even 12, so the call reports success although the number looks
  // untouched.
  EXPECT_TRUE(SubtractFrom(whole, 0.5));
  EXPECT_EQ(whole, 12);
  // Neither NaN nor 1e300 can be held by a 32-bit integer, so both are refused and the target
  // keeps its value.
  EXPECT_FALSE(AddTo(whole, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(AddTo(whole, 1e300));
  EXPECT_EQ(whole, 12);

  // The sum has to be made in integers: a double this close to the limit would round up to 2^63,
  // out of range, and the first addition would be refused.
  std::int64_t wide = std::numeric_limits<std::int64_t>::max() - 1;
  EXPECT_TRUE(AddTo(wide, 1));
  EXPECT_FALSE(AddTo(wide, 1));

  double big = 1e308;
  // The sum exceeds the largest double, and the refusal keeps an infinity out of the target.
  EXPECT_FALSE(AddTo(big, 1e308));
  EXPECT_EQ(big, 1e308);

  std::string a = "first";
  std::string b = "second";
  SwapValues(a, b);
  EXPECT_EQ(a, "second");
  EXPECT_EQ(b, "first");
  double x = 1;
  double y = 2;
  SwapValues(x, y);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(y, 1.0);
}

TEST(TextHelpersTest, CountOccurrencesCountsOverlappingMatches) {
  // The search moves on by one character after a match, so "aa" is found at positions 0 and 1.
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("1 2 3", " "), 2);
  EXPECT_EQ(CountOccurrences("abc", "x"), 0);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
  EXPECT_EQ(CountOccurrences("", "a"), 0);
  // The count stops at 32767, the largest 16-bit value, instead of wrapping: there are 40000
  // single matches and 39999 overlapping pairs.
  const std::string longText(40000, 'a');
  EXPECT_EQ(CountOccurrences(longText, "a"), 32767);
  EXPECT_EQ(CountOccurrences(longText, "aa"), 32767);
}

TEST(TextHelpersTest, FileTitleAndFolder) {
  struct Case {
    const char* path;
    const char* title;
    const char* folder;
  };
  // The title loses its ending only when a dot and exactly three characters close the name, so
  // .jpeg and .ab stay. The folder keeps its last separator, but a separator in the very first
  // position gives no folder.
  const Case cases[] = {
      {"C:\\Marvane V5\\Geo\\part.geo", "part", "C:\\Marvane V5\\Geo\\"},
      {"C:\\pictures\\data.jpeg", "data.jpeg", "C:\\pictures\\"},
      {"\\file.txt", "file", ""},
      {"C:\\a\\file", "file", "C:\\a\\"},
      {"part.geo", "part", ""},
      {"", "", ""},
      {"C:\\a\\", "", "C:\\a\\"},
      {"x.ab", "x.ab", ""},
      {".geo", "", ""},
      {"/home/user/Geo/part.GEO", "part", "/home/user/Geo/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
    EXPECT_EQ(GetFolder(c.path), c.folder) << c.path;
  }
}

TEST(WindowFreeHelpersTest, WaitSecondsTurnsTheLoopUntilTheTimeHasPassed) {
  double now = 100.0;
  int turns = 0;
  // Time moves only when the loop turns, so the count is exact: 4 * 0.125 = 0.5, and these steps
  // have no rounding error in binary.
  WaitSeconds(
      0.5, [&] { return now; },
      [&] {
        ++turns;
        now += 0.125;
      });
  EXPECT_EQ(turns, 4);

  turns = 0;
  // The clock stands still in these two calls, so a wait that began would not end. A negative or
  // NaN time must return without a single turn.
  WaitSeconds(
      -1.0, [&] { return now; }, [&] { ++turns; });
  WaitSeconds(
      std::numeric_limits<double>::quiet_NaN(), [&] { return now; }, [&] { ++turns; });
  EXPECT_EQ(turns, 0);
}

TEST(WindowFreeHelpersTest, ErrorBeepOnlyForATypeAboveZero) {
  std::vector<int> beeps;
  const auto beep = [&](int type) { beeps.push_back(type); };
  ErrorBeep(32, beep);
  ErrorBeep(64, beep);
  ErrorBeep(0, beep);
  ErrorBeep(-16, beep);
  EXPECT_EQ(beeps, (std::vector<int>{32, 64}));
}

// Gives the same answer to every question and records the paths asked about and the event turns,
// so a test can tell a silent pass from an approved one.
class ScriptedAsker : public WriteAccessAsker {
 public:
  explicit ScriptedAsker(bool answer) : answer_(answer) {}
  bool AllowWriteAccess(const std::filesystem::path& path) override {
    asked.push_back(path);
    return answer_;
  }
  void ProcessEventsOnce() override { ++turns; }

  std::vector<std::filesystem::path> asked;
  int turns = 0;

 private:
  bool answer_;
};

// Gives each test a small writable file in a folder named after the test, so tests running side by
// side do not share files.
class CheckWritableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("marvane_check_writable_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "part.geo";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // and no longer open when a test changes its permissions.
    std::ofstream(file_) << "data";
  }
  void TearDown() override {
    std::error_code error;
    // Write permission is given back first, because some platforms refuse to delete a read-only
    // file. The error code versions keep a failed cleanup from throwing.
    std::filesystem::permissions(file_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder_, error);
  }
  // Takes the write bit from owner, group and others alike, and leaves the read bits as they are.
  void MakeReadOnly() {
    std::filesystem::permissions(file_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  bool OwnerWritable() const {
    return (std::filesystem::status(file_).permissions() & std::filesystem::perms::owner_write) !=
           std::filesystem::perms::none;
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(CheckWritableTest, AMissingOrWritableFilePassesWithoutAQuestion) {
  // The asker would say no, so a go-ahead can only mean that it was not consulted.
  ScriptedAsker asker(false);
  EXPECT_EQ(CheckWritable(folder_ / "new.geo", asker), WriteCheck::kGoAhead);
  EXPECT_EQ(CheckWritable(file_, asker), WriteCheck::kGoAhead);
  EXPECT_TRUE(asker.asked.empty());
  // Events are processed even when nothing is asked, at least two turns over the two calls.
  EXPECT_GE(asker.turns, 2);
}

TEST_F(CheckWritableTest, NoToAReadOnlyFileGivesUpAndLeavesTheMark) {
  MakeReadOnly();
  ScriptedAsker asker(false);
  EXPECT_EQ(CheckWritable(file_, asker), WriteCheck::kGiveUp);
  // Exactly one question is asked, and it carries the path that was passed in.
  EXPECT_EQ(asker.asked, std::vector<std::filesystem::path>{file_});
  EXPECT_FALSE(OwnerWritable());
}

TEST_F(CheckWritableTest, YesToAReadOnlyFileClearsTheMark) {
  MakeReadOnly();
  ScriptedAsker asker(true);
  EXPECT_EQ(CheckWritable(file_, asker), WriteCheck::kGoAhead);
  EXPECT_EQ(asker.asked.size(), 1U);
  // A yes changes the file itself: the owner's write permission is back after the call, not merely
  // reported.
  EXPECT_TRUE(OwnerWritable());
}

TEST(WriteAccessQuestionTest, TitleAndTextFromTheTextTable) {
  // Any number other than these four gives "?", so a lookup of a wrong entry would show up in the
  // finished sentence.
  const auto textOf = [](int number) -> std::string {
    switch (number) {
      case 464:
        return "File [";
      case 1089:
        return "] is Marked Read Only";
      case 38:
        return " has been Denied Write Access to file [";
      case 1095:
        return "]! Allow Write Access?";
      default:
        return "?";
    }
  };
  // The path is placed between entries 464 and 1089 for the title and between 38 and 1095 for the
  // text. The program name that opens the text does not come from the table.
  const WriteAccessQuestion question = MakeWriteAccessQuestion("C:\\a\\part.geo", textOf);
  EXPECT_EQ(question.title, "File [C:\\a\\part.geo] is Marked Read Only");
  EXPECT_EQ(
      question.text,
      "Marvane V5 has been Denied Write Access to file [C:\\a\\part.geo]! Allow Write Access?");
}

}  // namespace
}  // namespace marvane::tessmark
