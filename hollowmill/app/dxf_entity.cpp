/*
 * Reads DXF entities from a drawing into records whose shape comes from a fixed group list per
 * entity type. The list settles which groups a record keeps, the place and default of each, and
 * how a writer treats it; the table of lists is built once, on first use, and only read
 * afterwards. Reading an entity finds its group 0 and name, fills the record until the next group
 * 0, passes over extended data, and then collects the vertices of a POLYLINE or the attributes of
 * an INSERT as followers. The file position is the state these steps share: a step that meets a
 * group it doesn't own puts the position back so the next step sees it. The field getters and
 * setters find their place through the same lists, so a changed list changes reading and access
 * together.
 */
#include "hollowmill/app/dxf_entity.h"

#include <array>
#include <bit>
#include <limits>
#include <numbers>

namespace marvane::hollowmill {
namespace {

struct TypeName {
  DxfEntityType type;
  std::string_view name;
};
constexpr std::array<TypeName, 19> kTypeNames = {{
    {kDxfPoint, "POINT"},           {kDxfVertex, "VERTEX"},     {kDxfLine, "LINE"},
    {kDxfCircle, "CIRCLE"},         {kDxfArc, "ARC"},           {kDxfTrace, "TRACE"},
    {kDxfSolid, "SOLID"},           {kDxfPolyline, "POLYLINE"}, {kDxf3dLine, "3DLINE"},
    {kDxf3dFace, "3DFACE"},         {kDxfText, "TEXT"},         {kDxfShape, "SHAPE"},
    {kDxfInsert, "INSERT"},         {kDxfAttdef, "ATTDEF"},     {kDxfAttrib, "ATTRIB"},
    {kDxfDimension, "DIMENSION"},   {kDxfViewport, "VIEWPORT"}, {kDxfEllipse, "ELLIPSE"},
    {kDxfLwPolyline, "LWPOLYLINE"},
}};

// Places of a group list that hold no group value.
constexpr int kSpareInt = -1;
// These markers are negative so that they can stand among real group codes in the lists below
// without matching one.
constexpr int kSpareReal = -2;
constexpr int kVertices = -3;
constexpr int kAttributes = -4;
// Unlike the other markers this one ends up with a real code, 1003, but in a string list slot, so
// lookups by code pass it by and the reader has to handle it by itself.
constexpr int kStrings1003 = -5;

// Cases that depend on the type come first and the value kind decides the rest. Code 41 shows the
// spread: always written for an ELLIPSE, left out at -1 for a POLYLINE, at 1 for a TEXT and at 0
// for a VIEWPORT. Code 30 has no case, so a Z of 0 is left out while an X or Y of 0 is written.
DxfWriteRule RuleFor(DxfEntityType type, int code) {
  switch (code) {
    case 8:
      return DxfWriteRule::kLayer;
    case 7:
      return DxfWriteRule::kStyle;
    case 1:
    case 2:
    case 10:
    case 20:
    case 11:
    case 21:
    case 12:
    case 22:
    case 13:
    case 23:
      return DxfWriteRule::kRequired;
    case 40:
      if (type == kDxfPolyline || type == kDxfVertex) return DxfWriteRule::kDefaultMinus1;
      return DxfWriteRule::kRequired;
    case 41:
      // An ellipse's end parameter is read as a full turn when it is missing, so both its
      // parameters are always written.
      if (type == kDxfEllipse) return DxfWriteRule::kRequired;
      if (type == kDxfPolyline || type == kDxfVertex) return DxfWriteRule::kDefaultMinus1;
      if (type == kDxfText || type == kDxfShape || type == kDxfAttdef || type == kDxfAttrib ||
          type == kDxfInsert) {
        return DxfWriteRule::kDefault1;
      }
      return DxfWriteRule::kDefault0;
    case 42:
      if (type == kDxfEllipse) return DxfWriteRule::kRequired;
      return type == kDxfInsert ? DxfWriteRule::kDefault1 : DxfWriteRule::kDefault0;
    case 43:
      return type == kDxfInsert ? DxfWriteRule::kDefault1 : DxfWriteRule::kDefault0;
    case 50:
    case 51:
      // An ARC writes both angles even at 0, so an arc from 0 to 90 keeps its group 50.
      return type == kDxfArc ? DxfWriteRule::kRequired : DxfWriteRule::kDefault0;
    case 66:
      return type == kDxfPolyline ? DxfWriteRule::kRequired : DxfWriteRule::kDefault0;
    case 90:
      return type == kDxfLwPolyline ? DxfWriteRule::kRequired : DxfWriteRule::kDefault0;
    default:
      break;
  }
  return DxfGroupKind(code) == DxfValueKind::kString ? DxfWriteRule::kOptional
                                                     : DxfWriteRule::kDefault0;
}

// The order of the codes is the order of the places, and places are how values are stored and
// found. The nine common groups come first and take places 0 to 8, so the first code of a type's
// own list is at place 9: in a LINE, code 10 is at place 9 and code 11 at place 12.
std::vector<DxfSchemaEntry> MakeSchema(DxfEntityType type, const std::vector<int>& codes) {
  std::vector<DxfSchemaEntry> list;
  auto add = [&](int code) {
    DxfSchemaEntry entry;
    switch (code) {
      // A spare or follower entry keeps code 0, which is also the code that starts an entity.
      // Lookups therefore have to test the slot as well as the code.
      case kSpareInt:
        entry.slot = DxfSlotKind::kSpareInteger;
        break;
      case kSpareReal:
        entry.slot = DxfSlotKind::kSpareReal;
        break;
      case kVertices:
        entry.slot = DxfSlotKind::kVertexList;
        break;
      case kAttributes:
        entry.slot = DxfSlotKind::kAttributeList;
        break;
      case kStrings1003:
        entry.code = 1003;
        entry.slot = DxfSlotKind::kStringList;
        entry.rule = DxfWriteRule::kOptional;
        break;
      default:
        entry.code = code;
        entry.rule = RuleFor(type, code);
        break;
    }
    list.push_back(entry);
  };
  for (int code : {8, 5, 6, 39, 62, 67, 210, 220, 230}) add(code);
  for (int code : codes) add(code);
  return list;
}

// The order of equal codes matters here, because the n-th group of a repeated code fills the n-th
// of these places. With the common groups the list has 54 places. Code 1040 has 14 of them in two
// runs, places 27 to 33 and 42 to 48, so the eighth 1040 read goes to place 42, beyond the eight
// 1070 places in between.
std::vector<DxfSchemaEntry> ViewportSchema() {
  std::vector<int> codes = {10,   20,   30,        40,   41,   69,   68,   1001, 1000,
                            1002, 1070, kSpareInt, 1010, 1020, 1030, 1010, 1020, 1030};
  codes.insert(codes.end(), 7, 1040);
  codes.insert(codes.end(), 8, 1070);
  codes.insert(codes.end(), 7, 1040);
  codes.insert(codes.end(), {1070, 1002, kStrings1003, 1002, 1002});
  return MakeSchema(kDxfViewport, codes);
}

// Only an ordinary value slot takes its kind from the group code. Spare places and follower lists
// give kNone, which means that no value can be read into them.
DxfPlaceKind PlaceKindOf(const DxfSchemaEntry& entry) {
  switch (entry.slot) {
    case DxfSlotKind::kValue:
      break;
    case DxfSlotKind::kStringList:
      return DxfPlaceKind::kStringList;
    default:
      return DxfPlaceKind::kNone;
  }
  switch (DxfGroupKind(entry.code)) {
    case DxfValueKind::kString:
      return DxfGroupValueType(entry.code) == static_cast<int>(kDxfLongStringField)
                 ? DxfPlaceKind::kLongString
                 : DxfPlaceKind::kShortString;
    case DxfValueKind::kReal:
      return DxfPlaceKind::kReal;
    case DxfValueKind::kInteger:
      return DxfPlaceKind::kInteger;
    case DxfValueKind::kNone:
      break;
  }
  return DxfPlaceKind::kNone;
}

// Declared ahead because the layout below fills its places with it.
DxfPlace PlaceOf(DxfEntityType type, const DxfSchemaEntry& entry);

// Everything known of one type's group list: its entries, its places, and for the one-byte codes
// the place of their first occurrence, so that a group finds its field in one step.
struct TypeLayout {
  // Place numbers are kept in one byte, with 0xff meaning none, so a list must stay below 256
  // entries with no first occurrence at place 255. The longest, VIEWPORT's, has 54.
  static constexpr std::uint8_t kNoPlace = 0xff;
  std::vector<DxfSchemaEntry> schema;
  std::vector<DxfPlace> places;
  std::array<std::uint8_t, 256> first_place{};
  std::size_t string_list = 0;  // the place of the string list; places.size() when none

