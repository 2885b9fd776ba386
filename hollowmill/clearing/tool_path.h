#pragma once
// A tool path: the moves one clearing or profile run makes, from the first approach to the final
// lift. The path owns its moves and the loops of its contour moves. Flows only ever append at the
// back; the front insertion of the adders exists for callers that build paths backwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// The kind numbers are those the path writer and the cursor report.
enum class MoveKind : std::int32_t {
  kPlunge = 0,
  kEnter = 1,
  kLink2 = 2,
  kRetract = 3,
  kLink4 = 4,
  kFeedLink = 5,
  kContour = 6,
  kRapidLink = 7,
  kLink8 = 8,
  kLink13 = 13,
  kPair14 = 14,
  kPair15 = 15,
  kMark16 = 16,
  kText17 = 17,
  kUser18 = 18,
};

// The element kinds the cursor reports for the edges of a contour; never stored in a move.
inline constexpr std::int32_t kCursorLine = 10;
inline constexpr std::int32_t kCursorArcCcw = 11;
inline constexpr std::int32_t kCursorArcCw = 12;
inline constexpr std::int32_t kCursorNothing = 20;

struct MovePointData {
  Point2D point;
  bool has_point = false;
};

struct MoveLinkData {
  Point2D from;
  Point2D to;
  bool has_from = false;
  bool has_to = false;
};

struct MovePairData {
  Point2D first;
  Point2D second;
};

struct MoveMarkData {
  Point2D point;
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  bool has_point = false;
};

struct MoveTextData {
  static constexpr std::size_t kCapacity = 127;
  std::string text;  // at most kCapacity characters
  std::int32_t value = 0;
};

// Caller data; the shared pointer's deleter is the caller's free function.
struct MoveUserData {
  std::int32_t tag = 0;
  std::shared_ptr<void> data;
};

using MoveData = std::variant<MovePointData, MoveLinkData, LoopPtr, MovePairData, MoveMarkData,
                              MoveTextData, MoveUserData>;

struct PathMove {
  MoveKind kind = MoveKind::kPlunge;
  MoveData data;
};

// The path owns the moves its list names; they are freed with the path.
struct ToolPath {
  ToolPath() = default;
  ~ToolPath();
  ToolPath(const ToolPath&) = delete;
  ToolPath& operator=(const ToolPath&) = delete;

  List<PathMove> moves;
  std::shared_ptr<void> user_data;  // freed with the path by its own deleter
};

using MoveNode = ListNode<PathMove>;

// ---- Records ----

std::unique_ptr<ToolPath> PathNew();
void PathFree(ToolPath* path);
void PathMoveFree(PathMove* move);

// ---- Adders: each builds one move and puts it at the front or the back; null when the move
// cannot be made. A missing point (null) gives a move without that point. ----

MoveNode* PathAddPlunge(ToolPath& path, const Point2D* point, bool atFront = false);
MoveNode* PathAddEnter(ToolPath& path, const Point2D* point, bool atFront = false);
MoveNode* PathAddRetract(ToolPath& path, const Point2D* point, bool atFront = false);
MoveNode* PathAddFeedLink(ToolPath& path, const Point2D* from, const Point2D* to,
                          bool atFront = false);
MoveNode* PathAddRapidLink(ToolPath& path, const Point2D* from, const Point2D* to,
                           bool atFront = false);
// The path takes the loop; when the move cannot be made the loop is freed.
MoveNode* PathAddContour(ToolPath& path, LoopPtr loop, bool atFront = false);
// Kinds 2, 4, 8 and 13.
MoveNode* PathAddLink(ToolPath& path, MoveKind kind, const Point2D* from, const Point2D* to,
                      bool atFront = false);
// Kinds 14 and 15.
MoveNode* PathAddPair(ToolPath& path, MoveKind kind, Point2D first, Point2D second,
                      bool atFront = false);
MoveNode* PathAddMark16(ToolPath& path, const Point2D* point, std::int32_t firstValue,
                        std::int32_t secondValue, bool atFront = false);
// Longer texts are cut to MoveTextData::kCapacity characters.
MoveNode* PathAddText17(ToolPath& path, const std::string& text, std::int32_t value,
                        bool atFront = false);
MoveNode* PathAddUser18(ToolPath& path, std::int32_t tag, std::shared_ptr<void> data,
                        bool atFront = false);

// ---- Composite operations ----

// Brings the tool to the loop's start (or to startPoint when a start position is given, after
// making the loop start there) and appends the loop as a contour. The loop is marked emitted
// first. 1 with the loop taken by the path; 0 when the loop cannot start at the position, in which
// case the loop stays with the caller and nothing is appended.
int PathAddLoop(Loop* loop, const Point2D* startPoint, const LoopPosition* startPosition,
                ToolPath& path);
// Appends the other path's moves with the links that bring the tool from one to the other; the
// other path is left without moves. 1.
int PathJoin(ToolPath& path, ToolPath& other);
// Ends the path with a retract and an open rapid link unless it already ends lifted. 1.
int PathFinish(ToolPath* path);

// ---- Queries ----

std::int32_t PathMoveCount(const ToolPath* path);
bool MoveFirstPoint(const PathMove& move, Point2D& point);
bool MoveLastPoint(const PathMove& move, Point2D& point);
bool MovesFirstPoint(const ToolPath& path, Point2D& point);
bool PathLastPoint(const ToolPath* path, Point2D& point);
void MovesReverse(ToolPath& path);
void MoveReverse(PathMove& move);

// ---- Cursor over the moves, stepping into the edges of contours ----

struct PathCursor {
  MoveNode* move = nullptr;
  ListNode<Edge>* edge = nullptr;
  std::int32_t element_kind = kCursorNothing;
  // The move's data for point and link moves, the edge for contour elements; null otherwise.
  const void* data = nullptr;
  std::int32_t direction = -1;
};

std::unique_ptr<PathCursor> PathCursorNew();
void PathCursorFree(PathCursor* cursor);
// 1, or -4 when the path has no moves.
int PathCursorInit(const ToolPath& path, PathCursor& cursor);
// 3 when the cursor stands on a further element, 1 at the end.
int PathCursorNext(const ToolPath& path, PathCursor& cursor);

}  // namespace marvane::hollowmill
