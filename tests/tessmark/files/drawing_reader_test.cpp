/*
 * Feeds drawing text to the reader, from fixture files through Load or from strings through
 * ReadBytes, and checks what arrives in the database, the view, the shell, the chain files and the
 * returned LoadResult. An empty drawing has a Count of 10, so the first element read is Store[11],
 * and its values are counted from D[1]. The view line decides how the records are taken: after
 * "WINDOW##" colours and text heights stay as written, while a file without a view line has
 * colours remapped and text heights cleared. Previews run through the same reader but must leave
 * the open drawing's state alone.
 */
#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::Element;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

const fs::path kDrawings = fs::path(MARVANE_TEST_DATA) / "drawings";

// Gives a test its own folder and its own empty drawing, so no chain file, layer or colour setting
// passes from one test to the next.
class DrawingReaderTest : public ::testing::Test {
 protected:
  DrawingReaderTest() : temp(MakeTempFolder("reader")), side(temp) {}
  ~DrawingReaderTest() override { fs::remove_all(temp); }

  // Hides testing::ReadText inside the fixture's tests, so a test that wants a file's content has
  // to write the qualified name. The name argument matters although no file is opened: its
  // extension decides whether the text is treated as a shape file.
  LoadResult ReadText(const std::string& text, const std::string& name = "memory.geo") {
    return side.reader.ReadBytes(text, name, LoadMode{});
  }

  // Declared before side, because members are built in this order and side is constructed from
  // temp.
  fs::path temp;
  DrawingSide side;
};

TEST_F(DrawingReaderTest, OldFormFixtureGivesItsElements) {
  const LoadResult result = side.reader.Load((kDrawings / "old_form.geo").string(), LoadMode{});
  EXPECT_TRUE(result.Complete);
  EXPECT_EQ(result.Format, DrawingFormat::kOld);
  EXPECT_EQ(testing::DumpElements(side.db), testing::ReadText(kDrawings / "old_form.dump"));
  // The view line of an old file sets the view and the current layer, not the axis.
  EXPECT_EQ(side.db.Layers.CurrentLayer, 1);
  EXPECT_FALSE(side.shell.axis);
  EXPECT_FALSE(side.db.Layers.IsVisible(7));
  EXPECT_EQ(side.view.ViewScale[kMainView], 2.0f);
  EXPECT_EQ(side.view.ViewOriginX[kMainView], 300);
  EXPECT_EQ(side.view.Extents.MaxX, 100);
  // Only the current form is remembered after the load.
  EXPECT_EQ(side.reader.LastFormat(), DrawingFormat::kNone);
  EXPECT_EQ(side.db.Counters.Points, 1);
  EXPECT_EQ(side.db.Counters.Lines, 2);
  EXPECT_EQ(side.db.Counters.Circles, 2);
  EXPECT_EQ(side.db.Counters.Annotations, 2);
  EXPECT_EQ(side.shell.status.back(), "Loaded File [old_form]");
}

TEST_F(DrawingReaderTest, OldestFormFixtureGivesItsElements) {
  const LoadResult result = side.reader.Load((kDrawings / "oldest_form.geo").string(), LoadMode{});
  EXPECT_TRUE(result.Complete);
  EXPECT_EQ(result.Format, DrawingFormat::kOldest);
  EXPECT_EQ(testing::DumpElements(side.db), testing::ReadText(kDrawings / "oldest_form.dump"));
  EXPECT_EQ(side.db.Counters.HatchLines, 2);
}

TEST_F(DrawingReaderTest, OldColourTableTranslatesOldestColours) {
  // The table is indexed by the colour in the file. The DIM's 103 is colour 3 with an offset of
  // 100: entry 3 holds 4, and the offset is stored as 1000, which gives 1004.
  side.ctx.options.OldColourTable = {0, 9, 2, 4};
  ReadText(
      "WINDOW 0,1,0,1,0,0,1,0,0,0\r\nDIM 0,0,0,1,0,1,103,0,1,5\r\nLINE 0,0,0,1,0,0,1,0,1,0\r\n");
  EXPECT_EQ(side.db.Store[11].Colour, 1004);  // the offset of the second form is kept
  EXPECT_EQ(side.db.Store[12].Colour, 9);     // table 1 -> 9, then the remap keeps 9
}

