/*
 * Drives the program's start-up against a throw-away folder tree and checks what it leaves in the
 * session: paths, settings, texts, colours, layers and the opening drawing. The fixture replaces
 * the outside world with hooks: registry lookups come from members, folder changes are only
 * recorded, and dialogs and the drawing loader note what they are asked. A test writes its INI
 * files and sets its hooks first, then calls Load, and only then calls the later steps such as the
 * folder check or the clean-up. The helper version check needs no session, so it is tested apart
 * with hooks of its own.
 */
#include "tessmark/shell/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/windows_paths.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n", a lone "\r" and odd bytes exactly as the test spells them. The unnamed
// stream closes at the end of the statement, so the text is on disk before the start-up reads it.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class RecordingDialogs : public StartupDialogs {
 public:
  // Notes the question and gives the canned answer at once. Title and text are joined as "title:
  // text", the form in which the tests compare them; the last argument plays no part.
  bool AskYesNo(const std::string& text, const std::string& title, bool) override {
    questions.push_back(title + ": " + text);
    return answer;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    errors.push_back(title + ": " + text);
  }
  bool answer = true;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

// Names the drawing after each file it is given, as a whole drawing does.
class RecordingLoader : public DrawingLoader {
 public:
  void NewDrawing() override { ++new_drawings; }
  void ImportDrawing(const std::string& path) override {
    imported.push_back(path);
    // With the default null pointer an import is only counted and the drawing keeps its name; a
    // test that checks captions points this at the session's drawing name.
    if (name != nullptr) *name = path;
  }
  int new_drawings = 0;
  std::vector<std::string> imported;
  std::string* name = nullptr;
};

// A data folder made for one test: the program folder, an optional INI folder named by the
// machine registry, and the per-user registry store as a table.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    root = fs::temp_directory_path() /
           ("tessmark-startup-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so files left by a killed run must go before the tree is
    // built.
    fs::remove_all(root);
    program = root / "bin";
    fs::create_directories(program);
    // Without any INI file the start-up names it relative to the current folder, which the
    // program makes the data folder; the tests enter no folder, so they work inside their own.
    fs::current_path(root);
    seams.program_folder = program.string();
    seams.machine_registry =
        [this](std::string_view key) -> std::optional<std::vector<platform::RegistryValue>> {
      // An empty ini_folder acts as a machine without the key. The member is read at the moment of
      // the call, so a test may set it after the fixture is built but must do so before Load.
      if (key != "Software\\Marvane\\MarvaneUK" || ini_folder.empty()) return std::nullopt;
      return std::vector<platform::RegistryValue>{
          {"INIFile", platform::RegistryValueType::kString, ini_folder}};
    };
    seams.registry_read = [this](std::string_view section,
                                 std::string_view key) -> std::optional<std::string> {
      const auto it = registry.find({std::string(section), std::string(key)});
      if (it == registry.end()) return std::nullopt;
      return it->second;
    };
    // A version the helper check passes, as the first row of HelperCheckTest shows.
    seams.helper_version = []() -> std::optional<double> { return 1.3; };
    // Records the folder and reports success without entering it, so folders that do not exist on
    // the test machine can be used too.
    seams.enter_folder = [this](const std::string& folder) {
      entered.push_back(folder);
      return true;
    };
    seams.dialogs = &dialogs;
    seams.loader = &loader;
  }
  ~StartupTest() override {
    std::error_code ignored;
    // The old folder is entered again before the tree is removed: some systems refuse to delete
    // the current folder, and the next fixture could not read its current folder if that were
    // gone. The error code keeps the destructor from throwing.
    fs::current_path(started_in, ignored);
    fs::remove_all(root, ignored);
  }

  // Runs the first two steps in their order on a new start-up object. The session is not renewed,
  // so a second Load in one test starts from what the first left there.
  LoadedStartup Load() {
    startup = std::make_unique<TessmarkStartup>(session, seams);
    startup->Initialise();
    return startup->LoadSettings();
  }

  // Initialised before the constructor body runs, so it holds the folder the process was in before
  // the body moves to root.
  const fs::path started_in = fs::current_path();
  fs::path root;
  fs::path program;
  std::string ini_folder;
  std::map<std::pair<std::string, std::string>, std::string> registry;
  std::vector<std::string> entered;
  RecordingDialogs dialogs;
  RecordingLoader loader;
  StartupHooks seams;
  TessmarkSession session;
  // Declared last, so it is destroyed before the session, hooks and recorders it was built on.
  std::unique_ptr<TessmarkStartup> startup;
};

