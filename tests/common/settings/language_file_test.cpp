#include "common/settings/language_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<int, std::string>>;

Entries Collect(std::string_view bytes, const LanguageFileLines& lines,
                LanguageParseSummary* summary = nullptr) {
  Entries entries;
  const auto result = ParseLanguageFile(bytes, lines, [&](int entry, std::string_view text) {
    entries.emplace_back(entry, std::string(text));
  });
  if (summary) *summary = result;
  return entries;
}

// ---------------------------------------------------------------------------------------------
// The number at the start of a line.

struct NumberCase {
  const char* line;
  double expected;
};

TEST(LanguageLineNumberTest, ReadsTheNumberAtTheStartOfTheLine) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {"", 0},
      {"Hello \"World\"", 0},
      {"598 \"x\"", 598},
      {"   598\"x\"", 598},
      {"\t598", 598},
      {"5 9 8 \"x\"", 598},
      {"+12", 12},
      {"-12", -12},
      {"- 3", -3},
      {"12abc", 12},
      {"1,5", 1},
      {"1.2.3", 1},
      {".", 0},
      {"-", 0},
      {"$5", 0},
      // Halves go to the even neighbour; other fractions to the nearest.
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"0.5", 0},
      {".5", 0},
      {"1.5", 2},
      {"2000.5", 2000},
      {"2001.5", 2002},
      {"2.4999", 2},
      {"2.5001", 3},
      // Exponents, "D" as well as "E"; a marker without digits is not part of the number.
      {"1E3", 1000},
      {"1e+2", 100},
      {"1D2", 100},
      {"2.5E1", 25},
      {"1 E 3", 1000},
      {"15E-1", 2},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"E5", 0},
      {"1E400", inf},
      {"-1E400", -inf},
      {"1E-400", 0},
      // Hexadecimal and octal integers, with the old runtime's 16- and 32-bit signed reading.
      {"&H256 \"x\"", 598},
      {"&h7d1", 2001},
      {"& H 10", 16},
      {"&O1126", 598},
      {"&O18", 1},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H1FFFFFFFF", inf},
      {"&H", 0},
      {"&X1", 0},
      {"-&H10", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageLineNumber(c.line), c.expected) << '"' << c.line << '"';
  }
}

