#include "tessmark/shell/command_line.h"

#include <gtest/gtest.h>

namespace marvane::tessmark {
namespace {

TEST(CommandLineTest, DrawingNames) {
  struct Case {
    const char* line;
    const char* drawing;
    bool development;
    bool debug;
    const char* thumbnail_folder;
  };
  const Case cases[] = {
      {"", "", false, false, ""},
      {"   ", "", false, false, ""},
      {"\"/home/anne/my parts/plate 1.Geo\"", "/home/anne/my parts/plate 1.Geo", false, false, ""},
      {"C:\\Jobs\\\"odd\".Geo", "C:\\Jobs\\odd.Geo", false, false, ""},
      {"develOpment", "", true, false, ""},
      {"develOpment part.Geo", "part.Geo", true, false, ""},
      // Other capitals are neither the mode nor removed: they are a file name.
      {"DEVELOPMENT", "DEVELOPMENT", false, false, ""},
      {"part.Geo debug", "part.Geo", false, true, ""},
      {"DEBUG part.Geo", "part.Geo", false, true, ""},
      {"a.Geo debug b", "a.Geo b", false, true, ""},
      // A folder named Debug in a path is part of the name.
      {"/home/anne/Debug/part.Geo", "/home/anne/Debug/part.Geo", false, true, ""},
      {"C:\\Build\\debug\\part.Geo", "C:\\Build\\debug\\part.Geo", false, true, ""},
      {"debugger.Geo", "debugger.Geo", false, true, ""},
      {"C:\\Jobs\\MVI\\PART.MVI", "C:\\Jobs\\PART.Geo", false, false, "C:\\Jobs\\"},
      {"/jobs/thumbs/part.mvi", "/jobs/part.Geo", false, false, "/jobs/"},
      {"PART.MVI", "PART.Geo", false, false, ""},
      {"\"develOpment\" \"/a b/c.MVI\" debug", "/c.Geo", true, true, "/"},
  };
  for (const Case& c : cases) {
    const CommandLineRequest request = ParseCommandLine(c.line);
    EXPECT_EQ(request.drawing, c.drawing) << c.line;
    EXPECT_EQ(request.development_mode, c.development) << c.line;
    EXPECT_EQ(request.debug_boxes, c.debug) << c.line;
    EXPECT_EQ(request.thumbnail_drawing_folder, c.thumbnail_folder) << c.line;
  }
}

TEST(CommandLineTest, DebugWordAnywhereAsksForDiagnosticBoxes) {
  EXPECT_TRUE(ParseCommandLine("/x/DeBuG/y.Geo").debug_boxes);
  EXPECT_FALSE(ParseCommandLine("/x/y.Geo").debug_boxes);
}

TEST(CommandLineTest, Extensions) {
  EXPECT_EQ(NameExtension("part.Geo"), ".Geo");
  EXPECT_EQ(NameExtension("part."), "");  // a dot in last place is no extension
  EXPECT_EQ(NameExtension("a.b.dxf"), ".dxf");
  EXPECT_EQ(NameExtension("noext"), "");
}

}  // namespace
}  // namespace marvane::tessmark