TEST_F(StartupTest, IniInTheRegistryFolderMakesItTheDataFolder) {
  const fs::path data = root / "data";
  // The trailing slash matters: the data folder is expected to equal this text exactly.
  ini_folder = data.string() + "/";
  WriteFile(data / "Marvane V5.INI",
            "[Options]\r\nRecentFiles=1\r\nRecent=\r\n[RidaRevoDuzo]\r\nScale=4\r\n"
            "GeometryDirectory=Parts\r\nTempDirectory=" +
                (data / "Temp").string() + "\r\n");
  Load();
  EXPECT_EQ(session.Paths.data_folder, ini_folder);
  EXPECT_EQ(session.Paths.ini_path, (data / "Marvane V5.INI").string());
  // Stops the test here when nothing was entered, since back() on an empty vector is undefined.
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered.back(), ini_folder);
  // The relative "Parts" is joined to the data folder and gets no trailing slash, whereas the temp
  // folder below does.
  EXPECT_EQ(session.Settings.GeometryFolder, (data / "Parts").string());
  EXPECT_EQ(session.Settings.Scale, 4);
  EXPECT_EQ(session.View.ViewScale[kMainView], 4.0f);
  EXPECT_FLOAT_EQ(session.View.PickAperture[kMainView], 2.0f);
  EXPECT_EQ(session.Paths.temp_folder, (data / "Temp").string() + "/");
  EXPECT_TRUE(session.Settings.RecentFiles);
  EXPECT_EQ(session.WindowTitlePrefix, "Marvane Mill V5.165 - ");
  EXPECT_EQ(session.Db.Flags.CurrentDrawingName, "New File.Geo");
  EXPECT_EQ(session.Db.Store.Count, ElementStore::kEmptyCount);
  EXPECT_EQ(session.Chains.SlotCount(), 99);
  EXPECT_FALSE(session.Chains.AnyInUse());
  EXPECT_EQ(session.ExpressionVariables[0], 3.14159265358979);
  EXPECT_EQ(session.ConstructionErrors[1], "Parallel Lines");
  EXPECT_EQ(session.ConstructionErrors[12], "ILL Function Error");
  EXPECT_EQ(session.ConstructionErrors[17], "comma");
  EXPECT_EQ(session.ConstructionErrors[31], "slash");
  EXPECT_EQ(session.View.AxisLabels[1][0], "X");
  EXPECT_EQ(session.View.AxisLabels[3][0], "Z");
}

// The "-USA" name is used when it is the only INI there, and the base name keeps that suffix but
// drops the extension.
TEST_F(StartupTest, UsaIniOnlyInTheProgramFolder) {
  WriteFile(program / "Marvane V5-USA.INI", "[Options]\r\nFontName=Courier\r\n");
  Load();
  EXPECT_EQ(session.Paths.ini_base_name, "Marvane V5-USA");
  EXPECT_EQ(session.Paths.data_folder, program.string() + "/");
  EXPECT_EQ(session.Settings.FontName, "Courier");
  // The font must reach both the settings and the drawing's own style.
  EXPECT_EQ(session.Db.Style.FontName, "Courier");
}

TEST_F(StartupTest, NoIniAtAllGivesDefaults) {
  Load();
  EXPECT_EQ(session.Paths.data_folder, program.string() + "/");
  EXPECT_EQ(session.Settings.GeometryFolder, program.string() + "/Mill Geometry");
  EXPECT_EQ(session.Settings.MaximumChains, 99);
  // Without a TempDirectory the data folder itself serves, slash included.
  EXPECT_EQ(session.Settings.TempFolder, program.string() + "/");
  EXPECT_FALSE(session.Texts.LanguageFileRead());
  // The colours, layers and tool panel take their defaults.
  EXPECT_EQ(session.Stored.Feedrate, "200");
  EXPECT_EQ(session.Db.Layers.CurrentLayer, 0);
  EXPECT_EQ(session.Db.Layers.LayerName(3), "Layer 3");
}

