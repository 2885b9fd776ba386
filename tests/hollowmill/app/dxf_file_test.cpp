/*
 * Checks the low-level DXF reader on byte strings in both encodings, ASCII and binary. Reading
 * alternates: DxfReadGroupCode gives a code, then the read or skip that suits this code takes its
 * value, and both advance the one position held in the file. A value taken with the wrong length
 * would therefore put all later reads out of step, which is why many tests read one more group
 * behind the one in question. Searches for markers, sections and blocks move the same position,
 * and what they learn about sections and blocks stays in the file object for later searches.
 */
#include "hollowmill/app/dxf_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing_dxf::AsciiDxf;
using testing_dxf::BinaryDxf;

TEST(DxfFileTest, OnlyTheFullSentinelMakesAFileBinary) {
  const std::string sentinel(kDxfBinarySentinel);
  struct Case {
    std::string bytes;
    bool binary;
  };
  const Case cases[] = {
      {sentinel + "\0SECTION\0", true},  {sentinel.substr(0, 21), false},  // one byte short
      {"AutoCAD Binary DXF\r\n", false}, {"AutoCAD\n0\nEOF\n", false},    {"", false},
  };
  for (const Case& c : cases) {
    DxfFilePtr file = DxfOpenBytes(c.bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->IsBinary(), c.binary) << c.bytes.size();
    // Group reading begins right behind the sentinel in a binary file, and at the first byte in an
    // ASCII one.
    EXPECT_EQ(file->position, c.binary ? kDxfBinarySentinel.size() : 0u);
  }
}

TEST(DxfFileTest, AsciiGroupsReadWithoutTheirLineEnds) {
  // Codes and the integer are padded with blanks and the lines end in CR LF. A CR left on a value
  // would make the comparison with "LINE" fail.
  DxfFilePtr file =
      DxfOpenBytes(AsciiDxf({"  0", "LINE", " 10", "1.5", " 70", "    -3", "999"}, "\r\n"));
  std::string text;
  double real = 0;
  std::int32_t integer = 0;
  EXPECT_EQ(DxfReadGroupCode(*file), 0);
  ASSERT_TRUE(DxfReadString(*file, text));
  EXPECT_EQ(text, "LINE");
  EXPECT_EQ(DxfReadGroupCode(*file), 10);
  ASSERT_TRUE(DxfReadReal(*file, real));
  EXPECT_DOUBLE_EQ(real, 1.5);
  EXPECT_EQ(DxfReadGroupCode(*file), 70);
  ASSERT_TRUE(DxfReadInt(*file, integer));
  EXPECT_EQ(integer, -3);
  EXPECT_EQ(DxfReadGroupCode(*file), 999);
  // The 999 was the last line, so there is no value and no further code. The end shows up as a
  // code of its own, while value reads report it by returning false.
  EXPECT_EQ(DxfReadGroupCode(*file), kDxfEndOfFile);
  EXPECT_FALSE(DxfReadString(*file, text));
}

TEST(DxfFileTest, LongLinesAreCutAndNeverSpillIntoTheNextValue) {
  const std::string long_value(2000, 'x');
  DxfFilePtr file = DxfOpenBytes(AsciiDxf({"1", long_value, "2", "NAME"}));
  std::string text;
  EXPECT_EQ(DxfReadGroupCode(*file), 1);
  ASSERT_TRUE(DxfReadString(*file, text));
  EXPECT_EQ(text, std::string(kDxfLineLength, 'x'));
  // The 2000 characters are cut to kDxfLineLength, but the whole line has to be consumed.
  // Otherwise the remaining x characters would be read here as the next group code.
  EXPECT_EQ(DxfReadGroupCode(*file), 2);
  ASSERT_TRUE(DxfReadString(*file, text));
  EXPECT_EQ(text, "NAME");
}

