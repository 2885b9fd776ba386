/*
 * Decides which entities a reader hands back and applies that choice to a file on disk or to bytes
 * in memory. Both whole-file readers open a handle and pass it to ReadFromHandle, which seeks the
 * place, collects entities through DxfReadEntities and closes the handle. Reading moves the file's
 * position, so further reads on one open file carry on from there.
 */
#include "hollowmill/app/dxf_filter.h"

namespace marvane::hollowmill {
namespace {

std::optional<std::vector<DxfEntity>> ReadFromHandle(DxfFilePtr file, std::string_view block,
                                                     const DxfFilter* filter) {
  if (!file) return std::nullopt;
  std::optional<std::vector<DxfEntity>> list;
  // The list is made only once the seek succeeds: no list means the place was not found, an empty
  // one that it was found but nothing passed.
  if (DxfSeekBlock(*file, block)) {
    list.emplace();
    DxfReadEntities(*file, filter, *list);
  }
  DxfClose(std::move(file));
  return list;
}

}  // namespace

DxfFilter DxfFilterNew(DxfEntityType type_mask, std::string_view layer, std::int32_t colour) {
  DxfFilter filter;
  filter.type_mask = type_mask;
  DxfFilterSetLayer(filter, layer);
  filter.colour = colour;
  return filter;
}

void DxfFilterSetLayer(DxfFilter& filter, std::string_view layer) {
  filter.layer.assign(layer.substr(0, kDxfFilterLayerLength));
}

void DxfFilterSetTypes(DxfFilter& filter, DxfEntityType type_mask) {
  filter.type_mask = type_mask;
}

void DxfFilterAddTypes(DxfFilter& filter, DxfEntityType type_mask) {
  filter.type_mask |= type_mask;
}

void DxfFilterSetColour(DxfFilter& filter, std::int32_t colour) {
  filter.colour = colour;
}

bool DxfFilterMatch(const DxfEntity& entity, const DxfFilter* filter) {
  if (!filter) return true;
  // One shared bit is enough. A mask of 0, which a default-made DxfFilter has, shares none, so
  // nothing passes until types are set.
  if ((entity.type & filter->type_mask) == 0) return false;
  if (!filter->layer.empty() && DxfEntityString(entity, 8) != filter->layer) return false;
  // Since 15 stands for any colour, a filter cannot pick out the entities of colour 15 alone.
  return filter->colour == kDxfAnyColour || DxfEntityInt(entity, 62) == filter->colour;
}

bool DxfFilterMatchPlaced(DxfEntityType type, std::string_view layer, std::int32_t colour,
                          const DxfFilter* filter) {
  if (!filter) return true;
  if ((type & filter->type_mask) == 0) return false;
  if (!filter->layer.empty() && layer != filter->layer) return false;
  return filter->colour == kDxfAnyColour || colour == filter->colour;
}

std::optional<DxfEntity> DxfReadFilteredEntity(DxfFile& file, const DxfFilter* filter) {
  for (;;) {
    DxfEntityRead read = DxfReadNextEntity(file);
    if (!read.go_on) return std::nullopt;
    // An entity that is missing or fails the filter only starts the next round; go_on alone ends
    // the run.
    if (read.entity && DxfFilterMatch(*read.entity, filter)) return std::move(read.entity);
  }
}

void DxfReadEntities(DxfFile& file, const DxfFilter* filter, std::vector<DxfEntity>& list) {
  while (std::optional<DxfEntity> entity = DxfReadFilteredEntity(file, filter)) {
    list.push_back(std::move(*entity));
  }
}

std::optional<std::vector<DxfEntity>> DxfReadFileEntities(const std::filesystem::path& path,
                                                          std::string_view block,
                                                          const DxfFilter* filter) {
  return ReadFromHandle(DxfOpen(path, kDxfRead), block, filter);
}

std::optional<std::vector<DxfEntity>> DxfReadBytesEntities(std::string bytes,
                                                           std::string_view block,
                                                           const DxfFilter* filter) {
  return ReadFromHandle(DxfOpenBytes(std::move(bytes)), block, filter);
}

}  // namespace marvane::hollowmill
