/*
 * Checks a text form of registry keys and the two classes that work on such files. The format
 * tests pass text through ParseRegistryFile and FormatRegistryFile in memory, including lines that
 * must be reported as problems. The fixture tests use real files in a folder of their own:
 * RegistryBranch looks up the values of one key, while UserSettingsStore reads and changes
 * settings by application, section and key. Environment variables choose the default files, so
 * ScopedEnv sets them for a test and restores them. Whether a save touched the disk is judged by
 * the file's inode number.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file_io.h"

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

using Type = RegistryValueType;
using namespace std::string_literals;

// Names are compared with their case here, unlike in the lookups under test, so a changed spelling
// counts as a difference.
bool operator==(const RegistryValue& a, const RegistryValue& b) {
  return a.name == b.name && a.type == b.type && a.data == b.data;
}

// Builds the four data bytes of a number, lowest byte first: 31 gives 1F 00 00 00.
std::string Dword(std::uint32_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // No value removes the variable, while an empty text sets it to empty; the tests below need both
  // states.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old text is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was not set before is removed again rather than left empty. Nested objects for
  // one name unwind in reverse order, so the outer value returns first and the original last.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Holds just the pointer, so the name must outlive the object; the callers pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("marvane_registry_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // A test may leave read-only files behind, so permissions are given back before the removal.
    // The error code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) ClearReadOnly(e.path());
    fs::remove_all(dir_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // Binary mode writes the bytes as given, so the tests decide which line ends the file has.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string Read(const fs::path& file) {
    std::string bytes;
    // ReadWholeFile's result converts to true on failure, so false is the good outcome here.
    EXPECT_FALSE(ReadWholeFile(file, bytes));
    return bytes;
  }
  fs::path dir_;
};

TEST(RegistryFormat, ReadsEveryValueForm) {
  struct Case {
    const char* line;
    RegistryValue expected;
  };
  // An unquoted line splits at its first equals sign, so a=b=c is name a with text b=c, and blanks
  // around both parts are dropped; quotes keep them. Type tags match without case. In hex data a
  // lone digit is a byte, so " 7 " gives 07. hex(4) is a number even with two bytes, while hex(7)
  // is kept as kOther. A bare @ names the default value, stored with an empty name; a quoted one
  // is an ordinary name.
  const Case cases[] = {
      {R"(INIFile=C:\Marvane V5\)", {"INIFile", Type::kString, R"(C:\Marvane V5\)"}},
      {"  Padded  =  text with  inner blanks  ",
       {"Padded", Type::kString, "text with  inner blanks"}},
      {"Empty=", {"Empty", Type::kString, ""}},
      {"a=b=c", {"a", Type::kString, "b=c"}},
      {R"(Quoted="  line one\nline two\t\"x\"\\ \x01")",
       {"Quoted", Type::kString, "  line one\nline two\t\"x\"\\ \x01"}},
      {"Path=expand:%HOME%\\bin", {"Path", Type::kExpandString, "%HOME%\\bin"}},
      {R"(Path2=EXPAND:" lead")", {"Path2", Type::kExpandString, " lead"}},
      {"Blob=hex:01,ff, 7 ,A0", {"Blob", Type::kBinary, "\x01\xff\x07\xa0"}},
      {"NoBytes=hex:", {"NoBytes", Type::kBinary, ""}},
      {"Count=dword:0000001f", {"Count", Type::kDword, Dword(31)}},
      {"Max=DWORD:FFFFFFFF", {"Max", Type::kDword, Dword(0xFFFFFFFF)}},
      {"Small=dword:1", {"Small", Type::kDword, Dword(1)}},
      {"Odd=hex(7):41,00", {"Odd", Type::kOther, std::string("A\0", 2)}},
      {"Short=hex(4):01,02", {"Short", Type::kDword, "\x01\x02"}},
      {"@=default value", {"", Type::kString, "default value"}},
      {R"("@"=a name that is an at sign)", {"@", Type::kString, "a name that is an at sign"}},
      {R"("a=b" = "x")", {"a=b", Type::kString, "x"}},
      {R"(" lead"=1)", {" lead", Type::kString, "1"}},
      {"caf\xC3\xA9=cr\xC3\xA8me", {"caf\xC3\xA9", Type::kString, "cr\xC3\xA8me"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto contents = ParseRegistryFile(std::string("[K]\n") + c.line + "\n");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(contents.problems.empty()) << contents.problems.front();
    ASSERT_EQ(contents.keys.size(), 1u);
    ASSERT_EQ(contents.keys[0].values.size(), 1u);
    EXPECT_TRUE(contents.keys[0].values[0] == c.expected) << contents.keys[0].values[0].data;
  }
}

TEST(RegistryFormat, AwkwardKeysAndValuesRoundTrip) {
  // All 256 byte values, zero included, go through both the text and the binary form below.
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // Names and texts that would be misread if written plainly: outer blanks, quotes, brackets,
  // comment signs, line breaks, and text such as dword:00000001, which must come back as text and
  // not as a number. The s suffix keeps the zero byte in the kOther data. The empty path is a key
  // too, as is one without values.
  const std::vector<RegistryKey> keys = {
      {"Software\\Marvane\\MarvaneUK",
       {
           {"INIFile", Type::kString, "C:\\Marvane V5\\"},
           {"", Type::kString, "the default value"},
           {"@", Type::kString, "@"},
           {"name=with=equals", Type::kString, "value=with=equals"},
           {"\"quoted\"", Type::kString, "\"starts with a quote"},
           {" padded ", Type::kString, "  padded  "},
           {"[looks like a key]", Type::kString, "[x]"},
           {";comment-like", Type::kString, "; not a comment"},
           {"#hash", Type::kString, "#"},
           {"lines", Type::kString, "one\r\ntwo\nthree\rfour"},
           {"typed looking", Type::kString, "dword:00000001"},
           {"typed looking 2", Type::kString, "hex:01"},
           {"typed looking 3", Type::kString, "Expand:x"},
           {"every byte", Type::kString, every_byte},
           {"bad utf8 \xC3", Type::kString, "\xFF\xFE"},
           {"expand", Type::kExpandString, "%PATH%;\"x\"\n"},
           {"empty expand", Type::kExpandString, ""},
           {"binary", Type::kBinary, every_byte},
           {"empty binary", Type::kBinary, ""},
           {"number", Type::kDword, Dword(0x12345678)},
           {"short number", Type::kDword, "\x05"},
           {"other", Type::kOther, "\x00\x01"s},
       }},
      {"", {{"in the root", Type::kString, "yes"}}},
      {" spaced path ", {}},
      {"\"quoted path\"]", {{"a", Type::kString, "b"}}},
      {"line\nbreak", {{"a", Type::kString, "c"}}},
  };
  const std::string text = FormatRegistryFile(keys);
  const auto back = ParseRegistryFile(text);
  EXPECT_TRUE(back.problems.empty()) << back.problems.front() << "\n" << text;
  // The counts are asserted before the loops index into the parsed result, so a lost key or value
  // ends the test instead of reading past the end.
  ASSERT_EQ(back.keys.size(), keys.size()) << text;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(back.keys[k].path, keys[k].path);
    ASSERT_EQ(back.keys[k].values.size(), keys[k].values.size()) << keys[k].path;
    for (std::size_t v = 0; v < keys[k].values.size(); ++v) {
      EXPECT_TRUE(back.keys[k].values[v] == keys[k].values[v]) << keys[k].values[v].name;
    }
  }
  EXPECT_NE(text.find("INIFile=C:\\Marvane V5\\\r\n"), std::string::npos)
      << "plain values are written as they are, for people who edit the file";
  // The data bytes 78 56 34 12 are written as one number with its highest digit first.
  EXPECT_NE(text.find("number=dword:12345678\r\n"), std::string::npos);
}

TEST(RegistryFormat, BadLinesAreReportedAndTheRestIsRead) {
  const auto contents = ParseRegistryFile(
      "\xEF\xBB\xBF; made by hand\r\n"
      "orphan=before any key\r\n"
      "[Software\\Marvane\\MarvaneUK]\r\n"
      "no equals sign\r\n"
      "=no name\r\n"
      "Bad1=\"unterminated\r\n"
      "Bad2=\"bad escape \\q\"\r\n"
      "Bad3=dword:123456789\r\n"
      "Bad4=hex:1,,2\r\n"
      "Bad5=hex(x):00\r\n"
      "Good=kept\r\n"
      "GOOD=second spelling, ignored\r\n"
      "[unclosed key\r\n"
      "Lost=under a bad key\r\n"
      "[software\\marvane\\marvaneuk]\r\n"
      "Later=joins the first key\r\n");
  // The eleven are the orphan line, the line without an equals sign, the one without a name, Bad1
  // to Bad5, the second GOOD, the unclosed header and the value under it. The byte order mark, the
  // comment and the repeated key header are not problems.
  EXPECT_EQ(contents.problems.size(), 11u);
  // The last header differs from the first in case alone, so its value joins that key, which keeps
  // its first spelling. The value under the unclosed header is dropped rather than added to the
  // key before it.
  ASSERT_EQ(contents.keys.size(), 1u);
  EXPECT_EQ(contents.keys[0].path, "Software\\Marvane\\MarvaneUK");
  ASSERT_EQ(contents.keys[0].values.size(), 2u);
  EXPECT_EQ(contents.keys[0].values[0].data, "kept");
  EXPECT_EQ(contents.keys[0].values[1].name, "Later");
}

TEST_F(RegistryFileTest, BranchListsOneKeyInFileOrderMatchedWithoutCase) {
  const fs::path file = Write("machine.ini",
                              "[Software\\Marvane\\MarvaneUK]\n"
                              "Zeta=1\nINIFileOld=C:\\Old\\\nINIFile=/srv/marvane\nAlpha=dword:2\n"
                              "[Software\\Marvane\\Empty]\n");
  const RegistryBranch branch(file);
  // The path is matched without case, and a name that begins with another, as INIFileOld does with
  // INIFile, stays a separate value.
  const auto values = branch.ListValues("SOFTWARE\\marvane\\MARVANEuk");
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 4u);
  EXPECT_EQ((*values)[0].name, "Zeta");
  EXPECT_EQ((*values)[1].name, "INIFileOld");
  EXPECT_EQ((*values)[2].data, "/srv/marvane");
  EXPECT_EQ((*values)[3].type, Type::kDword);

  const auto empty = branch.ListValues("Software\\Marvane\\Empty");
  ASSERT_TRUE(empty.has_value()) << "a key without values still opens";
  EXPECT_TRUE(empty->empty());
  // This path is only the front part of the keys in the file and has no header of its own, so
  // there is no such key. No result means the key is absent; an empty list means it has no values.
  EXPECT_FALSE(branch.ListValues("Software\\Marvane").has_value());
  EXPECT_FALSE(RegistryBranch(dir_ / "missing.ini").ListValues("Software").has_value());
  EXPECT_FALSE(RegistryBranch(dir_).ListValues("Software").has_value()) << "a folder, not a file";
}

TEST_F(RegistryFileTest, BranchFilesComeFromTheEnvironment) {
  {
    ScopedEnv machine("MARVANE_MACHINE_REGISTRY", (dir_ / "m.ini").string());
    ScopedEnv user("MARVANE_USER_REGISTRY", (dir_ / "u.ini").string());
    EXPECT_EQ(RegistryBranch::Machine().file(), dir_ / "m.ini");
    EXPECT_EQ(RegistryBranch::ForRoot(RegistryRoot::kLocalMachine).file(), dir_ / "m.ini");
    EXPECT_EQ(RegistryBranch::ForRoot(RegistryRoot::kCurrentUser).file(), dir_ / "u.ini");
  }
  // Unset for the machine file and empty for the user file: both fall back to the default path.
  // XDG_CONFIG_HOME moves the user default but not the machine one.
  ScopedEnv machine("MARVANE_MACHINE_REGISTRY", std::nullopt);
  ScopedEnv user("MARVANE_USER_REGISTRY", "");
  ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").string());
  EXPECT_EQ(RegistryBranch::Machine().file(), "/etc/marvane/machine-registry.ini");
  EXPECT_EQ(RegistryBranch::CurrentUser().file(), dir_ / "config/Marvane/user-registry.ini");
}

TEST_F(RegistryFileTest, SettingsStoreFollowsTheEnvironment) {
  // Three sources are tried in order: MARVANE_USER_SETTINGS, then XDG_CONFIG_HOME, then .config
  // under HOME. HOME points into the test folder from the start, and the blocks below take the
  // stronger sources away one after the other.
  ScopedEnv home("HOME", (dir_ / "home").string());
  {
    ScopedEnv settings("MARVANE_USER_SETTINGS", (dir_ / "s.ini").string());
    EXPECT_EQ(UserSettingsStore::ForCurrentUser().file(), dir_ / "s.ini");
  }
  ScopedEnv settings("MARVANE_USER_SETTINGS", std::nullopt);
  {
    ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").string());
    EXPECT_EQ(UserSettingsStore::ForCurrentUser().file(), dir_ / "config/Marvane/settings.ini");
  }
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(UserSettingsStore::ForCurrentUser().file(), dir_ / "home/.config/Marvane/settings.ini");
}

TEST_F(RegistryFileTest, StoreSavesReadsAndListsInFirstSavedOrder) {
  // Neither parent folder exists yet, so the first Save has to create them.
  UserSettingsStore store(dir_ / "new folder" / "deeper" / "settings.ini");
  EXPECT_EQ(store.Get("Marvane V5", "Display", "Top", "1200"), "1200") << "no file yet";
  EXPECT_TRUE(store.GetAll("Marvane V5", "Display").empty());

  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "300"));
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Left", "40"));
  ASSERT_TRUE(store.Save("Marvane V5", "Colour", "Chain", "255"));
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Width", ""));
  // Application, section and key all match without case, so this changes the existing Top.
  ASSERT_TRUE(store.Save("marvane v5", "DISPLAY", "TOP", "301")) << "rewrites in place";

  EXPECT_EQ(store.Get("MARVANE V5", "display", "top"), "301");
  EXPECT_EQ(store.Get("Marvane V5", "Display", "Width", "fallback"), "")
      << "a stored empty text is a value";
  EXPECT_EQ(store.Get("Marvane V5", "Display", "Height", "fallback"), "fallback");
  EXPECT_EQ(store.Get("Other", "Display", "Top", "x"), "x");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Top keeps its first place and first spelling although it was last saved as TOP.
  EXPECT_EQ(store.GetAll("Marvane V5", "Display"),
            (Pairs{{"Top", "301"}, {"Left", "40"}, {"Width", ""}}));

  const std::string text = Read(store.file());
  EXPECT_NE(text.find("[Marvane V5\\Display]\r\n"), std::string::npos) << text;
  // Counts the entries in the store's folder; the settings file must be the only one.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(store.file().parent_path()), fs::directory_iterator()),
      1)
      << "no scratch file left beside the store";
}

// Saving a value the store already holds leaves the file alone: no rewrite, no sync.
TEST_F(RegistryFileTest, SavingAnUnchangedValueDoesNotRewriteTheFile) {
  UserSettingsStore store(dir_ / "settings.ini");
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "300"));
  // Writing into the existing file would keep its inode number, so a new number shows that the
  // path now names a different file.
  const auto inode = [&] {
    struct stat st {};
    ::stat(store.file().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  // The section and key differ in case but the value is equal, so this still counts as unchanged.
  ASSERT_TRUE(store.Save("Marvane V5", "display", "TOP", "300"));
  EXPECT_EQ(inode(), before) << "the same value is not written again";
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "301"));
  EXPECT_NE(inode(), before) << "a new value replaces the file";
  EXPECT_EQ(store.Get("Marvane V5", "Display", "Top"), "301");
}

// A batch of settings rewrites the file once, at its end; reads inside it see its own writes.
TEST_F(RegistryFileTest, ABatchWritesTheFileOnceAtItsEnd) {
  UserSettingsStore store(dir_ / "settings.ini");
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "1"));
  const auto inode = [&] {
    struct stat st {};
    ::stat(store.file().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  {
    UserSettingsStore::Batch batch(store);
    // The copy shares the open batch with the original, so its saves are held back as well.
    UserSettingsStore copy = store;  // what another holder of the store writes joins the batch
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(copy.Save("Marvane V5", "Display", "Key" + std::to_string(i), std::to_string(i)));
    }
    ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "2"));
    ASSERT_TRUE(store.Delete("Marvane V5", "Display", "Key0"));
    {
      // Closing the inner batch writes nothing; the saves wait for the outer one, as the inode
      // check after this block shows.
      UserSettingsStore::Batch inner(store);
      ASSERT_TRUE(store.Save("Marvane V5", "Colour", "Chain", "255"));
    }
    EXPECT_EQ(inode(), before) << "nothing written while the batch is open";
    EXPECT_EQ(store.Get("Marvane V5", "Display", "Top"), "2");
    // Top and the thirty new keys make 31, less the deleted Key0.
    EXPECT_EQ(store.GetAll("Marvane V5", "Display").size(), 30u);
    // A store built anew on the same path does not join the batch, so it still sees what is on
    // disk.
    EXPECT_EQ(UserSettingsStore(store.file()).Get("Marvane V5", "Display", "Top"), "1")
        << "another program still reads the file as it was";
  }
  EXPECT_NE(inode(), before);
  // A new store reads from the file, so these checks cover what was written and not what the first
  // store remembers.
  UserSettingsStore fresh(store.file());
  EXPECT_EQ(fresh.Get("Marvane V5", "Display", "Top"), "2");
  EXPECT_EQ(fresh.Get("Marvane V5", "Display", "Key29"), "29");
  EXPECT_EQ(fresh.Get("Marvane V5", "Display", "Key0", "gone"), "gone");
  EXPECT_EQ(fresh.Get("Marvane V5", "Colour", "Chain"), "255");
  // After the batch, writes go straight to the file again.
  ASSERT_TRUE(store.Save("Marvane V5", "Display", "Top", "3"));
  EXPECT_EQ(UserSettingsStore(store.file()).Get("Marvane V5", "Display", "Top"), "3");
}

TEST_F(RegistryFileTest, StoreKeepsAnyTextAndName) {
  UserSettingsStore store(dir_ / "settings.ini");
  // Line breaks, outer blanks, quotes and an equals sign in a name must all survive the file. Text
  // that looks like a number or a header must come back as plain text.
  const std::pair<std::string, std::string> awkward[] = {
      {"Multi", "first line\r\nsecond line\nthird"},
      {"Equals", "a=b"},
      {" lead", "   leading and trailing blanks   "},
      {"Quote", "\"quoted\""},
      {"Back\\slash", "C:\\Marvane V5\\"},
      {"Accents",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC"},
      {"Typed", "dword:00000001"},
      {"Name=Eq", "[not a section]"},
  };
  // The application holds a backslash and the section a closing bracket, both of which have a
  // meaning in the header line that joins the two.
  for (const auto& [key, value] : awkward)
    ASSERT_TRUE(store.Save("App\\x", "Sec]tion", key, value));
  for (const auto& [key, value] : awkward) {
    EXPECT_EQ(store.Get("App\\x", "Sec]tion", key, "missing"), value) << key;
  }
  // An equal count shows that no two of the names were merged and no extra value appeared.
  EXPECT_EQ(store.GetAll("App\\x", "Sec]tion").size(), std::size(awkward));
}

TEST_F(RegistryFileTest, StoreDeletesValuesAndSections) {
  UserSettingsStore store(dir_ / "settings.ini");
  // Deleting what is not there succeeds, and must not create the file either.
  EXPECT_TRUE(store.Delete("A", "S", "K")) << "nothing to delete in a missing store";
  EXPECT_TRUE(store.DeleteSection("A", "S"));
  EXPECT_FALSE(fs::exists(store.file()));

  ASSERT_TRUE(store.Save("A", "S", "K1", "1"));
  ASSERT_TRUE(store.Save("A", "S", "K2", "2"));
  ASSERT_TRUE(store.Save("A", "T", "K1", "other section"));
  ASSERT_TRUE(store.Delete("a", "s", "k1"));
  EXPECT_EQ(store.Get("A", "S", "K1", "gone"), "gone");
  EXPECT_EQ(store.Get("A", "T", "K1"), "other section");
  ASSERT_TRUE(store.Save("A", "S", "K1", "back"));
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Deleting drops the key's old place, so K1 now follows K2, unlike a save over an existing key,
  // which keeps its position.
  EXPECT_EQ(store.GetAll("A", "S"), (Pairs{{"K2", "2"}, {"K1", "back"}}))
      << "a deleted key saved again goes to the end";

  ASSERT_TRUE(store.DeleteSection("A", "s"));
  EXPECT_TRUE(store.GetAll("A", "S").empty());
  EXPECT_EQ(store.Get("A", "T", "K1"), "other section");
}

TEST_F(RegistryFileTest, CorruptStoreNeverLosesWhatItCannotRead) {
  // The s suffix makes this a std::string of full length; a plain literal would end at the zero
  // byte in the last line.
  const std::string corrupt =
      "; kept comment\r\n"s
      "garbage before any section\r\n"
      "[A\\S]\r\n"
      "K=\"unterminated\r\n"
      "Good=yes\r\n"
      "Count=dword:0000000a\r\n"
      "[broken header\r\n"
      "X=under a broken header\r\n"
      "\x00\xff\xfe binary junk\r\n"s;
  const fs::path file = Write("settings.ini", corrupt);
  UserSettingsStore store(file);
  EXPECT_EQ(store.Get("A", "S", "K", "fallback"), "fallback");
  EXPECT_EQ(store.Get("A", "S", "Good"), "yes");
  // The hex digits 0000000a come back as the decimal text 10.
  EXPECT_EQ(store.Get("A", "S", "Count"), "10") << "a number typed in by hand reads as text";
  // This save rewrites the file, so the lines the parser could not read have to be carried over
  // into the new text.
  ASSERT_TRUE(store.Save("A", "S", "New", "value"));
  const std::string text = Read(file);
  for (const char* kept : {"; kept comment", "garbage before any section", "K=\"unterminated",
                           "[broken header", "X=under a broken header"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  }
  EXPECT_EQ(store.Get("A", "S", "New"), "value");
}

TEST_F(RegistryFileTest, UnwritableStoreReportsFailureAndKeepsTheOldFile) {
  UserSettingsStore store(dir_ / "settings.ini");
  ASSERT_TRUE(store.Save("A", "S", "K", "old"));
  // Replacing a file by rename needs write permission on its folder, not on the file, so a
  // read-only mark on the file has to be respected by the store itself. TearDown clears the mark.
  ASSERT_TRUE(SetReadOnly(store.file()));
  EXPECT_FALSE(store.Save("A", "S", "K", "new"));
  EXPECT_FALSE(store.Delete("A", "S", "K"));
  EXPECT_EQ(store.Get("A", "S", "K"), "old");

  // Reading falls back to the default and saving reports failure; the folder itself must stay in
  // place.
  UserSettingsStore folder_store(dir_);  // a folder where the file should be
  EXPECT_EQ(folder_store.Get("A", "S", "K", "default"), "default");
  EXPECT_FALSE(folder_store.Save("A", "S", "K", "v"));
  EXPECT_TRUE(fs::is_directory(dir_));
}

}  // namespace
}  // namespace marvane::platform
