#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shapebook/shape_text_table.h"

namespace marvane::shapebook {
namespace {

TEST(ShapeTextTable, HoldsTheDefaultsWithTheirBlanks) {
  const ShapeTextTable texts;
  EXPECT_EQ(texts.Get(107), "Corner Radius");
  EXPECT_EQ(texts.Get(322), " Pattern Selector ");
  EXPECT_EQ(texts.Get(316), "  or   Cancel to quit now.");
  EXPECT_EQ(texts.Get(339), "Error! ");
  EXPECT_EQ(texts.Get(1), "");
  EXPECT_EQ(texts.Get(0), "");
  EXPECT_EQ(texts.Get(419), "");
}

struct LanguageLineCase {
  const char* what;
  std::string file;
  int entry;
  std::string expected;
};

const LanguageLineCase kLanguageLines[] = {
    {"two words between quotes", "2336 \"Bezug X\"\r\n", 336, "Bezug X"},
    {"the last character is dropped, whatever it is", "2336 \"Bezug X\" \r\n", 336, "Bezug X\""},
    {"text taken untrimmed", "2336 \"  Bezug X  \"\r\n", 336, "  Bezug X  "},
    {"anything between number and quote", "2336 , xyz \"Bezug\"\n", 336, "Bezug"},
    {"the main program's range is not ours", "1336 \"Bezug\"\r\n", 336, "Datum in X"},
    {"no quote leaves the entry", "2336 Bezug\r\n", 336, "Datum in X"},
    {"nothing after the quote leaves the entry", "2336 \"\r\n", 336, "Datum in X"},
    {"a lone closing quote gives an empty text", "2336 \"\"\r\n", 336, ""},
    {"half rounds to even, down", "2336.5 \"Bezug\"\r\n", 336, "Bezug"},
    {"half rounds to even, up", "2335.5 \"Bezug\"\r\n", 336, "Bezug"},
    {"above half rounds up", "2335.51 \"Bezug\"\r\n", 336, "Bezug"},
    {"blanks inside the number", " 2 3 3 6 \"Bezug\"\r\n", 336, "Bezug"},
    {"exponent", "2.336E3 \"Bezug\"\r\n", 336, "Bezug"},
    {"the first line of the range", "2001 \"Eins\"\r\n", 1, "Eins"},
    {"the last line of the range", "2418 \"Ende\"\r\n", 418, "Ende"},
    {"2418.5 rounds to 2418", "2418.5 \"Ende\"\r\n", 418, "Ende"},
    {"a later line wins", "2336 \"A\"\n2336 \"B\"\n", 336, "B"},
    {"reading stops above 2418", "2419 \"x\"\r\n2336 \"Bezug\"\r\n", 336, "Datum in X"},
    {"2418.51 rounds to 2419 and stops", "2418.51 \"x\"\r\n2336 \"Bezug\"\r\n", 336, "Datum in X"},
    {"a huge number stops", "1E300 \"x\"\r\n2336 \"Bezug\"\r\n", 336, "Datum in X"},
    {"lines without a number read as 0", "; comment\r\n\"x\"\r\n2336 \"Bezug\"\r\n", 336, "Bezug"},
    {"Windows-1252 becomes UTF-8",
     "2336 \"Gr\xF6\xDF"
     "e\"\r\n",
     336,
     "Gr\xC3\xB6\xC3\x9F"
     "e"},
    {"the main program's lines come first", "598 \"Max\"\r\n1182 \"x\"\r\n2336 \"Bezug\"\n", 336,
     "Bezug"},
};

TEST(ShapeTextTable, LanguageLines) {
  for (const auto& c : kLanguageLines) {
    ShapeTextTable texts;
    texts.ApplyLanguageText(c.file);
    EXPECT_EQ(texts.Get(c.entry), c.expected) << c.what;
  }
}

TEST(ShapeTextTable, StopReportsWhereReadingEnded) {
  ShapeTextTable texts;
  const auto summary = texts.ApplyLanguageText("2001 \"a\"\r\n2419 \"b\"\r\n2002 \"c\"\r\n");
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.entries_set, 1);
  EXPECT_EQ(texts.Get(1), "a");
  EXPECT_EQ(texts.Get(2), "");
}

TEST(ShapeTextTable, LanguageFileThatCannotBeReadLeavesTheDefaults) {
  ShapeTextTable texts;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("shapebook_texts_folder_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto outcome = texts.ApplyLanguageFile(folder);
  EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kUnreadable);
  EXPECT_FALSE(outcome.message.empty());
  EXPECT_EQ(texts.Get(336), "Datum in X");
  std::filesystem::remove_all(folder);

  EXPECT_EQ(texts.ApplyLanguageFile(folder / "missing.RC").status,
            settings::LanguageFileStatus::kMissing);
}

TEST(ShapeTextTable, ReadsTheSharedLanguageFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("shapebook_texts_" + std::to_string(::getpid()) + ".RC");
  {
    std::ofstream out(path, std::ios::binary);
    out << "0 \"Tessmark\"\r\n2336 \"Bezug X\"\r\n2337 \"Bezug Y\"\r\n";
  }
  ShapeTextTable texts;
  const auto outcome = texts.ApplyLanguageFile(path);
  EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kRead);
  EXPECT_EQ(texts.Get(336), "Bezug X");
  EXPECT_EQ(texts.Get(337), "Bezug Y");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace marvane::shapebook
