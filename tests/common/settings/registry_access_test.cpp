#include "common/settings/registry_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/registry.h"
#include "settings_test_support.h"

namespace marvane::settings {
namespace {

using platform::RegistryValue;
using platform::RegistryValueType;
using testing::TempFolder;

constexpr std::string_view kKey = "Software\\Marvane\\MarvaneUK";

RegistryValue Value(std::string name, RegistryValueType type, std::string data) {
  return RegistryValue{std::move(name), type, std::move(data)};
}

// A registry of one key holding `values`; other keys cannot be opened.
RegistryKeyLister OneKey(std::vector<RegistryValue> values) {
  return [values = std::move(values)](
             std::string_view key_path) -> std::optional<std::vector<RegistryValue>> {
    if (key_path != kKey) return std::nullopt;
    return values;
  };
}

TEST(ListRegistryValues, EachValueAsNameThreeBlanksAndData) {
  const auto lister = OneKey({
      Value("INIFile", RegistryValueType::kString, "C:\\Marvane V5\\"),
      Value("Path", RegistryValueType::kExpandString, "%ProgramFiles%\\Marvane"),
      Value("Count", RegistryValueType::kDword, std::string("\x01\x00\x00\x00", 4)),
      Value("Big", RegistryValueType::kDword, std::string("\x0A\xFF\x10\x00", 4)),
      Value("Blob", RegistryValueType::kBinary, std::string("\x00\x0F\xF0", 3)),
      Value("Empty", RegistryValueType::kBinary, ""),
      Value("Multi", RegistryValueType::kOther, std::string("a\0b\0", 4)),
      Value("Caf\xC3\xA9", RegistryValueType::kString, "cr\xC3\xA8me"),
  });
  EXPECT_EQ(ListRegistryValues(lister, kKey), (std::vector<std::string>{
                                                  "INIFile   C:\\Marvane V5\\",
                                                  "Path   %ProgramFiles%\\Marvane",
                                                  "Count    1 0 0 0",
                                                  "Big    A FF 10 0",
                                                  "Blob    0 F F0",
                                                  "Empty   ",
                                                  "Multi   ",
                                                  "Caf\xC3\xA9   cr\xC3\xA8me",
                                              }));
  // Shapebook's build reads no expandable strings.
  EXPECT_EQ((*ListRegistryValues(lister, kKey, kShapebookRegistryListing))[1], "Path   ");
}

TEST(ListRegistryValues, KeyThatCannotBeOpenedGivesNothing) {
  const auto lister = OneKey({Value("INIFile", RegistryValueType::kString, "C:\\")});
  EXPECT_EQ(ListRegistryValues(lister, "Software\\Elsewhere"), std::nullopt);
  EXPECT_EQ(ListRegistryValues(RegistryKeyLister{}, kKey), std::nullopt);
  EXPECT_EQ(GetRegistryValue(lister, "INIFile", "Software\\Elsewhere"), "");
}

TEST(ListRegistryValues, ListingEndsAtTheFirstValueTooBigForTheBuffers) {
  struct Case {
    const char* what;
    RegistryValue big;
    RegistryListingLimits limits;
    bool listed;
  };
  const Case cases[] = {
      {"4095 characters and the zero fill 4096 bytes",
       Value("Big", RegistryValueType::kString, std::string(4095, 'x')), kTessmarkRegistryListing,
       true},
      {"4096 characters do not fit",
       Value("Big", RegistryValueType::kString, std::string(4096, 'x')), kTessmarkRegistryListing,
       false},
      {"an accented letter is one byte",
       Value("Big", RegistryValueType::kString, std::string(4094, 'x') + "\xC3\xA9"),
       kTessmarkRegistryListing, true},
      {"4096 binary bytes fit", Value("Big", RegistryValueType::kBinary, std::string(4096, '\1')),
       kTessmarkRegistryListing, true},
      {"Shapebook: 255 characters fit",
       Value("Big", RegistryValueType::kString, std::string(255, 'x')), kShapebookRegistryListing,
       true},
      {"Shapebook: 256 characters do not",
       Value("Big", RegistryValueType::kString, std::string(256, 'x')), kShapebookRegistryListing,
       false},
      {"Shapebook: an expandable string is measured though not read",
       Value("Big", RegistryValueType::kExpandString, std::string(300, 'x')),
       kShapebookRegistryListing, false},
      {"a name of 1999 characters fits",
       Value(std::string(1999, 'n'), RegistryValueType::kString, "x"), kTessmarkRegistryListing,
       true},
      {"a name of 2000 characters does not",
       Value(std::string(2000, 'n'), RegistryValueType::kString, "x"), kTessmarkRegistryListing,
       false},
  };
  for (const Case& c : cases) {
    const auto lister = OneKey({Value("First", RegistryValueType::kString, "1"), c.big,
                                Value("INIFile", RegistryValueType::kString, "C:\\Data")});
    const auto listed = ListRegistryValues(lister, kKey, c.limits);
    ASSERT_TRUE(listed.has_value()) << c.what;
    EXPECT_EQ(listed->size(), c.listed ? 3u : 1u) << c.what;
    EXPECT_EQ(GetRegistryValue(lister, "INIFile", kKey, c.limits), c.listed ? "C:\\Data" : "")
        << c.what;
  }
}

TEST(GetRegistryValue, MatchesTheWholeNameOnly) {
  const auto lister = OneKey({
      Value("INIFileOld", RegistryValueType::kString, "D:\\Old"),
      Value("inifile", RegistryValueType::kString, "  C:\\Marvane V5\\  "),
      Value("INIFile", RegistryValueType::kString, "E:\\Second"),
      Value("Flags", RegistryValueType::kDword, std::string("\x02\x00\x00\x00", 4)),
      Value("", RegistryValueType::kString, "default value"),
  });
  EXPECT_EQ(GetRegistryValue(lister, "INIFile", kKey), "C:\\Marvane V5\\");  // first whole match
  EXPECT_EQ(GetRegistryValue(lister, "INIFILEOLD", kKey), "D:\\Old");
  EXPECT_EQ(GetRegistryValue(lister, "INI", kKey), "");
  EXPECT_EQ(GetRegistryValue(lister, "Flags", kKey), "2 0 0 0");
  EXPECT_EQ(GetRegistryValue(lister, "", kKey), "default value");
  EXPECT_EQ(GetRegistryValue(OneKey({Value("INIFileOld", RegistryValueType::kString, "D:\\")}),
                             "INIFile", kKey),
            "");
}

TEST(GetRegistryValue, ReadsTheMachineBranchFile) {
  TempFolder folder;
  const std::filesystem::path file = folder / "machine-registry.ini";
  ASSERT_FALSE(platform::ReplaceFile(
      file, platform::FormatRegistryFile(
                {{std::string(kKey),
                  {Value("INIFileOld", RegistryValueType::kString, "D:\\Old\\"),
                   Value("INIFile", RegistryValueType::kString, "C:\\Marvane V5\\")}}})));
  const auto branch = ListerFor(platform::RegistryBranch(file));
  EXPECT_EQ(GetRegistryValue(branch, "INIFile", kKey), "C:\\Marvane V5\\");
  EXPECT_EQ(ListRegistryValues(branch, kKey),
            (std::vector<std::string>{"INIFileOld   D:\\Old\\", "INIFile   C:\\Marvane V5\\"}));

  const char* saved = std::getenv("MARVANE_MACHINE_REGISTRY");
  const std::string previous = saved ? saved : "";
  ::setenv("MARVANE_MACHINE_REGISTRY", file.c_str(), 1);
  EXPECT_EQ(GetRegistryValue("inifile", kKey), "C:\\Marvane V5\\");
  EXPECT_EQ(ListRegistryValues(platform::RegistryRoot::kLocalMachine, kKey)->size(), 2u);
  if (saved) {
    ::setenv("MARVANE_MACHINE_REGISTRY", previous.c_str(), 1);
  } else {
    ::unsetenv("MARVANE_MACHINE_REGISTRY");
  }
}

}  // namespace
}  // namespace marvane::settings