  // Meant to run once per layout: the places are appended, not replaced, so a second call would
  // leave them out of step with the entries.
  void Set(DxfEntityType type, std::vector<DxfSchemaEntry> entries) {
    schema = std::move(entries);
    first_place.fill(kNoPlace);
    for (std::size_t i = 0; i < schema.size(); ++i) {
      places.push_back(PlaceOf(type, schema[i]));
      const int code = schema[i].code;
      // Only the first place of a code is recorded; later ones are found by scanning. The slot
      // test keeps the spare entries, whose code is 0, out of the table.
      if (schema[i].slot == DxfSlotKind::kValue && code >= 0 && code < 256 &&
          first_place[static_cast<std::size_t>(code)] == kNoPlace) {
        first_place[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(i);
      }
    }
    // The size serves as "no string list", so users compare the index with places.size() before
    // relying on it.
    string_list = places.size();
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (places[i].kind == DxfPlaceKind::kStringList) string_list = i;
    }
  }
};

// Indexed by the bit number of the type: CIRCLE is 8, so its layout is at index 3, and LWPOLYLINE,
// 262144, is at 18, the last. A new type needs a larger array here, a name in the name table and a
// higher limit in IsSingleType.
struct SchemaTable {
  std::array<TypeLayout, 19> types;

  SchemaTable() {
    auto set = [&](DxfEntityType type, const std::vector<int>& codes) {
      types[static_cast<std::size_t>(std::countr_zero(type))].Set(type, MakeSchema(type, codes));
    };
    set(kDxfPoint, {10, 20, 30, 50});
    set(kDxfLine, {10, 20, 30, 11, 21, 31});
    set(kDxf3dLine, {10, 20, 30, 11, 21, 31});
    set(kDxfCircle, {10, 20, 30, 40});
    set(kDxfArc, {10, 20, 30, 40, 50, 51});
    set(kDxfTrace, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33});
    set(kDxfSolid, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33});
    set(kDxf3dFace, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, 70});
    set(kDxfText, {10, 20, 30, 40, 1, 50, 41, 51, 7, 71, 72, 73, kSpareInt, 11, 21, 31});
    set(kDxfShape, {10, 20, 30, 40, 2, 50, 41, 51});
    set(kDxfInsert,
        {66, 2, kSpareInt, 10, 20, 30, 41, 42, 43, 50, 70, 71, 44, 45, kSpareReal, kAttributes});
    set(kDxfAttdef,
        {10, 20, 30, 40, 1, 3, 2, 70, 73, 50, 41, 51, 7, 71, 72, 74, kSpareInt, 11, 21, 31});
    set(kDxfAttrib,
        {10, 20, 30, 40, 1, 2, 70, 73, 50, 41, 51, 7, 71, 72, 74, kSpareInt, 11, 21, 31});
    set(kDxfVertex, {10, 20, 30, 40, 41, 42, 70, kSpareInt, 71, 72, 73, 74, 50});
    set(kDxfPolyline, {66, kSpareInt, 10, 20, 30, 70, kSpareInt, 40, 41, 71, 72, 73, 74, 75,
                       kSpareReal, kVertices});
    set(kDxfEllipse, {10, 20, 30, 11, 21, 31, 40, 41, 42});
    set(kDxfLwPolyline, {90, 70, 43, 38, kVertices});
    set(kDxfDimension, {2,  3,  10, 20, 30, 11, 21, 31, 12, 22, 32, 70, 1,  kSpareInt, 13, 23,
                        33, 14, 24, 34, 15, 25, 35, 16, 26, 36, 40, 50, 51, 52,        53});
    types[static_cast<std::size_t>(std::countr_zero(kDxfViewport))].Set(kDxfViewport,
                                                                        ViewportSchema());
  }
};

