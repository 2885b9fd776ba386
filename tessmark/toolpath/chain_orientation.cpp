#include "tessmark/toolpath/chain_orientation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/windows_paths.h"
#include "tessmark/commands/zoom_commands.h"

namespace marvane::tessmark {

double ChainXExtent(const ChainArray& chain) {
  const ExtentsBox box = GetPathExtents(chain);
  return box.MaxX >= box.MinX ? box.MaxX - box.MinX : 0;
}

namespace {

// The signed sweep of an arc in degrees: anticlockwise for a positive radius, clockwise for a
// negative one, at most a full turn; equal angles sweep nothing.
double ArcSweep(const ChainElement& arc) {
  const double raw = arc.D[6] >= 0 ? arc.D[8] - arc.D[7] : arc.D[7] - arc.D[8];
  if (raw == 0) return 0;
  double sweep = std::fmod(raw, 360.0);
  if (sweep <= 0) sweep += 360;
  return arc.D[6] >= 0 ? sweep : -sweep;
}

// Below this share of the square of the chain's size, the area is rounding noise or loops that
// cancel, and the direction says nothing.
constexpr double kAreaNoiseShare = 1e-9;

}  // namespace

double ChainSignedArea2(const ChainArray& chain) {
  if (chain.Count < 1) return 0;
  // Measured about the chain start so that a chain far from the origin keeps its digits.
  const double ox = chain[1].D[1], oy = chain[1].D[2];
  double area = 0;
  for (int i = 2; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Kind < 0 || e.Kind == ChainElementKind::kStart) continue;
    const auto [sx, sy] = ChainElementStart(e);
    const auto [ex, ey] = ChainElementEnd(e);
    if (e.Kind == ChainElementKind::kArc) {
      // The integral of x dy - y dx along the arc.
      const double cx = e.D[3] - ox, cy = e.D[4] - oy, r = e.D[6];
      area += cx * (ey - sy) - cy * (ex - sx) + r * r * ArcSweep(e) * std::numbers::pi / 180;
    } else {
      area += (sx - ox) * (ey - oy) - (ex - ox) * (sy - oy);
    }
  }
  return area;
}

int PositiveOffsetGrowth(ChainArray& chain, OffsetContext& context) {
  const ExtentsBox box = GetPathExtents(chain);
  const double size = std::max(box.MaxX - box.MinX, box.MaxY - box.MinY);
  const double area = ChainIsClosed(chain) ? ChainSignedArea2(chain) : 0;
  const double before = ChainXExtent(chain);
  double d = kOrientationTrialOffset;
  OffsetChain(chain, d, context);
  if (std::fabs(area) > kAreaNoiseShare * size * size) return area < 0 ? 1 : -1;
  const double after = ChainXExtent(chain);
  return after > before ? 1 : after < before ? -1 : 0;
}

int OrientChains(std::int16_t& side, std::int16_t& toggle, OffsetContext& context,
                 const OrientChainsSetup& setup) {
  context.Params[OperationParams::kCorner] = CornerCode::kSharp;
  int reversed = 0;
  for (const std::filesystem::path& file : platform::ListFolder(setup.TempFolder, "*.CM$")) {
    ChainArray chain;
    chain.CurrentChainFile = file.filename().string();
    ChainReadOptions read;
    read.TempFolder = setup.TempFolder;
    read.ForOffset = true;
    ReadChain(chain, read);
    context.FirstElementIndex = 1;
    const int growth = PositiveOffsetGrowth(chain, context);
    const bool turn = side != 0 ? growth < 0 : growth > 0;
    if (turn) {
      ChainArray again;
      again.CurrentChainFile = chain.CurrentChainFile;
      ReadChain(again, read);
      if (SaveChain(again, setup.TempFolder, setup.Layer, setup.SnapTolerance, setup.WriteHooks) ==
          SaveChainResult::kSaved)
        ++reversed;
    }
    if (toggle == 1) {
      toggle = 0;
      side = side != 0 ? 0 : 1;
    }
  }
  return reversed;
}

}  // namespace marvane::tessmark
