#include "tessmark/shell/settings_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/text_helpers.h"

namespace marvane::tessmark {
namespace {

// An INI held in memory; writes are recorded in order as "section/key=value".
class MemoryIni {
 public:
  std::string Read(std::string_view section, std::string_view key) const {
    const auto it = values.find(Key(section, key));
    return it == values.end() ? std::string() : it->second;
  }
  void Write(std::string_view section, std::string_view key, std::string_view value) {
    values[Key(section, key)] = std::string(value);
    writes.push_back(std::string(section) + "/" + std::string(key) + "=" + std::string(value));
  }
  IniTextReader Reader() const {
    return [this](std::string_view s, std::string_view k) { return Read(s, k); };
  }
  IniTextWriter Writer() {
    return [this](std::string_view s, std::string_view k, std::string_view v) { Write(s, k, v); };
  }
  static std::string Key(std::string_view section, std::string_view key) {
    return platform::AsciiUpperCopy(section) + "/" + platform::AsciiUpperCopy(key);
  }
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;
};

class SettingsFormTest : public ::testing::Test {
 protected:
  SettingsFormTest() {
    settings.CurrentUser = "Ann";
    context.program_folder = "/opt/bin";
    context.data_folder = "/data/";
    context.exists = [this](const std::string& path) { return existing.contains(path); };
    context.program_installed = [this](const char* file) { return installed.contains(file); };
  }
  SettingsApplied Ok(const SettingsForm& form) {
    SettingsTargets targets{settings,
                            y_sign,
                            tag_height,
                            [this]() {
                              ++questions;
                              return answer_yes;
                            },
                            [this](const std::string& folder) { existing.insert(folder); },
                            [this]() { settings.BarLeft = !settings.BarLeft; }};
    return ApplySettingsForm(form, ini.Reader(), ini.Writer(), targets, context);
  }
  bool Wrote(const std::string& prefix) const {
    for (const auto& w : ini.writes) {
      if (w.starts_with(prefix)) return true;
    }
    return false;
  }

