#pragma once
// The raster fill of the region bounded by the chain temp files: the region is what lies inside
// an odd number of chains along each scan line, so an outline and the islands inside it are
// handled alike. For roughing, the chains are offset by the tool radius and the edge allowance,
// parallel passes are cut at the depth and linked into one tool movement (along the boundary, or
// lifted over it), and the movement is written as records to the raster file for the toolpath
// writer. For hatching, the passes become hatch lines of the drawing and no file is written.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/operation_params.h"
#include "tessmark/toolpath/raster_records.h"

namespace marvane::tessmark {

// Raster file record codes.
struct RasterRecord {
  static constexpr int kRapid = 0;
  static constexpr int kFeed = 1;
  static constexpr int kArc = 2;
  static constexpr int kStart = 9;
};

// One raster file line (without its line end): the code, then each value after a blank, in
// plain decimal form with "." and a leading blank when not negative. The values are those of a
// chain element's D1 to D8; an arc's two angles are the directions of the move's start and end
// point from the centre, the start in 0..360 and the end above it, whichever way the move turns
// (the sign of the radius tells that).
std::string RasterRecordLine(int code, std::initializer_list<double> values);

// How passes on either side of an island are joined: lifted over it, or along its boundary.
enum class RasterIslandStyle { kHop, kFollow };

struct RasterFillRequest {
  std::filesystem::path TempFolder;
  // Slots 4 (tool diameter), 6 (clearance), 11 (rapid height), 12 (depth), 14 (edge allowance),
  // 16 (compensation).
  OperationParams Params;
  double SafetyDistance = 0;
  double StepoverFactor = 0.7;
  // Degrees; 0 scans along the first element of the first chain.
  double PocketingAngle = 0;
  RasterIslandStyle IslandStyle = RasterIslandStyle::kHop;
  // The chain array's limit ("MaximumElements").
  int MaximumElements = ChainArray::kDefaultCapacity;

  // Hatching: "HatchSpacing" and "HatchAngle" of section "Options", the group number of the last
  // hatch, and the layer and colour of the new hatch lines.
  bool HatchMode = false;
  double HatchSpacing = 5;
  double HatchAngle = 45;
  int HatchGroupNumber = 0;
  std::int16_t HatchLayer = 0;
  std::int16_t HatchColour = 0;
};

struct RasterFillHooks {
  std::function<bool()> AbortRequested;
  std::function<void(const std::string&)> ShowPrompt;
  // The read-only check before the raster file is replaced; false when the user refused.
  std::function<bool(const std::filesystem::path&)> CheckWritable;
  // Marks a crossing of a scan line.
  std::function<void(double x, double y)> DrawPoint;
  // Draws a move as it is written (rapid moves too).
  std::function<void(double x1, double y1, double x2, double y2, bool rapid)> DrawLine;
  // Draws a boundary arc: centre, radius, anticlockwise from start to end (degrees).
  std::function<void(double cx, double cy, double r, double start, double end)> DrawArc;
};

struct RasterFillResult {
  // Crossings found by the scan lines that made passes; 0 when nothing was produced.
  int IntersectionCount = 0;
  // 0, or kStopCodeCancelled when the run failed or was cancelled.
  int StopCode = 0;
  int HatchLinesStored = 0;
  // The raster begins at the chain's slope entry point and feeds from there to its first pass.
  bool SlopeEntryUsed = false;
  // The hatch group number after the run: one more than before when hatch lines were stored.
  int HatchGroupNumber = 0;
  // Why the raster file could not be written; empty otherwise.
  std::string WriteError;
};

// Text numbers of the raster fill's messages.
struct RasterTexts {
  static constexpr int kChainOpen = 296;   // "Chain ["
  static constexpr int kNotClosed = 1093;  // "] not closed"
  static constexpr int kZeroStep = 929;    // "Step Size cannot be Zero!"
  static constexpr int kMachiningError = 590;
};
// Shown when no region could be found beside the first element.
inline constexpr std::string_view kRasterNoRegion =
    "No region to fill was found beside the first element.";

// Reads every chain temp file into chains, offsets each (roughing) and fills the region. The
// offset context supplies the offset engine's settings and hooks; messages go through the
// database's message window, and hatch lines into its store.
RasterFillResult HatchChains(ChainArray& chains, DrawingDatabase& db,
                             const RasterFillRequest& request, OffsetContext& offset,
                             const RasterFillHooks& hooks = {});

}  // namespace marvane::tessmark
