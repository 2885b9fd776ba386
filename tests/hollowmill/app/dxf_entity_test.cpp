#include "hollowmill/app/dxf_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hollowmill/app/dxf_filter.h"

namespace marvane::hollowmill {
namespace {

TEST(DxfEntityTest, TypeNamesAreExactAndUpperCase) {
  for (DxfEntityType type = 1; type <= kDxfEllipse; type <<= 1) {
    EXPECT_EQ(DxfTypeFromName(DxfTypeName(type)), type);
    EXPECT_FALSE(DxfTypeSchema(type).empty());
    // A record notes its fields in one bit each.
    EXPECT_LE(DxfTypePlaces(type).size(), kDxfMaxPlaces);
    EXPECT_EQ(DxfTypePlaces(type).size(), DxfTypeSchema(type).size());
  }
  EXPECT_EQ(DxfTypeFromName("line"), 0u);
  EXPECT_EQ(DxfTypeFromName("LWPOLYLINE"), 0u);
  EXPECT_EQ(DxfTypeName(3), "");
  EXPECT_FALSE(DxfEntityNew(0));
  EXPECT_FALSE(DxfEntityNew(kDxfLine | kDxfArc));
}

TEST(DxfEntityTest, NewRecordsCarryTheirDefaults) {
  const DxfEntity line = *DxfEntityNew(kDxfLine);
  EXPECT_EQ(DxfEntityInt(line, 62), 256);
  EXPECT_EQ(DxfEntityString(line, 8), "");
  EXPECT_EQ(line.spare, ~std::uint64_t{0});
  const DxfEntity insert = *DxfEntityNew(kDxfInsert);
  for (int code : {41, 42, 43}) EXPECT_EQ(DxfEntityReal(insert, code), 1.0) << code;
  EXPECT_EQ(DxfEntityInt(insert, 70), 1);
  EXPECT_EQ(DxfEntityInt(insert, 71), 1);
  const DxfEntity polyline = *DxfEntityNew(kDxfPolyline);
  EXPECT_EQ(DxfEntityInt(polyline, 66), 1);
  EXPECT_EQ(DxfEntityReal(polyline, 40), -1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfVertex), 41), -1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfText), 41), 1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfShape), 41), 1.0);
  EXPECT_EQ(DxfEntityReal(line, 41), 0.0);  // no such field
}

TEST(DxfEntityTest, ReadRecordsNoteMissingColourAndLinetype) {
  DxfFilePtr file =
      DxfOpenBytes("0\nTEXT\n8\nA\n6\nDASHED\n1\nhello\n10\n1\n20\n2\n0\nLINE\n62\n3\n0\nEOF\n");
  DxfEntityRead text = DxfReadNextEntity(*file);
  ASSERT_TRUE(text.entity);
  EXPECT_TRUE(text.go_on);
  EXPECT_FALSE(text.entity->linetype_absent);
  EXPECT_TRUE(text.entity->colour_absent);
  EXPECT_EQ(DxfEntityString(*text.entity, 7), "STANDARD");
  DxfEntityRead line = DxfReadNextEntity(*file);
  ASSERT_TRUE(line.entity);
  EXPECT_TRUE(line.entity->linetype_absent);
  EXPECT_FALSE(line.entity->colour_absent);
  EXPECT_EQ(DxfEntityString(*line.entity, 8), "");
  EXPECT_FALSE(DxfReadNextEntity(*file).go_on);  // EOF
}

TEST(DxfEntityTest, RepeatedGroupsOverwriteExceptInViewports) {
  DxfFilePtr file = DxfOpenBytes(
      "0\nLINE\n10\n1\n10\n2\n"
      "0\nVIEWPORT\n1001\nACAD\n1000\nMVIEW\n1002\n{\n1070\n16\n1010\n1\n1010\n2\n"
      "1040\n0.5\n1040\n0.25\n1003\nL1\n1003\nL2\n1002\n}\n0\nEOF\n");
  DxfEntityRead line = DxfReadNextEntity(*file);
  ASSERT_TRUE(line.entity);
  EXPECT_EQ(DxfEntityReal(*line.entity, 10), 2.0);
  DxfEntityRead viewport = DxfReadNextEntity(*file);
  ASSERT_TRUE(viewport.entity);
  const DxfEntity& v = *viewport.entity;
  EXPECT_EQ(DxfEntityString(v, 1001), "ACAD");
  EXPECT_EQ(DxfEntityReal(v, 1010, 1), 1.0);
  EXPECT_EQ(DxfEntityReal(v, 1010, 2), 2.0);
  EXPECT_EQ(DxfEntityReal(v, 1040, 2), 0.25);
  EXPECT_EQ(DxfEntityString(v, 1002, 1), "{");
  EXPECT_EQ(DxfEntityString(v, 1002, 2), "}");
  EXPECT_EQ(DxfEntityStringList(v), (std::vector<std::string_view>{"L1", "L2"}));
}