TEST(LanguageLineNumberTest, LongDigitRunsKeepTheirMagnitude) {
  EXPECT_EQ(LanguageLineNumber("0." + std::string(5000, '0') + "1"), 0);
  EXPECT_EQ(LanguageLineNumber("1" + std::string(5000, '0')),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(LanguageLineNumber(std::string(3000, '0') + "598"), 598);
  EXPECT_EQ(LanguageLineNumber("1" + std::string(2000, '0') + "E-2000"), 1);
  EXPECT_EQ(LanguageLineNumber("1E" + std::string(5000, '9')),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(LanguageLineNumber(std::string(100000, ' ') + "7"), 7);
}

// ---------------------------------------------------------------------------------------------
// Tessmark's lines.

struct ParseCase {
  const char* name;
  std::string file;
  Entries expected;
  bool stopped;
};

TEST(ParseLanguageFileTest, TessmarkLines) {
  const ParseCase cases[] = {
      {"one translated line", "598 \"Zu viele Elemente\"\r\n", {{598, "Zu viele Elemente"}}, false},
      {"a later line for the same entry comes later",
       "598 \"first\"\r\n598 \"second\"\r\n",
       {{598, "first"}, {598, "second"}},
       false},
      {"inner double quotes are kept",
       "100 \"Say \"hello\" now\"\r\n",
       {{100, "Say \"hello\" now"}},
       false},
      {"1182 still counts, 1183 ends the reading even for lower lines after it",
       "1182 \"last\"\r\n1183 \"too far\"\r\n5 \"after\"\r\n",
       {{1182, "last"}},
       true},
      {"a bare number line without quote ends the reading", "2000\r\n5 \"after\"\r\n", {}, true},
      {"a line without quote is skipped", "5 no quote\r\n6 \"six\"\r\n", {{6, "six"}}, false},
      {"blanks only after the quote change nothing", "5 \"    \r\n5 \"\r\n", {}, false},
      {"a text-first line is entry 0", "Hello \"World\"\r\n", {{0, "World"}}, false},
      {"a negative line changes nothing", "-5 \"minus\"\r\n", {}, false},
      {"blanks after the closing quote are trimmed first", "5 \"abc\"   \r\n", {{5, "abc"}}, false},
      {"the last character goes whatever it is", "5 \"abc\r\n", {{5, "ab"}}, false},
      {"a pair of quotes gives an empty text", "5 \"\"\r\n", {{5, ""}}, false},
      {"leading blanks of the text are kept", "2 \"  Bau: \"\r\n", {{2, "  Bau: "}}, false},
      {"half-way line numbers round to even",
       "597.5 \"a\"\r\n598.5 \"b\"\r\n1182.5 \"c\"\r\n",
       {{598, "a"}, {598, "b"}, {1182, "c"}},
       false},
      {"1182.6 rounds above the table and ends the reading",
       "1182.6 \"c\"\r\n5 \"x\"\r\n",
       {},
       true},
      {"hexadecimal and exponent line numbers",
       "&H256 \"a\"\r\n1E3 \"b\"\r\n",
       {{598, "a"}, {1000, "b"}},
       false},
      {"a number too big for any table ends the reading",
       "99999999999 \"x\"\r\n5 \"y\"\r\n",
       {},
       true},
      {"a hugely negative number changes nothing",
       "-99999999999 \"x\"\r\n5 \"y\"\r\n",
       {{5, "y"}},
       false},
      {"Shapebook's lines are never reached", "5 \"a\"\r\n2001 \"b\"\r\n", {{5, "a"}}, true},
  };
  for (const auto& c : cases) {
    LanguageParseSummary summary;
    EXPECT_EQ(Collect(c.file, kTessmarkLanguageLines, &summary), c.expected) << c.name;
    EXPECT_EQ(summary.stopped, c.stopped) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Shapebook's lines.

TEST(ParseLanguageFileTest, ShapebookLines) {
  const ParseCase cases[] = {
      {"the first and last lines of the range",
       "2001 \"one\"\r\n2418 \"last\"\r\n",
       {{1, "one"}, {418, "last"}},
       false},
      {"Tessmark's lines come first and are passed over",
       "598 \"x\"\r\n1183 \"y\"\r\n2000 \"z\"\r\n2336 \"Datum in X\"\r\n",
       {{336, "Datum in X"}},
       false},
      {"the main program's number for an entry does not set it", "1336 \"x\"\r\n", {}, false},
      {"a line above 2418 stops the reading",
       "2001 \"a\"\r\n2419 \"b\"\r\n2002 \"c\"\r\n",
       {{1, "a"}},
       true},
      {"the text is not trimmed: a blank after the closing quote is dropped instead",
       "2336 \"two words\" \r\n",
       {{336, "two words\""}},
       false},
      {"a blank text is kept as it stands", "2336 \"   \r\n", {{336, "  "}}, false},
      {"nothing after the quote keeps the entry", "2336 \"\r\n", {}, false},
      {"a line without quote is passed over", "2336 text\r\n2337 \"x\"\r\n", {{337, "x"}}, false},
      {"half-way line numbers round to even",
       "2000.5 \"below\"\r\n2001.5 \"a\"\r\n2002.5 \"b\"\r\n2418.5 \"c\"\r\n2419.5 \"d\"\r\n",
       {{2, "a"}, {2, "b"}, {418, "c"}},
       true},
  };
  for (const auto& c : cases) {
    LanguageParseSummary summary;
    EXPECT_EQ(Collect(c.file, kShapebookLanguageLines, &summary), c.expected) << c.name;
    EXPECT_EQ(summary.stopped, c.stopped) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Line ends, code page and damaged input.

TEST(ParseLanguageFileTest, AcceptsEveryLineEnd) {
  const Entries expected = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
  EXPECT_EQ(Collect("1 \"a\"\r\n2 \"b\"\n3 \"c\"\r4 \"d\"", kTessmarkLanguageLines), expected);
  EXPECT_EQ(Collect("1 \"a\"\r\r\n2 \"b\"\n\n3 \"c\"\r\r4 \"d\"\r\n", kTessmarkLanguageLines),
            expected);
}

TEST(ParseLanguageFileTest, ConvertsWindows1252ToUtf8) {
  EXPECT_EQ(Collect("36 \"Windows\xAE\"\r\n", kTessmarkLanguageLines),
            (Entries{{36, "Windows\u00AE"}}));
  EXPECT_EQ(Collect("1097 \"\xB7\xB7MIDR\"\r\n", kTessmarkLanguageLines),
            (Entries{{1097, "\u00B7\u00B7MIDR"}}));
  EXPECT_EQ(Collect("1 \"\x80 \x93x\x94\"\r\n", kTessmarkLanguageLines),
            (Entries{{1, "\u20AC \u201Cx\u201D"}}));
}

// A translator's editor saves UTF-8 or UTF-16: the mark is not part of the first line's number,
// and the texts are taken in the file's form.
TEST(ParseLanguageFileTest, ReadsFilesSavedAsUtf8OrUtf16) {
  const Entries expected = {{1, "Fr\u00E4ser \u00D8"}, {2, "\u20AC"}};
  const std::string utf8 = "1 \"Fr\u00E4ser \u00D8\"\r\n2 \"\u20AC\"\r\n";
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8", utf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 LE", testing::Utf16LeFile(u"1 \"Fr\u00E4ser \u00D8\"\r\n2 \"\u20AC\"\r\n")},
  };
  for (const auto& [form, bytes] : files) {
    EXPECT_EQ(Collect(bytes, kTessmarkLanguageLines), expected) << form;
  }
}

TEST(ParseLanguageFileTest, SurvivesDamagedInput) {
  // NUL bytes and binary junk pass through as texts; nothing is lost or read past.
  const char raw[] = "5 \"a\0b\"\r\n\0\0\0\r\n6 \"c\"";
  const std::string with_nul(raw, sizeof raw - 1);
  EXPECT_EQ(Collect(with_nul, kTessmarkLanguageLines),
            (Entries{{5, std::string("a\0b", 3)}, {6, "c"}}));

  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 37 + 11) % 256));
  (void)Collect(junk, kTessmarkLanguageLines);
  (void)Collect(junk, kShapebookLanguageLines);

  // One huge line without any line end.
  const std::string huge = "7 \"" + std::string(2'000'000, 'x') + "\"";
  const auto entries = Collect(huge, kTessmarkLanguageLines);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].second.size(), 2'000'000u);

  LanguageParseSummary summary;
  EXPECT_TRUE(Collect("", kTessmarkLanguageLines, &summary).empty());
  EXPECT_EQ(summary.lines_read, 0);
}