TEST_F(DrawingReaderTest, FilesWithoutViewLineRemapColoursAndClearTextHeights) {
  ReadText(
      "POINT 0,0,0,1,0,1,0\r\nLINE 0,0,0,1,0,0,3,0,1,0\r\nHAND 0,0,0,1,1,0,5,0,1\r\n"
      "ARC 0,0,0,1,0,90,1,7,0,1,0\r\nTEXT 0,0,7,3,0,0;x\r\n");
  // The remap depends on the record type as well as the number: the line's 3 is stored as 1, while
  // the text further down keeps its 3. The point's 1 becomes 0, the hand line's 5 becomes 9 and
  // the arc's 7 stays.
  EXPECT_EQ(side.db.Store[11].Colour, 0);
  EXPECT_EQ(side.db.Store[12].Colour, 1);
  EXPECT_EQ(side.db.Store[13].Colour, 9);
  EXPECT_EQ(side.db.Store[14].Colour, 7);
  EXPECT_EQ(side.db.Store[15].D[3], 0);
  EXPECT_EQ(side.db.Store[15].Colour, 3);
}

TEST_F(DrawingReaderTest, CurrentFormKeepsColoursAndTextHeights) {
  ReadText(
      "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\nLINE 0,0,0,1,0,0,3,0,1,0\r\n"
      "TEXT 0,0,7,3,0,0;x\r\n");
  // The same colour 3 and height 7 that are changed in a file without a view line pass through
  // untouched here.
  EXPECT_EQ(side.db.Store[11].Colour, 3);
  EXPECT_EQ(side.db.Store[12].D[3], 7);
  EXPECT_EQ(side.reader.LastFormat(), DrawingFormat::kCurrent);
}

TEST_F(DrawingReaderTest, TextRecords) {
  ReadText(
      "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\n"
      "TEXT     1,  2,  5,  4 ,  2 ,  45;A,B;C\r\n"
      "TEXT     1,  2,  5,  4 ,  2 , Plain words, more\r\n");
  // The sixth field ends at the first semicolon and is the angle, here 45. Whatever follows is
  // text, so its own commas and semicolons split nothing.
  EXPECT_EQ(side.db.Store[11].Attribute.AsText(), "A,B;C");
  EXPECT_EQ(side.db.Store[11].D[6], 45);
  // With no semicolon there is no angle: it is stored as 0, and the text runs from right after the
  // fifth comma to the end of the line, with its leading blank and its comma.
  EXPECT_EQ(side.db.Store[12].Attribute.AsText(), " Plain words, more");
  EXPECT_EQ(side.db.Store[12].D[6], 0);
}

