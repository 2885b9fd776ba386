#include "common/settings/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

using testing::IniFixture;
using testing::ReadBytes;
using testing::Utf16LeFile;

std::string FixtureBytes() {
  return ReadBytes(IniFixture("windows_written.ini"));
}

// `bytes` with the first occurrence of `from` replaced by `to`; fails the test when absent.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

struct ReadCase {
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniDocumentRead, WindowsWrittenFileReadsAsWindowsReadsIt) {
  const IniDocument document = IniDocument::Parse(FixtureBytes());
  const ReadCase cases[] = {
      {"Options", "RecentFiles", "1"},  // the second [ options ] does not override
      {"OPTIONS", "recentfiles", "1"},
      {"  options ", " RECENTFILES  ", "1"},
      {"Options", "Padded Key", "padded value"},
      {"Options", "Quoted", "  quoted with blanks  "},
      {"Options", "Single", "single"},
      {"Options", "Unmatched", "\"half"},
      {"Options", "Empty", ""},
      {"Options", "Blank", ""},
      {"Options", "Duplicate", "first"},
      {"Options", "CAF\xC3\x89",
       "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e"},                               // CAFÉ, crème brûlée
      {"Options", "Late", std::nullopt},   // only in the ignored second section
      {"Options", "Stray", std::nullopt},  // before any section
      {"Options", "this line has no equals sign", std::nullopt},
      {"Options", "; a comment inside a section", std::nullopt},
      {"RidaRevoDuzo", "Recent", "Bracket.Geo?C:\\Jobs\\Plate.dxf?\\\\server\\share\\Gear.Geo"},
      {"Login", "CurrentUser", "Anne"},
      {"Missing", "RecentFiles", std::nullopt},
      {"", "RecentFiles", std::nullopt},
      {"Options", "", std::nullopt},
  };
  const std::string bytes = FixtureBytes();
  for (const ReadCase& c : cases) {
    EXPECT_EQ(document.Value(c.section, c.key), c.expected) << c.section << " / " << c.key;
    EXPECT_EQ(IniDocument::FindValue(bytes, c.section, c.key), c.expected)
        << c.section << " / " << c.key;
  }
}

TEST(IniDocumentRead, ListsSectionsAndKeysInFileOrderOnce) {
  const IniDocument document = IniDocument::Parse(FixtureBytes());
  EXPECT_EQ(document.SectionNames(),
            (std::vector<std::string>{"Options", "RidaRevoDuzo", "OptionsAnne", "Login"}));
  EXPECT_EQ(document.KeyNames("options"),
            (std::vector<std::string>{"RecentFiles", "Padded Key", "MixedCase", "Quoted", "Single",
                                      "Unmatched", "Empty", "Blank", "Duplicate", "Caf\xC3\xA9"}));
  EXPECT_TRUE(document.KeyNames("Nowhere").empty());
  EXPECT_TRUE(document.HasSection(" LOGIN "));
}

TEST(IniDocumentRead, LineEndsOfAnyKindAndWindows1252) {
  const IniDocument lf = IniDocument::Parse(ReadBytes(IniFixture("lf_only.ini")));
  EXPECT_EQ(lf.Value("Options", "Name"),
            "Ren\xC3\xA9"
            "e");
  EXPECT_EQ(lf.Value("Login", "CurrentUser"), "");
  const IniDocument cr = IniDocument::Parse("[A]\rk=1\r[B]\rk=2");
  EXPECT_EQ(cr.Value("B", "k"), "2");
  EXPECT_EQ(IniDocument::FindValue("[A]\rk=1\r[B]\rk=2", "b", "K"), "2");
  EXPECT_EQ(IniDocument::FindValue("[A]\n\rk=1\r\n\n[B]\n", "A", "k"), "1");
  EXPECT_EQ(IniDocument::FindValue(ReadBytes(IniFixture("lf_only.ini")), "options", "name"),
            "Ren\xC3\xA9"
            "e");
  // Bytes Windows-1252 leaves undefined survive a round trip.
  const std::string odd = "[A]\r\nk=\x81\x8D\x8F\x90\x9D\x80\r\n";
  EXPECT_EQ(IniDocument::Parse(odd).ToBytes(), odd);
}