// The table is constructed on the first call, which the language guards against concurrent
// callers, and is const from then on. Spans into it stay valid while the program runs.
const SchemaTable& Schemas() {
  static const SchemaTable table;
  return table;
}

// Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, but 12 & 11 is 8, so a
// mask of two types is refused. The upper limit keeps the bit number within the table's 19
// layouts.
bool IsSingleType(DxfEntityType type) {
  return type != 0 && (type & (type - 1)) == 0 && type <= kDxfLwPolyline;
}

// Groups of a VIEWPORT that repeat: their n-th occurrence fills the n-th place of the code.
bool RepeatsByOccurrence(DxfEntityType type, int code) {
  // In the other types a repeated group is not counted and goes to the first place of its code
  // again.
  if (type != kDxfViewport) return false;
  return code == 1002 || code == 1010 || code == 1020 || code == 1030 || code == 1040 ||
         code == 1070;
}

// The default is what a field gives when its group was missing from the file. An INSERT without
// groups 41 to 43 thus has 1.0 for each, and an ELLIPSE without group 42 ends at a full turn.
// Types and codes not named here keep the defaults of DxfPlace.
DxfPlace PlaceOf(DxfEntityType type, const DxfSchemaEntry& entry) {
  DxfPlace place;
  place.code = entry.code;
  place.kind = PlaceKindOf(entry);
  const int code = entry.code;
  if (place.kind == DxfPlaceKind::kReal) {
    if (code == 41 && (type == kDxfText || type == kDxfShape || type == kDxfAttdef ||
                       type == kDxfAttrib || type == kDxfInsert)) {
      place.real_default = 1.0;
    } else if ((code == 42 || code == 43) && type == kDxfInsert) {
      place.real_default = 1.0;
    } else if (code == 42 && type == kDxfEllipse) {
      place.real_default = 2 * std::numbers::pi;
    } else if ((code == 40 || code == 41) && (type == kDxfPolyline || type == kDxfVertex)) {
      // Lets a width that was not given be told from a width of 0.
      place.real_default = -1.0;
    }
  } else if (place.kind == DxfPlaceKind::kInteger) {
    if (code == 62) {
      place.integer_default = 256;
    } else if ((code == 70 || code == 71) && type == kDxfInsert) {
      place.integer_default = 1;
    } else if (code == 66 && type == kDxfPolyline) {
      place.integer_default = 1;
    }
  }
  return place;
}