TEST(DxfFileTest, BinaryValuesHaveTheirOwnWidths) {
  const std::string long_value(700, 'y');
  BinaryDxf dxf;
  // Int writes two bytes. For group 1071 these are the low half of the value 5, and the two zero
  // bytes added next are its high half, as binary DXF is little-endian.
  dxf.Text(0, "LINE").Real(10, -2.25).Int(62, -7).Text(1, long_value).Int(1071, 5);
  // 1071 is a 32-bit integer: two more bytes.
  dxf.Raw(std::string(2, '\0')).Text(2, "END").Real(140, 0.5).Int(170, 9);
  DxfFilePtr file = DxfOpenBytes(dxf.Bytes());
  ASSERT_TRUE(file->IsBinary());
  std::string text;
  double real = 0;
  std::int32_t integer = 0;
  EXPECT_EQ(DxfReadGroupCode(*file), 0);
  ASSERT_TRUE(DxfReadString(*file, text));
  EXPECT_EQ(text, "LINE");
  EXPECT_EQ(DxfReadGroupCode(*file), 10);
  ASSERT_TRUE(DxfReadReal(*file, real));
  // An exact comparison is right here, because the eight bytes of the double are copied and not
  // parsed from text.
  EXPECT_EQ(real, -2.25);
  EXPECT_EQ(DxfReadGroupCode(*file), 62);
  ASSERT_TRUE(DxfReadInt(*file, integer));
  // The value is stored in two bytes and read into 32 bits, so its sign must be extended; without
  // that, -7 would come out as 65529.
  EXPECT_EQ(integer, -7);
  EXPECT_EQ(DxfReadGroupCode(*file), 1);
  ASSERT_TRUE(DxfReadString(*file, text));
  // Of the 700 characters only the first kDxfLineLength are kept. Reading 1071 next works only if
  // the rest was passed over up to the closing zero byte.
  EXPECT_EQ(text.size(), kDxfLineLength);
  EXPECT_EQ(DxfReadGroupCode(*file), 1071);
  ASSERT_TRUE(DxfReadInt(*file, integer));
  EXPECT_EQ(integer, 5);
  EXPECT_EQ(DxfReadGroupCode(*file), 2);
  ASSERT_TRUE(DxfReadString(*file, text));
  EXPECT_EQ(text, "END");
  // The inner call runs first and moves past the code, so the skip starts at the value: eight
  // bytes for 140, then two for 170.
  EXPECT_TRUE(DxfSkipValue(*file, DxfReadGroupCode(*file)));
  EXPECT_TRUE(DxfSkipValue(*file, DxfReadGroupCode(*file)));
  EXPECT_EQ(DxfReadGroupCode(*file), kDxfEndOfFile);
}

TEST(DxfFileTest, BinaryReadsStopAtTheEndOfTheBytes) {
  BinaryDxf dxf;
  dxf.Code(10).Raw("abc");  // a real cut short
  DxfFilePtr file = DxfOpenBytes(dxf.Bytes());
  double real = 0;
  EXPECT_EQ(DxfReadGroupCode(*file), 10);
  EXPECT_FALSE(DxfReadReal(*file, real));
}

// Tables of other programs hold one-byte codes beyond those of entities: a DIMSTYLE its handle in
// 105 and its variables in 140-147 and 170-178. Each value is stepped over whole, so the group
// after it is read as a group; a code whose value nothing describes stops the read where it is.
TEST(DxfFileTest, BinaryFilesStepOverTheValueOfEveryTypedCode) {
  // The codes sit mostly at the edges of their ranges: 79 still has a two-byte value and 80 none
  // that is known, 179 steps and 180 does not, 239 steps and 240 does not. Moving a range by one
  // code makes a row fail.
  const struct {
    int code;
    int width;  // 0: a string
    // Where this is false, the width only serves to put some bytes behind the code.
    bool steps;
  } cases[] = {
      {5, 0, true},    {100, 0, true},  {102, 0, true},  {105, 0, true},  {109, 0, true},
      {10, 8, true},   {59, 8, true},   {110, 8, true},  {140, 8, true},  {147, 8, true},
      {149, 8, true},  {210, 8, true},  {239, 8, true},  {1010, 8, true}, {160, 8, true},
      {169, 8, true},  {60, 2, true},   {79, 2, true},   {170, 2, true},  {178, 2, true},
      {179, 2, true},  {1070, 2, true}, {90, 4, true},   {99, 4, true},   {1071, 4, true},
      {80, 2, false},  {150, 8, false}, {180, 2, false}, {209, 2, false}, {240, 8, false},
      {254, 8, false}, {280, 2, false}, {290, 1, false}, {330, 0, false},
  };
  for (const auto& c : cases) {
    BinaryDxf dxf;
    if (c.width == 0) {
      dxf.Text(c.code, "1F");
    } else {
      // A wrong width would take one of these bytes for the next group code.
      dxf.Number(c.code, 0x0102030405060708ull, c.width);
    }
    // This group is the probe. Too short a skip leaves non-zero bytes of the number in front of
    // it, and too long a skip eats into it; either way the next code is not 0 with the value LINE.
    dxf.Text(0, "LINE");
    DxfFilePtr file = DxfOpenBytes(dxf.Bytes());
    ASSERT_EQ(DxfReadGroupCode(*file), c.code);
    // Taken after the code was read, so a refused skip must leave the position at the start of the
    // value and not go back to the code.
    const std::size_t before = file->position;
    EXPECT_EQ(DxfSkipValue(*file, c.code), c.steps) << c.code;
    if (!c.steps) {
      EXPECT_EQ(file->position, before) << c.code;
      continue;
    }
    std::string name;
    EXPECT_EQ(DxfReadGroupCode(*file), 0) << c.code;
    EXPECT_TRUE(DxfReadString(*file, name));
    EXPECT_EQ(name, "LINE") << c.code;
  }
  // A value cut short by the end of the bytes is not stepped over.
  BinaryDxf cut;
  // Group 90 needs four bytes and only two are left.
  cut.Code(90).Raw("ab");
  DxfFilePtr file = DxfOpenBytes(cut.Bytes());
  EXPECT_FALSE(DxfSkipValue(*file, DxfReadGroupCode(*file)));
}

