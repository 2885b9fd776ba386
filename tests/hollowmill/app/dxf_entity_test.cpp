/*
 * Checks entity records made empty, read from DXF text and changed afterwards through the setters.
 * Text goes through DxfOpenBytes into a file object whose position moves on with each read, so a
 * test must read entities in the order its string gives them. Values are then fetched by
 * type-dependent group code, with a further index where a code occurs more than once in a record.
 * The last test reads no text and matches a new record against a filter as the filter's types
 * change.
 */
#include "hollowmill/app/dxf_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hollowmill/app/dxf_filter.h"

namespace marvane::hollowmill {
namespace {

TEST(DxfEntityTest, TypeNamesAreExactAndUpperCase) {
  // Types are single bits, so doubling visits 1, 2, 4 and so on up to kDxfLwPolyline. A type with
  // a higher bit would not be reached until this bound is raised.
  for (DxfEntityType type = 1; type <= kDxfLwPolyline; type <<= 1) {
    EXPECT_EQ(DxfTypeFromName(DxfTypeName(type)), type);
    EXPECT_FALSE(DxfTypeSchema(type).empty());
    // A record notes its fields in one bit each.
    EXPECT_LE(DxfTypePlaces(type).size(), kDxfMaxPlaces);
    // Places and schema must stay one to one, so a field added to a type's schema needs its place
    // as well.
    EXPECT_EQ(DxfTypePlaces(type).size(), DxfTypeSchema(type).size());
  }
  EXPECT_EQ(DxfTypeFromName("line"), 0u);
  EXPECT_EQ(DxfTypeFromName("LWPOLYLINE"), kDxfLwPolyline);
  EXPECT_EQ(DxfTypeFromName("lwpolyline"), 0u);
  EXPECT_EQ(DxfTypeFromName("HATCH"), 0u);
  // The number 3 is the two lowest type bits together, so no single name fits it. DxfEntityNew
  // refuses a combination in the same way, and also 0, because a record has exactly one type.
  EXPECT_EQ(DxfTypeName(3), "");
  EXPECT_FALSE(DxfEntityNew(0));
  EXPECT_FALSE(DxfEntityNew(kDxfLine | kDxfArc));
}

TEST(DxfEntityTest, NewRecordsCarryTheirDefaults) {
  const DxfEntity line = *DxfEntityNew(kDxfLine);
  // Colour 256 is DXF's BYLAYER, so a record without a colour of its own takes that of its layer.
  EXPECT_EQ(DxfEntityInt(line, 62), 256);
  EXPECT_EQ(DxfEntityString(line, 8), "");
  EXPECT_EQ(line.spare, ~std::uint64_t{0});
  const DxfEntity insert = *DxfEntityNew(kDxfInsert);
  // These are the insert's three scale factors. They must start at 1, since a default of 0 would
  // flatten the inserted block to nothing.
  for (int code : {41, 42, 43}) EXPECT_EQ(DxfEntityReal(insert, code), 1.0) << code;
  // Groups 70 and 71 are the column and row counts, so a plain insert is an array of one by one.
  EXPECT_EQ(DxfEntityInt(insert, 70), 1);
  EXPECT_EQ(DxfEntityInt(insert, 71), 1);
  const DxfEntity polyline = *DxfEntityNew(kDxfPolyline);
  EXPECT_EQ(DxfEntityInt(polyline, 66), 1);
  // A width of -1 cannot be a real one, which keeps a width that was not given apart from a given
  // width of 0.
  EXPECT_EQ(DxfEntityReal(polyline, 40), -1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfVertex), 41), -1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfText), 41), 1.0);
  EXPECT_EQ(DxfEntityReal(*DxfEntityNew(kDxfShape), 41), 1.0);
  EXPECT_EQ(DxfEntityReal(line, 41), 0.0);  // no such field
}