const TypeLayout* LayoutOf(DxfEntityType type) {
  if (!IsSingleType(type)) return nullptr;
  return &Schemas().types[static_cast<std::size_t>(std::countr_zero(type))];
}

// Gives the place of the n-th value entry with the code, or -1 for an invalid type, an unlisted
// code or too high an occurrence. In a VIEWPORT, code 1010 gives place 21 for occurrence 1 and 24
// for occurrence 2. An occurrence below 1 never matches, as the count starts at 1.
int FieldIndex(DxfEntityType type, int code, int occurrence) {
  const TypeLayout* layout = LayoutOf(type);
  if (layout == nullptr) return -1;
  // Nearly all lookups end here, without a scan; codes from 256 up, such as 1070, and later
  // occurrences take the loop below.
  if (occurrence == 1 && code >= 0 && code < 256) {
    const std::uint8_t place = layout->first_place[static_cast<std::size_t>(code)];
    return place == TypeLayout::kNoPlace ? -1 : place;
  }
  int seen = 0;
  for (std::size_t i = 0; i < layout->schema.size(); ++i) {
    const DxfSchemaEntry& entry = layout->schema[i];
    if (entry.slot == DxfSlotKind::kValue && entry.code == code && ++seen == occurrence) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The groups an LWPOLYLINE repeats for each of its vertices.
bool IsLwVertexCode(int code) {
  return code == 10 || code == 20 || code == 40 || code == 41 || code == 42;
}

// Reads the value of a group into its place. Inlined into each reading of an entity's groups,
// where it runs once for nearly every group of a drawing.
[[gnu::always_inline]] inline bool ReadValueInto(DxfFile& file, DxfPlaceKind kind,
                                                 std::size_t place, DxfFieldBuilder& fields) {
  // The kind of the place, not the group code, picks the reader. A place without a value returns
  // false just as a failed read does, and the caller then ends the entity as if the file had
  // ended.
  switch (kind) {
    case DxfPlaceKind::kShortString:
    case DxfPlaceKind::kLongString:
    case DxfPlaceKind::kStringList: {
      std::string_view text;
      if (!DxfReadStringView(file, text)) return false;
      fields.SetString(place, text);
      return true;
    }
    case DxfPlaceKind::kReal: {
      double real = 0;
      if (!DxfReadReal(file, real)) return false;
      fields.SetReal(place, real);
      return true;
    }
    case DxfPlaceKind::kInteger: {
      std::int32_t integer = 0;
      if (!DxfReadInt(file, integer)) return false;
      fields.SetInteger(place, integer);
      return true;
    }
    case DxfPlaceKind::kNone:
      break;
  }
  return false;
}

// Changes one field of a finished record.
template <typename Set>
bool SetField(DxfEntity& entity, int code, int occurrence, DxfPlaceKind kind, Set set) {
  const int index = FieldIndex(entity.type, code, occurrence);
  if (index < 0) return false;
  const auto place = static_cast<std::size_t>(index);
  const std::span<const DxfPlace> places = DxfTypePlaces(entity.type);
  const DxfPlaceKind found = places[place].kind;
  // String setters ask for a short string whichever length the place has, so a long one is
  // accepted too. Other kinds must match exactly: setting group 40 of a CIRCLE as an integer is
  // refused and leaves the record as it was.
  const bool fits =
      found == kind || (kind == DxfPlaceKind::kShortString && found == DxfPlaceKind::kLongString);
  if (!fits) return false;
  // The builder starts from the record's present fields, and the change reaches the record only
  // through Finish.
  DxfFieldBuilder fields(places, entity.fields);
  set(fields, place);
  fields.Finish(entity.fields);
  return true;
}

// Extended data of applications: none is registered, so every group up to the next group 0 (or
// 9) is passed over.
bool SkipExtendedData(DxfFile& file) {
  for (;;) {
    const std::size_t before = file.position;
    const int code = DxfReadGroupCode(file);
    if (code == kDxfEndOfFile) return false;
    if (code == 0 || code == 9) {
      // The group 0 or 9 belongs to the next reader, so the file goes back to before its code.
      file.position = before;
      return true;
    }
    if (!DxfSkipValue(file, code)) return false;
  }
}

bool ReadVertices(DxfFile& file, DxfEntity& polyline) {
  for (;;) {
    DxfEntityStart start = DxfReadEntityStart(file);
    if (!start.found) return false;  // the file ended inside the polyline
    // Tested before go_on, because outside a sequence "SEQEND" counts as an end marker. With the
    // tests swapped it would be put back, and the reader of the run would stop there.
    if (start.name == "SEQEND") return true;
    if (!start.go_on || DxfTypeFromName(start.name) == 0) {
      // A run ended without "SEQEND": the marker is left for the reader of the run.
      file.position = start.position;
      return true;
    }
    // Another known type, such as a LINE among the vertices, fails the whole polyline.
    if (DxfTypeFromName(start.name) != kDxfVertex) return false;
    DxfEntityRead vertex = DxfReadEntityBody(file, std::move(start));
    if (!vertex.entity) return false;
    polyline.followers.push_back(std::move(*vertex.entity));
  }
}

// Whether attributes follow is decided by looking at the next entity's name, not by the INSERT's
// group 66. The look ahead is undone in either case, so without attributes the next entity is
// still unread.
bool ReadAttributes(DxfFile& file, DxfEntity& insert) {
  const std::size_t before = file.position;
  std::string name;
  const bool has_attributes =
      DxfReadGroupCode(file) == 0 && DxfReadString(file, name) && name == "ATTRIB";
  file.position = before;
  if (!has_attributes) return true;
  for (;;) {
    DxfEntityRead read = DxfReadNextEntity(file);
    // "SEQEND" is not a type name, so it gives no entity and ends the list whether or not it
    // counts as an end marker.
    if (!read.entity || !read.go_on) return true;
    if (read.entity->type != kDxfAttrib) return false;
    insert.followers.push_back(std::move(*read.entity));
  }
}

// These are the three types whose lists hold group 7. It runs on records read from a file; one
// made by DxfEntityNew keeps its empty style until it is set.
void DefaultStyle(DxfEntity& entity) {
  if (entity.type != kDxfText && entity.type != kDxfAttdef && entity.type != kDxfAttrib) return;
  if (DxfEntityString(entity, 7).empty()) DxfEntitySetString(entity, 7, "STANDARD");
}

}  // namespace

DxfEntityType DxfTypeFromName(std::string_view name) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.name == name) return entry.type;
  }
  return 0;
}

