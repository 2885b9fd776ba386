#include "tessmark/toolpath/chain_orientation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/windows_paths.h"

namespace marvane::tessmark {
namespace {

double Norm360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  return a;
}

}  // namespace

double ChainXExtent(const ChainArray& chain) {
  double low = 1e300, high = -1e300;
  const auto take = [&](double x) {
    low = std::min(low, x);
    high = std::max(high, x);
  };
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Kind == ChainElementKind::kLine || e.Kind == ChainElementKind::kStart ||
        e.Kind == ChainElementKind::kMove) {
      take(e.D[1]);
      take(e.D[4]);
    } else if (e.Kind == ChainElementKind::kArc) {
      take(ArcStartPoint(e).first);
      take(ArcEndPoint(e).first);
      // The arc reaches the far left or right of its circle when its sweep passes 180 or 0.
      const double r = std::fabs(e.D[6]);
      const double from = e.D[6] > 0 ? e.D[7] : e.D[8];
      const double sweep = e.D[6] > 0 ? Norm360(e.D[8] - e.D[7]) : Norm360(e.D[7] - e.D[8]);
      for (const double extreme : {0.0, 180.0})
        if (Norm360(extreme - from) <= sweep)
          take(e.D[3] + r * std::cos(extreme * std::numbers::pi / 180));
    }
  }
  return high >= low ? high - low : 0;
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
    const double before = ChainXExtent(chain);
    double d = kOrientationTrialOffset;
    OffsetChain(chain, d, context);
    const double after = ChainXExtent(chain);
    const bool turn = side != 0 ? before > after : before < after;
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
