// The tool library over an INI file: records read and written key by key, the material list in
// file order, the spin buttons' steps and wraps, and the clipboard listing.

#include "tessmark/machining/tool_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/machining/dialog_placement.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

class ToolLibraryTest : public ::testing::Test {
 protected:
  static fs::path TestFile() {
    return fs::temp_directory_path() /
           ("tool_library_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI");
  }
  void SetUp() override { fs::remove(path_); }
  void TearDown() override { fs::remove(path_); }
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path path_ = TestFile();
  settings::MainIni ini_{path_};
  ToolLibrary library_{ini_};
};

TEST_F(ToolLibraryTest, MaterialsInFileOrderOrSteelAlone) {
  EXPECT_EQ(library_.Materials(), std::vector<std::string>{"Steel"});
  Write("[Options]\r\nX=1\r\n[MillMaterial]\r\nWood=\r\nAluminium=\r\nBrass=\r\n");
  EXPECT_EQ(library_.Materials(), (std::vector<std::string>{"Wood", "Aluminium", "Brass"}));
}

TEST_F(ToolLibraryTest, RemovingAMaterialRewritesTheListAndDropsItsSection) {
  Write(
      "[MillMaterial]\r\nWood=\r\nBrass=\r\n[MillMaterial-Wood]\r\nTool1=1\r\n"
      "[MillMaterial-Brass]\r\nTool2=2\r\n");
  library_.RemoveMaterial("Wood", {"Brass"});
  EXPECT_EQ(Read(), "[MillMaterial-Brass]\r\nTool2=2\r\n\r\n[MillMaterial]\r\nBrass=\r\n");
  library_.AddMaterial("Steel");
  EXPECT_EQ(library_.Materials(), (std::vector<std::string>{"Brass", "Steel"}));
}

// A typed material name is kept only when the file can hold it as a list key and a section that
// read back as typed: the tools stored under it are then found again from the list.
TEST_F(ToolLibraryTest, MaterialNamesTheFileCannotHoldAreRefused) {
  const struct {
    const char* typed;
    const char* listed;  // nullptr: refused
  } cases[] = {
      {"Alu, 6082 \"T6\"", "Alu, 6082 \"T6\""},
      {"  Lead ", "Lead"},
      {"#Brass", "#Brass"},
      {"Ünïcode", "Ünïcode"},
      {"Alu=7075", nullptr},
      {"Brass]", nullptr},
      {";Wood", nullptr},
      {"[Oak", nullptr},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Write("[MillMaterial]\r\nSteel=\r\n");
    const std::optional<std::string> error = library_.AddMaterial(c.typed);
    EXPECT_EQ(MaterialNameError(c.typed), error);
    if (c.listed == nullptr) {
      EXPECT_TRUE(error.has_value());
      EXPECT_EQ(Read(), "[MillMaterial]\r\nSteel=\r\n");
      continue;
    }
    ASSERT_FALSE(error.has_value()) << *error;
    library_.Write(c.typed, 3, {"3", "100", "50", "3000", "6", ""});
    EXPECT_EQ(library_.Materials(), (std::vector<std::string>{"Steel", c.listed}));
    EXPECT_EQ(library_.Read(c.listed, 3).Tool, "3");
  }
}

TEST_F(ToolLibraryTest, ARecordIsWrittenAsTypedAndReadBack) {
  library_.Write("Steel", 5, {"5", "100", "50", "3000", "6", "roughing"});
  library_.WriteType("Steel", 5, 1);
  EXPECT_EQ(Read(),
            "[MillMaterial-Steel]\r\nTool5=5\r\nFeed5=100\r\nZFeed5=50\r\nSpindle5=3000\r\n"
            "Diameter5=6\r\nComment5=roughing\r\nToolInUse5=1\r\n");
  const ToolRecord record = library_.Read("Steel", 5);
  EXPECT_TRUE(record.Present());
  EXPECT_EQ(record.Feed.value_or(""), "100");
  EXPECT_FALSE(library_.Read("Steel", 6).Present());
}

// Each value comes from the record only where the record stores it; the rest stay as shown, the
// comment excepted, which is the record's or empty.
TEST_F(ToolLibraryTest, ARecordReplacesOnlyTheValuesItStores) {
  const ToolFields typed{"7", "120", "60", "2500", "8", "typed comment"};
  struct Case {
    const char* stored;
    ToolFields shows;
  } cases[] = {
      {"", {"7", "120", "60", "2500", "8", ""}},
      {"Tool7=7\r\n", {"7", "120", "60", "2500", "8", ""}},
      {"Tool7=7\r\nFeed7=80\r\nComment7=finish\r\n", {"7", "80", "60", "2500", "8", "finish"}},
      {"Feed7=\r\nDiameter7=3\r\n", {"7", "120", "60", "2500", "3", ""}},
      {"Tool7=7\r\nFeed7=90\r\nZFeed7=45\r\nSpindle7=1800\r\nDiameter7=4\r\nComment7=\r\n",
       {"7", "90", "45", "1800", "4", ""}},
      // As a spreadsheet in a decimal-comma language saves it, with other case and blanks.
      {"tool7=7\r\nFEED7 = 1,5\t\r\nZFeed7=0,75\r\nspindle7=1800\r\nDiameter7=\"1,5\"\r\n",
       {"7", "1.5", "0.75", "1800", "1.5", ""}},
      {"Diameter7=-,5E+1\r\nComment7=1,5 mm\r\n", {"7", "120", "60", "2500", "-.5E+1", "1,5 mm"}},
  };
  for (const Case& c : cases) {
    Write(std::string("[MillMaterial-Steel]\r\n") + c.stored);
    EXPECT_EQ(FieldsForRecord(library_.Read("Steel", 7), typed), c.shows) << c.stored;
  }
}