TEST_F(StartupTest, LanguageFileOverridesTexts) {
  WriteFile(program / "Marvane V5.INI", "[Options]\r\n");
  // Each line pairs a text number with a quoted text, in a file named after the INI. Number 542 is
  // the layer word, to which the layer number is added: "Couche" becomes "Couche 2" for layer 2.
  WriteFile(program / "Marvane V5.rc",
            "54 \" Fraise\"\r\n542 \"Couche\"\r\n681 \"Lignes paralleles\"\r\n");
  const LoadedStartup loaded = Load();
  EXPECT_TRUE(loaded.language_file_read);
  EXPECT_EQ(session.WindowTitlePrefix, "Marvane Fraise V5.165 - ");
  EXPECT_EQ(session.ConstructionErrors[1], "Lignes paralleles");
  EXPECT_EQ(session.Db.Layers.LayerName(2), "Couche 2");
}

// The user's name is appended to the section names. His GeometryDirectory wins over the common one
// even though the common section comes later in the file, while AllowPathChanges, given only in
// [Options], still counts. Both "1" and "True" read as true.
TEST_F(StartupTest, UserWithPerUserSections) {
  WriteFile(program / "Marvane V5.INI",
            "[Login]\r\nCurrentUser=Anne\r\n[Options]\r\nAllowPathChanges=1\r\n"
            "[OptionsAnne]\r\nBarLeft=1\r\nLineStyle=True\r\n"
            "[RidaRevoDuzoAnne]\r\nGeometryDirectory=Anne Parts\r\nDrawDelay=40\r\n"
            "[RidaRevoDuzo]\r\nGeometryDirectory=Common Parts\r\n");
  Load();
  EXPECT_EQ(session.Paths.current_user, "Anne");
  EXPECT_TRUE(session.Settings.AllowPathChanges);
  EXPECT_TRUE(session.Settings.BarLeft);
  EXPECT_TRUE(session.Settings.LineStyle);
  EXPECT_TRUE(session.Render.Context.options.LineStyleDisplay);
  EXPECT_EQ(session.Settings.GeometryFolder, program.string() + "/Anne Parts");
  EXPECT_EQ(session.Settings.DrawDelay, 40);
}

TEST_F(StartupTest, MissingDrawDelayIsStoredInTheIni) {
  WriteFile(program / "Marvane V5.INI", "[Options]\r\n");
  Load();
  EXPECT_EQ(session.Settings.DrawDelay, 25);
  // Read back as text from the common section, since no user is named here.
  EXPECT_EQ(session.Ini->Read("RidaRevoDuzo", "DrawDelay"), "25");
}

// A main INI marked read only is read as any other; a write it refuses asks whether it may be
// made writable: Yes stores the value, No leaves the file as it was and raises the abort flag.
TEST_F(StartupTest, AReadOnlyIniIsReadAndAWriteAsksToMakeItWritable) {
  const fs::path ini = program / "Marvane V5.INI";
  // DrawDelay is left out on purpose: adding it is the write that the read-only mark refuses. With
  // it present the start-up would write nothing and ask nothing.
  const std::string bytes = "[Options]\r\nFontName=Courier New\r\n[RidaRevoDuzo]\r\nScale=3\r\n";
  for (const bool yes : {true, false}) {
    WriteFile(ini, bytes);
    ASSERT_TRUE(platform::SetReadOnly(ini));
    // The dialogs and the session outlive each round, so the questions and the abort flag of the
    // Yes round must not be counted in the No round.
    dialogs.questions.clear();
    dialogs.answer = yes;
    session.Render.Context.guards.AbortFlag = false;
    Load();
    EXPECT_EQ(session.Db.Style.FontName, "Courier New");
    EXPECT_EQ(session.Settings.Scale, 3);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "File [" + ini.string() +
                                        "] is Marked Read Only: Marvane V5 has been Denied Write "
                                        "Access to file [" +
                                        ini.string() + "]! Allow Write Access?");
    EXPECT_EQ(platform::IsReadOnly(ini), !yes);
    EXPECT_EQ(session.Render.Context.guards.AbortFlag, !yes);
    // After No, the value is absent from the INI object as well, not just from the file.
    EXPECT_EQ(session.Ini->Read("RidaRevoDuzo", "DrawDelay"), yes ? "25" : "");
    // After No the file is still read only, which on some systems would keep the destructor from
    // removing the tree.
    platform::ClearReadOnly(ini);
  }
}

