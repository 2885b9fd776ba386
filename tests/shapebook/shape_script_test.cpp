#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "shapebook/shape_script.h"

namespace marvane::shapebook {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ScriptFor(const ShapeScriptRequest& request, const ShapeTextTable& texts = {}) {
  const ComposedScript composed = ComposeShapeStatements(request, ScriptFragments::Build(texts));
  return ScriptFileBytes(ScriptLines(composed.statements));
}

std::vector<std::string> LinesFor(const ShapeScriptRequest& request,
                                  const ShapeTextTable& texts = {}) {
  return ScriptLines(ComposeShapeStatements(request, ScriptFragments::Build(texts)).statements);
}

struct GoldenCase {
  const char* name;
  int code;
  std::vector<std::string> rows;
  int layer;
};

// One script per line of the composition table; where row 4 picks the fragments, both ways.
// The values exercise the number form: "-0.25" is written "-.25", "12,5" is written " 12".
const GoldenCase kGoldenCases[] = {
    {"101", 101, {"10", "-0.25", "100", "50", "5"}, 1},
    {"101_row4_zero", 101, {"10", "-0.25", "100", "50", "0"}, 0},
    {"102", 102, {"10", "-0.25", "100", "50", "5"}, 0},
    {"102_row4_zero", 102, {"10", "-0.25", "100", "50", "0"}, 0},
    {"103", 103, {"10", "-0.25", "100", "50", "5"}, 1},
    {"103_row4_zero", 103, {"10", "-0.25", "100", "50", "0"}, 0},
    {"104", 104, {"10", "-0.25", "100", "50", "5"}, 0},
    {"104_row4_zero", 104, {"10", "-0.25", "100", "50", "0"}, 0},
    {"201", 201, {"10", "-0.25", "100", "50", "5", "12,5", "2.5"}, 1},
    {"202", 202, {"10", "-0.25", "100", "50", "5", "12,5", "2.5"}, 0},
    {"203", 203, {"10", "-0.25", "100", "50", "5", "12,5", "2.5"}, 1},
    {"301", 301, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"302", 302, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"303", 303, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"401", 401, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"402", 402, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"501", 501, {"10", "-0.25", "100", "50"}, 1},
    {"502", 502, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"503", 503, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"504", 504, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"505", 505, {"10", "-0.25", "100", "50", "24"}, 1},
    {"601", 601, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"602", 602, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"603", 603, {"10", "-0.25", "100", "50", "5", "12,5"}, 1},
    {"604", 604, {"10", "-0.25", "100", "50", "5", "12,5"}, 0},
    {"701", 701, {"10", "-0.25", "100", "50", "5"}, 1},
    {"702", 702, {"10", "-0.25", "100", "50", "5"}, 0},
    {"703", 703, {"10", "-0.25", "100", "50", "5"}, 1},
    {"704", 704, {"10", "-0.25", "100", "50", "5"}, 0},
    {"801", 801, {"10", "-0.25", "100"}, 1},
    {"802", 802, {"10", "-0.25", "100", "50"}, 0},
    {"803", 803, {"10", "-0.25", "100", "50", "5"}, 1},
    {"804", 804, {"10", "-0.25", "100", "50", "5"}, 0},
    {"901", 901, {"10", "-0.25", "6", "50", "5"}, 1},
    {"902", 902, {"10", "-0.25", "6", "50", "5"}, 0},
    {"902_row4_zero", 902, {"10", "-0.25", "6", "50", "0"}, 0},
    {"903", 903, {"10", "-0.25", "6", "50", "5"}, 1},
    {"903_row4_zero", 903, {"10", "-0.25", "6", "50", "0"}, 0},
    {"101_empty_datum_large", 101, {"", "", "1E16", "50", "5"}, 1},
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class GoldenScript : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScript, MatchesTheStoredScript) {
  const GoldenCase& c = GetParam();
  const ShapeScriptRequest request{static_cast<ShapeCode>(c.code), c.rows, c.layer};
  ASSERT_TRUE(ShapeDataComplete(request.code, request.rows)) << c.name;
  const std::string golden = ReadFile(std::filesystem::path(MARVANE_TEST_DATA) / "shapebook" /
                                      "scripts" / (std::string(c.name) + ".shp"));
  ASSERT_FALSE(golden.empty()) << c.name;
  EXPECT_EQ(ScriptFor(request), golden) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryShape, GoldenScript, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(ShapeScript, EveryShapeCodeHasAGoldenScript) {
  for (const ShapeDefinition& shape : ShapeDefinitions()) {
    bool found = false;
    for (const GoldenCase& c : kGoldenCases) found = found || c.code == shape.code;
    EXPECT_TRUE(found) << shape.code;
  }
}

TEST(ShapeScript, RoundedSlotBeginsWithTheHeaderAndTheCornerCheck) {
  const auto lines = LinesFor({101, {"10", "20", "100", "50", "5"}, 0});
  const std::vector<std::string> head(lines.begin(), lines.begin() + 13);
  const std::vector<std::string> expected{"LAYER0",
                                          "V1= 10",
                                          "V2= 20",
                                          "V3= 100",
                                          "V4= 50",
                                          "V5= 5",
                                          "v10=(2*(v5))",
                                          "if10>3",
                                          "error\"Error! Specified Corner Radius will not fit.\"",
                                          "else",
                                          "endif",
                                          "if10>4",
                                          "error\"Error! Specified Corner Radius will not fit.\""};
  EXPECT_EQ(head, expected);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "end");
  EXPECT_EQ(lines.back(), "end");
}

TEST(ShapeScript, ZeroCornerRadiusWritesNoV5) {
  const auto lines = LinesFor({101, {"10", "20", "100", "50", "0"}, 0});
  for (const auto& line : lines) EXPECT_NE(line.rfind("V5=", 0), 0u) << line;
  EXPECT_EQ(lines[5], "l1Y(v2)");
}

TEST(ShapeScript, HalfCircleDoesNotReadRowsThreeAndFour) {
  const auto lines = LinesFor({801, {"1", "2", "30", "999", "999"}, 0});
  EXPECT_EQ(lines[4], "V4=0");
  EXPECT_EQ(lines[5], "V5=((V3)/2)");
}

TEST(ShapeScript, FragmentLayoutsSurviveAsLines) {
  // A blank left after a statement starts the next line.
  auto lines = LinesFor({701, {"0", "0", "50", "20", "10"}, 0});
  auto at = std::find(lines.begin(), lines.end(), "c2X((v1)+(v3))Y(v2)R(v5)");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), " l1c1c2");

  // "end;;" gives "end", an empty line, and the closing "end".
  lines = LinesFor({401, {"0", "0", "50", "20", "60", "2"}, 0});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"end", "", "end"}));

  // The checks of 5.5 end in an empty statement.
  lines = LinesFor({503, {"0", "0", "50", "10", "20", "2"}, 0});
  at = std::find(lines.begin(), lines.end(), "IF6<0");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 4), "");
  EXPECT_EQ(*(at + 5), "IF5>3");
}