std::string_view DxfTypeName(DxfEntityType type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  return {};
}

std::span<const DxfSchemaEntry> DxfTypeSchema(DxfEntityType type) {
  const TypeLayout* layout = LayoutOf(type);
  if (layout == nullptr) return {};
  return layout->schema;
}

std::span<const DxfPlace> DxfTypePlaces(DxfEntityType type) {
  const TypeLayout* layout = LayoutOf(type);
  if (layout == nullptr) return {};
  return layout->places;
}

// Each valid type has at least the nine common groups, so an empty list can only mean an invalid
// type. The fields start empty, which makes them all read as their defaults.
std::optional<DxfEntity> DxfEntityNew(DxfEntityType type) {
  if (DxfTypeSchema(type).empty()) return std::nullopt;
  DxfEntity entity;
  entity.type = type;
  return entity;
}

DxfValue DxfEntityField(const DxfEntity& entity, int code, int occurrence) {
  const int index = FieldIndex(entity.type, code, occurrence);
  if (index < 0) return std::monostate{};
  return DxfFieldValue(entity.fields, DxfTypePlaces(entity.type), static_cast<std::size_t>(index));
}

DxfValue DxfEntityPlaceValue(const DxfEntity& entity, std::size_t place) {
  return DxfFieldValue(entity.fields, DxfTypePlaces(entity.type), place);
}

