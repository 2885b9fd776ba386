/*
 * Checks a table of numbered texts: the built-in ones it starts with, the language file laid over
 * them, and a yes/no flag that comes in through a caller's reader function. BuiltinText serves as
 * the reference throughout, so entries a language file leaves alone are compared with it. The
 * language file tests write real files into a folder of their own and pass that folder to
 * ReadLanguageFile, which reports a status. A table can be read again, and a later reading must
 * not keep what an earlier one left.
 */
#include "tessmark/drawing/text_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// Answers each key with an empty string, which counts as a missing setting, so the flag keeps its
// default of true.
TextTable::IniReader NoIni() {
  return [](std::string_view, std::string_view) { return std::string(); };
}

// ---------------------------------------------------------------------------------------------
// Built-in texts.

TEST(BuiltinTextsTest, SpotChecks) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {1, ""},
      {2, "  build: "},
      {8, "  T"},
      {27, "Dia."},
      {36, " for the Microsoft Windows\u00AE operating system up to and including Windows 8.1"},
      {116, "% Stepover"},
      {117, "&About"},
      {194, "&Zoom"},
      {195, "1st Cut Depth"},
      {333, "Control Panel\\Desktop"},
      {412,
       "DXF Files *.dxf|*.dxf|IGES Files *.igs|*.igs|Marv Files *.mvn|*.mvn|Trace Files "
       "*.bmp|*.bmp|Post Files *.pst|*.pst|CNK Files *.cnk|*.cnk|LNK Files *.lnk|*.lnk|"},
      {505, "Hit 'Esc' or right Mouse Button when finished"},
      {598, "Maximum Geometry Items Exceeded"},
      {744, "Plate Database  "},
      {1094, "] not found"},
      {1097, "\u00B7\u00B7MIDRTAWIBUTUTHROFAPO"},
      {1098, "VACDFHMRSTUWZPLBE"},
      {1099, ""},
      {1105, "Recycle"},
      {1106, ""},
      {1182, "Machine from pocket centre"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(BuiltinText(number), text) << number;
}

TEST(BuiltinTextsTest, EveryListedEntryHasItsText) {
  // The list holds 1147 texts; the five lines of the contact address and telephone (1100 to
  // 1104) are ours.
  int non_empty = 0;
  // Adds one for each entry with a text: 1147 listed plus 5 of our own gives 1152. A text lost or
  // added outside the spot checks still shifts this total.
  for (int i = 0; i < TextTable::kSize; ++i) non_empty += BuiltinText(i).empty() ? 0 : 1;
  EXPECT_EQ(non_empty, 1152);
  // Only checked for being non-empty, so the wording may change without breaking the test.
  for (int i = 1100; i <= 1104; ++i) EXPECT_FALSE(BuiltinText(i).empty()) << i;
  // Numbers just outside 0 to kSize - 1 must give an empty text, not a read beyond the table.
  EXPECT_TRUE(BuiltinText(-1).empty());
  EXPECT_TRUE(BuiltinText(TextTable::kSize).empty());
}

TEST(TextTableTest, StartsWithTheBuiltinTexts) {
  const TextTable table;
  for (int i = 0; i < TextTable::kSize; ++i) EXPECT_EQ(table.Text(i), BuiltinText(i)) << i;
  EXPECT_EQ(table.Text(-1), "");
  EXPECT_EQ(table.Text(TextTable::kSize), "");
  EXPECT_FALSE(table.LanguageFileRead());
  EXPECT_TRUE(table.UpdateToolpath());
}

// ---------------------------------------------------------------------------------------------
// The "UpdateToolpath" flag read with the texts.

