#include "common/settings/recent_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

using Captions = std::vector<std::string>;
using testing::CopyFixture;
using testing::TempFolder;

TEST(RecentMenuCaptions, StoredValueToMenuItems) {
  struct Case {
    const char* what;
    std::string stored;
    Captions captions;
  };
  const Case cases[] = {
      {"empty value", "", {}},
      {"one entry", "Bracket.Geo", {"Bracket.Geo"}},
      {"three entries",
       "a.Geo?C:\\Jobs\\b.dxf?\\\\server\\share\\c.Geo",
       {"a.Geo", "C:\\Jobs\\b.dxf", "\\\\server\\share\\c.Geo"}},
      {"ten entries", "1?2?3?4?5?6?7?8?9?10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"eight entries and a trailing mark",
       "1?2?3?4?5?6?7?8?",
       {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"trailing mark", "a?b?c?", {"a", "b", "c", ""}},
      {"empty entry inside", "a??b", {"a", "", "b"}},
      {"only a mark", "?", {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(RecentMenuCaptions(c.stored), c.captions) << c.what;
}

TEST(RecentFiles, LoadedFromTheCommonSection) {
  TempFolder folder;
  const MainIni ini(CopyFixture(folder, "windows_written.ini"));
  EXPECT_EQ(LoadRecentFiles(ini),
            (Captions{"Bracket.Geo", "C:\\Jobs\\Plate.dxf", "\\\\server\\share\\Gear.Geo"}));
  ini.Write(kRecentFilesSection, kRecentFilesKey, "1?2?3?4?5?6?7?8?9?10");
  EXPECT_EQ(LoadRecentFiles(ini).size(), kRecentMenuItems);
}

TEST(RecentWithEntryInFront, NewEntryFirstUnlessAlreadyShown) {
  const Captions shown{"Bracket.Geo", "", "C:\\Jobs\\Plate.dxf"};
  EXPECT_EQ(RecentWithEntryInFront(shown, "Gear.Geo"), "Gear.Geo?Bracket.Geo?C:\\Jobs\\Plate.dxf");
  EXPECT_EQ(RecentWithEntryInFront(shown, "BRACKET.GEO"), std::nullopt);
  EXPECT_EQ(RecentWithEntryInFront(shown, "c:\\jobs\\plate.DXF"), std::nullopt);
  EXPECT_EQ(RecentWithEntryInFront({}, "Gear.Geo"), "Gear.Geo");
  // Eight shown entries and a new one: all nine are stored; the menu shows eight.
  const Captions eight{"1", "2", "3", "4", "5", "6", "7", "8"};
  const auto nine = RecentWithEntryInFront(eight, "new");
  ASSERT_TRUE(nine.has_value());
  EXPECT_EQ(*nine, "new?1?2?3?4?5?6?7?8");
  EXPECT_EQ(RecentMenuCaptions(*nine), (Captions{"new", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST(RecentWithoutEntry, MissingFilesLeaveTheList) {
  const Captions shown{"a.Geo", "gone.Geo", "", "C:\\b.dxf"};
  EXPECT_EQ(RecentWithoutEntry(shown, 1), "a.Geo?C:\\b.dxf");
  EXPECT_EQ(RecentWithoutEntry(shown, 0), "gone.Geo?C:\\b.dxf");
  EXPECT_EQ(RecentWithoutEntry({"only"}, 0), "");
  const std::set<std::string> existing{"a.Geo", "C:\\b.dxf"};
  EXPECT_EQ(RecentWithoutMissing(
                shown, [&](std::string_view e) { return existing.contains(std::string(e)); }),
            "a.Geo?C:\\b.dxf");
}

TEST(IsFullRecentPath, DriveOrShareMeansFullPath) {
  EXPECT_TRUE(IsFullRecentPath("C:\\Jobs\\a.Geo"));
  EXPECT_TRUE(IsFullRecentPath("\\\\server\\share\\a.Geo"));
  EXPECT_FALSE(IsFullRecentPath("Sub\\a.Geo"));
  EXPECT_FALSE(IsFullRecentPath("\\a.Geo"));
}

}  // namespace
}  // namespace marvane::settings
