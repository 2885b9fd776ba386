#pragma once
// The sweep table of a ball-nosed cut from two chains in the plane. Sweep: a cross-section
// profile is sampled at even spacing and each sample becomes a row of the table (sideways value,
// height, and the side on which the tool's flat is applied); the driver machines the path chain
// once per row and tests the ball's outline against the profile with CheckCollision. Revolve: the
// profile is sampled the same way and each sample is turned about a centre line into points of
// the raster file, alternately one way and back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/drawing/element_store_hooks.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"

namespace marvane::tessmark {

// Written under this name; names in the temp folder are matched without regard to case.
inline constexpr std::string_view kSweepTableName = "Sweep.dl$";
inline constexpr double kNoTrimmingPlane = -999999;
// More rows than this are refused; more points than this on one revolved row are not made (the
// chord then deviates more than asked). A row whose diameter is no larger than the chordal
// deviation is turned in one step: its chord deviates less than asked.
inline constexpr double kMaximumSweepRows = 1000000;
inline constexpr double kMaximumRevolvePoints = 100000;

struct SweepMessages {
  static constexpr std::string_view kOnlyTwoChains = "ONLY TWO Chains allowed";
  static constexpr std::string_view kChainError = "Chain Error";
  static constexpr std::string_view kCentreLine = "First Chain MUST be a Centre line";
  static constexpr std::string_view kRevolveError = "Revolve Error";
  // A row step of 0, a profile no longer than the chaining tolerance, or more rows than
  // kMaximumSweepRows: the row step does not suit the profile.
  static constexpr std::string_view kNoSpacing = "Row Step does not suit the profile length";
  // A chordal deviation as large as the diameter of the widest revolved row bounds no chord.
  static constexpr std::string_view kDeviationTooLarge =
      "Chordal Deviation must be less than the revolve diameter";
};

struct SweepRequest {
  std::filesystem::path TempFolder;
  // Signed like the tool radius; the row step (slot 13) and the edge allowance (slot 14).
  double BallRadius = 0;
  double RowStep = 0;
  double Allowance = 0;
  // Only its sign is used.
  double ToolRadius = 0;
  // Height above which no row is made (Sweep), or kNoTrimmingPlane.
  double TrimmingPlane = kNoTrimmingPlane;
  double RevolveStartAngle = 0;  // degrees
  double RevolveEndAngle = 0;
  // 0 or less takes DefaultChordalDeviation ("ChordalDeviation" of section "Options").
  double RevolveChordalDeviation = 0;
  double DefaultChordalDeviation = 0.1;
  // "Swap" of the Sweep page: every side flag negated. "Swap" of the Revolve page: the points on
  // the first point's side are revolved with radius 0 in place of the others.
  bool SwapSides = false;
  bool SwapRevolveSide = false;
  // The centre of rotation.
  double CentreX = 0, CentreY = 0;
  double ChainingTolerance = 0.001;
};

// What the build leaves for the driver, and what it keeps between builds.
struct SweepState {
  // Revolve instead of sweep; cleared when the build is refused or cancelled.
  bool SweepMode = false;
  // 1 once a complete sweep table is ready.
  int SweepRows = 0;
  int RowsLeft = 0;
  int SweepDirection = 1;
  double SweepBaseLevel = 0;
  // Set by the driver before the call (rapid height less the safety distance); raised by it.
  double SweepHighestZ = 0;
  // The writer's sweep angles (radians), set by a revolve and swapped after each table line.
  double SweepStartAngle = 0, SweepEndAngle = 0;
  // The first chain as read, before any offset: what CheckCollision tests.
  std::vector<ChainElement> CheckProfile;
};

struct SweepHooks {
  ShellMessages* Messages = nullptr;
  std::function<bool()> AbortRequested;
  std::function<void()> ProcessEvents;
  std::function<bool(const std::filesystem::path&)> CheckWritable;
  // Marks a sample or revolved point in the background colour.
  std::function<void(double x, double y, double z)> DrawPoint;
};

struct SweepResult {
  // The table (or, in a revolve, the raster file) was written.
  bool Written = false;
  // Why a file could not be written; empty otherwise.
  std::string WriteError;
};

// One table row: the two values in the form "######0.0###" without blanks, and the side flag as
// " 1", "-1" or " 0", separated by commas.
std::string SweepRowLine(double sideways, double height, int side);

// Builds the sweep table from the two chain files of the temp folder (Sweep), or the raster file
// of the revolve (state.SweepMode). chain is left holding the offset profile.
SweepResult MakeSweep(ChainArray& chain, const SweepRequest& request, SweepState& state,
                      OffsetContext& offset, const SweepHooks& hooks = {});

// Whether the disc of the given radius about (x, y) reaches any line or arc of the profile: any
// element within the disc counts, crossing its outline or lying wholly inside it. On a hit flag
// becomes 3 and draw_circle is called with the circle; otherwise nothing changes.
void CheckCollision(const std::vector<ChainElement>& profile, double x, double y, double radius,
                    std::int16_t& flag,
                    const std::function<void(double x, double y, double r)>& draw_circle = {});

}  // namespace marvane::tessmark
