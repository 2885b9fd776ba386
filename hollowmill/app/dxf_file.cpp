/*
 * Reads groups out of a DXF file held in memory and finds sections, tables and blocks in it; write
 * handles gather bytes that DxfClose hands to the target file. Reading moves file.position:
 * DxfReadGroupCode takes a code, and its value must then be read or skipped before the next code.
 * A binary value has a width that depends on its code, kept in last_code for DxfReadInt. The
 * searches put the position back when they fail, and the section positions and the block index are
 * remembered in the handle for later seeks.
 */
#include "hollowmill/app/dxf_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/dxf_writer.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {
namespace {

// Indexed by the value of DxfSection, so the order must follow the enum.
constexpr std::array<std::string_view, 4> kSectionNames = {"HEADER", "TABLES", "BLOCKS",
                                                           "ENTITIES"};

// Gives the bits of section_state that tell a known section: kBlocks is 2, so 1 << 2 = 4, which is
// kDxfBlocksKnown.
std::uint32_t KnownBit(DxfSection section) {
  return 1u << static_cast<int>(section);
}

// One line of an ASCII file, seen in place: up to the first CR or LF, at most kDxfLineLength
// characters; the rest of the line is passed over so that a long line never spills into the next
// value.
bool NextLine(DxfFile& file, std::string_view& line) {
  line = {};
  if (file.position >= file.bytes.size()) return false;
  // Lines of a DXF file are a few characters long: a plain loop finds their end sooner than a
  // library search started twice.
  const char* start = file.bytes.data() + file.position;
  const std::size_t rest = file.bytes.size() - file.position;
  // `rest` stands for no CR seen yet. With LF line ends, "AB" CR LF gives text_end 2 and i 3, so
  // the text is 2 characters and the position moves by 4.
  std::size_t text_end = rest;
  std::size_t i = 0;
  const char end = file.line_end;
  for (; i < rest; ++i) {
    const char c = start[i];
    if (c == end) break;
    if (c == '\r' && text_end == rest) text_end = i;
  }
  line = std::string_view(start, std::min({text_end, i, kDxfLineLength}));
  file.position += i == rest ? rest : i + 1;
  return true;
}

// Passes over one line of an ASCII file without keeping it.
bool SkipLine(DxfFile& file) {
  if (file.position >= file.bytes.size()) return false;
  const std::size_t newline = file.bytes.find(file.line_end, file.position);
  file.position = newline == std::string::npos ? file.bytes.size() : newline + 1;
  return true;
}

// Passes over one string value of a binary file: the bytes up to a NUL, CR or LF and that end.
bool SkipBinaryText(DxfFile& file) {
  if (file.position >= file.bytes.size()) return false;
  // The explicit length 3 is needed because a plain literal would stop at its leading NUL.
  const std::size_t end = file.bytes.find_first_of(std::string_view("\0\r\n", 3), file.position);
  file.position = end == std::string::npos ? file.bytes.size() : end + 1;
  return true;
}

// How a binary file stores the value of a group: a string, a number of that many bytes, or 0
// for a code the format gives no value to. These are the ranges the DXF reference gives the
// one-byte group codes (strings 0-9 and 100-109, doubles 10-59, 110-149 and 210-239, 16-bit
// integers 60-79 and 170-179, 32-bit 90-99, 64-bit 160-169), so that tables written by other
// programs, such as the handles (105) and dimension variables (140-147, 170-178) of a DIMSTYLE,
// are stepped over; the extended-data codes follow the escape byte.
constexpr int kBinaryText = -1;
int BinaryValueBytes(int code) {
  if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 999 && code <= 1009)) {
    return kBinaryText;
  }
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 160 && code <= 169) ||
      (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059)) {
    return 8;
  }
  // 1071 has to be tested before the range 1060-1079 below, which would give it 2 bytes.
  if ((code >= 90 && code <= 99) || code == 1071) return 4;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) ||
      (code >= 1060 && code <= 1079)) {
    return 2;
  }
  return 0;
}

bool ReadBytes(DxfFile& file, std::size_t count, unsigned char* out) {
  // Comparing with the bytes left avoids a sum that could overflow, and holds as long as the
  // position is not past the end. A short read leaves the position where it was.
  if (file.bytes.size() - file.position < count) return false;
  std::memcpy(out, file.bytes.data() + file.position, count);
  file.position += count;
  return true;
}

std::uint64_t LittleEndian(const unsigned char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  // Starts at the last byte, the most significant: 0x2F 0x04 gives 0x04, then 0x042F = 1071.
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

DxfFilePtr NewHandle(std::uint32_t mode) {
  auto file = std::make_unique<DxfFile>();
  file->mode = mode;
  return file;
}

}  // namespace

