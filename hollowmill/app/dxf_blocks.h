#pragma once
// Blocks placed by INSERT. The blocks of the BLOCKS section are read once each, by name, when an
// INSERT first names them: their base point (groups 10 and 20) and their entities, each turned
// into its curve as an entity of the ENTITIES section would be. An INSERT takes the block's base
// point to its insertion point (10, 20), scaled by 41 and 42 (a negative scale mirrors), turned by
// 50 degrees, on every place of its grid of 70 columns and 71 rows spaced 44 and 45 apart in the
// INSERT's turned frame (the spacing is not scaled), in the plane of its extrusion (along -Z
// mirrored in X; tilted out of the drawing: every curve it places lies tilted and gives none). An
// INSERT inside a block is placed with every placing of the block that holds it.
//
// A block's entity on layer "0" (or on none) takes the layer of the INSERT that places it, and one
// of colour 0 (BYBLOCK) the INSERT's colour; a nested INSERT passes on the layer and colour it
// takes itself. Every other entity keeps its own.
//
// An INSERT is refused, with the reason, when its block is not in the file or cannot be read to
// its ENDBLK, when a block places itself (directly or through others), when blocks are nested
// deeper than kDxfDeepestNesting, and when the placings of one file would hold more than
// kDxfMostPlacedPoints points: a file of nested arrays places its curves many times over, and
// would otherwise take minutes or fill memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry/placement_transform.h"
#include "hollowmill/app/dxf_curves.h"

namespace marvane::hollowmill {

inline constexpr int kDxfDeepestNesting = 32;
inline constexpr std::size_t kDxfMostPlacedPoints = 250'000;

// An entity of a block as it lands in the drawing.
struct DxfPlacedEntity {
  DxfEntityType type = 0;
  std::string layer;
  std::int32_t colour = 256;
  // None for an entity that lies tilted out of the drawing, by itself or by the INSERTs placing
  // it, or for an outline that gives no curve; other entities that lie flat and give no curve
  // (texts, points) are not handed on at all.
  std::optional<DxfCurve> curve;
  // The kind of an outline that gives no curve (see DxfOutlineWithoutCurve); empty for others.
  std::string unread_outline;
};

class DxfBlockPlacer {
 public:
  // The placer reads blocks from the file; the file's position is kept for its reader.
  explicit DxfBlockPlacer(DxfFile& file) : file_(file) {}

  // Hands every entity the INSERT places, in the order of its grid and of the block, to `take`.
  // Empty when the whole block was placed; else why the rest of it was not, for the user:
  // "names the block "B", which the file does not define" and the like.
  std::string Place(const DxfEntity& insert, const std::function<void(DxfPlacedEntity&&)>& take);

 private:
  struct Item {
    DxfEntityType type = 0;
    std::string layer;
    std::int32_t colour = 256;
    std::optional<DxfCurve> curve;    // none: tilted, or an outline that gives no curve
    std::string unread_outline;       // the kind of an outline that gives no curve
    std::optional<DxfEntity> insert;  // a nested INSERT
  };
  struct Block {
    std::string problem;  // why the block cannot be placed; empty when it can
    Point2D base;
    std::vector<Item> items;
    bool placing = false;  // a placing of it is under way
  };

  Block& Load(const std::string& name);
  std::string PlaceInsert(const DxfEntity& insert, const geometry::PlacementTransform& outer,
                          const std::string* outer_layer, std::int32_t outer_colour, int depth,
                          bool tilted, const std::function<void(DxfPlacedEntity&&)>& take);

  DxfFile& file_;
  std::map<std::string, Block, std::less<>> blocks_;
  std::size_t placed_points_ = 0;
  bool no_blocks_ = false;  // the file's blocks cannot be found
};

}  // namespace marvane::hollowmill
