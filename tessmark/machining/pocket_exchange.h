#pragma once
// The files Tessmark and Hollowmill exchange for a pocket, as Tessmark writes and reads them:
// where Hollowmill is found and the exchange folder beside it, the options line, the boundary as
// a DXF ENTITIES section (with the boundary list and start point the path conversion tests links
// against), the status Hollowmill leaves, the options it writes back, the depth passes, and the
// clean-up before and after a run. Both programs name the files without a folder; every routine
// here takes the exchange folder explicitly and never changes the current folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

class DrawingDatabase;

inline constexpr std::string_view kPocketProgramName = "Hollowmill5.exe";
inline constexpr std::string_view kPocketExtraFolder = "MarvaneExtra$";
inline constexpr std::string_view kPocketOptionsFile = "Marvane Options.dat";
inline constexpr std::string_view kPocketBoundaryFile = "Marvane Boundary.dat";
inline constexpr std::string_view kPocketStatusFile = "Marvane Error.dat";
inline constexpr std::string_view kPocketPathFile = "Marvane Pocket.dat";
inline constexpr std::string_view kPocketProfileFile = "Marvane Profile.dat";
inline constexpr std::string_view kPocketEdgeFile = "Marvane Edge.dat";
inline constexpr std::string_view kPocketRegionFile = "Marvane Region.dat";

// Where Hollowmill is and where the exchange files go. One lookup serves both the machining bar
// (pocket dialog or old-style dialog) and the hand-off, so a dialog that opens can always start
// the program: "MarvaneExtra$" under the data folder first, then the data folder itself. A copy
// in any other folder is never started, since the hand-off would then find nothing to run.
struct PocketProgramPlace {
  std::filesystem::path Program;
  std::filesystem::path ExchangeFolder;
};
std::optional<PocketProgramPlace> FindPocketProgram(const std::filesystem::path& data_folder);

// The exchange folder must be the user's own and closed to others, so that nobody else can plant
// a boundary, status or path file. "MarvaneExtra$" is closed (0700) when it is ours; any exchange
// folder owned by another user, or writable by others, is refused. Empty on success, else the
// reason.
std::string SecureExchangeFolder(const PocketProgramPlace& place);

// The options line: the diameter text as shown (trimmed), then stepover, angle, edge and finish
// allowance as the dialogs show values, joined by ", ".
std::string PocketOptionsLine(std::string_view diameter_text, double stepover, double angle,
                              double edge_allowance, double finish_allowance,
                              std::size_t axis_label_length = 1);

// The options line Hollowmill leaves: the number after each comma of the first line with a comma
// put in front, at most ten, missing ones 0.
struct PocketOptionsBack {
  double Diameter = 0, Stepover = 0, Angle = 0, EdgeAllowance = 0, State = 0;
};
PocketOptionsBack ReadPocketOptionsLine(std::string_view text);
inline constexpr double kPocketAbandonState = 99;

// One chained line (kind 1: x1 y1 z1 x2 y2 z2) or arc (kind 2: cx cy z r start end, degrees).
struct PocketBoundaryEntry {
  int Kind = 1;
  double D[6] = {};
};

struct PocketBoundary {
  // The whole "Marvane Boundary.dat" text, CR LF line ends.
  std::string Text;
  // Every chained line and arc, in drawing order; the list grows with the drawing.
  std::vector<PocketBoundaryEntry> List;
  // The lines and arcs of a visible CLAMPS layer that are not chained, in drawing order. Hollowmill
  // keeps its paths off them, but a rapid link it writes may cross one: the tool stays down on
  // such a link only when it clears these as well as the chained walls.
  std::vector<PocketBoundaryEntry> Clamps;
  // X, Y of the first chained point: where the tool is to enter.
  std::optional<std::pair<double, double>> StartPoint;
};

// Walks the drawing: chained lines and arcs on layer "0", lines and arcs of a visible layer named
// "CLAMPS" (any case) on layer "CLAMPS". `progress` is called every 17 elements (first after 8)
// with the running count.
PocketBoundary BuildPocketBoundary(const DrawingDatabase& db,
                                   const std::function<void(int)>& progress = {});

// What a link made at cutting depth must keep clear of: the chained walls, then the clamps.
std::vector<PocketBoundaryEntry> PocketLinkObstacles(const PocketBoundary& boundary);

// A coordinate or angle of the boundary file: "#####0.0########" without blanks.
std::string BoundaryNumber(double value);

// How Hollowmill ended, from its status file (its first line, when the file exists) and whether
// any path file was written in this run.
enum class PocketRunEnd {
  kCancelled,      // no status and no paths: Escape, or the program died
  kAbandonAsked,   // "97": closed through its close box
  kBoundaryError,  // "99": it found no boundary
  kResult,         // "0" or any other status, or paths without a status
};
PocketRunEnd ClassifyPocketRun(const std::optional<std::string>& status_first_line,
                               bool fresh_paths);

// The depth passes from the top T = rapid - safety down to the depth: N = span / peck rounded
// half to even, one more when the quotient exceeds that, never below 1 nor above 32767; depth per
// pass span / N.
struct PocketPasses {
  int Count = 1;
  double DepthPerPass = 0;
};
PocketPasses PlanPocketPasses(double rapid_height, double safety, double depth, double peck);

// The files of one exchange, in the exchange folder.
std::vector<std::filesystem::path> PocketExchangeFiles(const std::filesystem::path& folder);
// What Hollowmill writes (status and paths): gone before each start, so an earlier run's files
// are never read as this run's.
void DeletePocketResults(const std::filesystem::path& folder);
// Every exchange file and the record file.
void DeletePocketExchangeFiles(const std::filesystem::path& folder,
                               const std::filesystem::path& record_file);

// The first line of a text file without its line end; nothing when it cannot be read.
std::optional<std::string> FirstLineOf(const std::filesystem::path& path);

}  // namespace marvane::tessmark
