/*
 * Builds a tool path move by move, joins, finishes and reverses paths, and walks a finished one
 * element by element. The adders wrap their arguments in the variant alternative that belongs to
 * the move kind and link the result into the path's list, which from then on owns it. The
 * composite operations ask for the last or first known point of a path to decide whether lift,
 * travel and plunge moves are needed before more cutting. Readers pick the alternative by the
 * move's kind, so kind and data must agree in each move.
 */
#include "hollowmill/clearing/tool_path.h"

#include <algorithm>
#include <new>
#include <utility>

#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The loop flag that tells the clearing flows a loop has gone into a path.
constexpr std::int32_t kLoopEmitted = 4;

// The gate for reading a move as MoveLinkData: callers use std::get on the strength of this
// answer, so a kind listed here whose moves hold other data would make std::get throw.
bool IsLinkKind(MoveKind kind) {
  switch (kind) {
    case MoveKind::kLink2:
    case MoveKind::kLink4:
    case MoveKind::kFeedLink:
    case MoveKind::kRapidLink:
    case MoveKind::kLink8:
    case MoveKind::kLink13:
      return true;
    default:
      return false;
  }
}

// Takes the data by value, so on failure whatever it owns is freed, either with the deleted move
// or with the parameter itself.
MoveNode* AddMove(ToolPath& path, MoveKind kind, MoveData data, bool atFront) {
  auto* move = new (std::nothrow) PathMove{kind, std::move(data)};
  if (move == nullptr) return nullptr;
  MoveNode* node = ListAddEnd(path.moves, move, atFront);
  if (node == nullptr) delete move;
  return node;
}

// The loop joins the path only when the move could be made; otherwise it stays with the caller.
MoveNode* AddContourMove(ToolPath& path, Loop* loop, bool atFront) {
  // The move goes into the list with an empty loop pointer, so deleting it when linking fails
  // cannot free the caller's loop.
  auto* move = new (std::nothrow) PathMove{MoveKind::kContour, LoopPtr()};
  if (move == nullptr) return nullptr;
  MoveNode* node = ListAddEnd(path.moves, move, atFront);
  if (node == nullptr) {
    delete move;
    return nullptr;
  }
  // Ownership passes only here, once nothing further can fail.
  std::get<LoopPtr>(move->data).reset(loop);
  return node;
}

MovePointData PointData(const Point2D* point) {
  MovePointData data;
  if (point != nullptr) {
    data.point = *point;
    data.has_point = true;
  }
  return data;
}

// The two ends are independent: a link with only a target opens a path, one with only an origin
// ends it.
MoveLinkData LinkData(const Point2D* from, const Point2D* to) {
  MoveLinkData data;
  if (from != nullptr) {
    data.from = *from;
    data.has_from = true;
  }
  if (to != nullptr) {
    data.to = *to;
    data.has_to = true;
  }
  return data;
}

// Compares each coordinate by itself within the kernel tolerance, not the distance between the
// points.
bool SamePlace(const Point2D& a, const Point2D& b) {
  const KernelTolerances& tol = Tolerances();
  return tol.SameCoordinate(a.x, b.x) && tol.SameCoordinate(a.y, b.y);
}

}  // namespace

// The moves go first, each with its loop or caller data; user_data is released after this body,
// when the members are destroyed.
ToolPath::~ToolPath() {
  ListFreeWith(std::move(moves), PathMoveFree);
}

std::unique_ptr<ToolPath> PathNew() {
  return std::unique_ptr<ToolPath>(new (std::nothrow) ToolPath);
}

void PathFree(ToolPath* path) {
  delete path;
}

void PathMoveFree(PathMove* move) {
  delete move;
}

MoveNode* PathAddPlunge(ToolPath& path, const Point2D* point, bool atFront) {
  return AddMove(path, MoveKind::kPlunge, PointData(point), atFront);
}

MoveNode* PathAddEnter(ToolPath& path, const Point2D* point, bool atFront) {
  return AddMove(path, MoveKind::kEnter, PointData(point), atFront);
}