TEST(DxfEntityTest, ReadRecordsNoteMissingColourAndLinetype) {
  // The text has a linetype and no colour, the line a colour and neither linetype nor layer, so
  // each flag is seen both set and clear. The group 0 that ends the text is also the one that
  // starts the line, and the first read must leave it for the second.
  DxfFilePtr file =
      DxfOpenBytes("0\nTEXT\n8\nA\n6\nDASHED\n1\nhello\n10\n1\n20\n2\n0\nLINE\n62\n3\n0\nEOF\n");
  DxfEntityRead text = DxfReadNextEntity(*file);
  ASSERT_TRUE(text.entity);
  EXPECT_TRUE(text.go_on);
  EXPECT_FALSE(text.entity->linetype_absent);
  EXPECT_TRUE(text.entity->colour_absent);
  // The text has no group 7, so its style reads as the default name.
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
  // A line has one place for group 10, so the second value, 2, replaces the 1.
  EXPECT_EQ(DxfEntityReal(*line.entity, 10), 2.0);
  DxfEntityRead viewport = DxfReadNextEntity(*file);
  ASSERT_TRUE(viewport.entity);
  const DxfEntity& v = *viewport.entity;
  EXPECT_EQ(DxfEntityString(v, 1001), "ACAD");
  // The last argument counts occurrences from 1 in the order they were read, so 1 gives the first
  // group 1010 and 2 the second.
  EXPECT_EQ(DxfEntityReal(v, 1010, 1), 1.0);
  EXPECT_EQ(DxfEntityReal(v, 1010, 2), 2.0);
  EXPECT_EQ(DxfEntityReal(v, 1040, 2), 0.25);
  EXPECT_EQ(DxfEntityString(v, 1002, 1), "{");
  EXPECT_EQ(DxfEntityString(v, 1002, 2), "}");
  // The group 1003 strings come back as a list of their own, in file order.
  EXPECT_EQ(DxfEntityStringList(v), (std::vector<std::string_view>{"L1", "L2"}));
}

// A record keeps only what differs from its defaults; every value must still read back as read:
// a negative zero is no zero, a long text keeps its 511 characters, a short one its 31, and a
// field set afterwards leaves the others as they were.
TEST(DxfEntityTest, FieldsReadBackExactlyAsRead) {
  // Both strings are longer than their fields: 600 characters against 511, and 40 against 31. Each
  // must lose only its tail.
  const std::string long_text(600, 'x');
  const std::string long_layer(40, 'L');
  DxfFilePtr file =
      DxfOpenBytes("0\nTEXT\n8\n" + long_layer + "\n10\n-0.0\n20\n0\n30\n1e-320\n1\n" + long_text +
                   "\n62\n256\n41\n1\n72\n-5\n7\nROMANS\n0\nEOF\n");
  DxfEntityRead read = DxfReadNextEntity(*file);
  ASSERT_TRUE(read.entity);
  DxfEntity& text = *read.entity;
  // Since -0.0 == 0.0 is true, comparing values would not notice a lost sign; only the sign bit
  // shows it.
  EXPECT_TRUE(std::signbit(DxfEntityReal(text, 10)));
  EXPECT_FALSE(std::signbit(DxfEntityReal(text, 20)));
  // 1e-320 is below the smallest normal double, so it is lost if the parser treats underflow as
  // failure or small numbers are flushed to zero.
  EXPECT_EQ(DxfEntityReal(text, 30), 1e-320);
  EXPECT_EQ(DxfEntityString(text, 1), long_text.substr(0, kDxfLineLength));
  EXPECT_EQ(DxfEntityString(text, 8), long_layer.substr(0, kDxfShortStringField - 1));
  EXPECT_EQ(DxfEntityInt(text, 62), 256);
  // The file gives 256, which is also the default. The value alone cannot tell a given colour from
  // a missing one, so the flag has to.
  EXPECT_FALSE(text.colour_absent);
  EXPECT_EQ(DxfEntityReal(text, 41), 1.0);
  EXPECT_EQ(DxfEntityInt(text, 72), -5);
  EXPECT_EQ(DxfEntityString(text, 7), "ROMANS");

  // Taken before the setters run, so that the checks at the end can show whether the two records
  // share storage.
  const DxfEntity copy = text;
  // Each of these three sets a field back to its default, the case in which a stored value gives
  // way to none. The fields checked afterwards must not shift when that happens.
  ASSERT_TRUE(DxfEntitySetString(text, 7, "STANDARD"));
  ASSERT_TRUE(DxfEntitySetReal(text, 10, 0.0));
  ASSERT_TRUE(DxfEntitySetInt(text, 72, 0));
  EXPECT_FALSE(DxfEntitySetInt(text, 10, 3));  // a real field takes no integer
  // The index asks for a second group 11, which a text record does not have, so the setter refuses
  // and returns false.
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
    // The LINE behind the marker is bait: a read that ran past the marker would return it, since a
    // null filter turns nothing away.
    DxfFilePtr file = DxfOpenBytes(std::string("0\n") + marker + "\n0\nLINE\n8\n0\n");
    EXPECT_FALSE(DxfReadFilteredEntity(*file, nullptr)) << marker;
  }
  // Names that are no entity type are passed over with their groups.
  DxfFilePtr file = DxfOpenBytes("0\nHATCH\n8\n0\n91\n4\n10\n1\n0\nPOINT\n10\n3\n0\nEOF\n");
  std::optional<DxfEntity> point = DxfReadFilteredEntity(*file, nullptr);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->type, kDxfPoint);
  // The skipped HATCH has a group 10 of its own with the value 1. Reading 3 shows that nothing of
  // it leaked into the point.
  EXPECT_EQ(DxfEntityReal(*point, 10), 3.0);
}