std::vector<std::string_view> DxfEntityStringList(const DxfEntity& entity) {
  const TypeLayout* layout = LayoutOf(entity.type);
  if (layout == nullptr) return {};
  return DxfFieldStringList(entity.fields, layout->places, layout->string_list);
}

// A result of 0 is ambiguous: the value may be 0, the type may lack the group, or the group may
// hold another kind. DxfEntityField tells these apart.
double DxfEntityReal(const DxfEntity& entity, int code, int occurrence) {
  const DxfValue field = DxfEntityField(entity, code, occurrence);
  const double* value = std::get_if<double>(&field);
  return value ? *value : 0.0;
}

std::int32_t DxfEntityInt(const DxfEntity& entity, int code, int occurrence) {
  const DxfValue field = DxfEntityField(entity, code, occurrence);
  const std::int32_t* value = std::get_if<std::int32_t>(&field);
  return value ? *value : 0;
}

std::string_view DxfEntityString(const DxfEntity& entity, int code, int occurrence) {
  const DxfValue field = DxfEntityField(entity, code, occurrence);
  const std::string_view* value = std::get_if<std::string_view>(&field);
  return value ? *value : std::string_view();
}

bool DxfEntitySetReal(DxfEntity& entity, int code, double value, int occurrence) {
  return SetField(
      entity, code, occurrence, DxfPlaceKind::kReal,
      [value](DxfFieldBuilder& fields, std::size_t place) { fields.SetReal(place, value); });
}

bool DxfEntitySetInt(DxfEntity& entity, int code, std::int32_t value, int occurrence) {
  return SetField(
      entity, code, occurrence, DxfPlaceKind::kInteger,
      [value](DxfFieldBuilder& fields, std::size_t place) { fields.SetInteger(place, value); });
}