// Element lines are read with their blanks in place; a line must give the element its text
// without blanks gives, whatever the blanks stand between (a text's own words aside, which keep
// theirs: the texts here have none).
TEST(DrawingReaderBlanksTest, ALineReadsAsTheSameLineWithoutItsBlanks) {
  const std::string lines[] = {
      "LINE     2.625, -3.3,  0,  2.95833333333333, -2.6,  0, 1, 1, 1,  0",
      "LINE 1 2.5 , - 3 , 0 , 4 E1, 5 ., 0, 3, 2, 1, 0",
      "ARC      5.125, -3.3,  0,  1.2345,  30,  275.5, 1, 2, 2, 1,  0",
      "ARC 1,2,0,-1.5 e 1, 9 0, 1 8 0,1,3,2,1,0",
      "POINT    .125, -3.3,  0, 0, 0, 1,  7 . 5",
      "HATCH 0,0,0,1,1,0,5,5, 3",
      "DIM 1 0.125, -3.3,  0,  10.4583333333333, -2.6,  0, 4, 4, 1, 5 ",
      "TEXT     15.125, -3.3,  0,  6 ,  6 ,  1 5;Hole,6",
      "TEXT 1, 2, 0, 4 , 2 ,Plain,3",
      "BEZIER 1,2,0,0,0,0, 7 , 1, 2",
      // Written as no writer writes them: blanks before or inside the keyword, "&H" split by a
      // blank, a byte above ASCII.
      " LINE 0,0,0,1,0,0,3,2,1,0",
      "LI NE 0,0,0,1,0,0,3,2,1,0",
      "LINE & H10, 0, 0, &H2 0, 0, 0, 3, 2, 1, 0",
      "TEXT 1, 2, 0, 4 , 2 , 0;Gr\xFC\xDF"
      "e,1",
  };
  for (const std::string& line : lines) {
    std::string stripped = line;
    std::erase(stripped, ' ');
    std::string dumps[2];
    for (int pass = 0; pass < 2; ++pass) {
      // Each pass reads into a new drawing, so the element lands at index 11 both times and
      // nothing from the first pass can influence the second dump.
      const fs::path temp = MakeTempFolder("reader_blanks");
      {
        DrawingSide side(temp);
        side.reader.ReadBytes(
            "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\n" + (pass == 0 ? line : stripped) + "\r\n",
            "memory.geo", LoadMode{});
        // Without this check a line that was refused in both passes would compare two empty dumps
        // and pass.
        ASSERT_EQ(side.db.Store.Count, 11) << line;
        dumps[pass] = testing::DumpElements(side.db);
      }
      fs::remove_all(temp);
    }
    EXPECT_EQ(dumps[0], dumps[1]) << line;
  }
}

TEST_F(DrawingReaderTest, ALineWithBlanksOrAHighByteKeepsItsValuesAndText) {
  // The literal is closed after \xDF because the next letter, e, is a hex digit and would
  // otherwise be taken into the escape.
  ReadText(
      "LINE & H10, 0, 0, 1 2.5, 0, 0, 3, 2, 1, 0\r\n"
      "TEXT 1, 2, 0, 4 , 2 , 1 5;Gr\xFC\xDF"
      "e, 1\r\n");
  // "& H10" is read as hexadecimal 16, "1 2.5" as 12.5 and the angle "1 5" as 15. The text keeps
  // its blank after the comma, and its two high bytes come back as UTF-8.
  EXPECT_EQ(side.db.Store[11].D[1], 16);
  EXPECT_EQ(side.db.Store[11].D[4], 12.5);
  EXPECT_EQ(side.db.Store[12].D[6], 15);
  EXPECT_EQ(side.db.Store[12].Attribute.AsText(), "Gr\u00FC\u00DFe, 1");
}

TEST_F(DrawingReaderTest, LayersOutsideTheTableTakeTheCurrentLayer) {
  side.db.Layers.SelectLayer(4);
  // The view line stands last on purpose: both elements are read while layer 4 is still current,
  // and only then does the view line change the current layer.
  ReadText(
      "LINE 0,0,0,1,0,0,3,12,1,0\r\nLINE 0,0,0,2,0,0,3,-1,1,0\r\n"
      "WINDOW## 0,1,0,1,0,0,1,12,0,0,0, 5.165\r\n");
  EXPECT_EQ(side.db.Store.LayerAt(11), 4);
  EXPECT_EQ(side.db.Store.LayerAt(12), 4);
  EXPECT_EQ(side.db.Layers.CurrentLayer, 0);  // a view line layer of 12 selects layer 0
}

