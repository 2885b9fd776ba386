/*
 * Writes a DXF file, as text or binary, by appending groups to file.bytes. The group writers at
 * the top do the encoding, and everything above them only chooses codes and values. Which sections
 * have begun and ended, and whether a table, block or sequence is open, is kept as bits in
 * file.section_state. Sections must come in the order of DxfSection, so writing a block or entity
 * first ends the earlier sections, adding empty ones where needed. DxfCompleteFile comes last and
 * closes whatever is still open.
 */
#include "hollowmill/app/dxf_writer.h"

#include <bit>
#include <cmath>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Indexed by the value of DxfSection, so the order here must follow the enumeration.
constexpr std::array<std::string_view, 4> kSectionNames = {"HEADER", "TABLES", "BLOCKS",
                                                           "ENTITIES"};

// Begun bits take the lowest four bits and ended bits the next four: section 2 has 0x4 and 0x40.
// Other flags in section_state have to stay clear of these eight.
std::uint32_t BegunBit(DxfSection section) {
  return 1u << static_cast<int>(section);
}
std::uint32_t EndedBit(DxfSection section) {
  return 0x10u << static_cast<int>(section);
}

void AppendLine(DxfFile& file, std::string_view text) {
  file.bytes.append(text);
  file.bytes.append("\r\n");
}

// Lowest byte first: 0x1234 in two bytes is written as 34 12.
void AppendLittleEndian(DxfFile& file, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    file.bytes.push_back(static_cast<char>(value & 0xff));
    value >>= 8;
  }
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool IsWriting(const DxfFile& file) {
  return (file.mode & kDxfWrite) != 0;
}

}  // namespace

// The other group writers call this first, so a file not open for writing or a bad code stops them
// before anything is appended.
bool DxfWriteGroupCode(DxfFile& file, int code) {
  if (!IsWriting(file) || code < 0) return false;
  if (file.IsBinary()) {
    // Codes below 255 take one byte. From 255 on, a byte 255 announces a two-byte code, so 1071
    // (0x042F) becomes FF 2F 04.
    if (code < 255) {
      AppendLittleEndian(file, static_cast<std::uint64_t>(code), 1);
    } else {
      if (code > 0xffff) return false;
      AppendLittleEndian(file, 255, 1);
      AppendLittleEndian(file, static_cast<std::uint64_t>(code), 2);
    }
    return true;
  }
  const std::string digits = std::to_string(code);
  AppendLine(file, code < 100 ? PadLeft(digits, 3) : digits);
  return true;
}

bool DxfWriteStringGroup(DxfFile& file, int code, std::string_view value) {
  if (!DxfWriteGroupCode(file, code)) return false;
  // A line end or NUL inside the value would end it early for every reader.
  value = value.substr(0, value.find_first_of(std::string_view("\0\r\n", 3)));
  if (file.IsBinary()) {
    // Binary strings are cut to kDxfLineLength and ended by a NUL; text lines are written at full
    // length.
    file.bytes.append(value.substr(0, kDxfLineLength));
    file.bytes.push_back('\0');
  } else {
    AppendLine(file, value);
  }
  return true;
}

bool DxfWriteIntGroup(DxfFile& file, int code, std::int32_t value) {
  if (!DxfWriteGroupCode(file, code)) return false;
  // The 32-bit integers: extended data's 1071 and the counts of 90-99.
  const bool wide = code == 1071 || (code >= 90 && code <= 99);
  if (file.IsBinary()) {
    // A narrow value keeps its low 16 bits, so 70000 is stored as 4464. The text branch narrows in
    // the same way, so both forms hold the same number.
    AppendLittleEndian(file, static_cast<std::uint32_t>(value), wide ? 4 : 2);
  } else if (code == 1071 && value == 0) {
    AppendLine(file, "      ");  // a zero with no digits, six wide
  } else {
    const std::int32_t shown = wide ? value : static_cast<std::int16_t>(value);
    AppendLine(file, PadLeft(std::to_string(shown), 6));
  }
  return true;
}