// The start-up writes the main INI only to add the draw delay it computed, and then changes
// nothing else: every other line stays byte for byte with its own line end.
TEST_F(StartupTest, OnlyAComputedDrawDelayIsWrittenAndEveryOtherByteStays) {
  const fs::path ini = program / "Marvane V5.INI";
  // Mixes "\n", "\r\n" and a lone "\r", a byte outside ASCII, odd spacing and a last line with no
  // end. The hex escape stops at the "j" of "junk"; a following letter from a to f would be taken
  // into it.
  const std::string before =
      "; notes\n[Options]\r\nFontName=Courier New\r\n\x81junk line\n\n[RidaRevoDuzo]\rScale=2\r\n"
      "  odd = spaced  \n[Login]\r\nCurrentUser=";
  WriteFile(ini, before);
  Load();
  std::string expected = before;
  // The new line goes at the end of its section, just before [Login], and ends in a bare "\n" like
  // the line above it.
  expected.insert(expected.find("[Login]"), "DrawDelay=25\n");
  std::ifstream added(ini, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(added), {}), expected);

  // With the draw delay stored, nothing is written at all.
  const std::string stored = expected;
  WriteFile(ini, stored);
  // Set back an hour so that even a write of identical bytes would show, however coarse the file
  // system's clock is.
  const auto written = fs::last_write_time(ini) - std::chrono::hours(1);
  fs::last_write_time(ini, written);
  Load();
  EXPECT_EQ(session.Settings.DrawDelay, 25);
  EXPECT_EQ(fs::last_write_time(ini), written);
  std::ifstream kept(ini, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), stored);
}

TEST_F(StartupTest, RegistryColoursLayersAndWindow) {
  registry[{"Colour", "Display"}] = "1";
  registry[{"Layer", "LayerOn"}] = "4";
  registry[{"Layer", "Name4"}] = "Holes";
  registry[{"Display", "Width"}] = "9000";
  registry[{"RidaRevoDuzo", "MillToolInUse"}] = "7";
  Load();
  // The stored "1" is expected to give the colour value 0, so the stored number is not itself the
  // colour value.
  EXPECT_EQ(session.Db.Colours.Value(ColourIndex::kDisplay), 0);
  EXPECT_EQ(session.Db.Layers.CurrentLayer, 4);
  EXPECT_EQ(session.Db.Layers.LayerName(4), "Holes");
  EXPECT_EQ(session.Stored.Width, 9000);
  EXPECT_EQ(session.Stored.MillToolInUse, "7");
}

// The INI is found in the program folder, yet its AppPath then moves the data folder elsewhere.
// Only the last folder entered is checked, as the start-up may enter others on the way.
TEST_F(StartupTest, AbsoluteAppPathReplacesTheDataFolder) {
  const fs::path other = root / "elsewhere";
  fs::create_directories(other);
  WriteFile(program / "Marvane V5.INI", "[Options]\r\nAppPath=" + other.string() + "\r\n");
  Load();
  EXPECT_EQ(session.Paths.data_folder, other.string() + "/");
  EXPECT_EQ(entered.back(), other.string() + "/");
}

TEST_F(StartupTest, DevelopmentModeFixesTheFolders) {
  // The odd capitals check that case is ignored; it must be set before Load builds the start-up
  // from the hooks.
  seams.command_line = "develOpment";
  Load();
  EXPECT_TRUE(session.DevelopmentMode);
  // Both style flags follow development mode when the INI does not choose.
  EXPECT_TRUE(session.Settings.StyleChoice);
  EXPECT_TRUE(session.Settings.Style);
  EXPECT_EQ(session.Paths.data_folder, platform::ToNativePath("C:\\Marvane V5\\").string());
}