TEST_F(DrawingReaderTest, ShapeFilesTakeTheirLayersColours) {
  side.db.Layers.SetLayerColour(2, 13);
  // The record says colour 3 on layer 2, but the extension .mvn makes the layer's colour 13
  // replace it. The second read spells the extension in capitals and gets the same treatment.
  side.reader.ReadBytes("LINE 0,0,0,1,0,0,3,2,1,0\r\n", "/tmp/x/Shape.mvn", LoadMode{});
  EXPECT_EQ(side.db.Store[11].Colour, 3);  // 13 remapped as a file without view line
  // Takes the count back to that of an empty drawing, so the next element is stored at index 11
  // again.
  side.db.Store.Count = 10;
  side.reader.ReadBytes("WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\nLINE 0,0,0,1,0,0,3,2,1,0\r\n",
                        "/tmp/x/SHAPE.MVN", LoadMode{});
  EXPECT_EQ(side.db.Store[11].Colour, 13);
}

TEST_F(DrawingReaderTest, LayerLineSetsLayersAndTheRegistry) {
  ReadText(
      "LAYER    0111111111,1,2,3,4,5,6,7,8,9,10,Walls,Holes,Two,Three,Four,Five,Six,Seven,"
      "Eight,Nine  \r\n");
  // The ten digits are the visibility of layers 0 to 9 from left to right, so the leading 0 hides
  // layer 0 only. Ten colours and ten names follow in the same order, which puts colour 10 at
  // layer 9.
  EXPECT_FALSE(side.db.Layers.IsVisible(0));
  EXPECT_TRUE(side.db.Layers.IsVisible(1));
  EXPECT_EQ(side.db.Layers.LayerColour(9), 10);
  EXPECT_EQ(side.db.Layers.LayerName(0), "Walls");
  // The blanks at the end of the line are not part of the last name.
  EXPECT_EQ(side.db.Layers.LayerName(9), "Nine");
  const auto has = [&](const std::string& entry) {
    return std::find(side.registry.begin(), side.registry.end(), entry) != side.registry.end();
  };
  EXPECT_TRUE(has("Layer/Colour3=4"));
  EXPECT_TRUE(has("Layer/Name1=Holes"));
  EXPECT_TRUE(has("Layer/LayerOn=0"));
}

// A "\U+" form names its character only within the text or name that holds it: a comma or a
// semicolon so written never splits the line's fields, and the numbers around it read as written.
TEST_F(DrawingReaderTest, CharactersInTheirEscapedFormStayInTheirField) {
  const LoadResult result = ReadText(
      "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\n"
      "FONTS,Sans\\U+002C Bold, 2.5, 3\r\n"
      "LAYER    1111111111,1,2,3,4,5,6,7,8,9,10,A\\U+002CB,\\U+00D8,C,,,,,,,\r\n"
      "TEXT     1,  2,  5,  4 ,  1 ,  30;x\\U+003By\\U+002Cz\r\n");
  EXPECT_TRUE(result.Complete) << result.StopReason;
  EXPECT_EQ(side.db.Style.FontName, "Sans, Bold");
  EXPECT_EQ(side.db.Style.TextHeight, 2.5);
  EXPECT_EQ(side.db.Layers.LayerName(0), "A,B");
  EXPECT_EQ(side.db.Layers.LayerName(1), "\u00D8");
  // "C" at index 2 shows that the escaped comma in the first name did not push the later names
  // along by one.
  EXPECT_EQ(side.db.Layers.LayerName(2), "C");
  ASSERT_EQ(side.db.Store.Count, 11);
  EXPECT_EQ(side.db.Store[11].Attribute.AsText(), "x;y,z");
  EXPECT_EQ(side.db.Store[11].D[6], 30);
}

