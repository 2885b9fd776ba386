#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tessmark/shell/help_and_about.h"
#include "tessmark/shell/window_capture.h"

namespace marvane::tessmark {
namespace {

TEST(HelpTest, EachEntryOpensItsFileAndNamesItWhenMissing) {
  TextTable texts;
  const struct {
    const char* entry;
    bool style;
    const char* file;
    const char* title;
  } cases[] = {
      {"mnuHContents", false, "Marvane 2000-V5 Mill Help.chm",
       "Marvane 2000-V5 Mill Help.chm is Missing"},
      {"mnuHContents", true, "Marvane V5-2000 Mill Help.chm",
       "Marvane V5-2000 Mill Help.chm is Missing"},
      {"mnuHelpSpecial", false, "Special Help.chm", "Special Help.chm is Missing"},
      {"mnuHGeometryTutorial", true, "Tutor1.chm", "Tutor1 missing"},
      {"mnuHMachiningTutorial", false, "Tutor2.chm", "Tutor2 missing"},
  };
  for (const auto& c : cases) {
    const HelpFile help = HelpFileOf(c.entry, c.style, texts);
    EXPECT_EQ(help.file_name, c.file) << c.entry;
    EXPECT_EQ(help.missing_title, c.title) << c.entry;
  }
  EXPECT_EQ(HelpMissingText(texts, "/opt/marvane"), "The Help file is Missing from [/opt/marvane]");
}

TEST(HelpTest, WebUpdateNamesTheDownloadPageVersionAndProgram) {
  const std::string argument = WebUpdateArgument();
  EXPECT_NE(argument.find("/V5Downloads.html|5.165|mill"), std::string::npos) << argument;
  EXPECT_EQ(argument.find(' '), std::string::npos);
}

TEST(AboutTest, TwelveLinesWithTheCountersOfAnEmptyDrawing) {
  TextTable texts;
  AboutFacts facts;
  facts.ini_path = "/data/Marvane V5.INI";
  facts.total_memory_mb = 2048;
  facts.free_memory_kb = 1000;
  facts.screen_width = 1920;
  facts.screen_height = 1080;
  facts.helper_version = 1.3;
  const std::vector<std::string> lines = AboutLines(texts, facts);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].rfind("Marvane V5.165 for the Microsoft", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "\tPoints:0 Lines:0 Arcs:0");
  EXPECT_EQ(lines[4], "\tINI [/data/Marvane V5.INI]" + std::string(17, ' '));
  EXPECT_EQ(lines[5], "\tMemory:2048Meg:1000Kb:0");
  EXPECT_EQ(lines[7], "\tScreen Resolution: 1920 x 1080");
  EXPECT_EQ(lines[9], "\t1.3");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "");
}

TEST(CaptureTest, TheNameIsTheDrawingsFileNameCutBeforeTheFirstGeo) {
  const struct {
    const char* drawing;
    const char* name;
  } cases[] = {
      {"C:\\Marvane V5\\Mill Geometry\\Plate.Geo", "Plate"},
      {"/home/anne/parts/Plate.Geo", "Plate"},
      {"D:\\jobs\\Plate.GEO.bak", "Plate"},
      {"/a/b.geo/Plate.Geo", "Plate"},
      {"/jobs/Shape.mvn", "Shape.mvn"},
      {"Bracket.dxf", "Bracket.dxf"},
      {"/jobs/a.geox.geo", "a"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CaptureName(c.drawing), c.name) << c.drawing;
}

TEST(CaptureTest, ACaptureNeverTakesTheNameOfAnOlderOne) {
  const std::filesystem::path folder = "/data/Bitmaps";
  std::set<std::filesystem::path> taken;
  const auto is_taken = [&taken](const std::filesystem::path& p) { return taken.contains(p); };
  EXPECT_EQ(CapturePath(folder, "Plate", CaptureKind::kBitmap, is_taken), folder / "Plate.bmp");
  taken = {folder / "Plate.bmp", folder / "Plate (2).bmp"};
  EXPECT_EQ(CapturePath(folder, "Plate", CaptureKind::kBitmap, is_taken), folder / "Plate (3).bmp");
  EXPECT_EQ(CapturePath("/data/Metafiles", "", CaptureKind::kVector, is_taken),
            std::filesystem::path("/data/Metafiles/.svg"));
  EXPECT_EQ(CaptureFolder("/data", CaptureKind::kVector), std::filesystem::path("/data/Metafiles"));
}

TEST(CaptureTest, TheFrameScalesEachEdgeByTheDisplaysMillimetresPerPixel) {
  // 1920 x 1080 pixels on a display of 508 x 285.75 mm: 0.2646 mm a pixel.
  const CaptureFrame frame = FrameOf(0, 0, 640, 480, 508.0, 285.75, 1920, 1080);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right, 16933);   // 640 * 50800 / 1920 = 16933.3
  EXPECT_EQ(frame.bottom, 12700);  // 480 * 28575 / 1080
  const CaptureFrame offset = FrameOf(3, 3, 4, 4, 100.0, 100.0, 1000, 1000);
  EXPECT_EQ(offset.left, 30);
  EXPECT_EQ(offset.bottom, 40);
  EXPECT_EQ(FrameOf(0, 0, 10, 10, 0, 0, 0, 0).right, 0);
}

TEST(CaptureTest, TheSvgRootTakesTheFramesSizeInMillimetres) {
  const std::string svg =
      "<?xml version=\"1.0\"?>\n<svg width=\"169.33mm\" height=\"127mm\" viewBox=\"0 0 640 "
      "480\">\n<g width=\"1\"/></svg>";
  const std::string framed = SetSvgFrame(svg, CaptureFrame{0, 0, 16933, 12705});
  EXPECT_NE(framed.find("<svg width=\"169.33mm\" height=\"127.05mm\" viewBox"), std::string::npos)
      << framed;
  EXPECT_NE(framed.find("<g width=\"1\"/>"), std::string::npos);
  EXPECT_EQ(SetSvgFrame("no root", CaptureFrame{0, 0, 1, 1}), "no root");
}

}  // namespace
}  // namespace marvane::tessmark
