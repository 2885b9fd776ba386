// The raster fill, the sweep table and the revolve on chain files made of arbitrary bytes: up to
// three chains, separated by a line holding only "#". A bounded number of abort polls stands for
// the user's Escape, so a vast region ends like a cancelled one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_io.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/raster_fill.h"
#include "tessmark/toolpath/sweep_table.h"

namespace {

// A private folder for the chain files, removed when the fuzzer exits.
struct ScratchFolder {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("fuzz_raster_fill_" + std::to_string(::getpid()));
  ScratchFolder() { std::filesystem::create_directories(Path); }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

std::filesystem::path Folder() {
  static const ScratchFolder folder;
  return folder.Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane;
  using namespace marvane::tessmark;
  if (size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path folder = Folder();
  for (int slot = 1; slot <= 3; ++slot) std::filesystem::remove(ChainTempFilePath(folder, slot));
  std::size_t at = 0;
  for (int slot = 1; slot <= 3 && at <= bytes.size(); ++slot) {
    std::size_t end = bytes.find("\n#\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    (void)platform::ReplaceFile(ChainTempFilePath(folder, slot), bytes.substr(at, end - at));
    at = end + 3;
  }

  int polls = 0;
  const auto abort = [&polls] { return ++polls > 3000; };
  DrawingDatabase db;
  for (const bool hatch : {false, true}) {
    polls = 0;
    ChainArray chains;
    OffsetContext offset;
    RasterFillRequest request;
    request.TempFolder = folder;
    request.HatchMode = hatch;
    request.Params[OperationParams::kToolDiameter] = 2;
    request.Params[OperationParams::kCompensation] = CompensationCode::kLeft;
    request.Params[OperationParams::kCorner] = CornerCode::kRoll;
    request.IslandStyle = hatch ? RasterIslandStyle::kHop : RasterIslandStyle::kFollow;
    RasterFillHooks hooks;
    hooks.AbortRequested = abort;
    HatchChains(chains, db, request, offset, hooks);
  }
  for (const bool revolve : {false, true}) {
    polls = 0;
    ChainArray chain;
    OffsetContext offset;
    SweepRequest request;
    request.TempFolder = folder;
    request.BallRadius = 1;
    request.RowStep = 0.5;
    request.RevolveEndAngle = 90;
    SweepState state;
    state.SweepMode = revolve;
    SweepHooks hooks;
    hooks.AbortRequested = abort;
    MakeSweep(chain, request, state, offset, hooks);
    std::int16_t flag = 0;
    CheckCollision(state.CheckProfile, 1, 1, 0.5, flag);
  }
  return 0;
}