// ---- Handles ----

char DxfLineEnd(std::string_view bytes) {
  return bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos
             ? '\r'
             : '\n';
}

DxfFilePtr DxfOpenBytes(std::string bytes) {
  DxfFilePtr file = NewHandle(kDxfRead);
  file->bytes = std::move(bytes);
  // The content decides the format. Anything shorter than the 22-byte sentinel or beginning
  // otherwise is taken as ASCII, and its line end is settled once for the whole text.
  if (file->bytes.size() >= kDxfBinarySentinel.size() &&
      std::string_view(file->bytes).substr(0, kDxfBinarySentinel.size()) == kDxfBinarySentinel) {
    file->mode |= kDxfBinary;
    file->data_start = kDxfBinarySentinel.size();
  } else {
    file->mode |= kDxfAscii;
    file->line_end = DxfLineEnd(file->bytes);
  }
  file->position = file->data_start;
  return file;
}

DxfFilePtr DxfOpenMemoryWriter(std::uint32_t format) {
  // Exactly one format is accepted: both bits or neither give null, which DxfOpen passes on.
  if (format != kDxfAscii && format != kDxfBinary) return nullptr;
  DxfFilePtr file = NewHandle(kDxfWrite | format);
  if (format == kDxfBinary) file->bytes.assign(kDxfBinarySentinel);
  return file;
}

DxfFilePtr DxfOpen(const std::filesystem::path& path, std::uint32_t mode) {
  if ((mode & kDxfRead) != 0) {
    std::string bytes;
    // The result of ReadWholeFile tests true on failure, as does that of ReplaceFile in DxfClose.
    if (platform::ReadWholeFile(path, bytes)) return nullptr;
    return DxfOpenBytes(std::move(bytes));
  }
  if ((mode & kDxfWrite) != 0) {
    DxfFilePtr file = DxfOpenMemoryWriter(mode & (kDxfAscii | kDxfBinary));
    if (!file) return nullptr;
    file->path = path;
    return file;
  }
  return nullptr;
}

bool DxfClose(DxfFilePtr file) {
  if (!file) return false;
  if ((file->mode & kDxfWrite) == 0) return true;
  const bool complete = DxfCompleteFile(*file);
  if (file->path.empty()) return complete;
  // ReplaceFile stands first, so it runs even when completion reported false; a failure of either
  // gives false.
  return !platform::ReplaceFile(file->path, file->bytes) && complete;
}

bool DxfSetVersion(DxfFile& file, int version) {
  if (version != 10 && version != 11) return false;
  file.version = version;
  return true;
}

void DxfSetPrecision(DxfFile& file, int digits) {
  file.real_precision = digits;
}

// ---- Group values ----

// The ranges of the DXF reference that a file with one-byte group codes can hold, together with
// the extended-data codes reached through the escape byte.
DxfValueKind DxfGroupKind(int code) {
  if ((code >= 0 && code <= 9) || (code >= 999 && code <= 1009)) return DxfValueKind::kString;
  if ((code >= 10 && code <= 59) || (code >= 140 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 1010 && code <= 1059)) {
    return DxfValueKind::kReal;
  }
  if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 170 && code <= 179) ||
      (code >= 1060 && code <= 1079)) {
    return DxfValueKind::kInteger;
  }
  // Codes such as 105 and 165 land here although BinaryValueBytes knows their width: searches can
  // step over them but not match them.
  return DxfValueKind::kNone;
}

int DxfGroupValueType(int code) {
  switch (DxfGroupKind(code)) {
    case DxfValueKind::kString:
      return code == 1 || code == 1004 ? static_cast<int>(kDxfLongStringField)
                                       : static_cast<int>(kDxfShortStringField);
    case DxfValueKind::kReal:
      return 8;
    case DxfValueKind::kInteger:
      return 4;
    case DxfValueKind::kNone:
      break;
  }
  return 0;
}

int DxfReadGroupCode(DxfFile& file) {
  int code = kDxfEndOfFile;
  if (file.IsBinary()) {
    unsigned char byte = 0;
    if (!ReadBytes(file, 1, &byte)) return kDxfEndOfFile;
    code = byte;
    // Codes of 255 and above follow an escape byte as a 16-bit number.
    if (byte == 255) {
      unsigned char wide[2];
      if (!ReadBytes(file, 2, wide)) return kDxfEndOfFile;
      code = static_cast<int>(LittleEndian(wide, 2));
    }
  } else {
    std::string_view line;
    if (!NextLine(file, line)) return kDxfEndOfFile;
    code = ParseIntPrefix(line);
  }
  // Set after a complete code; DxfReadInt looks here for the width of the value.
  file.last_code = code;
  return code;
}