// A tool record as other editors save it: each reads alike, is written back as it came, and a
// change goes in in the file's own form, never as a mix of two forms.
TEST(IniDocumentRead, FilesSavedByOtherEditorsReadAndWriteInTheirOwnForm) {
  struct Case {
    const char* form;
    std::string bytes;
    std::string after_change;  // after setting Comment2 to "Ø8 Fräser"
  };
  const std::string utf8 =
      "[MillMaterial-Steel]\r\nDiameter1=1.5\r\nComment1=\u00D8"
      "6 Fr\u00E4ser\r\n";
  const std::string utf8_after = utf8 +
                                 "Comment2=\u00D8"
                                 "8 Fr\u00E4ser\r\n";
  const std::u16string utf16 =
      u"[MillMaterial-Steel]\r\nDiameter1=1.5\r\nComment1=\u00D8"
      "6 Fr\u00E4ser\r\n";
  const Case cases[] = {
      {"Windows-1252",
       "[MillMaterial-Steel]\r\nDiameter1=1.5\r\nComment1=\xD8"
       "6 Fr\xE4ser\r\n",
       "[MillMaterial-Steel]\r\nDiameter1=1.5\r\nComment1=\xD8"
       "6 Fr\xE4ser\r\n"
       "Comment2=\xD8"
       "8 Fr\xE4ser\r\n"},
      {"UTF-8", utf8, utf8_after},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF" + utf8_after},
      {"UTF-16 LE", Utf16LeFile(utf16),
       Utf16LeFile(utf16 + u"Comment2=\u00D8"
                           "8 Fr\u00E4ser\r\n")},
  };
  for (const Case& c : cases) {
    IniDocument document = IniDocument::Parse(c.bytes);
    EXPECT_EQ(document.SectionNames(), std::vector<std::string>{"MillMaterial-Steel"}) << c.form;
    EXPECT_EQ(document.Value("MillMaterial-Steel", "Diameter1"), "1.5") << c.form;
    EXPECT_EQ(document.Value("MillMaterial-Steel", "Comment1"),
              "\u00D8"
              "6 Fr\u00E4ser")
        << c.form;
    EXPECT_EQ(IniDocument::FindValue(c.bytes, "MillMaterial-Steel", "Comment1"),
              "\u00D8"
              "6 Fr\u00E4ser")
        << c.form;
    EXPECT_EQ(document.ToBytes(), c.bytes) << c.form;
    ASSERT_TRUE(document.SetValue("MillMaterial-Steel", "Comment2",
                                  "\u00D8"
                                  "8 Fr\u00E4ser"));
    EXPECT_EQ(document.ToBytes(), c.after_change) << c.form;
  }
}

TEST(IniDocumentWrite, UntouchedFileIsWrittenBackByteForByte) {
  const std::string bytes = FixtureBytes();
  EXPECT_EQ(IniDocument::Parse(bytes).ToBytes(), bytes);
}

TEST(IniDocumentWrite, ReplacesValueInPlaceKeepingKeySpellingAndLayout) {
  const std::string bytes = FixtureBytes();
  IniDocument document = IniDocument::Parse(bytes);
  ASSERT_TRUE(document.SetValue("options", "mixedcase", "New"));
  ASSERT_TRUE(document.SetValue(" OPTIONS ", "padded key", "x"));
  ASSERT_TRUE(document.SetValue("Options", "Duplicate", "changed"));
  std::string expected = Replaced(bytes, "MixedCase=Value\r\n", "MixedCase=New\r\n");
  expected =
      Replaced(expected, "  Padded Key   =   padded value   \r\n", "  Padded Key   =   x\r\n");
  expected = Replaced(expected, "Duplicate=first\r\n", "Duplicate=changed\r\n");
  EXPECT_EQ(document.ToBytes(), expected);
  EXPECT_EQ(document.Value("Options", "Duplicate"), "changed");
}

TEST(IniDocumentWrite, SameValueAgainChangesNothing) {
  IniDocument document = IniDocument::Parse(FixtureBytes());
  EXPECT_FALSE(document.SetValue("Options", "Padded Key", "padded value"));
  EXPECT_FALSE(document.SetValue("Options", "Duplicate", "first"));
  EXPECT_EQ(document.ToBytes(), FixtureBytes());
}

TEST(IniDocumentWrite, NewKeyGoesAfterTheLastKeyOfTheFirstSection) {
  IniDocument document = IniDocument::Parse(FixtureBytes());
  ASSERT_TRUE(document.SetValue("OPTIONS", "Added", "caf\xC3\xA9"));
  const std::string cafe_line =
      "Caf\xE9=cr\xE8me br\xFBl\xE9"
      "e\r\n";
  EXPECT_EQ(document.ToBytes(),
            Replaced(FixtureBytes(), cafe_line, cafe_line + "Added=caf\xE9\r\n"));
}

TEST(IniDocumentWrite, NewKeyInSectionWithoutKeysFollowsTheHeader) {
  IniDocument document = IniDocument::Parse("[Empty]\r\n; note\r\n[Next]\r\nk=1\r\n");
  ASSERT_TRUE(document.SetValue("Empty", "k", "2"));
  EXPECT_EQ(document.ToBytes(), "[Empty]\r\nk=2\r\n; note\r\n[Next]\r\nk=1\r\n");
}