TEST(DxfFileTest, EofEndsEverySearchEvenWithDataBehindIt) {
  DxfFilePtr file = DxfOpenBytes(AsciiDxf(
      {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF", "0", "SECTION", "2", "ENTITIES"}));
  const std::string entities = "ENTITIES";
  // The section wanted does exist, but behind EOF. The failed search must also put the position
  // back to where it began, here 0.
  EXPECT_FALSE(DxfFindMarker(*file, 2, &entities));
  EXPECT_EQ(file->position, 0u);
  EXPECT_FALSE(DxfSeekSectionOf(*file, DxfSection::kEntities));
  EXPECT_EQ(file->position, 0u);
  // The two failures must not spoil later searches: HEADER stands before EOF and is still found.
  EXPECT_TRUE(DxfSeekSectionOf(*file, DxfSection::kHeader));
}

TEST(DxfFileTest, SectionsBehindThePositionAreFoundAgainAndThenCached) {
  const std::string text = AsciiDxf({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "0", "ENDSEC",
                                     "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "EOF"});
  DxfFilePtr file = DxfOpenBytes(text);
  ASSERT_TRUE(DxfSeekSectionOf(*file, DxfSection::kBlocks));
  // Seeking BLOCKS has already moved past ENTITIES, so a search that only went forward would miss
  // it.
  ASSERT_TRUE(DxfSeekSectionOf(*file, DxfSection::kEntities));
  const std::size_t entities = file->position;
  // A seek stops behind the section's name, at the group 0 of its first entity.
  EXPECT_EQ(text.substr(entities, 5), "0\nLIN");
  EXPECT_TRUE(file->section_state & kDxfEntitiesKnown);
  // Once known, the position is taken straight from the cache.
  file->position = text.size();
  ASSERT_TRUE(DxfSeekSectionOf(*file, DxfSection::kEntities));
  EXPECT_EQ(file->position, entities);
  // There is no TABLES section, and the failed seek leaves the position where the last successful
  // one put it.
  EXPECT_FALSE(DxfSeekSectionOf(*file, DxfSection::kTables));
  EXPECT_EQ(file->position, entities);
}

TEST(DxfFileTest, MarkerPairNeedsTheSecondDirectlyAfterTheFirst) {
  DxfFilePtr file = DxfOpenBytes(AsciiDxf(
      {"0", "SECTION", "5", "AB", "2", "ENTITIES", "0", "SECTION", "2", "ENTITIES", "0", "EOF"}));
  std::size_t where = 0;
  ASSERT_TRUE(DxfFindMarkerPair(*file, 0, "SECTION", 2, "ENTITIES", &where));
  // The first SECTION is followed by group 5 and does not count, although an ENTITIES comes later.
  // The result is the offset just behind the second SECTION line: 2+8+2+3+2+9+2+8 = 36 bytes.
  EXPECT_EQ(where, std::string("0\nSECTION\n5\nAB\n2\nENTITIES\n0\nSECTION\n").size());
}

TEST(DxfFileTest, BlocksAreFoundByTheirExactName) {
  DxfFilePtr file = DxfOpenBytes(
      AsciiDxf({"0",       "SECTION", "2", "BLOCKS", "0",    "BLOCK",  "8",      "0",  "2",
                "Bracket", "10",      "0", "0",      "LINE", "0",      "ENDBLK", "0",  "BLOCK",
                "2",       "OTHER",   "0", "ENDBLK", "0",    "ENDSEC", "0",      "EOF"}));
  // Names are compared with case, so BRACKET does not find Bracket.
  EXPECT_FALSE(DxfSeekBlock(*file, "BRACKET"));
  ASSERT_TRUE(DxfSeekBlock(*file, "Bracket"));
  // Only Bracket was found by a seek, yet OTHER is listed too: the index covers the whole BLOCKS
  // section, in file order.
  ASSERT_EQ(file->block_index.size(), 2u);
  EXPECT_EQ(file->block_index[1].name, "OTHER");
  std::string name;
  // Without a name any group 0 will do. The search stops before the marker's value, so the string
  // read next returns it.
  ASSERT_TRUE(DxfFindMarker(*file, 0, nullptr));
  ASSERT_TRUE(DxfReadString(*file, name));
  EXPECT_EQ(name, "LINE");
  EXPECT_FALSE(DxfSeekBlock(*file, "Missing"));
}

TEST(DxfFileTest, LongBlockNamesAreCutToTheirField) {
  const std::string long_name(100, 'B');
  const std::string text =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n" + long_name + "\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
  DxfFilePtr file = DxfOpenBytes(text);
  // The name from the file is cut to 31 characters, but the name asked for is not, so the full 100
  // letters match nothing.
  EXPECT_FALSE(DxfSeekBlock(*file, long_name));
  EXPECT_TRUE(DxfSeekBlock(*file, long_name.substr(0, 31)));
}

TEST(DxfFileTest, OpenRefusesMissingFilesAndUnknownModes) {
  EXPECT_FALSE(DxfOpen("/nonexistent/folder/none.dxf", kDxfRead));
  EXPECT_FALSE(DxfOpen("x.dxf", 0));
  // A writer needs one encoding, so asking for both at once is refused.
  EXPECT_FALSE(DxfOpenMemoryWriter(kDxfAscii | kDxfBinary));
}

}  // namespace
}  // namespace marvane::hollowmill
