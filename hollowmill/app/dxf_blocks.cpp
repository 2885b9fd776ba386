#include "hollowmill/app/dxf_blocks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "hollowmill/app/dxf_placed_curves.h"

namespace marvane::hollowmill {
namespace {

// The layer an entity of a block takes where it is placed on `placing_layer`.
const std::string& LayerTaken(const std::string& own, const std::string& placing_layer) {
  return own.empty() || own == "0" ? placing_layer : own;
}

std::string TooMany() {
  return "places more than " + std::to_string(kDxfMostPlacedPoints) + " points of curves";
}

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// Reads the groups of a BLOCK up to its first entity, keeping the base point; false when they
// cannot be read.
bool ReadBlockHeader(DxfFile& file, Point2D& base) {
  for (;;) {
    const std::size_t before = file.position;
    const int code = DxfReadGroupCode(file);
    if (code == kDxfEndOfFile) return false;
    if (code == 0) {
      file.position = before;
      return true;
    }
    if (code == 10 || code == 20) {
      if (!DxfReadReal(file, code == 10 ? base.x : base.y)) return false;
    } else if (!DxfSkipValue(file, code)) {
      return false;
    }
  }
}

}  // namespace

DxfBlockPlacer::Block& DxfBlockPlacer::Load(const std::string& name) {
  if (const auto found = blocks_.find(name); found != blocks_.end()) return found->second;
  Block& block = blocks_[name];
  const std::size_t saved = file_.position;
  // An empty name would seek the ENTITIES section itself. A file without a BLOCKS section is
  // searched for one once, not at every name: each search reads the whole file.
  const bool defined = !name.empty() && !no_blocks_ && DxfSeekBlock(file_, name);
  if (!defined) {
    no_blocks_ = no_blocks_ || (!name.empty() && !file_.block_index_built);
    block.problem = "names the block " + Quoted(name) + ", which the file does not define";
    file_.position = saved;
    return block;
  }
  bool whole = ReadBlockHeader(file_, block.base);
  while (whole) {
    DxfEntityStart start = DxfReadEntityStart(file_);
    if (!start.found || !start.go_on) {
      whole = start.found && start.name == "ENDBLK";
      break;
    }
    const std::string entity_name = start.name;
    DxfGiveOutlineStandIn(start);
    DxfEntityRead read = DxfReadEntityBody(file_, std::move(start));
    if (!read.go_on) {
      whole = false;
      break;
    }
    if (!read.entity) continue;
    DxfEntity& entity = *read.entity;
    Item item;
    item.type = entity.type;
    item.layer = std::string(DxfEntityString(entity, 8));
    item.colour = DxfEntityInt(entity, 62);
    if (entity.type == kDxfInsert) {
      item.insert = std::move(entity);
    } else {
      item.curve = DxfEntityToCurve(entity);
      item.unread_outline = DxfOutlineWithoutCurve(entity_name, entity);
      // An entity that lies flat and gives no curve has nothing to place, unless it draws an
      // outline that its reader is told of.
      if (!item.curve && item.unread_outline.empty() && DxfEntityLiesFlat(entity)) continue;
    }
    block.items.push_back(std::move(item));
  }
  if (!whole) {
    block.items.clear();
    block.problem = "names the block " + Quoted(name) + ", which cannot be read to its ENDBLK";
  }
  file_.position = saved;
  return block;
}

std::string DxfBlockPlacer::Place(const DxfEntity& insert,
                                  const std::function<void(DxfPlacedEntity&&)>& take) {
  return PlaceInsert(insert, geometry::PlacementTransform{}, nullptr, 256, 0, false, take);
}

std::string DxfBlockPlacer::PlaceInsert(const DxfEntity& insert,
                                        const geometry::PlacementTransform& outer,
                                        const std::string* outer_layer, std::int32_t outer_colour,
                                        int depth, bool tilted,
                                        const std::function<void(DxfPlacedEntity&&)>& take) {
  const std::string own_layer(DxfEntityString(insert, 8));
  const std::string layer = outer_layer ? LayerTaken(own_layer, *outer_layer) : own_layer;
  const std::int32_t own_colour = DxfEntityInt(insert, 62);
  const std::int32_t colour = outer_layer && own_colour == 0 ? outer_colour : own_colour;
  const std::string name(DxfEntityString(insert, 2));
  Block& block = Load(name);
  if (!block.problem.empty()) return block.problem;
  if (block.placing) return "names the block " + Quoted(name) + ", which places itself";
  if (depth >= kDxfDeepestNesting) {
    return "places blocks nested more than " + std::to_string(kDxfDeepestNesting) + " deep";
  }
  tilted = tilted || !DxfEntityLiesFlat(insert);
  geometry::PlacementTransform plane;
  if (DxfEntityFacesDown(insert)) plane.Xx = -1;
  const double x = DxfEntityReal(insert, 10), y = DxfEntityReal(insert, 20);
  const double rotation = DxfEntityReal(insert, 50);
  const double c = std::cos(rotation * kDxfDegreesToRadians);
  const double s = std::sin(rotation * kDxfDegreesToRadians);
  const std::int64_t columns = std::max(DxfEntityInt(insert, 70), 1);
  const std::int64_t rows = std::max(DxfEntityInt(insert, 71), 1);
  const double scale_x = DxfEntityReal(insert, 41), scale_y = DxfEntityReal(insert, 42);
  const double column_spacing = DxfEntityReal(insert, 44);
  const double row_spacing = DxfEntityReal(insert, 45);
  block.placing = true;
  std::string problem;
  for (std::int64_t k = 0; k < columns * rows && problem.empty(); ++k) {
    // Each placing counts, so that a vast grid of an empty block ends too.
    if (++placed_points_ > kDxfMostPlacedPoints) {
      problem = TooMany();
      break;
    }
    const double dx = static_cast<double>(k % columns) * column_spacing;
    const double dy = static_cast<double>(k / columns) * row_spacing;
    const geometry::PlacementTransform map =
        geometry::PlacementTransform::Insert(x + c * dx - s * dy, y + s * dx + c * dy, 0, scale_x,
                                             scale_y, 1, rotation, block.base.x, block.base.y, 0,
                                             plane)
            .Then(outer);
    for (const Item& item : block.items) {
      if (item.insert) {
        problem = PlaceInsert(*item.insert, map, &layer, colour, depth + 1, tilted, take);
        if (!problem.empty()) break;
        continue;
      }
      DxfPlacedEntity placed;
      placed.type = item.type;
      placed.layer = LayerTaken(item.layer, layer);
      placed.colour = item.colour == 0 ? colour : item.colour;
      if (item.curve && !tilted) placed.curve = DxfPlaceCurve(*item.curve, map);
      if (!tilted) placed.unread_outline = item.unread_outline;
      placed_points_ += placed.curve ? DxfCurvePoints(*placed.curve) : 1;
      if (placed_points_ > kDxfMostPlacedPoints) {
        problem = TooMany();
        break;
      }
      take(std::move(placed));
    }
  }
  block.placing = false;
  return problem;
}

}  // namespace marvane::hollowmill
