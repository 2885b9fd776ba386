#include "tessmark/shell/startup_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

using Store = std::map<std::pair<std::string, std::string>, std::string>;

struct Fixture {
  Store ini;
  std::vector<std::string> written;
  StartupContext context;

  Fixture() {
    context.data_folder = "/data/";
    context.nt_family = true;
    context.speed_figure = 1000;
  }
  StartupSettings Read() {
    StartupSettingsReader reader(
        [this](std::string_view section, std::string_view key) {
          const auto it = ini.find({std::string(section), std::string(key)});
          return it == ini.end() ? std::string() : it->second;
        },
        [this](std::string_view section, std::string_view key, std::string_view value) {
          written.push_back(std::string(section) + "/" + std::string(key) + "=" +
                            std::string(value));
        },
        context);
    return reader.ReadAll({}, [](std::string_view) { return std::string("C:\\Common"); });
  }
};

TEST(StartupSettingsTest, MissingIniGivesEveryDefault) {
  Fixture f;
  const StartupSettings s = f.Read();
  const StartupSettings defaults;
  EXPECT_FALSE(s.StyleChoice);
  EXPECT_FALSE(s.Style);
  EXPECT_EQ(s.Aspect, 1.0);
  EXPECT_EQ(s.GeometryFolder, "/data/Mill Geometry");
  EXPECT_EQ(s.MvnFolder, "/data/MVN");
  EXPECT_EQ(s.ToolpathFolder, "/data/Mill Toolpath");
  EXPECT_EQ(s.ToolpathFolderSeparated, "/data/Mill Toolpath/");
  EXPECT_EQ(s.PrinterScaleModifier, 205);
  EXPECT_EQ(s.BackPlotDelay, 0.1);
  EXPECT_EQ(s.DrawDelay, 25);  // 1000 / 40
  EXPECT_EQ(s.AnimationInterval, 25);
  EXPECT_TRUE(s.AxesDotted);
  EXPECT_EQ(s.ChainingTolerance, 0.001);
  EXPECT_EQ(s.ConstructionTolerance, 0.0002);
  EXPECT_EQ(s.ExpandPecking, 1);
  EXPECT_EQ(s.MaximumChains, 99);
  EXPECT_EQ(s.Scale, 2.0);
  EXPECT_EQ(s.TempFolder, "/data/");
  EXPECT_EQ(s.MaximumElements, 2000);
  EXPECT_EQ(s.ArcDrawStep, 0.25);
  EXPECT_EQ(s.ChordalDeviation, 0.1);
  EXPECT_EQ(s.MouseCursor, 2);
  EXPECT_EQ(s.GravityField, 8.0);
  EXPECT_TRUE(s.AxesDisplay);
  EXPECT_EQ(s.MaximumRad, 100000);
  EXPECT_EQ(s.FontName, "Arial");
  EXPECT_EQ(s.MachiningFonts, "Text,Roman,Solid");
  EXPECT_EQ(s.ErrorSound, 32);
  EXPECT_TRUE(s.GeometryRequired);
  EXPECT_FALSE(s.HideMenus);
  EXPECT_TRUE(s.ChangeDirectory);
  EXPECT_TRUE(s.AllowStop);
  EXPECT_TRUE(s.AllowElementCount);
  EXPECT_EQ(s.MouseBounce, 100);
  EXPECT_TRUE(s.AllowSpline);
  EXPECT_TRUE(s.PictureDialog);
  EXPECT_TRUE(s.AllowCtrl);
  EXPECT_EQ(s.Osk, 0);
  EXPECT_EQ(s.OskPath, "C:\\Common\\microsoft shared\\ink\\TabTip.exe");
  EXPECT_EQ(s.AnalyseFrameAllowance, 250);
  // The derived draw delay is stored, as trimmed text.
  ASSERT_EQ(f.written.size(), 1u);
  EXPECT_EQ(f.written[0], "RidaRevoDuzo/DrawDelay=25");
}

// One key, one stored text, and what the setting becomes.
struct Row {
  const char* section;
  const char* key;
  const char* value;
  std::function<bool(const StartupSettings&)> check;
  const char* what;
};

