#include "hollowmill/app/pocket_path_records.h"

#include <algorithm>
#include <initializer_list>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/pocket_exchange_files.h"

namespace marvane::hollowmill {
namespace {

std::string Record(int code, std::initializer_list<double> values) {
  std::string line = std::to_string(code);
  for (double value : values) {
    line += ", ";
    line += FormatFixed(value, 6);
  }
  line += "\r\n";
  return line;
}

bool IsOpen(const PocketLoop& loop) {
  if (loop.edges.empty()) return false;
  return !PointsCoincide(loop.edges.front().start, loop.edges.back().end);
}

void ReverseMove(PocketMove& move) {
  switch (move.kind) {
    case PocketMoveKind::kPlunge:
    case PocketMoveKind::kEnter:
      move.kind = PocketMoveKind::kRetract;
      break;
    case PocketMoveKind::kRetract:
      move.kind = PocketMoveKind::kPlunge;
      break;
    case PocketMoveKind::kFeedLink:
    case PocketMoveKind::kRapidLink:
      std::swap(move.from, move.to);
      break;
    case PocketMoveKind::kContour:
      PocketLoopReverse(move.loop);
      break;
  }
}

}  // namespace

int EdgeRecordCode(const PocketEdge& edge) {
  if (!edge.is_arc) return 1;
  return edge.sense * edge.direction == 1 ? 3 : 2;
}

std::string RapidLinkRecord(Point2D from, Point2D to) {
  return Record(0, {from.x, from.y, to.x, to.y});
}

std::string EdgeRecord(const PocketEdge& edge) {
  const int code = EdgeRecordCode(edge);
  if (code == 1) return Record(1, {edge.start.x, edge.start.y, edge.end.x, edge.end.y});
  return Record(code,
                {edge.start.x, edge.start.y, edge.end.x, edge.end.y, edge.centre.x, edge.centre.y});
}

std::string PlungeRecord(Point2D point) {
  return Record(4, {point.x, point.y});
}

std::string RetractRecord(Point2D point) {
  return Record(5, {point.x, point.y});
}

std::string FeedLinkRecord(Point2D from, Point2D to) {
  return Record(11, {from.x, from.y, to.x, to.y});
}

void PocketLoopReverse(PocketLoop& loop) {
  std::reverse(loop.edges.begin(), loop.edges.end());
  for (PocketEdge& edge : loop.edges) {
    std::swap(edge.start, edge.end);
    edge.direction = -edge.direction;
  }
}

void PocketPathReverse(PocketPath& path) {
  const bool has_open_chain = std::any_of(path.moves.begin(), path.moves.end(), [](const auto& m) {
    return m.kind == PocketMoveKind::kContour && IsOpen(m.loop);
  });
  if (!has_open_chain) {
    for (PocketMove& move : path.moves) {
      if (move.kind == PocketMoveKind::kContour) PocketLoopReverse(move.loop);
    }
    return;
  }
  std::reverse(path.moves.begin(), path.moves.end());
  for (PocketMove& move : path.moves) ReverseMove(move);
}

std::string JobWritePath(PocketPath* path, bool omit_plunge, bool reverse, bool out) {
  std::string records;
  if (!path) return records;
  if (reverse) PocketPathReverse(*path);
  for (const PocketMove& move : path->moves) {
    switch (move.kind) {
      case PocketMoveKind::kPlunge:
        if (move.from && out && !omit_plunge) records += PlungeRecord(*move.from);
        break;
      case PocketMoveKind::kRetract:
        if (move.from) records += RetractRecord(*move.from);
        break;
      case PocketMoveKind::kFeedLink:
        // Feed links are always made with both ends; one without an end has no place to go.
        if (move.from && move.to) records += FeedLinkRecord(*move.from, *move.to);
        break;
      case PocketMoveKind::kRapidLink:
        if (move.from && move.to) records += RapidLinkRecord(*move.from, *move.to);
        break;
      case PocketMoveKind::kContour:
        records += JobWriteLoop(move.loop);
        break;
      case PocketMoveKind::kEnter:
        break;
    }
  }
  return records;
}

std::string JobWriteLoop(const PocketLoop& loop) {
  std::string records;
  for (const PocketEdge& edge : loop.edges) records += EdgeRecord(edge);
  return records;
}

std::string JobWriteRegion(const PocketRegion& region) {
  std::string records;
  for (const PocketLoop& loop : region.loops) records += JobWriteLoop(loop);
  return records;
}

std::string JobWriteRegionList(const std::vector<PocketRegion>& regions) {
  std::string records;
  for (const PocketRegion& region : regions) records += JobWriteRegion(region);
  return records;
}

platform::FileError WritePocketRecordFile(const std::filesystem::path& folder,
                                          std::string_view name, std::string_view records) {
  return platform::ReplaceFile(ExchangePath(folder, name), records);
}

}  // namespace marvane::hollowmill