TEST(TextTableTest, ReadsUpdateToolpathFromTheOptions) {
  // Only the word false, in either case and with blanks around it, or a number equal to zero
  // ("0.0", "-0", "&H0") turns the flag off. Text that is no number, such as "no" or "0x", leaves
  // it on. "1E-400" is too small for a double but is not written as zero, so it counts as true.
  const std::pair<const char*, bool> cases[] = {
      {"", true},         {"True", true}, {"true", true}, {"False", false}, {"FALSE", false},
      {" false ", false}, {"0", false},   {"1", true},    {"-1", true},     {"0.0", false},
      {"-0", false},      {"2.5", true},  {".5", true},   {"1E-400", true}, {"&H0", false},
      {"&H1", true},      {"yes", true},  {"no", true},   {"0x", true},     {"nan", true},
      {"1,0", true},      {"off", true},
  };
  for (const auto& [value, expected] : cases) {
    // Fresh for each value, so the comparison below proves that one load asks exactly one
    // question.
    std::vector<std::pair<std::string, std::string>> asked;
    TextTable table;
    // A lambda may not name a structured binding before C++20's relaxation reached clang 16.
    const std::string text(value);
    table.LoadTexts([&](std::string_view section, std::string_view key) {
      asked.emplace_back(section, key);
      return text;
    });
    EXPECT_EQ(table.UpdateToolpath(), expected) << '"' << value << '"';
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, std::string>>{{"Options", "UpdateToolpath"}}));
  }

  TextTable table;
  // Turns the flag off first; otherwise the check after the next load would pass on the value set
  // at construction.
  table.LoadTexts([](std::string_view, std::string_view) { return std::string("0"); });
  ASSERT_FALSE(table.UpdateToolpath());
  table.LoadTexts(nullptr);  // no settings at all: the default again
  EXPECT_TRUE(table.UpdateToolpath());
}

// ---------------------------------------------------------------------------------------------
// The language file over the built-in texts.

class TextTableLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests running side by side out of each other's folders;
    // remove_all clears what an earlier run with the same id left.
    folder_ = fs::temp_directory_path() /
              ("marvane_texts_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteLanguageFile(std::string_view bytes, const std::string& name = "Marvane V5.rc") {
    // Binary mode keeps CR LF and odd bytes as given. The temporary stream closes at the end of
    // the statement, so the file is complete before it is read, and a second call replaces the
    // content.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  fs::path folder_;
};

TEST_F(TextTableLanguageTest, NoFileLeavesTheBuiltinTexts) {
  TextTable table;
  const auto outcome = table.ReadLanguageFile(folder_, NoIni());
  EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kMissing);
  EXPECT_FALSE(table.LanguageFileRead());
  for (int i = 0; i < TextTable::kSize; ++i) ASSERT_EQ(table.Text(i), BuiltinText(i)) << i;
}

struct LanguageCase {
  const char* name;
  std::string file;
  std::vector<std::pair<int, std::string>> expected;  // entries not named keep their built-in text
};

