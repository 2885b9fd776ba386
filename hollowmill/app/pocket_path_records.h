#pragma once
// The path and region files ("Marvane Profile.dat", "Marvane Edge.dat", "Marvane Pocket.dat",
// "Marvane Region.dat"): one record per line, fields separated by ", ", reals with six decimals,
// no header and no end record.
//
// The records are written from a plain sequence of moves that mirrors a tool path: plunge, enter,
// retract, feed link, contour (a loop of line and arc edges) and rapid link.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hollowmill/kernel/vectors.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {

// Move kinds, numbered as in tool paths.
enum class PocketMoveKind : int {
  kPlunge = 0,
  kEnter = 1,
  kRetract = 3,
  kFeedLink = 5,
  kContour = 6,
  kRapidLink = 7,
};

// One edge of a loop. Start and end are the edge's own (after its direction); an arc keeps its
// centre and its curve's sense (1 counter-clockwise, -1 clockwise, 0 degenerate) while the
// direction says whether the edge runs along its curve (1) or against it (-1).
struct PocketEdge {
  Point2D start;
  Point2D end;
  bool is_arc = false;
  Point2D centre;
  int sense = 0;
  int direction = 1;
};

struct PocketLoop {
  std::vector<PocketEdge> edges;
};

struct PocketRegion {
  std::vector<PocketLoop> loops;  // the outer loop first
};

struct PocketMove {
  PocketMoveKind kind = PocketMoveKind::kRapidLink;
  std::optional<Point2D> from;  // the point of a plunge, enter or retract
  std::optional<Point2D> to;
  PocketLoop loop;  // contours
};

struct PocketPath {
  std::vector<PocketMove> moves;
};

// ---- Records ----
std::string RapidLinkRecord(Point2D from, Point2D to);  // "0, x1, y1, x2, y2"
std::string EdgeRecord(const PocketEdge& edge);         // "1, ..." or "2, ..." or "3, ..."
std::string PlungeRecord(Point2D point);                // "4, x, y"
std::string RetractRecord(Point2D point);               // "5, x, y"
std::string FeedLinkRecord(Point2D from, Point2D to);   // "11, x1, y1, x2, y2"
// 3 for an arc run counter-clockwise (along a counter-clockwise curve or against a clockwise
// one), 2 for the other arcs, 1 for lines.
int EdgeRecordCode(const PocketEdge& edge);

// ---- Reversal ----
void PocketLoopReverse(PocketLoop& loop);
// Turns the path so that the tool runs it the other way. Closed loops are turned where they
// stand; once an open chain is among the contours the whole move sequence is turned (order
// reversed, plunges and retracts exchanged, link ends swapped), so that every record still starts
// where the one before it ended.
void PocketPathReverse(PocketPath& path);

// ---- Writing ----
// The records of a path in move order; with `reverse` the path is first turned in place (so the
// preview shows what was written). Plunge records only when `out` is set and `omit_plunge` not.
std::string JobWritePath(PocketPath* path, bool omit_plunge, bool reverse, bool out);
std::string JobWriteLoop(const PocketLoop& loop);
std::string JobWriteRegion(const PocketRegion& region);
std::string JobWriteRegionList(const std::vector<PocketRegion>& regions);

// Replaces a path or region file in the folder with the records.
platform::FileError WritePocketRecordFile(const std::filesystem::path& folder,
                                          std::string_view name, std::string_view records);

}  // namespace marvane::hollowmill