  MemoryIni ini;
  StartupSettings settings;
  std::int16_t y_sign = 1;
  double tag_height = 1;
  SettingsContext context;
  std::set<std::string> existing;
  std::set<std::string> installed{"Tessmark.exe"};
  bool answer_yes = true;
  int questions = 0;
};

TEST_F(SettingsFormTest, OkWithoutChangesLeavesAnAbsentHeaderKeyAlone) {
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  EXPECT_FALSE(form.output_dxf_header);
  Ok(form);
  EXPECT_FALSE(Wrote("Options/SuppressHeader"));
  // A stored key is written back, and ticking the box writes "0".
  ini.values[MemoryIni::Key("Options", "SuppressHeader")] = "1";
  form = LoadSettingsForm(ini.Reader(), settings, context);
  form.output_dxf_header = true;
  Ok(form);
  EXPECT_EQ(ini.Read("Options", "SuppressHeader"), "0");
}

TEST_F(SettingsFormTest, OkWritesInOrderWithBarLeftAndPitchLast) {
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  form.pitch_multiplier = "2";
  Ok(form);
  ASSERT_GE(ini.writes.size(), 3u);
  EXPECT_EQ(ini.writes.front(), "Options/OSK=0");
  EXPECT_EQ(ini.writes[1], "OptionsAnn/PictureDialog=1");
  EXPECT_EQ(ini.writes[ini.writes.size() - 2], "OptionsAnn/BarLeft=0");
  EXPECT_EQ(ini.writes.back(), "ToolPathTurnAnn/PitchMultiplier=2");
  // Without path changes allowed no folder key is written.
  EXPECT_FALSE(Wrote("RidaRevoDuzoAnn/GeometryDirectory"));
}

TEST_F(SettingsFormTest, DrawDelayIsAtLeastTenAndTheTimerStopsAtAThousand) {
  struct Case {
    const char* box;
    double delay;
    std::int32_t interval;
  };
  const Case cases[] = {{"5", 10, 10}, {"2000", 2000, 10}, {"250", 250, 250}, {"", 10, 10}};
  for (const Case& c : cases) {
    SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
    form.mill_delay = c.box;
    Ok(form);
    EXPECT_EQ(settings.DrawDelay, c.delay) << c.box;
    EXPECT_EQ(settings.AnimationInterval, c.interval) << c.box;
    EXPECT_EQ(ini.Read("RidaRevoDuzoAnn", "DrawDelay"), c.box);
  }
}

TEST_F(SettingsFormTest, KeyboardFallsBackToModeTwoWithoutItsProgram) {
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  EXPECT_NE(form.keyboard_note.find("No keyboard program"), std::string::npos);
  form.keyboard = true;
  settings.OskPath = "/opt/kbd";
  Ok(form);
  EXPECT_EQ(settings.Osk, 2);
  EXPECT_EQ(ini.Read("Options", "OSK"), "2");
  existing.insert("/opt/kbd");
  settings.Osk = 0;
  Ok(form);
  EXPECT_EQ(ini.Read("Options", "OSK"), "1");
}

TEST_F(SettingsFormTest, PeckingAndTagHeightLiveWhereTheToolpathsReadThem) {
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  EXPECT_EQ(form.tag_height, "1.0");
  form.expand_pecking = false;
  form.tag_height = "3/2";
  Ok(form);
  EXPECT_EQ(ini.Read("RidaRevoDuzo", "ExpandPecking"), "0");
  EXPECT_EQ(ini.Read("RidaRevoDuzo", "TagHeight"), "3/2");
  EXPECT_EQ(tag_height, 1.5);
  EXPECT_FALSE(Wrote("RidaRevoDuzoAnn/ExpandPecking"));
  EXPECT_FALSE(LoadSettingsForm(ini.Reader(), settings, context).expand_pecking);
}

TEST_F(SettingsFormTest, RearToolpostWritesOnlyWhenTheSignChanges) {
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  form.rear_toolpost = false;
  Ok(form);
  EXPECT_EQ(y_sign, -1);
  EXPECT_EQ(ini.Read("ToolPathTurnAnn", "AxisDirection"), "1");
  ini.writes.clear();
  Ok(form);
  EXPECT_FALSE(Wrote("ToolPathTurnAnn/AxisDirection"));
}

TEST_F(SettingsFormTest, PointerChoiceGivesTheDrawingPointer) {
  struct Case {
    bool cross_hair, graphic;
    int pointer;
  };
  for (const Case& c :
       {Case{true, true, 2}, Case{false, true, 99}, Case{true, false, 2}, Case{false, false, 0}}) {
    SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
    form.cross_hair = c.cross_hair;
    form.graphic_pointer = c.graphic;
    EXPECT_EQ(Ok(form).drawing_pointer, c.pointer);
    EXPECT_EQ(ini.Read("OptionsAnn", "MouseCursor"), std::to_string(c.pointer));
  }
}

TEST_F(SettingsFormTest, MissingFoldersAreAskedForOnlyForInstalledPrograms) {
  ini.values[MemoryIni::Key("Options", "AllowPathChanges")] = "True";
  SettingsForm form = LoadSettingsForm(ini.Reader(), settings, context);
  EXPECT_TRUE(form.folder_page);
  EXPECT_TRUE(form.program_present[0]);
  EXPECT_FALSE(form.program_present[1]);
  EXPECT_EQ(form.folders[0], "/data/Mill Geometry");
  form.folders[2] = "/work/paths/";
  answer_yes = false;
  SettingsApplied applied = Ok(form);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(applied.stopped_at_folders);
  // The turning keys came first and were written though its program is missing.
  EXPECT_EQ(ini.Read("ToolPathTurnAnn", "GeometryDirectory"), "/data/Turn Geometry");
  EXPECT_FALSE(Wrote("RidaRevoDuzoAnn/GeometryDirectory"));
  EXPECT_FALSE(Wrote("ToolPathWireAnn/GeometryDirectory"));
  answer_yes = true;
  applied = Ok(form);
  EXPECT_TRUE(existing.contains("/work/paths"));
  EXPECT_EQ(ini.Read("RidaRevoDuzoAnn", "ToolPathDirectory"), "/work/paths");
  EXPECT_EQ(settings.ToolpathFolder, "/work/paths");
  EXPECT_TRUE(applied.refill_files);
}

}  // namespace
}  // namespace marvane::tessmark
