#include "tessmark/toolpath/chain_orientation.h"

#include "platform/windows_paths.h"
#include "tessmark/commands/zoom_commands.h"

namespace marvane::tessmark {

double ChainXExtent(const ChainArray& chain) {
  const ExtentsBox box = GetPathExtents(chain);
  return box.MaxX >= box.MinX ? box.MaxX - box.MinX : 0;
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
