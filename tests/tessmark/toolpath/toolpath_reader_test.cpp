#include <gtest/gtest.h>

#include <string>

#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {
namespace {

TEST(ToolpathReader, AcceptsMixedFormsAndLineEnds) {
  // LF and CR LF mixed, a code with blanks around it, runs of blanks, a leading and a trailing
  // blank, the record 12 version field marked by the arrange window.
  const std::string bytes =
      "15\r\n comment \n 5 \r\n10  0 0.0 0 50\r\n1\r\n 0  -5.0   .5 -1E-05 0 \r\n12\r\n1 2 "
      "5.165#\r\n";
  const ToolpathReadResult read = ReadToolpathBytes(bytes);
  ASSERT_TRUE(read.Ok()) << read.Error;
  ASSERT_EQ(read.Records.size(), 4u);
  EXPECT_EQ(read.Records[0].Data, " comment ");
  EXPECT_EQ(read.Records[1].Code, 5);
  const std::vector<std::string> fields = SplitDataFields(read.Records[2].Data);
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_DOUBLE_EQ(FieldNumber(fields[1]), -5.0);
  EXPECT_DOUBLE_EQ(FieldNumber(fields[2]), 0.5);
  EXPECT_DOUBLE_EQ(FieldNumber(fields[3]), -1e-5);
  EXPECT_DOUBLE_EQ(FieldNumber(SplitDataFields(read.Records[3].Data).back()), 5.165);
  EXPECT_TRUE(SplitOperations(read.Records).Error.empty());
}

TEST(ToolpathReader, AFileSavedWithTheUtf8MarkReadsAsWithout) {
  // An editor that saves UTF-8 puts its mark before the first code.
  const std::string plain = "15\r\nOutline\r\n1\r\n41 20 0 -2\r\n12\r\n1 2\r\n";
  const ToolpathReadResult marked = ReadToolpathBytes("\xEF\xBB\xBF" + plain);
  ASSERT_TRUE(marked.Ok()) << marked.Error;
  const ToolpathReadResult read = ReadToolpathBytes(plain);
  ASSERT_EQ(marked.Records.size(), read.Records.size());
  for (std::size_t i = 0; i < read.Records.size(); ++i) {
    EXPECT_EQ(marked.Records[i].Code, read.Records[i].Code) << i;
    EXPECT_EQ(marked.Records[i].Data, read.Records[i].Data) << i;
  }
}

TEST(ToolpathReader, MalformedFilesNameTheirLine) {
  struct Case {
    const char* bytes;
    std::size_t line;
    std::size_t records_kept;
  };
  const Case cases[] = {
      {"15\r\nx\r\n12", 3, 1},               // a code line without its data line
      {"15\r\nx\r\n-1\r\ny\r\n", 3, 1},      // a signed code
      {"15\r\nx\r\n100\r\ny\r\n", 3, 1},     // a code above 99
      {"Start C\r\n15\r\n", 1, 0},           // text where a code belongs
      {"1 5\r\nx\r\n", 1, 0},                // a blank inside the code
      {"15\r\nx\r\n\r\n12\r\ny\r\n", 3, 1},  // an empty line where a code belongs
  };
  for (const Case& c : cases) {
    const ToolpathReadResult read = ReadToolpathBytes(c.bytes);
    EXPECT_FALSE(read.Ok()) << c.bytes;
    EXPECT_EQ(read.ErrorLine, c.line) << c.bytes;
    EXPECT_EQ(read.Records.size(), c.records_kept) << c.bytes;
  }
  EXPECT_NE(ReadToolpathBytes("15\r\nx\r\n12").Error.find("End of File reached unexpectedly"),
            std::string::npos);
}

TEST(ToolpathReader, EmptyAndTrailingBlankLinesAreFine) {
  EXPECT_TRUE(ReadToolpathBytes("").Ok());
  const ToolpathReadResult read = ReadToolpathBytes("15\r\n\r\n12\r\n0\r\n\r\n\r\n");
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(read.Records.size(), 2u);
}

TEST(ToolpathReader, MissingFileIsReportedNotThrown) {
  const ToolpathReadResult read = ReadToolpathFile("/nonexistent/folder/x.pst");
  EXPECT_FALSE(read.Ok());
}

TEST(ToolpathReader, GarbledBytesNeverCrashAndDataIsKeptAsText) {
  std::string bytes = "15\r\n";
  bytes += std::string("\xff\x80\0\x81", 4);
  bytes += "\r\n12\r\n\x93q\x94\r\n";
  const ToolpathReadResult read = ReadToolpathBytes(bytes);
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.Records[1].Data, "\xe2\x80\x9cq\xe2\x80\x9d");
  EXPECT_DOUBLE_EQ(FieldNumber("garbage"), 0.0);
  EXPECT_DOUBLE_EQ(FieldNumber("1E999"), 0.0);
}

TEST(ToolpathReader, OperationsRunFromCommentToEnd) {
  const std::vector<ToolpathRecord> two = {{15, "a"}, {5, ""},   {15, ""}, {1, ""},
                                           {12, ""},  {15, "b"}, {12, ""}};
  const ToolpathOperations split = SplitOperations(two);
  EXPECT_TRUE(split.Error.empty());
  ASSERT_EQ(split.Operations.size(), 2u);
  EXPECT_EQ(split.Operations[0].Records.size(), 5u);  // a repeated pass's 15 stays inside
  EXPECT_FALSE(SplitOperations({{1, ""}}).Error.empty());
  EXPECT_FALSE(SplitOperations({{15, ""}, {1, ""}}).Error.empty());
}

}  // namespace
}  // namespace marvane::tessmark
