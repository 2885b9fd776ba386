#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::MakeTempFolder;
using testing::WriteText;

// A data folder whose name holds a blank, with the font "Roman": A is a line up to x 0.6, B a
// line to x 0.5, C an arc, "La" the glyph of lower-case a; there is no lower-case b glyph.
class GlyphTextTest : public ::testing::Test {
 protected:
  GlyphTextTest() : temp(MakeTempFolder("glyphs")), side(temp) {
    data = temp / "Marvane V5";
    const fs::path roman = data / "Roman";
    WriteText(roman / "A.mvn", "LINE 0,0,0,.6,1,0,3,0,1,0\r\n");
    WriteText(roman / "B.mvn", "LINE 0,0,0,.5,0,0,3,0,1,0\r\n");
    WriteText(roman / "C.mvn", "ARC .5,.5,0,.5,90,270,1,3,0,1,0\r\n");
    WriteText(roman / "La.mvn", "POINT .25,.25,0,3,0,1,0\r\n");
    WriteText(roman / "comma.mvn", "POINT .1,0,0,3,0,1,0\r\n");
    WriteText(data / "text" / "H.mvn", "LINE 0,0,0,0,1,0,3,0,1,0\r\n");
    side.ctx.options.DataFolder = data.string();
    side.db.Layers.CurrentColour = 4;
    side.db.Layers.CurrentLayer = 2;
    side.reader.Glyphs.X = 100;
    side.reader.Glyphs.Y = 50;
    side.reader.Glyphs.Height = 10;
    side.reader.Glyphs.Spacing = 2;
  }
  ~GlyphTextTest() override { fs::remove_all(temp); }

  fs::path temp, data;
  DrawingSide side;
};

TEST_F(GlyphTextTest, GlyphsAreFoundInAFolderWithABlankAndPlacedByTheirWidths) {
  side.reader.LoadDrawing("FONT:Roman\\AB C");
  ElementStore& store = side.db.Store;
  ASSERT_EQ(store.Count, 13) << (side.messages.boxes.empty() ? "" : side.messages.boxes[0]);
  // A at the insertion point, scaled by the height, in the current colour and layer.
  EXPECT_EQ(store[11].D[1], 100);
  EXPECT_EQ(store[11].D[4], 106);
  EXPECT_EQ(store[11].D[5], 60);
  EXPECT_EQ(store[11].Colour, 4);
  EXPECT_EQ(store.LayerAt(11), 2);
  // B after A's width and the spacing; the blank advances by the spacing and B's width.
  EXPECT_EQ(store[12].D[1], 108);
  EXPECT_EQ(store[13].D[1], 100 + 8 + 7 + 7 + 5);  // C: centre .5 scaled
  EXPECT_EQ(store[13].D[4], 5);
  // One group for the whole text, in a chain slot of its own.
  EXPECT_LT(store[11].Group, 0);
  EXPECT_EQ(store[11].Group, store[13].Group);
  EXPECT_FALSE(side.chains.SlotFree(-store[11].Group));
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
  EXPECT_TRUE(side.messages.boxes.empty());
}

TEST_F(GlyphTextTest, LowerCaseLettersPreferTheirOwnGlyph) {
  side.reader.LoadDrawing("FONT:roman\\ab,");
  ElementStore& store = side.db.Store;
  ASSERT_EQ(store.Count, 13);
  EXPECT_EQ(store.TypeAt(11), ElementType::kPoint);  // La.mvn
  EXPECT_EQ(store.TypeAt(12), ElementType::kLine);   // b.mvn is B.mvn on a case-blind disk
  EXPECT_EQ(store.TypeAt(13), ElementType::kPoint);  // comma.mvn
}

TEST_F(GlyphTextTest, AMissingGlyphIsReportedAndTheTextGoesOn) {
  side.reader.LoadDrawing("FONT:Roman\\AZB");
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0], "Error: File [Z] not found");
  ASSERT_EQ(side.db.Store.Count, 12);
  // Z advances like the glyph before it.
  EXPECT_EQ(side.db.Store[12].D[1], 100 + 8 + 8);
}

TEST_F(GlyphTextTest, BadNamesAndMissingFonts) {
  side.reader.LoadDrawing("FONT:Roman");
  side.reader.LoadDrawing("FONT:Gothic\\A");
  ASSERT_EQ(side.messages.boxes.size(), 2u);
  EXPECT_EQ(side.messages.boxes[0], "Error: Bad Filename");
  EXPECT_EQ(side.messages.boxes[1], "Error: Chain Not found! [" + data.string() + "\\Gothic\\]");
  EXPECT_EQ(side.db.Store.Count, 10);
}

TEST_F(GlyphTextTest, BentTextKeepsItsGlyphsOnTheArc) {
  side.reader.Glyphs.Bend = 1;
  side.reader.Glyphs.ArcCentreX = 0;
  side.reader.Glyphs.ArcCentreY = 0;
  side.reader.Glyphs.ArcRadius = 50;
  side.reader.LoadDrawing("FONT:Roman\\BB");
  ElementStore& store = side.db.Store;
  ASSERT_EQ(store.Count, 12);
  // Each B's middle lies on the circle of radius 50; the two lie either side of the top.
  for (int index : {11, 12}) {
    const double mx = (store[index].D[1] + store[index].D[4]) / 2;
    const double my = (store[index].D[2] + store[index].D[5]) / 2;
    EXPECT_NEAR(std::hypot(mx, my), 50, 1e-9);
  }
  EXPECT_LT((store[11].D[1] + store[11].D[4]) / 2, 0);
  EXPECT_GT((store[12].D[1] + store[12].D[4]) / 2, 0);
}

TEST_F(GlyphTextTest, DocumentTextIsLaidOutLineByLine) {
  WriteText(temp / "note.DOC", "H\r\nHH\r\n");
  side.reader.LoadDrawing((temp / "note.DOC").string());
  ElementStore& store = side.db.Store;
  ASSERT_EQ(store.Count, 13);
  EXPECT_EQ(store[11].D[2], 40);  // one height below the insertion point
  EXPECT_EQ(store[12].D[2], 25);  // the next line 1.5 heights lower
  EXPECT_EQ(store[13].D[1], 102);
}

}  // namespace
}  // namespace marvane::tessmark