// An LWPOLYLINE's vertex groups repeat: each group 10 begins a vertex and the groups after it
// belong to that vertex, whatever the count of group 90 says; the polyline's own groups keep
// their values wherever they stand among the vertices.
TEST(DxfEntityTest, LwPolylineVerticesAreReadIntoVertexRecords) {
  // Expected values of groups 10, 20, 40, 41 and 42 of one vertex. Where the file gives none, y
  // and bulge are 0 and both widths are -1.
  struct Vertex {
    double x, y, start_width, end_width, bulge;
  };
  struct Case {
    const char* what;
    std::string groups;
    std::vector<Vertex> vertices;
  };
  // In the fourth case the groups 20 and 42 come before any group 10, so they belong to no vertex
  // and are dropped: the vertex that follows has y 0 and bulge 0, not 9 and 1. In the fifth, group
  // 91 between 10 and 20 must not end the vertex.
  const Case cases[] = {
      {"bulge and widths after their vertex",
       "90\n2\n70\n1\n43\n0.5\n38\n4\n39\n2\n10\n1\n20\n2\n40\n0.25\n41\n0.75\n42\n-0.5\n10\n"
       "3\n20\n4\n210\n0\n220\n0\n230\n-1\n",
       {{1, 2, 0.25, 0.75, -0.5}, {3, 4, -1, -1, 0}}},
      {"count above the vertices present", "90\n5\n10\n1\n20\n2\n", {{1, 2, -1, -1, 0}}},
      {"count below the vertices present",
       "90\n1\n10\n1\n20\n2\n10\n3\n20\n4\n10\n5\n20\n6\n",
       {{1, 2, -1, -1, 0}, {3, 4, -1, -1, 0}, {5, 6, -1, -1, 0}}},
      {"vertex groups before the first vertex",
       "90\n1\n20\n9\n42\n1\n10\n1\n",
       {{1, 0, -1, -1, 0}}},
      {"vertex identifiers between the groups",
       "90\n1\n10\n1\n91\n7\n20\n2\n42\n1\n",
       {{1, 2, -1, -1, 1}}},
      {"no vertices", "90\n0\n70\n1\n", {}},
  };
  for (const Case& c : cases) {
    DxfFilePtr file =
        DxfOpenBytes("0\nLWPOLYLINE\n8\nPLATE\n" + c.groups + "0\nPOINT\n10\n3\n0\nEOF\n");
    DxfEntityRead read = DxfReadNextEntity(*file);
    ASSERT_TRUE(read.entity) << c.what;
    EXPECT_TRUE(read.go_on) << c.what;
    const DxfEntity& polyline = *read.entity;
    EXPECT_EQ(polyline.type, kDxfLwPolyline) << c.what;
    EXPECT_EQ(DxfEntityString(polyline, 8), "PLATE") << c.what;
    // The sizes must agree before the loop below indexes followers by the expected count, hence an
    // assertion that ends the test.
    ASSERT_EQ(polyline.followers.size(), c.vertices.size()) << c.what;
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
      const DxfEntity& vertex = polyline.followers[i];
      const Vertex& want = c.vertices[i];
      EXPECT_EQ(vertex.type, kDxfVertex) << c.what;
      EXPECT_EQ(DxfEntityReal(vertex, 10), want.x) << c.what << " " << i;
      EXPECT_EQ(DxfEntityReal(vertex, 20), want.y) << c.what << " " << i;
      EXPECT_EQ(DxfEntityReal(vertex, 40), want.start_width) << c.what << " " << i;
      EXPECT_EQ(DxfEntityReal(vertex, 41), want.end_width) << c.what << " " << i;
      EXPECT_EQ(DxfEntityReal(vertex, 42), want.bulge) << c.what << " " << i;
    }
    // The entity after it is read as its own.
    std::optional<DxfEntity> point = DxfReadFilteredEntity(*file, nullptr);
    ASSERT_TRUE(point) << c.what;
    EXPECT_EQ(DxfEntityReal(*point, 10), 3.0) << c.what;
  }
  DxfFilePtr file = DxfOpenBytes(
      "0\nLWPOLYLINE\n90\n2\n70\n1\n43\n0.5\n38\n4\n39\n2\n10\n1\n20\n2\n10\n3\n20\n4\n210\n0\n"
      "220\n0\n230\n-1\n0\nEOF\n");
  // Taken by value, because the read result that holds the record is destroyed at the end of this
  // statement.
  const DxfEntity polyline = *DxfReadNextEntity(*file).entity;
  EXPECT_EQ(DxfEntityInt(polyline, 90), 2);
  EXPECT_EQ(DxfEntityInt(polyline, 70), 1);
  EXPECT_EQ(DxfEntityReal(polyline, 43), 0.5);
  EXPECT_EQ(DxfEntityReal(polyline, 38), 4.0);
  EXPECT_EQ(DxfEntityReal(polyline, 39), 2.0);
  // This group stands after the last vertex's groups, while 38, 39 and 43 stand before the first;
  // all of them land on the polyline itself.
  EXPECT_EQ(DxfEntityReal(polyline, 230), -1.0);
}

TEST(DxfEntityTest, FilterLayerIsCutToItsField) {
  DxfFilter filter = DxfFilterNew(kDxfAllTypes, std::string(50, 'Z'), kDxfAnyColour);
  EXPECT_EQ(filter.layer.size(), kDxfFilterLayerLength);
  DxfFilterSetLayer(filter, "");
  // Adding types widens the set the filter already has, whereas DxfFilterSetTypes below replaces
  // it. That is why the same point matches here and is refused once only lines are asked for.
  DxfFilterAddTypes(filter, kDxfPoint);
  DxfEntity point = *DxfEntityNew(kDxfPoint);
  EXPECT_TRUE(DxfFilterMatch(point, &filter));
  DxfFilterSetTypes(filter, kDxfLine);
  EXPECT_FALSE(DxfFilterMatch(point, &filter));
  // No filter at all lets through the very point that the line filter has just refused.
  EXPECT_TRUE(DxfFilterMatch(point, nullptr));
}

}  // namespace
}  // namespace marvane::hollowmill