bool DxfReadStringView(DxfFile& file, std::string_view& value) {
  if (!file.IsBinary()) return NextLine(file, value);
  value = {};
  if (file.position >= file.bytes.size()) return false;
  const std::string_view rest = std::string_view(file.bytes).substr(file.position);
  const std::size_t end = rest.find_first_of(std::string_view("\0\r\n", 3));
  const std::size_t length = end == std::string_view::npos ? rest.size() : end;
  // The view is cut to 511 characters, but the position below passes the entire value, so the next
  // read starts at a group code.
  value = rest.substr(0, std::min(length, kDxfLineLength));
  file.position += end == std::string_view::npos ? rest.size() : end + 1;
  return true;
}

bool DxfReadString(DxfFile& file, std::string& value) {
  std::string_view view;
  const bool read = DxfReadStringView(file, view);
  value.assign(view);
  return read;
}

bool DxfReadInt(DxfFile& file, std::int32_t& value) {
  if (!file.IsBinary()) {
    std::string_view line;
    if (!NextLine(file, line)) return false;
    value = ParseIntPrefix(line);
    return true;
  }
  // A binary integer has 4 bytes for codes 90-99 and 1071 and is otherwise read as 2, so call this
  // straight after DxfReadGroupCode, before another code replaces last_code.
  if (BinaryValueBytes(file.last_code) == 4) {
    unsigned char bytes[4];
    if (!ReadBytes(file, 4, bytes)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(bytes, 4)));
    return true;
  }
  unsigned char bytes[2];
  if (!ReadBytes(file, 2, bytes)) return false;
  // The signed 16-bit step extends the sign: FF FF is 65535 unsigned and becomes -1.
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(LittleEndian(bytes, 2)));
  return true;
}

bool DxfReadReal(DxfFile& file, double& value) {
  if (!file.IsBinary()) {
    std::string_view line;
    if (!NextLine(file, line)) return false;
    value = ParseDoublePrefix(line).value;
    return true;
  }
  unsigned char bytes[8];
  if (!ReadBytes(file, 8, bytes)) return false;
  value = std::bit_cast<double>(LittleEndian(bytes, 8));
  return true;
}

bool DxfSkipValue(DxfFile& file, int code) {
  if (!file.IsBinary()) return SkipLine(file);
  const int bytes = BinaryValueBytes(code);
  if (bytes == kBinaryText) return SkipBinaryText(file);
  if (bytes == 0 || file.bytes.size() - file.position < static_cast<std::size_t>(bytes)) {
    return false;
  }
  file.position += static_cast<std::size_t>(bytes);
  return true;
}

// ---- Searches ----

bool DxfFindMarker(DxfFile& file, int code, const std::string* name, std::size_t* where) {
  const std::size_t start = file.position;
  std::string_view value;
  for (;;) {
    if (where) *where = file.position;
    const int found = DxfReadGroupCode(file);
    if (found == kDxfEndOfFile) break;
    const DxfValueKind kind = DxfGroupKind(found);
    if (kind == DxfValueKind::kString) {
      // A nameless search for group 0 also stops here at "EOF", so the caller has to check the
      // value it reads.
      if (!name && found == code) return true;  // before the value, for the caller to read
      if (!DxfReadStringView(file, value)) break;
      if (found == code && name && value == *name) return true;
      if ((found == 0 || found == 9) && value == "EOF") break;
    } else if (kind != DxfValueKind::kNone) {
      if (!DxfSkipValue(file, found)) break;
      // A numeric group leaves the file after its value, unlike the nameless string case above; a
      // name is not compared.
      if (found == code) return true;
    } else if (!DxfSkipValue(file, found)) {
      break;  // a binary file cannot step over a value of no kind
    }
  }
  file.position = start;
  return false;
}

bool DxfFindMarkerPair(DxfFile& file, int first_code, std::string_view first_name, int second_code,
                       std::string_view second_name, std::size_t* where) {
  const std::size_t start = file.position;
  std::string_view value;
  bool after_first = false;
  for (;;) {
    if (where) *where = file.position;
    const int found = DxfReadGroupCode(file);
    if (found == kDxfEndOfFile) break;
    if (DxfGroupKind(found) == DxfValueKind::kString) {
      if (!DxfReadStringView(file, value)) break;
      // Checked before after_first is updated, since the flag must still speak of the previous
      // group. For 0 SECTION, 2 BLOCKS, the first group sets it and the second one matches.
      if (after_first && found == second_code && value == second_name) return true;
      if ((found == 0 || found == 9) && value == "EOF") break;
      after_first = found == first_code && value == first_name;
    } else {
      if (!DxfSkipValue(file, found)) break;
      after_first = false;
    }
  }
  file.position = start;
  return false;
}

