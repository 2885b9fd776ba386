// One chain file all the way to the toolpath file: the driver offsets it and writes the records,
// the acceptance asks the user and copies them into the ".pst", and the toolpath reader reads the
// file back as the backplot and the post processor would.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/tessmark/toolpath/machining_to_toolpath_support.h"

namespace marvane::tessmark::driver_test {
namespace {

TEST_F(MachiningToToolpathFile, AChainFileBecomesAToolpathFileTheReaderReadsBack) {
  WriteChainFile("00001.CM$", SquareChain(40));
  Machine();

  ASSERT_TRUE(std::filesystem::exists(session_.ToolpathFile)) << Listing({});
  const ToolpathReadResult read = ReadToolpathFile(session_.ToolpathFile);
  ASSERT_TRUE(read.Ok()) << read.Error;
  // The file holds exactly the operation the driver wrote.
  const ToolpathReadResult records = ReadToolpathFile(session_.RecordFilePath());
  ASSERT_TRUE(records.Ok());
  EXPECT_EQ(Codes(read.Records), Codes(records.Records));
  EXPECT_GT(read.Records.size(), 6u);
  EXPECT_EQ(ini_->Read("PostProcessor", "ToolFileUsed"), session_.ToolpathFile.string());
  EXPECT_EQ(shell_.Pokes, std::vector<std::string>{"?" + session_.ToolpathFile.string()});
  EXPECT_EQ(selection_.ToolpathAppend, 1) << "the next operation is appended";

  // The same chain again, accepted: the file now holds both operations.
  Machine();
  const ToolpathReadResult both = ReadToolpathFile(session_.ToolpathFile);
  ASSERT_TRUE(both.Ok());
  EXPECT_EQ(both.Records.size(), 2 * read.Records.size());
}

TEST_F(MachiningToToolpathFile, ARejectedOperationLeavesTheFileAndThePositionAsTheyWere) {
  WriteChainFile("00001.CM$", SquareChain(40));
  Machine();
  std::string before;
  ASSERT_FALSE(platform::ReadWholeFile(session_.ToolpathFile, before));
  const PathState accepted = session_.Path;

  WriteChainFile("00001.CM$", SquareChain(25));
  shell_.Accept = false;
  shell_.Pokes.clear();
  Machine();
  std::string after;
  ASSERT_FALSE(platform::ReadWholeFile(session_.ToolpathFile, after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(shell_.Pokes.empty());
  EXPECT_EQ(session_.Path.X, accepted.AcceptedX);
  EXPECT_EQ(session_.Path.Y, accepted.AcceptedY);
  EXPECT_EQ(session_.Path.Z, accepted.AcceptedZ);
  EXPECT_EQ(shell_.Statuses.back(), "Toolpath NOT saved!");
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