TEST(StartupSettingsTest, ConversionsAndSpecialCases) {
  const std::vector<Row> rows = {
      // Sizes and scales that cannot be used fall back to their defaults.
      {"RidaRevoDuzo", "MaximumChains", "0", [](auto& s) { return s.MaximumChains == 99; }, "0"},
      {"RidaRevoDuzo", "MaximumChains", "9000", [](auto& s) { return s.MaximumChains == 99; }, ""},
      {"RidaRevoDuzo", "MaximumChains", "8192", [](auto& s) { return s.MaximumChains == 8192; },
       ""},
      {"RidaRevoDuzo", "MaximumChains", "-5", [](auto& s) { return s.MaximumChains == 99; }, ""},
      {"RidaRevoDuzo", "MaximumChains", "abc", [](auto& s) { return s.MaximumChains == 99; }, ""},
      {"Options", "MaximumElements", "40000", [](auto& s) { return s.MaximumElements == 2000; },
       ""},
      {"Options", "MaximumElements", "-1", [](auto& s) { return s.MaximumElements == 2000; }, ""},
      {"Options", "MaximumElements", "500", [](auto& s) { return s.MaximumElements == 500; }, ""},
      {"RidaRevoDuzo", "Scale", "-3", [](auto& s) { return s.Scale == 2.0; }, ""},
      {"RidaRevoDuzo", "Scale", "4.5", [](auto& s) { return s.Scale == 4.5; }, ""},
      {"Options", "GravityField", "-8", [](auto& s) { return s.GravityField == 8.0; }, ""},
      {"Options", "GravityField", "12", [](auto& s) { return s.GravityField == 12.0; }, ""},
      {"Options", "ArcDrawStep", "-0.5", [](auto& s) { return s.ArcDrawStep == 0.25; }, ""},
      {"Options", "ArcDrawStep", "0.5", [](auto& s) { return s.ArcDrawStep == 0.5; }, ""},
      {"Options", "MouseBounce", "-20", [](auto& s) { return s.MouseBounce == 100; }, ""},
      {"Options", "MouseBounce", "250", [](auto& s) { return s.MouseBounce == 250; }, ""},
      {"RidaRevoDuzo", "ChainingTolerance", "0.0001",
       [](auto& s) { return s.ConstructionTolerance == 0.00002; }, ""},
      {"RidaRevoDuzo", "ChainingTolerance", "0.01",
       [](auto& s) { return s.ConstructionTolerance == 0.01 / 5; }, ""},
      {"RidaRevoDuzo", "ChainingTolerance", "-0.05",
       [](auto& s) { return s.ChainingTolerance == 0.001 && s.ConstructionTolerance == 0.0002; },
       ""},
      {"RidaRevoDuzo", "ChainingTolerance", "0.05",
       [](auto& s) { return s.ChainingTolerance == 0.05; }, ""},
      {"RidaRevoDuzo", "DrawDelay", "5", [](auto& s) { return s.DrawDelay == 10; }, ""},
      {"RidaRevoDuzo", "DrawDelay", "1500",
       [](auto& s) { return s.DrawDelay == 1500 && s.AnimationInterval == 10; }, ""},
      {"RidaRevoDuzo", "DrawDelay", "-7", [](auto& s) { return s.DrawDelay == 10; }, ""},
      {"Options", "ErrorSound", "70", [](auto& s) { return s.ErrorSound == 64; }, ""},
      {"RidaRevoDuzo", "AllowStop", "False", [](auto& s) { return !s.AllowStop; }, ""},
      {"RidaRevoDuzo", "AllowStop", "maybe", [](auto& s) { return s.AllowStop; }, ""},
      {"Options", "AllowSpline", "0", [](auto& s) { return !s.AllowSpline; }, ""},
      {"Options", "Aspect", "4/3", [](auto& s) { return std::abs(s.Aspect - 4.0 / 3) < 1e-12; },
       ""},
      {"Options", "Aspect", "2*(", [](auto& s) { return s.Aspect == 1.0; }, ""},
      {"Options", "Aspect", "CreateObject(\"x\")", [](auto& s) { return s.Aspect == 1.0; }, ""},
      {"Options", "Aspect", "-2", [](auto& s) { return s.Aspect == 1.0; }, ""},
      {"Options", "AxesDisplay", "0", [](auto& s) { return !s.AxesDisplay; }, ""},
      {"Options", "AxesDisplay", "garbage", [](auto& s) { return !s.AxesDisplay; }, ""},
      {"Options", "AxesDotted", "0", [](auto& s) { return !s.AxesDotted; }, ""},
      {"Options", "PictureDialog", "nonsense", [](auto& s) { return s.PictureDialog; }, ""},
      {"RidaRevoDuzo", "GeometryRequired", "x", [](auto& s) { return s.GeometryRequired; }, ""},
      {"RidaRevoDuzo", "GeometryRequired", "false", [](auto& s) { return !s.GeometryRequired; },
       ""},
      {"RidaRevoDuzo", "DXFText", "True", [](auto& s) { return s.DxfText && s.DxfPolyline; }, ""},
      {"Options", "HideMenus", "1", [](auto& s) { return s.HideMenus; }, ""},
      {"Options", "ShowOutline", "yes", [](auto& s) { return !s.ShowOutline; }, ""},
      {"Options", "RecentFiles", "2", [](auto& s) { return s.RecentFiles; }, ""},
      {"Options", "RecentFiles", "-1", [](auto& s) { return !s.RecentFiles; }, ""},
      {"Options", "MakeRapidsLine", "2.5", [](auto& s) { return s.MakeRapidsLine == 2; }, ""},
      {"Options", "MakeRapidsLine", "3.5", [](auto& s) { return s.MakeRapidsLine == 4; }, ""},
      {"Options", "OSKPath", "D:\\osk.exe", [](auto& s) { return s.OskPath == "D:\\osk.exe"; }, ""},
      {"RidaRevoDuzo", "GeometryDirectory", "Parts",
       [](auto& s) { return s.GeometryFolder == "/data/Parts"; }, "relative"},
      {"RidaRevoDuzo", "GeometryDirectory", "C:\\Jobs\\Geo\\",
       [](auto& s) { return s.GeometryFolder == "C:\\Jobs\\Geo"; }, "absolute"},
      {"RidaRevoDuzo", "GeometryDirectory", "  /srv/geo/  ",
       [](auto& s) { return s.GeometryFolder == "/srv/geo"; }, "native"},
      {"RidaRevoDuzo", "MVNDirectory", "Mvn\\", [](auto& s) { return s.MvnFolder == "Mvn"; },
       "no relative rule"},
      {"RidaRevoDuzo", "TempDirectory", "/tmp/t", [](auto& s) { return s.TempFolder == "/tmp/t/"; },
       ""},
      {"Options", "AppPath", "Relative\\Data", [](auto& s) { return s.AppPath.empty(); }, ""},
      {"Options", "AppPath", "D:\\Data", [](auto& s) { return s.AppPath == "D:\\Data"; }, ""},
  };
  for (const Row& row : rows) {
    Fixture f;
    f.ini[{row.section, row.key}] = row.value;
    EXPECT_TRUE(row.check(f.Read())) << row.key << "=" << row.value << " " << row.what;
  }
}