TEST_F(DrawingReaderTest, ChainBlocksBecomeChainFiles) {
  const LoadResult result = side.reader.Load((kDrawings / "chain_blocks.chn").string(), LoadMode{});
  EXPECT_TRUE(result.Complete);
  const fs::path chains = temp / "temp";
  // The arc record can be checked by hand: about the centre 10,5 with radius 5, the angle -90 is
  // the point 10,0 where the line ended, and the angle 0 is the end point 15,5.
  EXPECT_EQ(testing::ReadText(chains / "00001.CM$"),
            "9,0.0,0.0,0.0,1,0\r\n"
            "1,10.0,0.0,0.0,1,0\r\n"
            "2,15.0,5.0,10.0,5.0,0.0,-5.0,-90.0,0.0,1,0\r\n");
  // A block that begins at a point is a point chain: its start record is the point.
  EXPECT_EQ(testing::ReadText(chains / "00002.CM$"), "9,7.0,7.0,0.0,9928,0\r\n");
  // The zero-length line of the first block is dropped; every element carries its chain.
  ASSERT_EQ(side.db.Store.Count, 13);
  EXPECT_EQ(side.db.Store[11].Group, 1);
  EXPECT_EQ(side.db.Store[12].Group, 1);
  EXPECT_EQ(side.db.Store[13].Group, 2);
  EXPECT_EQ(side.chains.ChainCount(), 2);
  EXPECT_FALSE(side.chains.SlotFree(1));
  // Drawn in the chain colour.
  ASSERT_EQ(side.shell.drawn.size(), 3u);
  EXPECT_EQ(side.shell.drawn[0], ColourIndex::kChain);
}

// A block of points reads back as the Chain command makes a point chain: the first point is
// the chain start, marked as a point chain, and every point after it one point record, so each
// point is there once.
TEST_F(DrawingReaderTest, APointChainBlockHoldsEachPointOnce) {
  // The numbers after CHAIN do not choose the slot: blocks 00004 and 00005 go into slots 1 and 2,
  // the first free ones. CHAIN lines add no element, so three points, then a point and a line,
  // make five.
  const LoadResult result = ReadText(
      "CHAIN 00004\r\nPOINT    10, 10, 0, 3, 2, 1, 0\r\nPOINT    30, 10, 0, 3, 2, 1, 0\r\n"
      "POINT    30, 40, -1, 3, 2, 1, 0\r\nCHAIN 00005\r\nPOINT    5, 6, 0, 3, 0, 1, 0\r\n"
      "LINE     5, 6, 0, 9, 6, 0, 3, 0, 1, 0\r\n");
  EXPECT_TRUE(result.Complete);
  const fs::path chains = temp / "temp";
  EXPECT_EQ(testing::ReadText(chains / "00001.CM$"),
            "9,10.0,10.0,0.0,9928,2\r\n"
            "0,30.0,10.0,0.0,1,2\r\n"
            "0,30.0,40.0,-1.0,1,2\r\n");
  EXPECT_EQ(testing::ReadText(chains / "00002.CM$"),
            "9,5.0,6.0,0.0,9928,0\r\n"
            "1,9.0,6.0,0.0,1,0\r\n");
  ASSERT_EQ(side.db.Store.Count, 15);
  for (int i = 11; i <= 13; ++i) EXPECT_EQ(side.db.Store[i].Group, 1) << i;
  for (int i = 14; i <= 15; ++i) EXPECT_EQ(side.db.Store[i].Group, 2) << i;
}

TEST_F(DrawingReaderTest, ChainBlocksInAPreviewArePlainElements) {
  // LoadDrawing is given no LoadMode, so the preview is announced through PreviewBase, which has
  // to be set before the call.
  side.db.Store.PreviewBase = 1;
  side.reader.LoadDrawing((kDrawings / "chain_blocks.chn").string());
  EXPECT_FALSE(fs::exists(temp / "temp" / "00001.CM$"));
  EXPECT_EQ(side.db.Store[11].Group, 0);
  EXPECT_TRUE(side.shell.drawn.empty());
}

