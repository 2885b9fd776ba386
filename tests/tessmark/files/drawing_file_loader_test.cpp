#include "tessmark/files/drawing_file_loader.h"

#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::MakeTempFolder;
using testing::WriteText;

TEST(DrawingFileLoader, ImportReadsTheNamedDrawingAndNamesIt) {
  const fs::path temp = MakeTempFolder("loader");
  DrawingSide side(temp);
  DrawingFileLoader loader(side.ctx);
  WriteText(temp / "part.Geo",
            "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\nLINE 0,0,0,1,0,0,3,0,1,0\r\n");
  loader.ImportDrawing((temp / "part.Geo").string());
  EXPECT_EQ(side.db.Store.Count, 11);
  EXPECT_TRUE(loader.LastResult().Complete);
  EXPECT_EQ(side.db.Flags.CurrentDrawingName, (temp / "part.Geo").string());
  EXPECT_TRUE(side.ctx.flags.DrawingNamed);
  EXPECT_FALSE(side.db.Flags.ImportInProgress);

  // A drawing read only in part is not taken as saved under its name: File Save asks first.
  WriteText(temp / "broken.Geo", "LINE 0,0,0,1,0,0,3,0,1,0\r\nLINE 0,0,0,1,0,0,1E999,0,1,0\r\n");
  loader.ImportDrawing((temp / "broken.Geo").string());
  EXPECT_FALSE(loader.LastResult().Complete);
  EXPECT_FALSE(side.ctx.flags.DrawingNamed);

  loader.NewDrawing();
  EXPECT_EQ(side.db.Store.Count, 10);
  EXPECT_EQ(side.db.Flags.CurrentDrawingName, "New File.Geo");
  fs::remove_all(temp);
}

// An element whose value lies beyond what the store holds is left out, and the user is told how
// many and from which line; the drawing opens unnamed so that File Save cannot replace the file
// with the drawing that lacks them. The elements around it are read.
TEST(DrawingFileLoader, ElementsBeyondTheStoresRangeAreToldAndTheDrawingOpensUnnamed) {
  const fs::path temp = MakeTempFolder("loader_beyond");
  DrawingSide side(temp);
  DrawingFileLoader loader(side.ctx);
  WriteText(temp / "far.Geo",
            "WINDOW## 0,1,0,1,0,0,1,0,0,0,0, 5.165\r\n"
            "LINE     0, 0, 0, 1, 0, 0, 3,0, 1, 0\r\n"
            "LINE     1E9, 0, 0, 1, 1, 0, 3,0, 1, 0\r\n"
            "ARC      5, 5, 0, 2, 0, 90,1, 3,0, 1, 0\r\n"
            "POINT    0, -2E9, 0, 3,0, 1, 0\r\n");
  loader.ImportDrawing((temp / "far.Geo").string());
  const LoadResult& result = loader.LastResult();
  EXPECT_EQ(result.ElementsAdded, 2);
  EXPECT_EQ(result.BeyondLimit, 2);
  EXPECT_EQ(result.FirstBeyondLimitLine, 3);
  EXPECT_EQ(side.db.Store.Count, 12);
  EXPECT_EQ(side.db.Store.TypeAt(12), ElementType::kArc);
  EXPECT_FALSE(side.ctx.flags.DrawingNamed);
  EXPECT_EQ(side.db.Flags.CurrentDrawingName, "New File.Geo");
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_NE(side.messages.boxes[0].find("2 elements"), std::string::npos) << side.messages.boxes[0];
  EXPECT_NE(side.messages.boxes[0].find("line 3"), std::string::npos) << side.messages.boxes[0];
  fs::remove_all(temp);
}

// A file that gives no drawing at all opens unnamed, with a word, so that File Save can never
// replace it (or the user's file it was mistaken for) with an empty drawing.
TEST(DrawingFileLoader, AFileOfNoDrawingRecordsOpensUnnamedWithAMessage) {
  const fs::path temp = MakeTempFolder("loader_nodata");
  DrawingSide side(temp);
  DrawingFileLoader loader(side.ctx);
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty.Geo", ""},
      {"junk.Geo", std::string(4096, '\x7f') + "\r\nnot a drawing\r\n"},
      {"photo.Geo", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
  };
  for (const Case& c : cases) {
    side.messages.boxes.clear();
    WriteText(temp / c.name, c.content);
    loader.ImportDrawing((temp / c.name).string());
    EXPECT_FALSE(side.ctx.flags.DrawingNamed) << c.name;
    EXPECT_EQ(side.db.Flags.CurrentDrawingName, "New File.Geo") << c.name;
    if (loader.LastResult().Complete) {
      EXPECT_EQ(side.messages.boxes,
                std::vector<std::string>{"Information: File contains NO DATA!"})
          << c.name;
    }
  }
  fs::remove_all(temp);
}

TEST(DrawingFileLoader, DxfAndIgesGoToTheirImporter) {
  const fs::path temp = MakeTempFolder("loader_other");
  DrawingSide side(temp);
  DrawingFileLoader loader(side.ctx);
  std::vector<std::string> imported;
  loader.ImportOther = [&](const std::string& path) { imported.push_back(path); };
  loader.ImportDrawing("/x/a.DXF");
  loader.ImportDrawing("/x/b.igs");
  EXPECT_EQ(imported, (std::vector<std::string>{"/x/a.DXF", "/x/b.igs"}));
  fs::remove_all(temp);
}

TEST(TempFolderChainSink, SlotsAndRecords) {
  const fs::path temp = MakeTempFolder("chain_sink");
  TempFolderChainSink sink(temp, 3, 0.001);
  EXPECT_EQ(sink.NewChainSlot(), 1);
  sink.ClaimSlot(2, 0, 0, 0);
  EXPECT_EQ(sink.NewChainSlot(), 3);
  EXPECT_EQ(sink.NewChainSlot(), 0);  // full
  EXPECT_EQ(sink.ChainCount(), 3);

  ASSERT_TRUE(sink.StartChainFile(3, 1, 2, 0));
  ChainRecordValues start;
  start.Kind = 9;
  start.X = 1;
  start.Y = 2;
  start.Colour = -4;
  start.Layer = 2;
  sink.WriteRecord(start);
  ChainRecordValues taper;
  taper.Kind = 1;
  taper.X = 1.0004;  // within the tolerance of the start: ends exactly on it
  taper.Y = 2.0002;
  taper.Colour = 23;
  taper.TaperValue = 1.5;
  sink.WriteRecord(taper);
  sink.EndChain();
  EXPECT_EQ(testing::ReadText(temp / "00003.CM$"),
            "9,1.0,2.0,0.0,0,2\r\n"
            "1,1.0,2.0,1.5,23,0\r\n");
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
