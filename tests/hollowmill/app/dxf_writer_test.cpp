/*
 * Compares the bytes the DXF writer makes with exact text, and checks that the reader gets back
 * what was written. The earlier tests mostly work on a handle that writes to memory and look at
 * its `bytes`, while one closes a binary file on disk and reads that. The last two write entities
 * as ASCII and as binary and read them back, first as curves picked by layer, then as entity
 * records. Entities go in first and DxfCompleteFile comes after them, before the bytes are read.
 */
#include "hollowmill/app/dxf_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing_dxf::AsciiDxf;

class DxfWriterTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this is constructed before the test's body runs
  // and destroyed after it.
  TolerancesScope scope_{1e-5};
};

TEST_F(DxfWriterTest, ClosingAnUntouchedHandleWritesFourEmptySections) {
  DxfFilePtr file = DxfOpenMemoryWriter(kDxfAscii);
  ASSERT_TRUE(DxfCompleteFile(*file));
  // Codes and values alternate, one to a line, with each code right-aligned in three columns. The
  // last pair, EOF, stands outside the sections.
  const std::string expected = AsciiDxf(
      {"  0", "SECTION",  "  2", "HEADER",  "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES",
       "  0", "ENDSEC",   "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",  "  0", "SECTION",
       "  2", "ENTITIES", "  0", "ENDSEC",  "  0", "EOF"},
      "\r\n");
  EXPECT_EQ(file->bytes, expected);
}

TEST_F(DxfWriterTest, ClosingWritesTheTargetWhole) {
  // The process id in the name keeps two runs at the same time from removing each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dxf_writer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / "out.dxf";
  ASSERT_TRUE(DxfClose(DxfOpen(target, kDxfWrite | kDxfBinary)));
  std::string bytes;
  // A true result means the read failed, hence ASSERT_FALSE.
  ASSERT_FALSE(platform::ReadWholeFile(target, bytes));
  EXPECT_EQ(bytes.substr(0, kDxfBinarySentinel.size()), kDxfBinarySentinel);
  // The explicit length keeps the NUL bytes: one for group code 0, seven letters and the closing
  // NUL make 9. Without it the string would end at the leading NUL and be empty.
  EXPECT_EQ(bytes.substr(kDxfBinarySentinel.size(), 9), std::string("\0SECTION\0", 9));
  // Counted the same way: the code byte, three letters and the closing NUL.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\0EOF\0", 5));
  std::filesystem::remove_all(folder);
}

TEST_F(DxfWriterTest, RealsTakeTheFewestDecimalsThatHoldThem) {
  DxfFilePtr file = DxfOpenMemoryWriter(kDxfAscii);
  struct Case {
    int code;
    double value;
    const char* text;
  };
  // The group code decides the precision: 1/3 stops at six decimals under code 10 but runs to
  // sixteen under 210. Trailing zeros are dropped down to one decimal, so 5 is written as 5.0.
  const Case cases[] = {
      {10, 5.0, "5.0"},
      {10, 0.25, "0.25"},
      {10, 1.0 / 3.0, "0.333333"},
      {10, -2.5, "-2.5"},
      {10, 1e20, "1.000000E+20"},
      {10, -1e18, "-1.000000E+20"},
      {210, 1.0 / 3.0, "0.3333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(DxfRealText(*file, c.code, c.value), c.text);
}

TEST_F(DxfWriterTest, GroupCodesAndIntegersArePadded) {
  DxfFilePtr file = DxfOpenMemoryWriter(kDxfAscii);
  ASSERT_TRUE(DxfWriteIntGroup(*file, 62, 7));
  ASSERT_TRUE(DxfWriteIntGroup(*file, 1071, 0));
  ASSERT_TRUE(DxfWriteStringGroup(*file, 1000, "x"));
  ASSERT_TRUE(DxfWriteStringGroup(*file, 5, "AB"));
  // Codes fill three columns and integers six, so 62 gains one blank and 7 gains five. The
  // four-digit codes simply run wider, and strings are not padded.
  EXPECT_EQ(file->bytes, " 62\r\n     7\r\n1071\r\n      \r\n1000\r\nx\r\n  5\r\nAB\r\n");
}

TEST_F(DxfWriterTest, SectionsKeepTheirOrder) {
  DxfFilePtr file = DxfOpenMemoryWriter(kDxfAscii);
  ASSERT_TRUE(DxfBeginSection(*file, DxfSection::kHeader));
  EXPECT_FALSE(DxfBeginSection(*file, DxfSection::kTables));  // HEADER not ended
  ASSERT_TRUE(DxfEndSection(*file, DxfSection::kHeader));
  // Ending HEADER a second time is refused, as it is no longer open.
  EXPECT_FALSE(DxfEndSection(*file, DxfSection::kHeader));
  // Skipping TABLES and BLOCKS is an impossible state for the completion.
  DxfFilePtr skipped = DxfOpenMemoryWriter(kDxfAscii);
  skipped->section_state |= kDxfEntitiesKnown;
  EXPECT_FALSE(DxfCompleteFile(*skipped));
}

// The entity writer makes binary fixtures that the reader must read back the same.
TEST_F(DxfWriterTest, EntitiesWrittenInBothFormsReadBack) {
  for (std::uint32_t format : {kDxfAscii, kDxfBinary}) {
    DxfFilePtr file = DxfOpenMemoryWriter(format);
    std::optional<DxfEntity> line = DxfEntityNew(kDxfLine);
    // Code 8 is the layer, which is what the filters below select by.
    DxfEntitySetString(*line, 8, "CLAMPS");
    // Only the start's x and the end's y are set. The other two coordinates must read back as 0,
    // giving (1.25, 0) and (0, -3.5).
    DxfEntitySetReal(*line, 10, 1.25);
    DxfEntitySetReal(*line, 21, -3.5);
    ASSERT_TRUE(DxfWriteEntity(*file, *line, false, true));
    std::optional<DxfEntity> polyline = DxfEntityNew(kDxfPolyline);
    // Bit 1 of code 70 marks the polyline as closed.
    DxfEntitySetInt(*polyline, 70, 1);
    for (int i = 0; i < 3; ++i) {
      std::optional<DxfEntity> vertex = DxfEntityNew(kDxfVertex);
      // The vertices are (0, 0), (1, 1) and (2, 4). The bulge sits on the last one, so it belongs
      // to the closing segment.
      DxfEntitySetReal(*vertex, 10, i);
      DxfEntitySetReal(*vertex, 20, i * i);
      DxfEntitySetReal(*vertex, 42, i == 2 ? 0.5 : 0.0);
      polyline->followers.push_back(*vertex);
    }
    ASSERT_TRUE(DxfWriteEntity(*file, *polyline, false, false));
    ASSERT_TRUE(DxfCompleteFile(*file));

    const DxfFilter clamps = DxfFilterNew(kDxfAllTypes, "CLAMPS", kDxfAnyColour);
    std::optional<std::vector<DxfCurve>> read = DxfReadBytesCurves(file->bytes, "", &clamps);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u) << format;
    EXPECT_EQ(std::get<DxfLineCurve>((*read)[0].shape).start, (Point2D{1.25, 0}));
    EXPECT_EQ(std::get<DxfLineCurve>((*read)[0].shape).end, (Point2D{0, -3.5}));
    // The polyline was given no layer and is found on layer "0". Each filter must return one of
    // the two entities and leave out the other.
    const DxfFilter layer0 = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
    read = DxfReadBytesCurves(file->bytes, "", &layer0);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u) << format;
    const auto& poly = std::get<DxfPolyCurve>((*read)[0].shape);
    // Three vertices were written; the fourth point comes from closing the polyline.
    ASSERT_EQ(poly.point_count, 4u);
    EXPECT_EQ(poly.blocks[0][2].point, (Point2D{2, 4}));
    EXPECT_EQ(poly.blocks[0][2].bulge, 0.5);
  }
}

