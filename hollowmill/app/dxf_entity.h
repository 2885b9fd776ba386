#pragma once
// DXF entities read into records: the entity types, the group list of each type (which groups a
// record keeps, in which order), and the reading of one entity with its vertices or attributes.
// Entities are taken as two-dimensional: Z values, thickness, widths and extrusion are kept in
// the record as read; the curves made of them apply the extrusion (see dxf_curves.h).
// An LWPOLYLINE holds its vertices in its own groups (each group 10 starts a vertex, and the
// 20, 40, 41 and 42 after it belong to that vertex); they are read into VERTEX records among its
// followers, as a POLYLINE's are, so both kinds of polyline give their curves one way. Its
// vertex count (group 90) is kept as read: the vertices present are what count.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hollowmill/app/dxf_entity_fields.h"
#include "hollowmill/app/dxf_file.h"

namespace marvane::hollowmill {

// One bit per entity type.
using DxfEntityType = std::uint32_t;
inline constexpr DxfEntityType kDxfPoint = 1;
inline constexpr DxfEntityType kDxfVertex = 2;
inline constexpr DxfEntityType kDxfLine = 4;
inline constexpr DxfEntityType kDxfCircle = 8;
inline constexpr DxfEntityType kDxfArc = 16;
inline constexpr DxfEntityType kDxfTrace = 32;
inline constexpr DxfEntityType kDxfSolid = 64;
inline constexpr DxfEntityType kDxfPolyline = 128;
inline constexpr DxfEntityType kDxf3dLine = 256;
inline constexpr DxfEntityType kDxf3dFace = 512;
inline constexpr DxfEntityType kDxfText = 1024;
inline constexpr DxfEntityType kDxfShape = 2048;
inline constexpr DxfEntityType kDxfInsert = 4096;
inline constexpr DxfEntityType kDxfAttdef = 8192;
inline constexpr DxfEntityType kDxfAttrib = 16384;
inline constexpr DxfEntityType kDxfDimension = 32768;
inline constexpr DxfEntityType kDxfViewport = 65536;
inline constexpr DxfEntityType kDxfEllipse = 131072;
inline constexpr DxfEntityType kDxfLwPolyline = 262144;
inline constexpr DxfEntityType kDxfAllTypes = 0x7ffff;

// Exact, upper-case names; 0 for any other name.
DxfEntityType DxfTypeFromName(std::string_view name);
// "" for 0 or a value that is not one bit of a type.
std::string_view DxfTypeName(DxfEntityType type);

// What a place of a group list holds.
enum class DxfSlotKind {
  kValue,          // the group's value
  kSpareInteger,   // never read or written
  kSpareReal,      // never read or written
  kVertexList,     // POLYLINE: its VERTEX entities; LWPOLYLINE: its vertices as VERTEX records
  kAttributeList,  // INSERT: its ATTRIB entities
  kStringList,     // VIEWPORT: every group 1003
};

// How the writer treats a group when the value is at its default.
enum class DxfWriteRule {
  kRequired,       // always written
  kDefault0,       // not written when 0
  kDefault1,       // not written when 1
  kDefaultMinus1,  // not written when -1
  kLayer,          // an empty layer is written as "0"
  kStyle,          // an empty style is written as "STANDARD"
  kOptional,       // an empty string is not written
};

struct DxfSchemaEntry {
  int code = 0;  // 0 for the places that hold no group value
  DxfSlotKind slot = DxfSlotKind::kValue;
  DxfWriteRule rule = DxfWriteRule::kDefault0;
};

// The group list of a type (empty for 0 or a value that is not a type).
std::span<const DxfSchemaEntry> DxfTypeSchema(DxfEntityType type);
// The same places with what each holds and its default, one for each entry of the group list.
std::span<const DxfPlace> DxfTypePlaces(DxfEntityType type);

struct DxfEntity {
  // The spare value of every record: all bits set.
  static constexpr std::uint64_t spare = ~std::uint64_t{0};
  DxfEntityType type = 0;
  bool linetype_absent = true;
  bool colour_absent = true;
  DxfFieldBlock fields;  // the values of the type's group list that differ from their defaults
  // A POLYLINE's VERTEX entities, an LWPOLYLINE's vertices, or an INSERT's ATTRIB entities.
  std::vector<DxfEntity> followers;
};

// A record with the type's defaults; none for 0 or a value without a group list.
std::optional<DxfEntity> DxfEntityNew(DxfEntityType type);

// The value of the n-th place (1-based) that holds the code; none when there is no such place.
DxfValue DxfEntityField(const DxfEntity& entity, int code, int occurrence = 1);
// The value of a place of the type's group list (none for a place that holds no value).
DxfValue DxfEntityPlaceValue(const DxfEntity& entity, std::size_t place);
// Every value of the record's string list (the groups 1003 of a VIEWPORT), in the order read.
std::vector<std::string_view> DxfEntityStringList(const DxfEntity& entity);
// The value of a field; 0 or "" when the record has no such field.
double DxfEntityReal(const DxfEntity& entity, int code, int occurrence = 1);
std::int32_t DxfEntityInt(const DxfEntity& entity, int code, int occurrence = 1);
std::string_view DxfEntityString(const DxfEntity& entity, int code, int occurrence = 1);
// Set a field; false when the record has none of that code and kind. Strings are cut to fit.
bool DxfEntitySetReal(DxfEntity& entity, int code, double value, int occurrence = 1);
bool DxfEntitySetInt(DxfEntity& entity, int code, std::int32_t value, int occurrence = 1);
bool DxfEntitySetString(DxfEntity& entity, int code, std::string_view value, int occurrence = 1);

// The names that end a run of entities: "ENDBLK", "ENDSEC", and outside a vertex or attribute
// sequence "SEQEND".
bool DxfIsEndMarker(const DxfFile& file, std::string_view name);

struct DxfEntityStart {
  bool found = false;  // a group 0 and its name were read
  std::string name;
  std::size_t position = 0;  // of the group 0
  bool go_on = false;        // the name ends nothing
  std::optional<DxfEntity> record;
};
DxfEntityStart DxfReadEntityStart(DxfFile& file);

struct DxfEntityRead {
  std::optional<DxfEntity> entity;  // none for an unknown name or a failed entity
  bool go_on = false;               // false at the end of the run or after a failure
};
DxfEntityRead DxfReadEntityBody(DxfFile& file, DxfEntityStart start);
DxfEntityRead DxfReadNextEntity(DxfFile& file);

// Reads the groups of one entity into the record (none: all are passed over). Returns the code
// that ended it: 0 or 9 (the file before that group), 1001 (before the group) or kDxfEndOfFile
// when a value could not be read or passed over.
int DxfReadEntityFields(DxfFile& file, DxfEntity* record, bool& linetype_seen, bool& colour_seen);

}  // namespace marvane::hollowmill