TEST_F(DrawingReaderTest, AStopIsReportedWithItsLine) {
  // 99999 stands in the colour field and does not fit a 16-bit colour. The read ends there: the
  // first line is kept, and the third is not read although it is valid, so Count is 11.
  const LoadResult result = ReadText(
      "LINE 0,0,0,1,0,0,3,0,1,0\r\nLINE 0,0,0,2,0,0,99999,0,1,0\r\nLINE 0,0,0,3,0,0,3,0,1,0\r\n");
  EXPECT_FALSE(result.Complete);
  EXPECT_EQ(result.StoppedAtLine, 2);
  EXPECT_EQ(side.db.Store.Count, 11);

  // 1E999 is beyond the range of a double.
  WriteText(temp / "broken.geo", "LINE 0,0,0,1,0,0,3,0,1,0\r\nLINE 0,0,0,1,0,0,1E999,0,1,0\r\n");
  const LoadResult from_file = side.reader.Load((temp / "broken.geo").string(), LoadMode{});
  EXPECT_EQ(from_file.StoppedAtLine, 2);
  ASSERT_FALSE(side.messages.boxes.empty());
  EXPECT_NE(side.messages.boxes.back().find("stopped at line 2"), std::string::npos);
}

TEST_F(DrawingReaderTest, EscapeStopsTheLoadAndKeepsWhatWasRead) {
  // Escape is pressed while the third line is read.
  class EscapeShell : public testing::RecordingFileShell {
   public:
    void YieldEvents() override { ++turns; }
    bool AbortRequested() const override { return turns >= 3; }
    int turns = 0;
  } shell;
  // The context holds only a pointer, so the local shell has to live until the read is over.
  side.ctx.shell = &shell;
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "POINT " + std::to_string(i) + ",0,0,3,0,1,0\r\n";
  const LoadResult result = ReadText(text);
  EXPECT_EQ(side.db.Store.Count, 12);
  EXPECT_EQ(result.ElementsAdded, 2);
  EXPECT_FALSE(result.Complete);
  EXPECT_TRUE(result.Aborted);
  EXPECT_EQ(result.StoppedAtLine, 3);
  // A stop the user asked for opens no message box, unlike a stop at a value that cannot be read.
  EXPECT_TRUE(side.messages.boxes.empty());
}

TEST_F(DrawingReaderTest, AMissingFileShowsOnlyAStatus) {
  const LoadResult result = side.reader.Load((temp / "none.geo").string(), LoadMode{});
  EXPECT_FALSE(result.Complete);
  // The status gives the whole path here, whereas a successful load names the file without folder
  // and extension.
  EXPECT_EQ(side.shell.status.back(), "File [" + (temp / "none.geo").string() + "] not found");
  EXPECT_TRUE(side.messages.boxes.empty());
}

TEST_F(DrawingReaderTest, APathWithoutDotGetsMvn) {
  WriteText(temp / "shape.mvn", "POINT 1,2,0,3,0,1,0\r\n");
  side.reader.Load((temp / "shape").string(), LoadMode{});
  EXPECT_EQ(side.db.Store.Count, 11);
}

