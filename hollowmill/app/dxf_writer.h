#pragma once
// Writing DXF files, ASCII or binary, through a write handle. Sections follow each other in the
// order HEADER, TABLES, BLOCKS, ENTITIES; closing a handle completes whatever is missing, so even
// an untouched handle gives a valid file.

#include <cstdint>
#include <string_view>

#include "hollowmill/app/dxf_entity.h"
#include "hollowmill/app/dxf_file.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Section state bits of a write handle for the ends of the sections.
inline constexpr std::uint32_t kDxfHeaderEnded = 0x10;
inline constexpr std::uint32_t kDxfTablesEnded = 0x20;
inline constexpr std::uint32_t kDxfBlocksEnded = 0x40;
inline constexpr std::uint32_t kDxfEntitiesEnded = 0x80;

// ---- Values ----
bool DxfWriteGroupCode(DxfFile& file, int code);
bool DxfWriteStringGroup(DxfFile& file, int code, std::string_view value);
bool DxfWriteIntGroup(DxfFile& file, int code, std::int32_t value);
bool DxfWriteRealGroup(DxfFile& file, int code, double value);
// The text of a real in an ASCII file: the fewest decimals (1 to precision - 1) that hold it
// within the kernel's resolution, else the precision; "1.000000E+20" from 1e18 up.
std::string DxfRealText(const DxfFile& file, int code, double value);

// ---- Sections ----
bool DxfBeginSection(DxfFile& file, DxfSection section);
bool DxfEndSection(DxfFile& file, DxfSection section);
// "ENDTAB" or "ENDBLK" for an open table or block; "SEQEND" for an open sequence.
bool DxfEndTable(DxfFile& file);
bool DxfEndBlock(DxfFile& file);
bool DxfEndSequence(DxfFile& file);
// Completes the file the way closing does: every section not yet begun or ended, then "EOF".
bool DxfCompleteFile(DxfFile& file);

// ---- Entities ----
// Begins BLOCKS when needed and writes the block's header; the block is entered in the index.
bool DxfWriteBlock(DxfFile& file, std::string_view name, std::string_view layer, std::int32_t flags,
                   Point2D base);
// Group 0 with the type's name, then the groups of the record by its group list; a POLYLINE's
// vertices follow with "SEQEND". Begins ENTITIES when not inside a block.
bool DxfWriteEntity(DxfFile& file, const DxfEntity& entity, bool write_linetype, bool write_colour);
bool DxfWriteComment(DxfFile& file, std::string_view text);

}  // namespace marvane::hollowmill