MoveNode* PathAddRetract(ToolPath& path, const Point2D* point, bool atFront) {
  return AddMove(path, MoveKind::kRetract, PointData(point), atFront);
}

MoveNode* PathAddFeedLink(ToolPath& path, const Point2D* from, const Point2D* to, bool atFront) {
  return AddMove(path, MoveKind::kFeedLink, LinkData(from, to), atFront);
}

MoveNode* PathAddRapidLink(ToolPath& path, const Point2D* from, const Point2D* to, bool atFront) {
  return AddMove(path, MoveKind::kRapidLink, LinkData(from, to), atFront);
}

// After success both the move and the parameter hold the loop, so the parameter must let go or the
// loop would be freed twice. On failure the parameter still owns it and frees it on return.
MoveNode* PathAddContour(ToolPath& path, LoopPtr loop, bool atFront) {
  MoveNode* node = AddContourMove(path, loop.get(), atFront);
  if (node != nullptr) loop.release();
  return node;
}

MoveNode* PathAddLink(ToolPath& path, MoveKind kind, const Point2D* from, const Point2D* to,
                      bool atFront) {
  // Refuses other kinds, since link data stored under, say, kContour would break the readers that
  // expect a loop there.
  if (!IsLinkKind(kind)) return nullptr;
  return AddMove(path, kind, LinkData(from, to), atFront);
}

MoveNode* PathAddPair(ToolPath& path, MoveKind kind, Point2D first, Point2D second, bool atFront) {
  if (kind != MoveKind::kPair14 && kind != MoveKind::kPair15) return nullptr;
  return AddMove(path, kind, MovePairData{first, second}, atFront);
}

MoveNode* PathAddMark16(ToolPath& path, const Point2D* point, std::int32_t firstValue,
                        std::int32_t secondValue, bool atFront) {
  MoveMarkData data;
  data.first_value = firstValue;
  data.second_value = secondValue;
  if (point != nullptr) {
    data.point = *point;
    data.has_point = true;
  }
  return AddMove(path, MoveKind::kMark16, data, atFront);
}

MoveNode* PathAddText17(ToolPath& path, const std::string& text, std::int32_t value, bool atFront) {
  MoveTextData data;
  data.text = text.substr(0, MoveTextData::kCapacity);
  data.value = value;
  return AddMove(path, MoveKind::kText17, std::move(data), atFront);
}

MoveNode* PathAddUser18(ToolPath& path, std::int32_t tag, std::shared_ptr<void> data,
                        bool atFront) {
  return AddMove(path, MoveKind::kUser18, MoveUserData{tag, std::move(data)}, atFront);
}

// With the path ending at (0,0) and the loop starting at (5,5), this appends a retract at (0,0), a
// rapid link from (0,0) to (5,5), a plunge at (5,5) and the contour. A path without a known point
// gets only a rapid link with no origin, the plunge and the contour. If the two places agree
// within tolerance, the contour follows directly.
int PathAddLoop(Loop* loop, const Point2D* startPoint, const LoopPosition* startPosition,
                ToolPath& path) {
  if (loop == nullptr) return 0;
  loop->flags |= kLoopEmitted;
  // Must run before the start point is read, because it can change where the loop starts.
  if (!LoopSetStartAt(loop, startPosition)) return 0;
  Point2D start;
  // A start point given without a start position is ignored, and the loop's own start is used.
  if (startPosition != nullptr && startPoint != nullptr) {
    start = *startPoint;
  } else if (!LoopStartPoint(loop, start)) {
    return 0;
  }
  Point2D last;
  if (PathLastPoint(&path, last)) {
    if (!SamePlace(last, start)) {
      PathAddRetract(path, &last);
      PathAddRapidLink(path, &last, &start);
      PathAddPlunge(path, &start);
    }
  } else {
    PathAddRapidLink(path, nullptr, &start);
    PathAddPlunge(path, &start);
  }
  if (AddContourMove(path, loop, false) == nullptr) return 0;
  return 1;
}