// An LWPOLYLINE is written with its vertices among its own groups and its count of them (a 32-bit
// integer in a binary file), and reads back as the record written, in both forms.
TEST_F(DxfWriterTest, LwPolylineWrittenInBothFormsReadsBack) {
  for (std::uint32_t format : {kDxfAscii, kDxfBinary}) {
    DxfFilePtr file = DxfOpenMemoryWriter(format);
    DxfEntity polyline = *DxfEntityNew(kDxfLwPolyline);
    DxfEntitySetInt(polyline, 70, 1);
    DxfEntitySetInt(polyline, 90, 7);  // a stale count is not written
    DxfEntitySetReal(polyline, 230, -1.0);
    for (int i = 0; i < 3; ++i) {
      DxfEntity vertex = *DxfEntityNew(kDxfVertex);
      DxfEntitySetReal(vertex, 10, i);
      DxfEntitySetReal(vertex, 20, i * i);
      DxfEntitySetReal(vertex, 40, i == 1 ? 0.25 : -1.0);
      DxfEntitySetReal(vertex, 42, i == 2 ? 0.5 : 0.0);
      polyline.followers.push_back(vertex);
    }
    ASSERT_TRUE(DxfWriteEntity(*file, polyline, false, false));
    // A second entity right after the polyline shows that the reader ends the vertices at the
    // right group and does not swallow what follows.
    ASSERT_TRUE(DxfWriteEntity(*file, *DxfEntityNew(kDxfPoint), false, false));
    ASSERT_TRUE(DxfCompleteFile(*file));

    std::optional<std::vector<DxfEntity>> read = DxfReadBytesEntities(file->bytes, "", nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u) << format;
    const DxfEntity& back = (*read)[0];
    EXPECT_EQ(back.type, kDxfLwPolyline) << format;
    // The count comes from the three followers, not from the 7 set above.
    EXPECT_EQ(DxfEntityInt(back, 90), 3) << format;
    EXPECT_EQ(DxfEntityInt(back, 70), 1) << format;
    EXPECT_EQ(DxfEntityReal(back, 230), -1.0) << format;
    ASSERT_EQ(back.followers.size(), 3u) << format;
    for (int i = 0; i < 3; ++i) {
      const DxfEntity& vertex = back.followers[static_cast<std::size_t>(i)];
      EXPECT_EQ(DxfEntityReal(vertex, 10), i) << format;
      EXPECT_EQ(DxfEntityReal(vertex, 20), i * i) << format;
      EXPECT_EQ(DxfEntityReal(vertex, 40), i == 1 ? 0.25 : -1.0) << format;
      EXPECT_EQ(DxfEntityReal(vertex, 42), i == 2 ? 0.5 : 0.0) << format;
    }
    EXPECT_EQ((*read)[1].type, kDxfPoint) << format;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