TEST(IniDocumentWrite, NewSectionIsAppendedAtTheEnd) {
  IniDocument document = IniDocument::Parse(FixtureBytes());
  ASSERT_TRUE(document.SetValue(" New Section ", " Key ", "Value"));
  EXPECT_EQ(document.ToBytes(), FixtureBytes() + "\r\n[New Section]\r\nKey=Value\r\n");

  IniDocument empty;
  ASSERT_TRUE(empty.SetValue("Options", "RecentFiles", "1"));
  EXPECT_EQ(empty.ToBytes(), "[Options]\r\nRecentFiles=1\r\n");
}

TEST(IniDocumentWrite, LfOnlyFileKeepsItsLineEnds) {
  IniDocument document = IniDocument::Parse(ReadBytes(IniFixture("lf_only.ini")));
  ASSERT_TRUE(document.SetValue("Login", "CurrentUser", "Anne"));
  ASSERT_TRUE(document.SetValue("Options", "Added", "1"));
  EXPECT_EQ(document.ToBytes(),
            "[Options]\nRecentFiles=1\nName=Ren\xE9"
            "e\nAdded=1\n[Login]\nCurrentUser=Anne\n");
}

// A change rewrites its own line alone: every other line stays byte for byte with its line end,
// whatever the file's line ends, junk, missing last line end or byte order mark (kept before the
// first line, which stays the section header it is). A new line takes the line end of the file's
// first line; a last line without its line end gets that one when a line follows it.
TEST(IniDocumentWrite, EveryUntouchedLineStaysByteForByte) {
  // Junk that reads as a key outside any section, and junk that reads as nothing.
  const std::string junk = std::string("\x81\x8D\x90\x9D junk ]=[\x7f") + '\0' + ";=\xff";
  const std::string tail = std::string("\x81 ][\x7f") + '\0' + "\xff";
  struct Case {
    const char* name;
    std::string bytes;
    std::string added;    // the file after DrawDelay=25 is added to [RidaRevoDuzo]
    std::string changed;  // the file after Scale=3 replaces the value of Scale
  };
  const Case cases[] = {
      {"CR LF", "[RidaRevoDuzo]\r\nScale=2\r\n[Login]\r\n",
       "[RidaRevoDuzo]\r\nScale=2\r\nDrawDelay=25\r\n[Login]\r\n",
       "[RidaRevoDuzo]\r\nScale=3\r\n[Login]\r\n"},
      {"LF", "[RidaRevoDuzo]\nScale=2\n[Login]\n",
       "[RidaRevoDuzo]\nScale=2\nDrawDelay=25\n[Login]\n", "[RidaRevoDuzo]\nScale=3\n[Login]\n"},
      {"CR", "[RidaRevoDuzo]\rScale=2\r", "[RidaRevoDuzo]\rScale=2\rDrawDelay=25\r",
       "[RidaRevoDuzo]\rScale=3\r"},
      {"mixed", "[RidaRevoDuzo]\nScale=2\r\n\n\r[Login]\r",
       "[RidaRevoDuzo]\nScale=2\r\nDrawDelay=25\n\n\r[Login]\r",
       "[RidaRevoDuzo]\nScale=3\r\n\n\r[Login]\r"},
      {"no last line end", "[RidaRevoDuzo]\r\nScale=2",
       "[RidaRevoDuzo]\r\nScale=2\r\nDrawDelay=25\r\n", "[RidaRevoDuzo]\r\nScale=3"},
      {"junk", junk + "\r\n[RidaRevoDuzo]\n  scale =  2  \r\n" + tail,
       junk + "\r\n[RidaRevoDuzo]\n  scale =  2  \r\nDrawDelay=25\r\n" + tail,
       junk + "\r\n[RidaRevoDuzo]\n  scale =  3\r\n" + tail},
      {"no section", junk, junk + "\r\n\r\n[RidaRevoDuzo]\r\nDrawDelay=25\r\n",
       junk + "\r\n\r\n[RidaRevoDuzo]\r\nScale=3\r\n"},
      {"byte order mark", "\xEF\xBB\xBF[RidaRevoDuzo]\nScale=2\n",
       "\xEF\xBB\xBF[RidaRevoDuzo]\nScale=2\nDrawDelay=25\n",
       "\xEF\xBB\xBF[RidaRevoDuzo]\nScale=3\n"},
      {"empty", "", "[RidaRevoDuzo]\r\nDrawDelay=25\r\n", "[RidaRevoDuzo]\r\nScale=3\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniDocument::Parse(c.bytes).ToBytes(), c.bytes) << c.name;
    IniDocument added = IniDocument::Parse(c.bytes);
    ASSERT_TRUE(added.SetValue("RidaRevoDuzo", "DrawDelay", "25")) << c.name;
    EXPECT_EQ(added.ToBytes(), c.added) << c.name;
    EXPECT_EQ(IniDocument::Parse(c.added).Value("RidaRevoDuzo", "DrawDelay"), "25") << c.name;
    IniDocument changed = IniDocument::Parse(c.bytes);
    ASSERT_TRUE(changed.SetValue("RidaRevoDuzo", "Scale", "3")) << c.name;
    EXPECT_EQ(changed.ToBytes(), c.changed) << c.name;
    EXPECT_FALSE(IniDocument::Parse(c.changed).SetValue("RidaRevoDuzo", "Scale", "3")) << c.name;
  }
}

TEST(IniDocumentWrite, TextsWithoutWindows1252FormBecomeQuestionMarks) {
  IniDocument document;
  ASSERT_TRUE(document.SetValue("S", "k", "\xCE\xA9 \xE2\x82\xAC"));  // Greek omega, euro sign
  EXPECT_EQ(document.ToBytes(), "[S]\r\nk=? \x80\r\n");
}

TEST(IniDocumentWrite, RefusesTextsThatWouldReadBackAsSomethingElse) {
  struct Case {
    std::string section, key, value;
  };
  const Case cases[] = {
      {"", "k", "v"},         {"  ", "k", "v"},
      {"S", "", "v"},         {"S", "k", "two\r\nlines"},
      {"S", "k", "a\nb"},     {"S", "k", std::string("a\0b", 3)},
      {"S]", "k", "v"},       {"S", "k=x", "v"},
      {"S", ";k", "v"},       {"S", "[k]", "v"},
      {"S\r\n[T]", "k", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IniEntryError(c.section, c.key, c.value).has_value()) << c.section << "/" << c.key;
    IniDocument document = IniDocument::Parse("[S]\r\nk=old\r\n");
    EXPECT_FALSE(document.SetValue(c.section, c.key, c.value));
    EXPECT_EQ(document.ToBytes(), "[S]\r\nk=old\r\n");
  }
  EXPECT_FALSE(IniEntryError("S", "k", "v = \"quoted\" ; not a comment"));
}

TEST(IniDocumentDelete, KeyGoesWithItsDuplicates) {
  IniDocument document = IniDocument::Parse(FixtureBytes());
  ASSERT_TRUE(document.RemoveKey("options", "DUPLICATE"));
  EXPECT_EQ(document.Value("Options", "Duplicate"), std::nullopt);
  EXPECT_EQ(document.ToBytes(),
            Replaced(FixtureBytes(), "Duplicate=first\r\nDuplicate=second\r\n", ""));
  EXPECT_FALSE(document.RemoveKey("Options", "Duplicate"));
  EXPECT_FALSE(document.RemoveKey("Nowhere", "Duplicate"));
}

TEST(IniDocumentDelete, SectionGoesEverywhereItAppears) {
  IniDocument document = IniDocument::Parse(FixtureBytes());
  ASSERT_TRUE(document.RemoveSection("OPTIONS"));
  EXPECT_FALSE(document.HasSection("Options"));
  EXPECT_EQ(document.Value("Options", "Late"), std::nullopt);  // the duplicate is gone too
  EXPECT_EQ(document.SectionNames(),
            (std::vector<std::string>{"RidaRevoDuzo", "OptionsAnne", "Login"}));
  const std::string bytes = document.ToBytes();
  EXPECT_TRUE(bytes.starts_with(
      "; Settings written on a Windows machine\r\nStray=before any section\r\n[RidaRevoDuzo]\r\n"));
  EXPECT_FALSE(document.RemoveSection("Options"));
}

TEST(IniDocumentRobustness, JunkParsesAndAKeySetInItReadsBack) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
  junk += std::string("\0[S\0]\r\n=\r\n[\r\n]x=y\r\n\r\r\n", 22);
  IniDocument document = IniDocument::Parse(junk);
  ASSERT_TRUE(document.SetValue("S", "k", "v"));
  const IniDocument again = IniDocument::Parse(document.ToBytes());
  EXPECT_EQ(again.Value("S", "k"), "v");
  EXPECT_EQ(again.ToBytes(), document.ToBytes());
}

TEST(IniDocumentRobustness, HugeLineIsReadWhole) {
  const std::string value(5'000'000, 'x');
  const IniDocument document = IniDocument::Parse("[S]\r\nk=" + value + "\r\nnext=1\r\n");
  EXPECT_EQ(document.Value("S", "k"), value);
  EXPECT_EQ(document.Value("S", "next"), "1");
}

TEST(IniDocumentRobustness, ManyKeysDifferingOnlyInCaseAreListedOnce) {
  std::string bytes = "[S]\r\n";
  for (int i = 0; i < 200'000; ++i)
    bytes += "k" + std::to_string(i) + "=1\r\nK" + std::to_string(i) + "=2\r\n";
  const IniDocument document = IniDocument::Parse(bytes);
  EXPECT_EQ(document.KeyNames("S").size(), 200'000u);
}

}  // namespace
}  // namespace marvane::settings