TEST(StartupSettingsTest, NegativeDrawDelayWritesNothing) {
  Fixture f;
  f.ini[{"RidaRevoDuzo", "DrawDelay"}] = "-7";
  f.Read();
  EXPECT_TRUE(f.written.empty());
  Fixture zero;
  zero.ini[{"RidaRevoDuzo", "DrawDelay"}] = "0";
  zero.context.nt_family = false;
  EXPECT_EQ(zero.Read().DrawDelay, 250);
  ASSERT_EQ(zero.written.size(), 1u);
  EXPECT_EQ(zero.written[0], "RidaRevoDuzo/DrawDelay=250");
}

TEST(StartupSettingsTest, StyleFlags) {
  struct Case {
    const char* choice;
    const char* style;
    bool development;
    bool want_choice;
    bool want_style;
  };
  const Case cases[] = {
      {"", "1", false, false, false},  // no key: both follow development mode
      {"", "", true, true, true},
      {"1", "", false, true, false},
      {"1", "1", false, true, true},
      {"1", "junk", false, true, true},
      {"junk", "0", false, true, false},
      {"0", "1", false, false, false},
      {"False", "True", false, false, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.context.development_mode = c.development;
    if (*c.choice) f.ini[{"Options", "MarvaneV5"}] = c.choice;
    if (*c.style) f.ini[{"Options", "MarvaneV5Style"}] = c.style;
    const StartupSettings s = f.Read();
    EXPECT_EQ(s.StyleChoice, c.want_choice) << c.choice << "/" << c.style;
    EXPECT_EQ(s.Style, c.want_style) << c.choice << "/" << c.style;
  }
}

TEST(StartupSettingsTest, PerUserSectionsWin) {
  Fixture f;
  f.ini[{"Login", "CurrentUser"}] = "Anne";
  f.ini[{"OptionsAnne", "BarLeft"}] = "1";
  f.ini[{"Options", "BarLeft"}] = "0";
  f.ini[{"RidaRevoDuzoAnne", "GeometryDirectory"}] = "Anne Geo";
  f.ini[{"RidaRevoDuzo", "GeometryDirectory"}] = "Common Geo";
  const StartupSettings s = f.Read();
  EXPECT_EQ(s.CurrentUser, "Anne");
  EXPECT_TRUE(s.BarLeft);
  EXPECT_EQ(s.GeometryFolder, "/data/Anne Geo");
}

TEST(StartupRegistryTest, DefaultsAndSpecialCases) {
  std::map<std::pair<std::string, std::string>, std::string> stored;
  const SettingsReader read = [&](std::string_view section,
                                  std::string_view key) -> std::optional<std::string> {
    const auto it = stored.find({std::string(section), std::string(key)});
    if (it == stored.end()) return std::nullopt;
    return it->second;
  };
  StartupRegistryValues v = ReadStartupRegistry(read);
  EXPECT_EQ(v.Top, 795);
  EXPECT_EQ(v.Width, 11670);
  EXPECT_EQ(v.Feedrate, "200");
  EXPECT_EQ(v.ZFeedrate, 100);
  EXPECT_EQ(v.MillToolInUse, "10");
  EXPECT_EQ(v.HatchAngle, 45);

  stored[{"Options", "HatchSpacing"}] = "7";
  stored[{"Options", "HatchAngle"}] = "abc";
  stored[{"RidaRevoDuzo", "Feedrate"}] = "300";
  stored[{"RidaRevoDuzo", "ZFeedrate"}] = "0";
  stored[{"RidaRevoDuzo", "MillToolInUse"}] = "0";
  stored[{"RidaRevoDuzo", "DrawToolInUse"}] = "-4";
  stored[{"Display", "Left"}] = "garbage";
  v = ReadStartupRegistry(read);
  EXPECT_EQ(v.HatchSpacing, 7);
  EXPECT_EQ(v.HatchAngle, 45);
  EXPECT_EQ(v.ZFeedrate, 150);
  EXPECT_EQ(v.MillToolInUse, "1");
  EXPECT_EQ(v.DrawToolInUse, 1);
  EXPECT_EQ(v.Left, 840);  // a text that is no number keeps the default
}

TEST(StartupRegistryTest, SmoothScrollTakesTheLastMatchingValue) {
  EXPECT_FALSE(SmoothScrollFlag(std::nullopt));
  EXPECT_TRUE(SmoothScrollFlag(std::vector<std::string>{"SmoothScroll    1 0 0 0"}));
  EXPECT_FALSE(
      SmoothScrollFlag(std::vector<std::string>{"SmoothScroll    1 0 0 0", "smoothscroll   0"}));
  EXPECT_FALSE(SmoothScrollFlag(std::vector<std::string>{"SmoothScrolling   1"}));
}

}  // namespace
}  // namespace marvane::tessmark
