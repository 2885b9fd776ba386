#include "common/settings/registry_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

using testing::TempFolder;

TEST(RegistrySettings, ValuesLiveUnderTheApplicationName) {
  TempFolder folder;
  const auto file = folder / "settings.ini";
  RegistrySettings settings{platform::UserSettingsStore(file)};
  EXPECT_EQ(settings.Read("Display", "Top", "1200"), "1200");
  ASSERT_TRUE(settings.Write("Display", "Top", "300"));
  ASSERT_TRUE(settings.Write("Display", "Left", "450"));
  ASSERT_TRUE(settings.Write("frmSingle", "Top", "10"));
  EXPECT_EQ(settings.Read("display", "TOP", "1200"), "300");
  EXPECT_EQ(settings.store().Get("Marvane V5", "Display", "Left"), "450");
  EXPECT_EQ(settings.store().Get("Other Program", "Display", "Left", "none"), "none");

  // A second program sees what the first wrote.
  const RegistrySettings other{platform::UserSettingsStore(file)};
  EXPECT_EQ(other.ReadSection("Display"),
            (std::vector<std::pair<std::string, std::string>>{{"Top", "300"}, {"Left", "450"}}));

  ASSERT_TRUE(settings.Delete("Display", "Top"));
  EXPECT_EQ(settings.Read("Display", "Top", "gone"), "gone");
  ASSERT_TRUE(settings.DeleteSection("Display"));
  EXPECT_TRUE(settings.ReadSection("Display").empty());
  EXPECT_EQ(settings.Read("frmSingle", "Top"), "10");
}

}  // namespace
}  // namespace marvane::settings