bool DxfEntitySetString(DxfEntity& entity, int code, std::string_view value, int occurrence) {
  return SetField(
      entity, code, occurrence, DxfPlaceKind::kShortString,
      [value](DxfFieldBuilder& fields, std::size_t place) { fields.SetString(place, value); });
}

// Inside a sequence "SEQEND" closes only the sequence, so the run of entities around it goes on.
bool DxfIsEndMarker(const DxfFile& file, std::string_view name) {
  if (name == "ENDBLK" || name == "ENDSEC") return true;
  return name == "SEQEND" && (file.section_state & kDxfInsideSequence) == 0;
}

namespace {

// The groups of one entity into the record; with kLwVertices also the vertex groups of an
// LWPOLYLINE, into VERTEX records. Two readings, so that the other types' groups (nearly every
// group of a drawing) take no step for vertices.
template <bool kLwVertices>
int ReadFields(DxfFile& file, DxfEntity* record, bool& linetype_seen, bool& colour_seen) {
  // Without a record the type is 0, the lists are empty and each group up to the end is passed
  // over.
  const DxfEntityType type = record ? record->type : 0;
  const TypeLayout* layout = LayoutOf(type);
  const std::span<const DxfSchemaEntry> schema = DxfTypeSchema(type);
  const std::span<const DxfPlace> places = DxfTypePlaces(type);
  const std::size_t string_list = layout ? layout->string_list : 0;
  auto in_schema = [&](int code) {
    for (const DxfSchemaEntry& entry : schema) {
      if (entry.code == code) return true;
    }
    return false;
  };
  // Counts only the repeating VIEWPORT codes, so for other types it stays empty and costs no
  // allocation.
  std::vector<std::pair<int, int>> occurrences;
  auto next_occurrence = [&](int code) {
    for (auto& [seen_code, count] : occurrences) {
      if (seen_code == code) return ++count;
    }
    occurrences.emplace_back(code, 1);
    return 1;
  };
  DxfFieldBuilder fields(places);
  // An LWPOLYLINE's vertex groups fill the VERTEX record its last group 10 began.
  std::optional<DxfFieldBuilder> vertex;
  // Stores into the last follower, so it has to run before the next vertex is added; afterwards
  // the values would land in the wrong record.
  const auto finish_vertex = [&] {
    if (vertex) vertex->Finish(record->followers.back().fields);
  };
  // The record holds what was read whichever way the reading ends.
  const auto end = [&](int code) {
    if (record) fields.Finish(record->fields);
    if constexpr (kLwVertices) finish_vertex();
    return code;
  };
  bool seen_1001 = false;
  for (;;) {
    const std::size_t before = file.position;
    const int code = DxfReadGroupCode(file);
    if (code == kDxfEndOfFile) return end(kDxfEndOfFile);
    if (code == 0 || code == 9) {
      file.position = before;
      return end(code);
    }
    if (code == 1001) {
      // Only VIEWPORT lists group 1001, and its first one is read as a field. A second one, or the
      // first in another type, begins extended data; it is left unread for the caller to pass
      // over.
      if (seen_1001 || !in_schema(code)) {
        file.position = before;
        return end(1001);
      }
      seen_1001 = true;
    }
    // The flags are only ever set here, never cleared, so the caller has to start them at false.
    if (code == 6) linetype_seen = true;
    if (code == 62) colour_seen = true;

    if constexpr (kLwVertices) {
      if (IsLwVertexCode(code)) {
        if (code == 10) {
          // A group 10 closes the vertex before it and opens a new one. The sequence 10, 20, 42,
          // 10, 20 gives two VERTEX records, with the 42 in the first and the default 0 in the
          // second. The last vertex has no group 10 after it and is stored when the reading ends.
          finish_vertex();
          record->followers.push_back(*DxfEntityNew(kDxfVertex));
          vertex.emplace(DxfTypePlaces(kDxfVertex));
        }
        // A vertex group before the first group 10 belongs to no vertex and is passed over.
        if (vertex) {
          // The five vertex codes are all in VERTEX's list as real values, so the index is never
          // -1.
          const auto index = static_cast<std::size_t>(FieldIndex(kDxfVertex, code, 1));
          if (!ReadValueInto(file, DxfPlaceKind::kReal, index, *vertex)) {
            return end(kDxfEndOfFile);
          }
          continue;
        }
      }
    }
    if (record) {
      int place = -1;
      // Each group 1003 goes to the one string list place, which FieldIndex doesn't find because
      // its slot is not a plain value.
      if (code == 1003 && string_list < places.size()) {
        place = static_cast<int>(string_list);
      } else {
        // A repeated code that has used up its places, such as an eleventh 1070 in a VIEWPORT,
        // gives -1 and is passed over below.
        place = FieldIndex(type, code, RepeatsByOccurrence(type, code) ? next_occurrence(code) : 1);
      }
      if (place >= 0) {
        const auto index = static_cast<std::size_t>(place);
        if (!ReadValueInto(file, places[index].kind, index, fields)) return end(kDxfEndOfFile);
        continue;
      }
    }
    // An unwanted value still has to be consumed, or the next group code would be read from the
    // middle of this group.
    if (!DxfSkipValue(file, code)) return end(kDxfEndOfFile);
  }
}

}  // namespace

