#pragma once
// Choosing entities: a filter by type, layer and colour, and the readers that hand back only the
// entities that pass it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hollowmill/app/dxf_entity.h"

namespace marvane::hollowmill {

// The colour number that lets every colour pass.
inline constexpr std::int32_t kDxfAnyColour = 15;
inline constexpr std::size_t kDxfFilterLayerLength = 35;

struct DxfFilter {
  DxfEntityType type_mask = 0;
  std::string layer;  // empty: any layer; else the exact, case-sensitive name
  std::int32_t colour = kDxfAnyColour;
  std::vector<std::string> applications;
  bool all_applications = false;
};

DxfFilter DxfFilterNew(DxfEntityType type_mask, std::string_view layer, std::int32_t colour);
// The layer is cut to 35 characters; an empty one lets every layer pass.
void DxfFilterSetLayer(DxfFilter& filter, std::string_view layer);
void DxfFilterSetTypes(DxfFilter& filter, DxfEntityType type_mask);
void DxfFilterAddTypes(DxfFilter& filter, DxfEntityType type_mask);
void DxfFilterSetColour(DxfFilter& filter, std::int32_t colour);

// Type bit in the mask, layer empty or equal, colour 15 or equal (256 for an entity without a
// group 62). No filter lets everything pass.
bool DxfFilterMatch(const DxfEntity& entity, const DxfFilter* filter);
// The same for an entity of that type, layer and colour (256 for none), as a block's entity takes
// them where an INSERT places it.
bool DxfFilterMatchPlaced(DxfEntityType type, std::string_view layer, std::int32_t colour,
                          const DxfFilter* filter);

// The next entity that passes, or none at the end of the run.
std::optional<DxfEntity> DxfReadFilteredEntity(DxfFile& file, const DxfFilter* filter);
// Every passing entity from the current position, appended to the list.
void DxfReadEntities(DxfFile& file, const DxfFilter* filter, std::vector<DxfEntity>& list);
// The same from the ENTITIES section (no block name) or a block of a whole file; none when the
// file, block or section cannot be found.
std::optional<std::vector<DxfEntity>> DxfReadFileEntities(const std::filesystem::path& path,
                                                          std::string_view block,
                                                          const DxfFilter* filter);
std::optional<std::vector<DxfEntity>> DxfReadBytesEntities(std::string bytes,
                                                           std::string_view block,
                                                           const DxfFilter* filter);

}  // namespace marvane::hollowmill