// Finds the fewest decimals, at least one, that still give the value within the kernel's
// resolution. With a precision of 6, 0.125 scales to 1.25, 12.5 and 125, so three decimals are
// used; 1/3 never comes out whole and gets all six.
std::string DxfRealText(const DxfFile& file, int code, double value) {
  if (value >= 1e18) return "1.000000E+20";
  if (value <= -1e18) return "-1.000000E+20";
  // Codes 201 to 999, the extrusion's 210 to 230 among them, use 16 decimals whatever the file's
  // own precision is.
  const int precision = code >= 201 && code <= 999 ? 16 : file.real_precision;
  int decimals = precision;
  double scale = 1.0;
  for (int d = 1; d < precision; ++d) {
    scale *= 10.0;
    const double scaled = value * scale;
    if (std::abs(scaled - std::round(scaled)) <= Tolerances().Resolution()) {
      decimals = d;
      break;
    }
  }
  return FormatFixed(value, decimals);
}

bool DxfWriteRealGroup(DxfFile& file, int code, double value) {
  if (!DxfWriteGroupCode(file, code)) return false;
  if (file.IsBinary()) {
    // Values beyond the range of the format are held at the same limit as in text files.
    if (value >= 1e18) value = 1e20;
    if (value <= -1e18) value = -1e20;
    AppendLittleEndian(file, std::bit_cast<std::uint64_t>(value), 8);
  } else {
    AppendLine(file, DxfRealText(file, code, value));
  }
  return true;
}

// A section can begin once only, after the earlier ones have ended and before a later one has
// begun. Its bit is set only when both opening groups were written.
bool DxfBeginSection(DxfFile& file, DxfSection section) {
  const auto index = static_cast<int>(section);
  if ((file.section_state & BegunBit(section)) != 0) return false;
  for (int earlier = 0; earlier < index; ++earlier) {
    if ((file.section_state & EndedBit(static_cast<DxfSection>(earlier))) == 0) return false;
  }
  for (int later = index + 1; later < 4; ++later) {
    if ((file.section_state & BegunBit(static_cast<DxfSection>(later))) != 0) return false;
  }
  if (!DxfWriteStringGroup(file, 0, "SECTION") ||
      !DxfWriteStringGroup(file, 2, kSectionNames[static_cast<std::size_t>(index)])) {
    return false;
  }
  file.section_state |= BegunBit(section);
  return true;
}

bool DxfEndTable(DxfFile& file) {
  // Having nothing open counts as success, so callers can end a table without asking first. Blocks
  // share this flag, and the section being written tells which of the two it means.
  if ((file.section_state & kDxfInsideTableOrBlock) == 0) return true;
  file.section_state &= ~kDxfInsideTableOrBlock;
  return DxfWriteStringGroup(file, 0, "ENDTAB");
}

bool DxfEndBlock(DxfFile& file) {
  if ((file.section_state & kDxfInsideTableOrBlock) == 0) return true;
  file.section_state &= ~kDxfInsideTableOrBlock;
  return DxfWriteStringGroup(file, 0, "ENDBLK");
}

bool DxfEndSequence(DxfFile& file) {
  if ((file.section_state & kDxfInsideSequence) == 0) return true;
  file.section_state &= ~kDxfInsideSequence;
  // SEQEND carries the layer of the entity it closes, which DxfWriteEntity left in last_layer.
  return DxfWriteStringGroup(file, 0, "SEQEND") &&
         DxfWriteStringGroup(file, 8, file.last_layer.empty() ? "0" : file.last_layer);
}

bool DxfEndSection(DxfFile& file, DxfSection section) {
  if ((file.section_state & BegunBit(section)) == 0 ||
      (file.section_state & EndedBit(section)) != 0) {
    return false;
  }
  bool ok = true;
  // What is still open inside the section has to be closed before ENDSEC, or its end mark would
  // land outside the section.
  if (section == DxfSection::kTables) ok = DxfEndTable(file);
  if (section == DxfSection::kBlocks) ok = DxfEndBlock(file);
  if (section == DxfSection::kEntities) ok = DxfEndSequence(file);
  ok = ok && DxfWriteStringGroup(file, 0, "ENDSEC");
  file.section_state |= EndedBit(section);
  return ok;
}

bool DxfCompleteFile(DxfFile& file) {
  if (!IsWriting(file)) return false;
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    const auto section = static_cast<DxfSection>(i);
    // The call stands before "&& ok" so that it still runs after an earlier failure. A file with
    // nothing written gets four empty sections and then EOF.
    if ((file.section_state & BegunBit(section)) == 0) ok = DxfBeginSection(file, section) && ok;
    if ((file.section_state & EndedBit(section)) == 0) ok = DxfEndSection(file, section) && ok;
  }
  return DxfWriteStringGroup(file, 0, "EOF") && ok;
}