int PathJoin(ToolPath& path, ToolPath& other) {
  Point2D last;
  Point2D first;
  const bool hasLast = PathLastPoint(&path, last);
  const bool hasFirst = MovesFirstPoint(other, first);
  // The links are left out only when both points are known and coincide. An unknown end still gets
  // all three moves, with that point missing from them.
  if (!(hasLast && hasFirst && SamePlace(last, first))) {
    PathAddRetract(path, hasLast ? &last : nullptr);
    PathAddRapidLink(path, hasLast ? &last : nullptr, hasFirst ? &first : nullptr);
    PathAddPlunge(path, hasFirst ? &first : nullptr);
  }
  ListSplice(path.moves, other.moves);
  return 1;
}

int PathFinish(ToolPath* path) {
  Point2D last;
  // Also covers a null path and one with no known point, both of which are left as they are.
  if (!PathLastPoint(path, last)) return 1;
  const MoveKind lastKind = ListLastData(path->moves)->kind;
  // A path ending in a rapid link is taken as already lifted, so finishing a path a second time
  // adds nothing.
  if (lastKind == MoveKind::kRapidLink) return 1;
  if (lastKind != MoveKind::kRetract) PathAddRetract(*path, &last);
  PathAddRapidLink(*path, &last, nullptr);
  return 1;
}

std::int32_t PathMoveCount(const ToolPath* path) {
  return path == nullptr ? 0 : path->moves.count();
}

// For a link the origin is preferred and the target stands in when there is none: the opening link
// towards (5,5) answers (5,5). The point is left untouched when the answer is false.
bool MoveFirstPoint(const PathMove& move, Point2D& point) {
  if (move.kind == MoveKind::kPlunge || move.kind == MoveKind::kEnter) {
    const auto& data = std::get<MovePointData>(move.data);
    if (data.has_point) point = data.point;
    return data.has_point;
  }
  if (IsLinkKind(move.kind)) {
    const auto& data = std::get<MoveLinkData>(move.data);
    if (data.has_from) {
      point = data.from;
      return true;
    }
    if (data.has_to) {
      point = data.to;
      return true;
    }
    return false;
  }
  if (move.kind == MoveKind::kContour) {
    return LoopStartPoint(std::get<LoopPtr>(move.data).get(), point);
  }
  // A retract names where the tool lifts, not a place it cuts from or to.
  return false;
}

// The mirror of MoveFirstPoint: a link answers its target first, then its origin. The open link
// that PathFinish appends thus still answers the place the tool left.
bool MoveLastPoint(const PathMove& move, Point2D& point) {
  if (IsLinkKind(move.kind)) {
    const auto& data = std::get<MoveLinkData>(move.data);
    if (data.has_to) {
      point = data.to;
      return true;
    }
    if (data.has_from) {
      point = data.from;
      return true;
    }
    return false;
  }
  if (move.kind == MoveKind::kContour) {
    return LoopEndPoint(std::get<LoopPtr>(move.data).get(), point);
  }
  if (move.kind == MoveKind::kPlunge || move.kind == MoveKind::kEnter) {
    return MoveFirstPoint(move, point);
  }
  return false;
}

bool MovesFirstPoint(const ToolPath& path, Point2D& point) {
  for (const PathMove* move : path.moves) {
    if (MoveFirstPoint(*move, point)) return true;
  }
  return false;
}

// Walks back from the end past retracts, marks, texts and other moves that answer no point, so a
// path ending in contour and retract answers the contour's end.
bool PathLastPoint(const ToolPath* path, Point2D& point) {
  if (path == nullptr) return false;
  for (MoveNode* node = path->moves.last(); node != nullptr; node = node->prev) {
    if (MoveLastPoint(*node->data, point)) return true;
  }
  return false;
}