TEST_F(TextTableLanguageTest, LinesOverrideTheBuiltinTexts) {
  // Where reading should end early, a later line for 598 would show up if it went on. The junk
  // case passes its length, 9, because a zero byte would otherwise end the string after two bytes.
  // In the Windows-1252 case the single byte FC must arrive as the two-byte UTF-8 form of U+00FC.
  const LanguageCase cases[] = {
      {"a translated line", "598 \"Zu viele Elemente\"\r\n", {{598, "Zu viele Elemente"}}},
      {"the second line for an entry wins",
       "598 \"erste\"\r\n598 \"zweite\"\r\n",
       {{598, "zweite"}}},
      {"inner double quotes are kept",
       "598 \"Zu \"viele\" Elemente\"\r\n",
       {{598, "Zu \"viele\" Elemente"}}},
      {"1182 overrides, 1183 ends the reading",
       "1182 \"Letzter\"\r\n1183 \"zu weit\"\r\n598 \"danach\"\r\n",
       {{1182, "Letzter"}}},
      {"a bare 2000 ends the reading", "2000\r\n598 \"danach\"\r\n", {}},
      {"blanks only after the quote change nothing", "598 \"     \r\n", {}},
      {"a line starting with text overrides entry 0", "Titel \"Null\"\r\n", {{0, "Null"}}},
      {"a negative line changes nothing", "-598 \"x\"\r\n", {}},
      {"Windows-1252 text", "36 \"f\xFCr Windows\xAE\"\r\n", {{36, "f\u00FCr Windows\u00AE"}}},
      {"a file of junk changes nothing it cannot read",
       std::string("\x01\xFF\x00\x1A\r\n\x7F\x80\r", 9),
       {}},
  };
  for (const auto& c : cases) {
    WriteLanguageFile(c.file);
    TextTable table;
    const auto outcome = table.ReadLanguageFile(folder_, NoIni());
    // The status tells that the file was read, not that it changed a text: junk and ignored lines
    // give kRead too.
    EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kRead) << c.name;
    EXPECT_TRUE(table.LanguageFileRead()) << c.name;
    for (int i = 0; i < TextTable::kSize; ++i) {
      // Starts from the built-in text and swaps in the case's own, so a line that spills into
      // another entry fails as well.
      std::string expected(BuiltinText(i));
      for (const auto& [entry, text] : c.expected) {
        if (entry == i) expected = text;
      }
      ASSERT_EQ(table.Text(i), expected) << c.name << ", entry " << i;
    }
  }
}

TEST_F(TextTableLanguageTest, FindsTheFileWhateverTheCaseOfItsName) {
  WriteLanguageFile("598 \"gefunden\"\r\n", "MARVANE V5.RC");
  TextTable table;
  EXPECT_EQ(table.ReadLanguageFile(folder_, NoIni()).status, settings::LanguageFileStatus::kRead);
  EXPECT_EQ(table.Text(598), "gefunden");
}

TEST_F(TextTableLanguageTest, ReadsTheFlagAndLooksInTheCurrentFolderWhenNoneIsGiven) {
  WriteLanguageFile("598 \"hier\"\r\n");
  const auto before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before TearDown deletes this one.
  fs::current_path(folder_);
  TextTable table;
  const auto outcome = table.ReadLanguageFile(
      {}, [](std::string_view, std::string_view) { return std::string("False"); });
  fs::current_path(before);
  EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kRead);
  EXPECT_EQ(table.Text(598), "hier");
  EXPECT_FALSE(table.UpdateToolpath());
}

TEST_F(TextTableLanguageTest, AnUnreadableFileLeavesTheBuiltinTexts) {
  WriteLanguageFile("598 \"nie gelesen\"\r\n");
  // Grows the file to one byte over the limit while its valid first line stays in place, so a
  // partial reading would show as a changed entry 598.
  fs::resize_file(folder_ / "Marvane V5.rc", settings::kLanguageFileSizeLimit + 1);
  TextTable table;
  const auto outcome = table.ReadLanguageFile(folder_, NoIni());
  EXPECT_EQ(outcome.status, settings::LanguageFileStatus::kUnreadable);
  EXPECT_FALSE(outcome.message.empty());
  EXPECT_FALSE(table.LanguageFileRead());
  EXPECT_EQ(table.Text(598), BuiltinText(598));
}

TEST_F(TextTableLanguageTest, ReadingAgainStartsFromTheBuiltinTexts) {
  WriteLanguageFile("598 \"alt\"\r\n");
  TextTable table;
  table.ReadLanguageFile(folder_, NoIni());
  // Without the override in place, the return to the built-in text below would prove nothing.
  ASSERT_EQ(table.Text(598), "alt");

  fs::remove(folder_ / "Marvane V5.rc");
  table.ReadLanguageFile(folder_, NoIni());
  EXPECT_EQ(table.Text(598), BuiltinText(598));
  EXPECT_FALSE(table.LanguageFileRead());
}

}  // namespace
}  // namespace marvane::tessmark