// Chain files go whatever the case of their extension, and so do unfinished ones ending in
// ".CM$.part"; a ".part" without the chain extension in front must stay.
TEST_F(StartupTest, LeftoverChainFilesAreDeleted) {
  const fs::path temp = root / "temp";
  WriteFile(program / "Marvane V5.INI",
            "[RidaRevoDuzo]\r\nTempDirectory=" + temp.string() + "\r\n");
  WriteFile(temp / "00001.CM$", "x");
  WriteFile(temp / "00002.cm$", "x");
  WriteFile(temp / "00003.CM$.part", "x");  // a chain a crash left unfinished
  WriteFile(temp / "keep.Geo", "x");
  WriteFile(temp / "keep.part", "x");
  Load();
  // Comes after Load, which reads from the INI the temp folder to be cleaned.
  startup->DeleteLeftoverChainFiles();
  EXPECT_FALSE(fs::exists(temp / "00001.CM$"));
  EXPECT_FALSE(fs::exists(temp / "00002.cm$"));
  EXPECT_FALSE(fs::exists(temp / "00003.CM$.part"));
  EXPECT_TRUE(fs::exists(temp / "keep.Geo"));
  EXPECT_TRUE(fs::exists(temp / "keep.part"));
}

TEST_F(StartupTest, ScratchLeftoversOfKilledWritesAreDeleted) {
  const fs::path temp = root / "temp";
  WriteFile(program / "Marvane V5.INI",
            "[RidaRevoDuzo]\r\nTempDirectory=" + temp.string() + "\r\n");
  WriteFile(temp / ".00001.CM$.mvtmp-a1B2c3", "x");
  WriteFile(temp / "keep.Geo", "x");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Makes the leftover an hour old. The test therefore says nothing about a scratch file written a
  // moment ago.
  fs::last_write_time(temp / ".00001.CM$.mvtmp-a1B2c3", old);
  Load();
  startup->DeleteScratchLeftovers();
  EXPECT_FALSE(fs::exists(temp / ".00001.CM$.mvtmp-a1B2c3"));
  EXPECT_TRUE(fs::exists(temp / "keep.Geo"));
}

// The folder "my jobs" puts a space in each path, so both quoted and unquoted names must survive
// it. A trailing "debug" is a switch, while a folder called Debug is part of the path. A picture
// in the MVI folder stands for the drawing one folder up: "MVI/plate.MVI" opens "plate.Geo". A
// missing file or a lone switch starts a new drawing and gives no caption.
TEST_F(StartupTest, CommandLineDrawings) {
  const fs::path jobs = root / "my jobs";
  WriteFile(jobs / "plate.Geo", "drawing");
  WriteFile(jobs / "Debug" / "part.Geo", "drawing");
  WriteFile(jobs / "MVI" / "plate.MVI", "picture");
  struct Case {
    std::string line;
    std::string imported;  // empty: a new drawing starts
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"\"" + (jobs / "plate.Geo").string() + "\"", (jobs / "plate.Geo").string(),
       "Marvane Mill V5.165 - [plate]"},
      {(jobs / "Debug" / "part.Geo").string() + " debug", (jobs / "Debug" / "part.Geo").string(),
       "Marvane Mill V5.165 - [part]"},
      {(jobs / "MVI" / "plate.MVI").string(), (jobs / "plate.Geo").string(),
       "Marvane Mill V5.165 - [plate]"},
      {(jobs / "missing.Geo").string(), "", ""},
      {"DEVELOPMENT", "", ""},
  };
  for (const Case& c : cases) {
    // A new loader each round starts its counts at zero. It lives only for that round, so the
    // start-up must not be asked to open a drawing after the loop.
    RecordingLoader fresh;
    fresh.name = &session.Db.Flags.CurrentDrawingName;
    seams.loader = &fresh;
    seams.command_line = c.line;
    Load();
    const std::optional<std::string> caption = startup->OpenCommandLineDrawing({});
    if (c.imported.empty()) {
      EXPECT_EQ(fresh.new_drawings, 1) << c.line;
      EXPECT_TRUE(fresh.imported.empty()) << c.line;
      EXPECT_FALSE(caption) << c.line;
    } else {
      EXPECT_EQ(fresh.new_drawings, 0) << c.line;
      ASSERT_EQ(fresh.imported.size(), 1u) << c.line;
      EXPECT_EQ(fresh.imported[0], c.imported) << c.line;
      EXPECT_EQ(caption.value_or(""), c.caption) << c.line;
    }
  }
  // Checks the state left by the last row, which opens no file. A thumbnail row in that place
  // would leave the drawing's own folder instead, as the next test shows.
  EXPECT_EQ(session.DrawingFolder, session.Settings.GeometryFolder + "/");
}

