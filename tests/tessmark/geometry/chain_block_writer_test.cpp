#include "tessmark/geometry/chain_block_writer.h"

#include <gtest/gtest.h>

#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;

TEST(ChainBlockWriterTest, DrawingFileBlocksBecomeChainFiles) {
  ChainFixture f;
  ChainFileBlockWriter writer(f.chain);
  ChainBlockSink& sink = writer;
  EXPECT_TRUE(sink.SlotFree(3));
  sink.ClaimSlot(3, 0, 0, 0);
  EXPECT_FALSE(sink.SlotFree(3));
  EXPECT_EQ(f.command_state.ChainCount, 1);
  EXPECT_EQ(sink.NewChainSlot(), 1);
  EXPECT_EQ(f.command_state.ChainCount, 2);

  ASSERT_TRUE(sink.StartChainFile(3, 0, 0, 0));
  ChainRecordValues start;
  start.Kind = 9;
  start.Colour = 3;
  sink.WriteRecord(start);
  ChainRecordValues line = start;
  line.Kind = 1;
  line.X = 10;
  line.Colour = -1;
  sink.WriteRecord(line);
  ChainRecordValues arc;
  arc.Kind = 2;
  arc.X = 0.00001;  // within the construction tolerance of the start
  arc.CentreX = 5;
  arc.Radius = 5;
  arc.ToAngle = 180;
  arc.Colour = ColourIndex::kTaper;
  arc.TaperValue = 1.5;
  sink.WriteRecord(arc);
  ChainRecordValues point;
  point.Kind = 0;
  point.X = 2;
  point.Colour = ColourIndex::kTaper;
  point.TaperValue = 1.5;
  sink.WriteRecord(point);
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(f.chain.TempFolder, 3)));
  sink.EndChain();
  EXPECT_EQ(f.ChainFile(3),
            "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,0,0\r\n"
            "2,0.0,0.0,5.0,0.0,1.5,5.0,0.0,180.0,23,0\r\n0,2.0,0.0,1.5,0,0\r\n");
  EXPECT_FALSE(f.command_state.ChainFileOpen);
}

}  // namespace
}  // namespace marvane::tessmark