TEST(ParseLanguageFileTest, ReadsAWindowsWrittenFileForBothPrograms) {
  std::ifstream in(fs::path(MARVANE_TEST_DATA) / "language" / "windows_1252_crlf.rc",
                   std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  EXPECT_EQ(Collect(bytes, kTessmarkLanguageLines),
            (Entries{{2, "  Bau: "},
                     {36, " f\u00FCr Windows\u00AE"},
                     {598, "Zu viele Geometrie-Elemente"},
                     {1098, "VACDFHMRSTUWZPLBE"},
                     {1182, "Von der Taschenmitte aus fr\u00E4sen"}}));
  EXPECT_EQ(Collect(bytes, kShapebookLanguageLines),
            (Entries{{1, "Eckenradius"}, {336, "Nullpunkt in X"}, {418, "Ende"}}));
}

// ---------------------------------------------------------------------------------------------
// Files on disk.

class LanguageFileOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("marvane_language_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, std::string_view bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path folder_;
};

TEST_F(LanguageFileOnDiskTest, ReadsAFileAndReportsAMissingOne) {
  const auto path = Write("Marvane V5.rc", "598 \"x\"\r\n");
  Entries entries;
  const auto sink = [&](int entry, std::string_view text) {
    entries.emplace_back(entry, std::string(text));
  };

  const auto read = ReadLanguageFile(path, kTessmarkLanguageLines, sink);
  EXPECT_EQ(read.status, LanguageFileStatus::kRead);
  EXPECT_EQ(read.summary.entries_set, 1);
  EXPECT_EQ(entries, (Entries{{598, "x"}}));

  const auto missing = ReadLanguageFile(folder_ / "none.rc", kTessmarkLanguageLines, sink);
  EXPECT_EQ(missing.status, LanguageFileStatus::kMissing);
  EXPECT_EQ(entries.size(), 1u);
}

TEST_F(LanguageFileOnDiskTest, AFileThatCannotBeReadSendsNothing) {
  int calls = 0;
  const auto sink = [&](int, std::string_view) { ++calls; };

  const auto folder = ReadLanguageFile(folder_, kTessmarkLanguageLines, sink);
  EXPECT_EQ(folder.status, LanguageFileStatus::kUnreadable);
  EXPECT_NE(folder.message.find(folder_.string()), std::string::npos) << folder.message;

  // Starts with good lines, but is far too big to be a language file: refused as a whole.
  const auto big = Write("big.rc", "598 \"x\"\r\n");
  fs::resize_file(big, kLanguageFileSizeLimit + 1);
  const auto outcome = ReadLanguageFile(big, kTessmarkLanguageLines, sink);
  EXPECT_EQ(outcome.status, LanguageFileStatus::kUnreadable);
  EXPECT_NE(outcome.message.find("too large"), std::string::npos) << outcome.message;
  EXPECT_EQ(calls, 0);
}

TEST_F(LanguageFileOnDiskTest, FindsTheFileWhateverTheCaseOfItsName) {
  EXPECT_FALSE(FindLanguageFile(folder_, "Marvane V5.rc"));

  Write("MARVANE V5.RC", "");
  EXPECT_EQ(FindLanguageFile(folder_, "Marvane V5.rc"), folder_ / "MARVANE V5.RC");

  Write("Marvane V5.rc", "");
  EXPECT_EQ(FindLanguageFile(folder_, "Marvane V5.rc"), folder_ / "Marvane V5.rc");
  EXPECT_EQ(FindLanguageFile(folder_, "marvane v5.Rc"), folder_ / "MARVANE V5.RC");

  fs::create_directory(folder_ / "Other.rc");
  EXPECT_FALSE(FindLanguageFile(folder_, "other.RC"));
  EXPECT_FALSE(FindLanguageFile(folder_ / "no such folder", "Marvane V5.rc"));
}

}  // namespace
}  // namespace marvane::settings