// Plunge, enter and retract all hold MovePointData, so changing the kind is enough. An enter
// reversed twice comes back as a plunge. Pairs, marks, texts and caller data stay as they are.
void MoveReverse(PathMove& move) {
  if (move.kind == MoveKind::kPlunge || move.kind == MoveKind::kEnter) {
    move.kind = MoveKind::kRetract;
  } else if (move.kind == MoveKind::kRetract) {
    move.kind = MoveKind::kPlunge;
  } else if (IsLinkKind(move.kind)) {
    auto& data = std::get<MoveLinkData>(move.data);
    std::swap(data.from, data.to);
    std::swap(data.has_from, data.has_to);
  } else if (move.kind == MoveKind::kContour) {
    LoopReverse(std::get<LoopPtr>(move.data).get());
  }
}

// Both steps are needed: plunge at A, contour, retract at B becomes plunge at B, the contour run
// backwards, retract at A.
void MovesReverse(ToolPath& path) {
  ListReverse(path.moves);
  for (PathMove* move : path.moves) MoveReverse(*move);
}

std::unique_ptr<PathCursor> PathCursorNew() {
  return std::unique_ptr<PathCursor>(new (std::nothrow) PathCursor);
}

void PathCursorFree(PathCursor* cursor) {
  delete cursor;
}

// Leaves the cursor before the first move, so PathCursorNext must be called once before anything
// is read from it.
int PathCursorInit(const ToolPath& path, PathCursor& cursor) {
  cursor = PathCursor{};
  return path.moves.empty() ? -4 : 1;
}

namespace {

ListNode<Edge>* FirstEdgeNode(const PathMove& move) {
  const Loop* loop = std::get<LoopPtr>(move.data).get();
  return loop != nullptr ? loop->edges.first() : nullptr;
}

// An edge may run against its curve, so the turn is the arc's sense times the edge's direction:
// sense 1 with direction -1 gives -1, a clockwise arc. An arc with no sense is reported as a line,
// and an edge with no curve or another kind of curve as a contour element.
std::int32_t EdgeElementKind(const Edge& edge) {
  if (edge.curve == nullptr) return static_cast<std::int32_t>(MoveKind::kContour);
  switch (CurveKindOf(*edge.curve)) {
    case CurveKind::kLine:
      return kCursorLine;
    case CurveKind::kArc: {
      int sense = 0;
      CurveArcSense(*edge.curve, sense);
      const int turn = sense * edge.direction;
      if (turn > 0) return kCursorArcCcw;
      if (turn < 0) return kCursorArcCw;
      return kCursorLine;
    }
    default:
      return static_cast<std::int32_t>(MoveKind::kContour);
  }
}

}  // namespace

// Steps along the current contour's edges first and moves on to the next move when they run out. A
// contour without edges still counts as one element, of kind kContour. Because a null move means
// "before the first", a call after the end starts over. The cursor points into the path, so the
// path must not lose moves while it is in use.
int PathCursorNext(const ToolPath& path, PathCursor& cursor) {
  if (cursor.edge != nullptr) cursor.edge = cursor.edge->next;
  if (cursor.edge == nullptr) {
    cursor.move = cursor.move == nullptr ? path.moves.first() : cursor.move->next;
    if (cursor.move == nullptr) return 1;
    if (cursor.move->data->kind == MoveKind::kContour) {
      cursor.edge = FirstEdgeNode(*cursor.move->data);
    }
  }
  const PathMove& move = *cursor.move->data;
  cursor.element_kind = static_cast<std::int32_t>(move.kind);
  if (move.kind == MoveKind::kContour) {
    if (cursor.edge != nullptr) {
      const Edge& edge = *cursor.edge->data;
      // For an edge the data is its curve, not the edge itself, and is null where the edge has
      // none.
      cursor.data = edge.curve.get();
      cursor.direction = edge.direction;
      cursor.element_kind = EdgeElementKind(edge);
    }
  } else if (move.kind != MoveKind::kText17 && move.kind != MoveKind::kUser18) {
    // The pointer is to the alternative inside the move, without its type, so the reader must cast
    // it by element_kind.
    std::visit(
        [&cursor](const auto& data) {
          using T = std::decay_t<decltype(data)>;
          if constexpr (!std::is_same_v<T, LoopPtr>) cursor.data = &data;
        },
        move.data);
  }
  return 3;
}

}  // namespace marvane::hollowmill