TEST_F(StartupTest, ThumbnailNameSetsTheDrawingFolder) {
  const fs::path jobs = root / "jobs";
  WriteFile(jobs / "plate.Geo", "drawing");
  seams.command_line = (jobs / "MVI" / "plate.MVI").string();
  Load();
  startup->OpenCommandLineDrawing({});
  EXPECT_EQ(session.DrawingFolder, jobs.string() + "/");
}

// Two nested folders are missing, yet a single question covers both, and Yes creates their parents
// too.
TEST_F(StartupTest, MissingFoldersAreCreatedOnYes) {
  WriteFile(program / "Marvane V5.INI",
            "[RidaRevoDuzo]\r\nGeometryDirectory=a/b/Geo\r\nToolPathDirectory=a/Tool\r\n");
  Load();
  dialogs.answer = true;
  EXPECT_TRUE(startup->CheckWorkingFolders());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "Required Directory Missing: Create folder structure and continue?");
  EXPECT_TRUE(fs::is_directory(program / "a/b/Geo"));
  EXPECT_TRUE(fs::is_directory(program / "a/Tool"));
  // Both there: no question.
  EXPECT_TRUE(startup->CheckWorkingFolders());
  EXPECT_EQ(dialogs.questions.size(), 1u);
}

// No makes the check return false, and the default geometry folder is not created.
TEST_F(StartupTest, MissingFoldersEndTheProgramOnNo) {
  Load();
  dialogs.answer = false;
  EXPECT_FALSE(startup->CheckWorkingFolders());
  EXPECT_FALSE(fs::exists(program / "Mill Geometry"));
}

TEST(HelperCheckTest, VersionsAndFailures) {
  struct Case {
    std::optional<double> version;
    bool answer;
    bool browser_starts;
    bool debug;
    HelperCheck expected;
    std::vector<std::string> errors;
    int questions;
  };
  // The limit is 1.21 after rounding to two places, so 1.206 passes and 1.2 is too old. Yes to the
  // question starts the browser but the result stays kTooOld; it becomes kFailed if the browser
  // does not start. No version at all is an error without a question, and debug adds a second
  // message.
  const std::vector<Case> cases = {
      {1.3, false, true, false, HelperCheck::kPassed, {}, 0},
      {1.206, false, true, false, HelperCheck::kPassed, {}, 0},  // rounds to 1.21
      {1.2, false, true, false, HelperCheck::kTooOld, {}, 1},
      {1.2, true, true, false, HelperCheck::kTooOld, {}, 1},
      {1.2,
       true,
       false,
       false,
       HelperCheck::kFailed,
       {"Marvane V5: Browser.exe is missing from /opt/tm  "},
       1},
      {std::nullopt,
       false,
       true,
       false,
       HelperCheck::kFailed,
       {"Marvane V5: Program Access Error in DLL1"},
       0},
      {std::nullopt,
       false,
       true,
       true,
       HelperCheck::kFailed,
       {"Marvane V5: Program Access Error in DLL1", "Marvane V5: LookDLL"},
       0},
  };
  for (const Case& c : cases) {
    RecordingDialogs dialogs;
    dialogs.answer = c.answer;
    std::vector<std::string> started;
    StartupHooks seams;
    seams.program_folder = "/opt/tm";
    seams.dialogs = &dialogs;
    seams.helper_version = [&c]() { return c.version; };
    seams.start_browser = [&](const std::string& folder, const std::string& argument) {
      started.push_back(folder + " " + argument);
      return c.browser_starts;
    };
    EXPECT_EQ(CheckHelperVersion(seams, c.debug), c.expected);
    EXPECT_EQ(dialogs.errors, c.errors);
    EXPECT_EQ(static_cast<int>(dialogs.questions.size()), c.questions);
    // Holds because the rows with a passing version answer No; a passing row that answers Yes
    // would wrongly expect a browser start.
    EXPECT_EQ(started.size(), c.answer && c.version ? 1u : 0u);
    if (!started.empty()) {
      // The required version is handed to the browser after the last bar of its argument.
      EXPECT_TRUE(started[0].ends_with("|1.21"));
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
