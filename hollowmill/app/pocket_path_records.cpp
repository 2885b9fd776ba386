#include "hollowmill/app/pocket_path_records.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <span>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/pocket_exchange_files.h"

namespace marvane::hollowmill {
namespace {

// The records are appended where they go: a path file holds hundreds of thousands of numbers.
// They are made up in a block that goes onto the text whole when the next record might not fit,
// and at Finish.
class RecordText {
 public:
  explicit RecordText(std::string& out) : out_(out) {}
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  void Finish() { Flush(); }

  void Append(int code, std::initializer_list<double> values) {
    AppendValues(code, std::span<const double>(values.begin(), values.size()));
  }

  void AppendValues(int code, std::span<const double> rest) {
    if (static_cast<std::size_t>(std::end(block_) - at_) < kRecordChars) Flush();
    at_ = std::to_chars(at_, at_ + 12, code).ptr;
    for (;;) {
      const FixedFields written = WriteFixedFields(at_, rest, 6);
      at_ = written.end;
      rest = rest.subspan(written.count);
      if (rest.empty()) break;
      *at_++ = ',';
      *at_++ = ' ';
      Flush();
      AppendFixed(out_, rest.front(), 6);
      rest = rest.subspan(1);
    }
    *at_++ = '\r';
    *at_++ = '\n';
  }

  // An edge record: its start, its end and, for an arc, its centre. Along a contour an edge mostly
  // starts where the one before ended, to the bit, so the text of that end is kept and copied for
  // the start rather than worked out again. A record with a number WriteFixedFields does not write
  // goes the general way.
  void AppendEdge(int code, Point2D start, Point2D end, const Point2D* centre) {
    const double values[] = {start.x,
                             start.y,
                             end.x,
                             end.y,
                             centre != nullptr ? centre->x : 0.0,
                             centre != nullptr ? centre->y : 0.0};
    const std::span<const double> all(values, centre != nullptr ? 6 : 4);
    if (static_cast<std::size_t>(std::end(block_) - at_) < kRecordChars) Flush();
    char* const at = std::to_chars(at_, at_ + 12, code).ptr;
    // Where the end's text starts, and where each number written here stops.
    char* endText = at;
    char* stops[6];
    std::span<const double> written = all;
    if (hasLastEnd_ && SameBits(start.x, lastEnd_.x) && SameBits(start.y, lastEnd_.y)) {
      // Whole, as a copy of fixed length is a few moves: the block has room past any record.
      std::memcpy(at, lastEndText_, sizeof lastEndText_);
      endText = at + lastEndChars_;
      written = all.subspan(2);
    }
    if (WriteFixedFieldsEnds(endText, written, 6, stops).count != written.size()) {
      AppendValues(code, all);
      return;
    }
    // Written from the start, the end's text follows the start's two numbers.
    const std::size_t endFirst = written.size() == all.size() ? 2 : 0;
    if (endFirst == 2) endText = stops[1];
    std::memcpy(lastEndText_, endText, sizeof lastEndText_);
    lastEndChars_ = static_cast<std::size_t>(stops[endFirst + 1] - endText);
    lastEnd_ = end;
    hasLastEnd_ = true;
    char* const stop = stops[written.size() - 1];
    stop[0] = '\r';
    stop[1] = '\n';
    at_ = stop + 2;
  }

 private:
  static constexpr std::size_t kRecordChars = 16 + 8 * (kFixedChars + 2);
  // Room for the text of two numbers, ", x, y".
  static constexpr std::size_t kPairChars = 2 * (kFixedChars + 2);
  // The code, then the start's and the end's pairs, each copied whole: within a record's room.
  static_assert(12 + 2 * kPairChars <= kRecordChars, "a pair's whole copy stays in the block");

  void Flush() {
    // By count rather than by a pair of pointers, which goes through the general replace.
    out_.append(block_, static_cast<std::size_t>(at_ - block_));
    at_ = block_;
  }

  std::string& out_;
  char block_[32 * kRecordChars];
  char* at_ = block_;
  // The end of the last edge record and its text, ", x, y".
  bool hasLastEnd_ = false;
  Point2D lastEnd_;
  char lastEndText_[kPairChars];
  std::size_t lastEndChars_ = 0;
};

std::string Record(int code, std::initializer_list<double> values) {
  std::string line;
  RecordText text(line);
  text.Append(code, values);
  text.Finish();
  return line;
}

void AppendEdgeRecord(RecordText& out, const PocketEdge& edge) {
  const int code = EdgeRecordCode(edge);
  out.AppendEdge(code, edge.start, edge.end, code == 1 ? nullptr : &edge.centre);
}

void AppendLoop(RecordText& out, const PocketLoop& loop) {
  for (const PocketEdge& edge : loop.edges) AppendEdgeRecord(out, edge);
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
  std::string line;
  RecordText text(line);
  AppendEdgeRecord(text, edge);
  text.Finish();
  return line;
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
  // Room for records of a usual length, so a long path's text is not copied as it grows.
  constexpr std::size_t kUsualRecordChars = 80;
  std::size_t count = 0;
  for (const PocketMove& move : path->moves) {
    count += move.kind == PocketMoveKind::kContour ? move.loop.edges.size() : 1;
  }
  records.reserve(count * kUsualRecordChars);
  RecordText text(records);
  for (const PocketMove& move : path->moves) {
    switch (move.kind) {
      case PocketMoveKind::kPlunge:
        if (move.from && out && !omit_plunge) text.Append(4, {move.from->x, move.from->y});
        break;
      case PocketMoveKind::kRetract:
        if (move.from) text.Append(5, {move.from->x, move.from->y});
        break;
      case PocketMoveKind::kFeedLink:
        // Feed links are always made with both ends; one without an end has no place to go.
        if (move.from && move.to) {
          text.Append(11, {move.from->x, move.from->y, move.to->x, move.to->y});
        }
        break;
      case PocketMoveKind::kRapidLink:
        if (move.from && move.to) {
          text.Append(0, {move.from->x, move.from->y, move.to->x, move.to->y});
        }
        break;
      case PocketMoveKind::kContour:
        AppendLoop(text, move.loop);
        break;
      case PocketMoveKind::kEnter:
        break;
    }
  }
  text.Finish();
  return records;
}

std::string JobWriteLoop(const PocketLoop& loop) {
  std::string records;
  RecordText text(records);
  AppendLoop(text, loop);
  text.Finish();
  return records;
}

std::string JobWriteRegion(const PocketRegion& region) {
  std::string records;
  RecordText text(records);
  for (const PocketLoop& loop : region.loops) AppendLoop(text, loop);
  text.Finish();
  return records;
}

std::string JobWriteRegionList(const std::vector<PocketRegion>& regions) {
  std::string records;
  RecordText text(records);
  for (const PocketRegion& region : regions) {
    for (const PocketLoop& loop : region.loops) AppendLoop(text, loop);
  }
  text.Finish();
  return records;
}

platform::FileError WritePocketRecordFile(const std::filesystem::path& folder,
                                          std::string_view name, std::string_view records) {
  return platform::ReplaceFile(ExchangePath(folder, name), records);
}

}  // namespace marvane::hollowmill