// A record keeps only what differs from its defaults; every value must still read back as read:
// a negative zero is no zero, a long text keeps its 511 characters, a short one its 31, and a
// field set afterwards leaves the others as they were.
TEST(DxfEntityTest, FieldsReadBackExactlyAsRead) {
  const std::string long_text(600, 'x');
  const std::string long_layer(40, 'L');
  DxfFilePtr file =
      DxfOpenBytes("0\nTEXT\n8\n" + long_layer + "\n10\n-0.0\n20\n0\n30\n1e-320\n1\n" + long_text +
                   "\n62\n256\n41\n1\n72\n-5\n7\nROMANS\n0\nEOF\n");
  DxfEntityRead read = DxfReadNextEntity(*file);
  ASSERT_TRUE(read.entity);
  DxfEntity& text = *read.entity;
  EXPECT_TRUE(std::signbit(DxfEntityReal(text, 10)));
  EXPECT_FALSE(std::signbit(DxfEntityReal(text, 20)));
  EXPECT_EQ(DxfEntityReal(text, 30), 1e-320);
  EXPECT_EQ(DxfEntityString(text, 1), long_text.substr(0, kDxfLineLength));
  EXPECT_EQ(DxfEntityString(text, 8), long_layer.substr(0, kDxfShortStringField - 1));
  EXPECT_EQ(DxfEntityInt(text, 62), 256);
  EXPECT_FALSE(text.colour_absent);
  EXPECT_EQ(DxfEntityReal(text, 41), 1.0);
  EXPECT_EQ(DxfEntityInt(text, 72), -5);
  EXPECT_EQ(DxfEntityString(text, 7), "ROMANS");

  const DxfEntity copy = text;
  ASSERT_TRUE(DxfEntitySetString(text, 7, "STANDARD"));
  ASSERT_TRUE(DxfEntitySetReal(text, 10, 0.0));
  ASSERT_TRUE(DxfEntitySetInt(text, 72, 0));
  EXPECT_FALSE(DxfEntitySetInt(text, 10, 3));  // a real field takes no integer
  EXPECT_FALSE(DxfEntitySetReal(text, 11, 3.0, 2));
  EXPECT_EQ(DxfEntityString(text, 7), "STANDARD");
  EXPECT_FALSE(std::signbit(DxfEntityReal(text, 10)));
  EXPECT_EQ(DxfEntityInt(text, 72), 0);
  EXPECT_EQ(DxfEntityString(text, 1), long_text.substr(0, kDxfLineLength));
  EXPECT_EQ(DxfEntityReal(text, 30), 1e-320);
  // The copy kept its own values.
  EXPECT_EQ(DxfEntityString(copy, 7), "ROMANS");
  EXPECT_TRUE(std::signbit(DxfEntityReal(copy, 10)));
  EXPECT_EQ(DxfEntityInt(copy, 72), -5);
}

TEST(DxfEntityTest, EndMarkersEndTheRun) {
  for (const char* marker : {"ENDSEC", "ENDBLK", "SEQEND", "EOF"}) {
    DxfFilePtr file = DxfOpenBytes(std::string("0\n") + marker + "\n0\nLINE\n8\n0\n");
    EXPECT_FALSE(DxfReadFilteredEntity(*file, nullptr)) << marker;
  }
  // Names that are no entity type are passed over with their groups.
  DxfFilePtr file = DxfOpenBytes("0\nLWPOLYLINE\n8\n0\n90\n4\n10\n1\n0\nPOINT\n10\n3\n0\nEOF\n");
  std::optional<DxfEntity> point = DxfReadFilteredEntity(*file, nullptr);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->type, kDxfPoint);
  EXPECT_EQ(DxfEntityReal(*point, 10), 3.0);
}

TEST(DxfEntityTest, FilterLayerIsCutToItsField) {
  DxfFilter filter = DxfFilterNew(kDxfAllTypes, std::string(50, 'Z'), kDxfAnyColour);
  EXPECT_EQ(filter.layer.size(), kDxfFilterLayerLength);
  DxfFilterSetLayer(filter, "");
  DxfFilterAddTypes(filter, kDxfPoint);
  DxfEntity point = *DxfEntityNew(kDxfPoint);
  EXPECT_TRUE(DxfFilterMatch(point, &filter));
  DxfFilterSetTypes(filter, kDxfLine);
  EXPECT_FALSE(DxfFilterMatch(point, &filter));
  EXPECT_TRUE(DxfFilterMatch(point, nullptr));
}

}  // namespace
}  // namespace marvane::hollowmill