int DxfReadEntityFields(DxfFile& file, DxfEntity* record, bool& linetype_seen, bool& colour_seen) {
  // The vertex reading uses the record without testing it, so a null record must take the other
  // branch.
  if (record && record->type == kDxfLwPolyline) {
    return ReadFields<true>(file, record, linetype_seen, colour_seen);
  }
  return ReadFields<false>(file, record, linetype_seen, colour_seen);
}

// If no group 0 or no name can be read, found and go_on stay false and DxfReadEntityBody returns
// an empty result. An unknown name leaves only the record empty: go_on stays true, so its groups
// are passed over and reading continues.
DxfEntityStart DxfReadEntityStart(DxfFile& file) {
  DxfEntityStart start;
  if (!DxfFindMarker(file, 0, nullptr, &start.position)) return start;
  if (!DxfReadString(file, start.name)) return start;
  start.found = true;
  // "EOF" ends reading whatever follows it.
  start.go_on = !DxfIsEndMarker(file, start.name) && start.name != "EOF";
  start.record = DxfEntityNew(DxfTypeFromName(start.name));
  return start;
}

DxfEntityRead DxfReadEntityBody(DxfFile& file, DxfEntityStart start) {
  if (!start.found || !start.go_on) return {};
  bool linetype_seen = false;
  bool colour_seen = false;
  // Points into the start passed by value; the record is moved out only at the end, once all work
  // through this pointer is done.
  DxfEntity* record = start.record ? &*start.record : nullptr;
  const int end = DxfReadEntityFields(file, record, linetype_seen, colour_seen);
  // Only a following group 0 or extended data counts as a proper end; a group 9 or a failed read
  // fails the entity.
  bool ok = end == 0 || end == 1001;
  if (end == 1001) ok = SkipExtendedData(file);
  if (ok && record) {
    // Kept separately because the field alone can't show it: a colour read as 256 equals the
    // default of a missing group 62.
    record->linetype_absent = !linetype_seen;
    record->colour_absent = !colour_seen;
    // Followers come after the entity's own groups and extended data, so the file stands at their
    // first group 0 by now. A failure among them drops the whole entity.
    if (record->type == kDxfPolyline) ok = ReadVertices(file, *record);
    if (record->type == kDxfInsert) ok = ReadAttributes(file, *record);
    DefaultStyle(*record);
  }
  DxfEntityRead read;
  read.go_on = ok;
  // An unknown name gives no entity but go_on true, while a failure gives neither, so callers
  // should loop on go_on and merely skip an empty entity.
  if (ok) read.entity = std::move(start.record);
  return read;
}

DxfEntityRead DxfReadNextEntity(DxfFile& file) {
  return DxfReadEntityBody(file, DxfReadEntityStart(file));
}

}  // namespace marvane::hollowmill
