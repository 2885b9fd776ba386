#pragma once
// A hatch table: where a family of parallel lines enters and leaves a loop, line by line. Entries
// 2k and 2k + 1 bound one pass.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

class LoopPointClassifier;

struct HatchTable {
  std::vector<Point2D> points;
  std::vector<CurveParam> params;  // of each hit on its edge's curve
  std::vector<Edge*> edges;        // the edge hit; the loop keeps it
  std::int32_t count = 0;
};

HatchTable* HatchTableNew(std::int32_t count);
void HatchTableFree(HatchTable* table);
struct HatchTableRelease {
  void operator()(HatchTable* table) const { HatchTableFree(table); }
};
using HatchTablePtr = std::unique_ptr<HatchTable, HatchTableRelease>;
// Reverses the three arrays together.
void HatchTableReverse(HatchTable& table);
// "n = <count>" and then the two points of each pair, tab separated, to the file or to standard
// output.
void HatchTablePrint(const HatchTable& table, std::FILE* file);

// The lines of direction `angle`, `step` apart on the grid through the origin (the centre of the
// loop's box without one), where they enter and leave the loop. Touching points give nothing. Null
// for a step that is not positive, an edge of another kind than line or arc, or more lines than
// the hatch bound. A classifier of the loop, when given, answers which side of it the stretches
// between hits lie on; otherwise one is made for the call. With `middleInside`, each pair gets a
// mark: 1 where the loop was found strictly inside at the pair's middle (PointMidpoint), so that no
// one need ask again; 0 where that was not asked.
HatchTable* HatchTableBuildLoop(const Loop& loop, const Point2D* origin, double step, double angle,
                                const LoopPointClassifier* sides = nullptr,
                                std::vector<char>* middleInside = nullptr);

}  // namespace marvane::hollowmill