namespace {

// Ends the sections before `section` and begins it, unless it is already open.
bool EnterSection(DxfFile& file, DxfSection section) {
  if ((file.section_state & BegunBit(section)) != 0) {
    // A section that has ended cannot be opened again, so a block is refused once an entity has
    // gone to ENTITIES.
    return (file.section_state & EndedBit(section)) == 0;
  }
  for (int i = 0; i < static_cast<int>(section); ++i) {
    const auto earlier = static_cast<DxfSection>(i);
    if ((file.section_state & BegunBit(earlier)) == 0 && !DxfBeginSection(file, earlier)) {
      return false;
    }
    if ((file.section_state & EndedBit(earlier)) == 0 && !DxfEndSection(file, earlier)) {
      return false;
    }
  }
  return DxfBeginSection(file, section);
}

bool IsAtDefault(const DxfSchemaEntry& entry, const DxfValue& value) {
  const double tolerance = Tolerances().Coincidence();
  double number = 0.0;
  if (const auto* real = std::get_if<double>(&value))
    number = *real;
  else if (const auto* integer = std::get_if<std::int32_t>(&value))
    number = *integer;
  else
    return false;
  // Only numbers with one of these three default rules can be left out. With kDefault1 a value of
  // 1.0 is at its default and 0.0 is not; text is never at default here.
  switch (entry.rule) {
    case DxfWriteRule::kDefault0:
      return std::abs(number) <= tolerance;
    case DxfWriteRule::kDefault1:
      return std::abs(number - 1.0) <= tolerance;
    case DxfWriteRule::kDefaultMinus1:
      return std::abs(number + 1.0) <= tolerance;
    default:
      return false;
  }
}

// An LWPOLYLINE's vertices as its own groups: each begins with its group 10, and a width or
// bulge at its default is left out.
bool WriteLwVertices(DxfFile& file, const std::vector<DxfEntity>& vertices) {
  for (const DxfEntity& vertex : vertices) {
    if (!DxfWriteRealGroup(file, 10, DxfEntityReal(vertex, 10)) ||
        !DxfWriteRealGroup(file, 20, DxfEntityReal(vertex, 20))) {
      return false;
    }
    const std::span<const DxfSchemaEntry> schema = DxfTypeSchema(kDxfVertex);
    for (std::size_t i = 0; i < schema.size(); ++i) {
      const int code = schema[i].code;
      // Of the vertex schema only the two widths and the bulge are taken; the point was written
      // above, since group 10 has to come first.
      if (code != 40 && code != 41 && code != 42) continue;
      const DxfValue value = DxfEntityPlaceValue(vertex, i);
      if (IsAtDefault(schema[i], value)) continue;
      if (!DxfWriteRealGroup(file, code, std::get<double>(value))) return false;
    }
  }
  return true;
}

// Writes the entity's groups in the order of its type's schema. The same routine serves followers,
// so both switches apply to them as well.
bool WriteGroups(DxfFile& file, const DxfEntity& entity, bool write_linetype, bool write_colour) {
  const std::span<const DxfSchemaEntry> schema = DxfTypeSchema(entity.type);
  const double tolerance = Tolerances().Coincidence();
  bool extrusion = false;
  for (int code : {210, 220, 230}) {
    // The three extrusion codes stand or fall together: (0, 0, 1) writes all three, zeros
    // included, while (0, 0, 0) writes none. That is why they bypass the default test below.
    if (std::abs(DxfEntityReal(entity, code)) > tolerance) extrusion = true;
  }
  for (std::size_t i = 0; i < schema.size(); ++i) {
    const DxfSchemaEntry& entry = schema[i];
    if (entry.slot == DxfSlotKind::kStringList) {
      for (const std::string_view text : DxfEntityStringList(entity)) {
        if (!DxfWriteStringGroup(file, entry.code, text)) return false;
      }
      continue;
    }
    if (entry.slot == DxfSlotKind::kVertexList && entity.type == kDxfLwPolyline) {
      if (!WriteLwVertices(file, entity.followers)) return false;
      continue;
    }
    if (entry.slot != DxfSlotKind::kValue) continue;
    const int code = entry.code;
    // The count a reader sizes its vertex list by is that of the vertices written.
    if (code == 90 && entity.type == kDxfLwPolyline) {
      if (!DxfWriteIntGroup(file, code, static_cast<std::int32_t>(entity.followers.size()))) {
        return false;
      }
      continue;
    }
    const DxfValue value = DxfEntityPlaceValue(entity, i);
    // Handles are written only when the file asks for them through kDxfWriteHandles.
    if ((code == 5 || code == 1005) && (file.section_state & kDxfWriteHandles) == 0) continue;
    if (code == 6 && !write_linetype) continue;
    if (code == 62 && (!write_colour || DxfEntityInt(entity, 62) == 15)) continue;
    if (code == 210 || code == 220 || code == 230) {
      if (!extrusion) continue;
    } else if (IsAtDefault(entry, value)) {
      continue;
    }
    bool ok = true;
    if (const auto* text = std::get_if<std::string_view>(&value)) {
      std::string_view shown = *text;
      // An empty layer becomes "0" and an empty style "STANDARD". A required text is written
      // empty, and any other is left out.
      if (shown.empty()) {
        if (entry.rule == DxfWriteRule::kLayer)
          shown = "0";
        else if (entry.rule == DxfWriteRule::kStyle)
          shown = "STANDARD";
        else if (entry.rule != DxfWriteRule::kRequired)
          continue;
      }
      ok = DxfWriteStringGroup(file, code, shown);
    } else if (const auto* real = std::get_if<double>(&value)) {
      ok = DxfWriteRealGroup(file, code, *real);
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
      ok = DxfWriteIntGroup(file, code, *integer);
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool DxfWriteBlock(DxfFile& file, std::string_view name, std::string_view layer, std::int32_t flags,
                   Point2D base) {
  // Opening a block also closes the one before it, so callers may write blocks one after another.
  if (!EnterSection(file, DxfSection::kBlocks) || !DxfEndBlock(file)) return false;
  // The index entry is made before the first group is written, so its offset points at the group 0
  // of BLOCK.
  file.block_index.push_back(
      {std::string(name.substr(0, kDxfShortStringField - 1)), file.bytes.size()});
  const bool ok = DxfWriteStringGroup(file, 0, "BLOCK") &&
                  DxfWriteStringGroup(file, 8, layer.empty() ? "0" : layer) &&
                  DxfWriteStringGroup(file, 2, name) && DxfWriteIntGroup(file, 70, flags) &&
                  DxfWriteRealGroup(file, 10, base.x) && DxfWriteRealGroup(file, 20, base.y) &&
                  DxfWriteRealGroup(file, 30, 0.0);
  // From here on entities go into this block until it is ended.
  file.section_state |= kDxfInsideTableOrBlock;
  return ok;
}

bool DxfWriteEntity(DxfFile& file, const DxfEntity& entity, bool write_linetype,
                    bool write_colour) {
  const std::string_view name = DxfTypeName(entity.type);
  if (name.empty()) return false;
  // The inside flag is shared with tables, so the section bits must also show that BLOCKS is open.
  // With no block open, the entity goes to ENTITIES, which ends BLOCKS for good.
  const bool in_block = (file.section_state & BegunBit(DxfSection::kBlocks)) != 0 &&
                        (file.section_state & EndedBit(DxfSection::kBlocks)) == 0 &&
                        (file.section_state & kDxfInsideTableOrBlock) != 0;
  if (!in_block && !EnterSection(file, DxfSection::kEntities)) return false;
  if (!DxfEndSequence(file)) return false;
  if (!DxfWriteStringGroup(file, 0, name) ||
      !WriteGroups(file, entity, write_linetype, write_colour)) {
    return false;
  }
  const std::string_view layer = DxfEntityString(entity, 8);
  // Must be set before the sequence ends below, since SEQEND takes its layer from here.
  file.last_layer = layer.empty() ? "0" : std::string(layer);
  const std::vector<DxfEntity>& followers = entity.followers;
  // An LWPOLYLINE's vertices were written among its groups.
  if (entity.type == kDxfLwPolyline) return true;
  // A polyline always ends its vertex run, even an empty one, so that readers find its end.
  if (followers.empty() && entity.type != kDxfPolyline) return true;
  for (const DxfEntity& follower : followers) {
    if (!DxfWriteStringGroup(file, 0, DxfTypeName(follower.type)) ||
        !WriteGroups(file, follower, write_linetype, write_colour)) {
      return false;
    }
  }
  // DxfEndSequence writes nothing unless this flag is set, so it is raised just before the call
  // that clears it again.
  file.section_state |= kDxfInsideSequence;
  return DxfEndSequence(file);
}

// Opens no section and changes no state: the comment lands wherever the file has got to.
bool DxfWriteComment(DxfFile& file, std::string_view text) {
  return DxfWriteStringGroup(file, 999, text);
}

}  // namespace marvane::hollowmill