TEST(ShapeScript, SecondLayerChoiceWritesLayer1) {
  EXPECT_EQ(LinesFor({501, {"0", "0", "50", "20"}, 1}).front(), "LAYER1");
  EXPECT_EQ(LinesFor({501, {"0", "0", "50", "20"}, 0}).front(), "LAYER0");
}

TEST(ShapeScript, ScriptLinesSplitsAtSemicolonsAndDropsTheRest) {
  EXPECT_EQ(ScriptLines("a;;b;rest"), (std::vector<std::string>{"a", "", "b", "end"}));
  EXPECT_EQ(ScriptLines(""), (std::vector<std::string>{"end"}));
  EXPECT_EQ(ScriptFileBytes({"a", "", "end"}), "a\r\n\r\nend\r\n");
}

TEST(ShapeScript, IncompleteDataIsRecognised) {
  EXPECT_FALSE(ShapeDataComplete(0, {}));
  EXPECT_FALSE(ShapeDataComplete(106, {"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(ShapeDataComplete(101, {"", "", "3", "4", "5"}));
  EXPECT_FALSE(ShapeDataComplete(101, {"1", "2", "3", "", "5"}));
  EXPECT_FALSE(ShapeDataComplete(101, {"1", "2", "3", "4"}));
  EXPECT_TRUE(ShapeDataComplete(801, {"", "", "7"}));
}

TEST(ShapeScript, NumberTooLargeToWriteIsRefusedWithItsRow) {
  ComposedScript composed =
      ComposeShapeStatements({101, {"0", "0", "1E999", "4", "5"}, 0}, ScriptFragments::Build({}));
  EXPECT_EQ(composed.unwritable_row, 2);
  EXPECT_TRUE(composed.statements.empty());
  // Row 4 decides between fragments even when it is not written.
  composed = ComposeShapeStatements({902, {"0", "0", "6", "40", "&H1FFFFFFFF"}, 0},
                                    ScriptFragments::Build({}));
  EXPECT_EQ(composed.unwritable_row, 4);
}

TEST(ShapeScript, TranslatedErrorTextsCannotBreakStatements) {
  ShapeTextTable texts;
  texts.Set(339, "Fehler\"; ");
  texts.Set(371, "Radius\";V1=0;passt \"nicht\"\r\nnein");
  const auto lines = LinesFor({101, {"10", "20", "100", "50", "5"}, 0}, texts);
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[8], "error\"Fehler RadiusV1=0passt nichtnein\"");
  EXPECT_EQ(lines[9], "else");
  EXPECT_EQ(ScriptSafeText("a\"b;c\nd\re"), "abcde");
}

TEST(ShapeScript, TranslatedTextsAreWrittenInWindows1252) {
  ShapeTextTable texts;
  texts.Set(339, "Attention\xC2\xA0\xC3\xA9 ");  // no-break space, e acute
  const std::string bytes = ScriptFor({101, {"10", "20", "100", "50", "5"}, 0}, texts);
  EXPECT_NE(bytes.find("error\"Attention\xA0\xE9 Specified"), std::string::npos);
}

class ScriptFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("shapebook_script_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
};

TEST_F(ScriptFolder, WritesTheScriptAndReplacesAnOldOneOfAnyCase) {
  { std::ofstream(folder_ / "Vardena.SHP") << "old"; }
  const ScriptWriteResult result = WriteShapeScript(folder_, "LAYER0\r\nend\r\n");
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.path.filename(), "Vardena.SHP");
  EXPECT_EQ(ReadFile(folder_ / "Vardena.SHP"), "LAYER0\r\nend\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(ScriptFileNameIn(folder_), "Vardena.SHP");
}

TEST_F(ScriptFolder, NewScriptTakesTheLowerCaseName) {
  EXPECT_EQ(ScriptFileNameIn(folder_), "vardena.shp");
  const ScriptWriteResult result = WriteShapeScript(folder_, "end\r\n");
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.path, folder_ / "vardena.shp");
}

TEST_F(ScriptFolder, FailedWriteIsReportedAndKeepsTheOldScript) {
  { std::ofstream(folder_ / "vardena.shp") << "old"; }
  ASSERT_TRUE(platform::SetReadOnly(folder_ / "vardena.shp"));
  const ScriptWriteResult result = WriteShapeScript(folder_, "new");
  EXPECT_TRUE(result.error);
  EXPECT_EQ(ReadFile(folder_ / "vardena.shp"), "old");

  const ScriptWriteResult missing = WriteShapeScript(folder_ / "no such folder", "new");
  EXPECT_TRUE(missing.error);
}

}  // namespace
}  // namespace marvane::shapebook