bool DxfSeekSectionOf(DxfFile& file, DxfSection section) {
  const std::uint32_t bit = KnownBit(section);
  const auto index = static_cast<std::size_t>(section);
  if ((file.section_state & bit) != 0) {
    file.position = file.section_positions[index];
    return true;
  }
  const std::string name(kSectionNames[index]);
  auto search = [&] {
    // HEADER is looked for by its group 2 name alone; the other sections must directly follow a 0
    // SECTION group, so that a like-named group 2 elsewhere does not match.
    if (section == DxfSection::kHeader) return DxfFindMarker(file, 2, &name);
    return DxfFindMarkerPair(file, 0, "SECTION", 2, name);
  };
  const std::size_t saved = file.position;
  bool found = search();
  if (!found) {
    file.position = file.data_start;
    found = search();
  }
  if (!found) {
    // The second search began at data_start and came back there, so the caller's position is put
    // back by hand.
    file.position = saved;
    return false;
  }
  file.section_positions[index] = file.position;
  file.section_state |= bit;
  return true;
}

namespace {

// Scans BLOCKS once and leaves the read position unchanged on success and failure alike. A failed
// scan drops its partial entries and leaves block_index_built false, so the next DxfSeekBlock
// tries again.
bool BuildBlockIndex(DxfFile& file) {
  const std::size_t saved = file.position;
  auto fail = [&] {
    file.block_index.clear();
    file.position = saved;
    return false;
  };
  if (!DxfSeekSectionOf(file, DxfSection::kBlocks)) return fail();
  std::string value;
  for (;;) {
    if (!DxfFindMarker(file, 0, nullptr) || !DxfReadString(file, value)) return fail();
    if (value == "ENDSEC" || value == "SECTION" || value == "EOF") break;
    if (value != "BLOCK") continue;
    DxfBlockEntry entry;
    // Taken before the search for the name, so a reader sent here sees the groups of the block
    // from the first.
    entry.position = file.position;
    if (!DxfFindMarker(file, 2, nullptr) || !DxfReadString(file, value)) return fail();
    // Names are kept to 32 - 1 = 31 characters. DxfSeekBlock compares exactly, so a 40-character
    // name is found by its first 31.
    entry.name = value.substr(0, kDxfShortStringField - 1);
    file.block_index.push_back(std::move(entry));
  }
  // A flag of its own tells a file without blocks from one not yet scanned.
  file.block_index_built = true;
  file.position = saved;
  return true;
}

}  // namespace

bool DxfSeekBlock(DxfFile& file, std::string_view name) {
  if (name.empty()) return DxfSeekSectionOf(file, DxfSection::kEntities);
  if (!file.block_index_built && !BuildBlockIndex(file)) return false;
  // The first entry wins when a name occurs twice; without a match the position stays.
  for (const DxfBlockEntry& entry : file.block_index) {
    if (entry.name == name) {
      file.position = entry.position;
      return true;
    }
  }
  return false;
}

bool DxfSeekSection(DxfFile& file, DxfSeekKind kind, std::string_view name, std::size_t position) {
  switch (kind) {
    case DxfSeekKind::kBlockOrEntities:
      return DxfSeekBlock(file, name);
    case DxfSeekKind::kBlocks:
      return DxfSeekSectionOf(file, DxfSection::kBlocks);
    case DxfSeekKind::kTable: {
      const std::size_t saved = file.position;
      const std::string table(name);
      // Leaves the file after the value of the first group 70 that follows the table's name.
      if (DxfSeekSectionOf(file, DxfSection::kTables) && DxfFindMarker(file, 2, &table) &&
          DxfFindMarker(file, 70, nullptr)) {
        return true;
      }
      file.position = saved;
      return false;
    }
    case DxfSeekKind::kPosition:
      // The end itself is allowed, where the next read reports the end of the file; below
      // data_start lies the sentinel.
      if (position < file.data_start || position > file.bytes.size()) return false;
      file.position = position;
      return true;
    case DxfSeekKind::kHeader:
      return DxfSeekSectionOf(file, DxfSection::kHeader);
  }
  return false;
}

}  // namespace marvane::hollowmill
