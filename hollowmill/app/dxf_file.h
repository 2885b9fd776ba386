#pragma once
// One open DXF file, ASCII or binary, and the lowest layer of reading it: group codes, group
// values and the search for markers, sections and blocks. A file read is held in memory whole, so
// positions are byte offsets and a reader can be handed bytes directly. A file written is built
// in memory and replaces its target only when it is complete. An ASCII file's lines end with LF
// or CR LF, or with CR alone in a file that holds no LF.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::hollowmill {

// Mode bits of a handle.
inline constexpr std::uint32_t kDxfAscii = 1;
inline constexpr std::uint32_t kDxfBinary = 2;
inline constexpr std::uint32_t kDxfRead = 4;
inline constexpr std::uint32_t kDxfWrite = 8;

// Section state bits. Reading: where the section starts is known. Writing: the section has begun
// (ended: the same bit shifted by four).
inline constexpr std::uint32_t kDxfHeaderKnown = 1;
inline constexpr std::uint32_t kDxfTablesKnown = 2;
inline constexpr std::uint32_t kDxfBlocksKnown = 4;
inline constexpr std::uint32_t kDxfEntitiesKnown = 8;
inline constexpr std::uint32_t kDxfInsideTableOrBlock = 0x100;
inline constexpr std::uint32_t kDxfWriteHandles = 0x200;
inline constexpr std::uint32_t kDxfVerticesOneByOne = 0x400;
inline constexpr std::uint32_t kDxfAttributesOneByOne = 0x800;
inline constexpr std::uint32_t kDxfInsideSequence = 0x1000;

// The group code that stands for the end of the file.
inline constexpr int kDxfEndOfFile = -1001;

// The first 22 bytes of a binary DXF file.
inline constexpr std::string_view kDxfBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// Longest text kept from one value: a line or string field holds 511 characters and its end.
inline constexpr std::size_t kDxfLineLength = 511;
// Text fields of entity records: 512 bytes for groups 1 and 1004, 32 for the other strings.
inline constexpr std::size_t kDxfLongStringField = 512;
inline constexpr std::size_t kDxfShortStringField = 32;

enum class DxfSection { kHeader = 0, kTables = 1, kBlocks = 2, kEntities = 3 };

enum class DxfValueKind { kNone, kString, kReal, kInteger };

struct DxfBlockEntry {
  std::string name;          // at most 31 characters
  std::size_t position = 0;  // just after the block's group 0 "BLOCK"
};

struct DxfFile {
  std::uint32_t mode = 0;
  std::string bytes;           // read: the whole file; write: what has been written
  std::size_t position = 0;    // read position
  std::size_t data_start = 0;  // after the sentinel of a binary file
  std::filesystem::path path;  // write: the file replaced on close (none: kept in memory)
  int real_precision = 6;
  int version = 11;
  std::array<std::size_t, 4> section_positions{};
  std::vector<DxfBlockEntry> block_index;
  bool block_index_built = false;
  std::uint32_t section_state = 0;
  std::string last_layer;  // write: layer of the last entity, for "SEQEND"
  int last_code = 0;       // read: the group code read last (1071 is 32-bit in binary)
  // read: the character that ends an ASCII file's lines (see DxfLineEnd)
  char line_end = '\n';

  bool IsBinary() const { return (mode & kDxfBinary) != 0; }
};

using DxfFilePtr = std::unique_ptr<DxfFile>;

// The character that ends the lines of an ASCII DXF text: LF, with or without a CR before it;
// CR in a text that holds no LF at all, as some older programs write. A CR before an LF is then
// part of the line's end.
char DxfLineEnd(std::string_view bytes);

// ---- Handles ----

// Read mode (kDxfRead): reads the whole file; a file beginning with the sentinel is binary.
// Write mode (kDxfWrite with kDxfAscii or kDxfBinary): an empty file, the sentinel written when
// binary. Null for other modes or a file that cannot be read.
DxfFilePtr DxfOpen(const std::filesystem::path& path, std::uint32_t mode);
// A read handle over bytes in memory.
DxfFilePtr DxfOpenBytes(std::string bytes);
// A write handle whose bytes stay in memory (kDxfAscii or kDxfBinary).
DxfFilePtr DxfOpenMemoryWriter(std::uint32_t format);
// Write mode: completes the file and, when it has a path, replaces that file with it. True when
// everything was written. Read mode: true.
bool DxfClose(DxfFilePtr file);

bool DxfSetVersion(DxfFile& file, int version);  // only 10 and 11
void DxfSetPrecision(DxfFile& file, int digits);

// ---- Group values ----

DxfValueKind DxfGroupKind(int code);
// Bytes of an entity record field for the code: 512 or 32 for strings, 8 reals, 4 integers, 0
// codes of no kind.
int DxfGroupValueType(int code);

// The next group code, or kDxfEndOfFile.
int DxfReadGroupCode(DxfFile& file);
// Text values are cut to kDxfLineLength characters; the rest of the value is passed over.
bool DxfReadString(DxfFile& file, std::string& value);
// The same, seen in the file's bytes: valid as long as the handle.
bool DxfReadStringView(DxfFile& file, std::string_view& value);
bool DxfReadInt(DxfFile& file, std::int32_t& value);
bool DxfReadReal(DxfFile& file, double& value);
// Passes over the value of a group. A binary file steps over every value of the one-byte codes to
// which the DXF reference gives a type, and of the extended-data codes; false for any other code
// (the rest of the escaped codes, and unassigned ones whose width nothing tells).
bool DxfSkipValue(DxfFile& file, int code);

// ---- Searches ----

// From the current position, the next group of that code (and that string value when a name is
// given). Without a name and for a string code the file stays before the value. "EOF" in a group
// 0 or 9 ends the search. `where` receives the position of each group examined.
bool DxfFindMarker(DxfFile& file, int code, const std::string* name, std::size_t* where = nullptr);
// The group (second code, second name) directly after a group (first code, first name).
bool DxfFindMarkerPair(DxfFile& file, int first_code, std::string_view first_name, int second_code,
                       std::string_view second_name, std::size_t* where = nullptr);

// Positions the file just after the section's name group; searches once more from the start
// when the section lies behind.
bool DxfSeekSectionOf(DxfFile& file, DxfSection section);

enum class DxfSeekKind {
  kBlockOrEntities = 0,
  kBlocks = 1,
  kTable = 2,
  kPosition = 3,
  kHeader = 4
};
bool DxfSeekSection(DxfFile& file, DxfSeekKind kind, std::string_view name = {},
                    std::size_t position = 0);
// The block of that exact name, or the ENTITIES section when the name is empty.
bool DxfSeekBlock(DxfFile& file, std::string_view name);

}  // namespace marvane::hollowmill