TEST_F(DrawingReaderTest, APreviewLeavesTheCurrentDrawingAsItWas) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}));
  // Cleared after the element is added, so that a true value at the end could only come from a
  // preview.
  side.db.Flags.DrawingChanged = false;
  side.db.Layers.SetVisible(3, false);
  side.db.Layers.SelectLayer(2);
  side.db.Style.FontName = "Arial";
  side.view.ViewAngle1 = 0.5;
  // Copies taken before the previews, to compare against the live tables afterwards.
  const LayerTable layers = side.db.Layers;
  const ElementCounters counters = side.db.Counters;
  side.db.Store.PreviewBase = 1;
  side.reader.LoadDrawing((kDrawings / "old_form.geo").string());
  // Every line here would change something in a normal load: the view, the current layer and axis,
  // the font, all layer names, colours and visibilities, and the use of layer 7.
  side.reader.ReadBytes(
      "WINDOW## 0,9,0,9,1,1,7,5,1,1,-1, 5.165\r\nFONTS,Courier,7,4\r\n"
      "LAYER    0000000000,1,1,1,1,1,1,1,1,1,1,a,b,c,d,e,f,g,h,i,j\r\nLINE 0,0,0,1,1,0,3,7,1,0\r\n",
      "memory.geo", LoadMode{true, true});
  // Shows that the previews did store elements; otherwise the checks below would also pass for a
  // reader that read nothing.
  EXPECT_GT(side.db.Store.Count, 12);
  EXPECT_FALSE(side.db.Flags.DrawingChanged);
  EXPECT_EQ(side.db.Layers.CurrentLayer, layers.CurrentLayer);
  for (int layer = 0; layer <= 10; ++layer) {
    EXPECT_EQ(side.db.Layers.IsVisible(layer), layers.IsVisible(layer)) << layer;
    EXPECT_EQ(side.db.Layers.IsUsed(layer), layers.IsUsed(layer)) << layer;
    EXPECT_EQ(side.db.Layers.LayerName(layer), layers.LayerName(layer)) << layer;
    EXPECT_EQ(side.db.Layers.LayerColour(layer), layers.LayerColour(layer)) << layer;
  }
  EXPECT_EQ(side.db.Style.FontName, "Arial");
  EXPECT_EQ(side.view.ViewAngle1, 0.5);
  // The test never sets the scale, so the expected value is that of a newly made ViewState.
  EXPECT_EQ(side.view.ViewScale[kMainView], ViewState{}.ViewScale[kMainView]);
  EXPECT_TRUE(side.registry.empty());
  EXPECT_EQ(side.db.Counters, counters);
  EXPECT_TRUE(side.shell.drawn.empty());
  EXPECT_FALSE(side.shell.axis);
}

TEST_F(DrawingReaderTest, SplinePointsClaimTheirSlot) {
  // After the six coordinates come the spline parameter 3, the layer 1 and the group -5. The
  // group's size is the chain slot, and the second point finds slot 5 already claimed by its own
  // spline, so one chain is counted.
  ReadText("BSPLIN 1,2,0,0,0,0,3,1,-5\r\nBSPLIN 2,2,0,0,0,0,3,1,-5\r\n");
  EXPECT_FALSE(side.chains.SlotFree(5));
  EXPECT_EQ(side.chains.ChainCount(), 1);
  EXPECT_EQ(side.db.Store.TypeAt(11), ElementType::kSplinePoint);
  EXPECT_EQ(side.db.Store[11].Attribute.AsText(), "BSPLIN");
  EXPECT_EQ(side.db.Store[11].SplineParam, 3);
  EXPECT_EQ(side.shell.drawn[0], ColourIndex::kPlate);
}

TEST_F(DrawingReaderTest, ArcsOfTheOldestKindAndNegativeRadius) {
  ReadText("ARC 5,0,0,5,0,90,2,3,0,1,0\r\nARC 0,0,0,-2,30,60,1,3,0,1,0\r\n");
  // Kind 2 is mirrored about the Y axis: x 5 becomes -5, and the angles 0 to 90 become 180-90 to
  // 180-0, that is 90 to 180.
  const auto& mirrored = side.db.Store[11].D;
  EXPECT_EQ(mirrored[1], -5);
  EXPECT_EQ(mirrored[5], 90);
  EXPECT_EQ(mirrored[6], 180);
  // A negative radius is stored as positive with the angles exchanged. The end must stay above the
  // start, so 30 to 60 becomes 60 to 30+360, that is 390.
  const auto& clockwise = side.db.Store[12].D;
  EXPECT_EQ(clockwise[4], 2);
  EXPECT_EQ(clockwise[5], 60);
  EXPECT_EQ(clockwise[6], 390);
}

}  // namespace
}  // namespace marvane::tessmark