TEST_F(ToolLibraryTest, TheSafetyDistanceReadsADecimalComma) {
  Write("[MillMaterial-Steel]\r\nSafetyDistance=2,5\r\n");
  EXPECT_EQ(library_.SafetyDistance("Steel"), "2.5");
}

TEST(ToolSpin, StepsAndWraps) {
  struct Case {
    ToolSpin field;
    const char* from;
    bool up;
    const char* shows;
  } cases[] = {
      {ToolSpin::kNumber, "98", true, "99"},
      {ToolSpin::kNumber, "99", true, "1"},
      {ToolSpin::kNumber, "1", false, "99"},
      {ToolSpin::kNumber, "-5", true, "6"},
      {ToolSpin::kFeed, "100", true, "125.0"},
      {ToolSpin::kFeed, "990", true, "25"},
      {ToolSpin::kFeed, "1000", true, "25"},
      {ToolSpin::kFeed, "975", true, "1000.0"},
      {ToolSpin::kZFeed, "10", false, "1000"},
      {ToolSpin::kZFeed, "25", false, "0.0"},
      {ToolSpin::kSpindle, "2900", true, "3000"},
      {ToolSpin::kSpindle, "2950", true, "10"},
      {ToolSpin::kSpindle, "50", false, "3000"},
      {ToolSpin::kSpindle, "1200.5", false, "1100.5"},
      {ToolSpin::kDiameter, "6", true, "6.1"},
      {ToolSpin::kDiameter, "24.9", true, "25"},
      {ToolSpin::kDiameter, "24.95", true, "25"},
      {ToolSpin::kDiameter, "25", true, "0.1"},
      {ToolSpin::kDiameter, "0.15", false, "0.1"},
      {ToolSpin::kDiameter, "0.1", false, "25"},
      // The form drops the leading zero; only the wrap shows its own text "0.1".
      {ToolSpin::kDiameter, "junk", true, ".1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinStep(c.field, c.from, c.up), c.shows)
        << static_cast<int>(c.field) << " from " << c.from << (c.up ? " up" : " down");
  }
  // Ten steps up from 24 reach the limit exactly once before wrapping.
  std::string diameter = "24";
  for (int i = 0; i < 10; ++i) diameter = SpinStep(ToolSpin::kDiameter, diameter, true);
  EXPECT_EQ(diameter, "25");
  EXPECT_EQ(SpinStep(ToolSpin::kDiameter, diameter, true), "0.1");
}

TEST_F(ToolLibraryTest, TheClipboardListsPresentToolsInNumberOrder) {
  library_.Write("Steel", 12, {"12", "80", "40", "2000", "10", ""});
  library_.Write("Steel", 5, {"5", "100", "50", "3000", "6", "roughing"});
  library_.WriteType("Steel", 5, 1);
  // Values without a tool number are not a record.
  library_.WriteKey("Steel", "Feed", 7, "300");
  // A type far out of range, as a hand-edited file may hold, names no type.
  library_.Write("Steel", 20, {"20", "", "", "", "", ""});
  library_.WriteKey("Steel", "ToolInUse", 20, "1e20");
  EXPECT_EQ(ToolListText(library_, "Steel", {}),
            "Material  -  Steel\n"
            "\nTool No. 05 - XY Feed 100 - Z Feed 50 - Spindle 3000 - Diameter 6 -  (roughing) - "
            "Slot Drill"
            "\nTool No. 12 - XY Feed 80 - Z Feed 40 - Spindle 2000 - Diameter 10"
            "\nTool No. 20 - XY Feed  - Z Feed  - Spindle  - Diameter  - ");
}

TEST(DialogPlacement, StoredPositionsStayOnTheScreen) {
  const ScreenRect screen{0, 0, 1000, 800};
  struct Case {
    std::optional<std::string> top, left;
    int x, y;
  } cases[] = {
      {std::nullopt, std::nullopt, 400, 300},  // centred
      {"1500", "3000", 200, 100},
      {"-5", "-5", 0, 0},
      {"99999", "99999", 800, 600},
      {"abc", std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const ScreenRect placed = PlaceWindow(c.top, c.left, screen, 200, 200);
    EXPECT_EQ(placed.Left, c.x) << c.top.value_or("-");
    EXPECT_EQ(placed.Top, c.y) << c.top.value_or("-");
  }
}

}  // namespace
}  // namespace marvane::tessmark
