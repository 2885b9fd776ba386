#include "tessmark/files/import_placement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "platform/text_encoding.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

double DirectionDegrees(const PlacementTransform& m, double degrees) {
  const double c = std::cos(degrees * kDegree);
  const double s = std::sin(degrees * kDegree);
  return std::atan2(m.Xy * c + m.Yy * s, m.Xx * c + m.Yx * s) / kDegree;
}

}  // namespace

bool ImportedElementPlacer::PlaceImportedElement(const PlacementTransform* own) {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  if (e.Type < 0) return true;
  if (report_.StoreFull) return false;
  auto& d = e.D;
  const bool text = e.Type == ElementType::kText;
  const bool line = e.Type == ElementType::kLine;
  const bool arc = e.Type == ElementType::kArc;

  if (own != nullptr || insert_moves_) {
    const PlacementTransform m = own != nullptr ? own->Then(insert_) : insert_;
    if (arc && !m.KeepsCircles()) return PlaceEllipticArc(m);
    // A text's D(3) is its height, not a Z.
    auto move = [&](double& x, double& y, double* z) {
      const double px = x, py = y, pz = z != nullptr ? *z : 0;
      x = m.Xx * px + m.Yx * py + m.Zx * pz + m.X0;
      y = m.Xy * px + m.Yy * py + m.Zy * pz + m.Y0;
      if (z != nullptr) *z = m.ZScale * pz + m.Z0;
    };
    move(d[1], d[2], text ? nullptr : &d[3]);
    if (line) move(d[4], d[5], &d[6]);
    if (arc) {
      // The centre took the elevation's sideways move with it; the angles and radius do not.
      d[4] *= std::hypot(m.Xx, m.Xy);
      // A turn adds its angle; a mirror about the line at half the turn's angle takes the angles
      // from it the other way, which swaps the ends. A map that only moves or scales keeps the
      // angles exactly.
      const double turn = m.Xy == 0 && m.Xx > 0 ? 0 : std::atan2(m.Xy, m.Xx) / kDegree;
      if (!m.Mirrors()) {
        d[5] += turn;
        d[6] += turn;
      } else {
        const double start = turn - d[6];
        d[6] = turn - d[5];
        d[5] = start;
      }
      db.NormaliseArc();
    }
    // The store keeps a text's angle clockwise; a map that does not turn leaves it exactly.
    if (text) {
      const double turn = std::remainder(DirectionDegrees(m, -d[6]) + d[6], 360.0);
      if (std::fabs(turn) > 1e-9) d[6] -= turn;
    }
  }

  return StoreCurrent();
}

bool ImportedElementPlacer::StoreCurrent() {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  auto& d = e.D;
  const bool text = e.Type == ElementType::kText;
  const bool line = e.Type == ElementType::kLine;
  if (Flat) {
    if (!text) d[3] = 0;
    if (e.Type == ElementType::kPoint || line) d[6] = 0;
  }

  // The store refuses such an element too; told here, before it takes an index, so that the
  // report can say what was left out.
  if (!ElementStore::WithinCoordinateLimit(d)) {
    ++report_.BeyondLimit;
    return true;
  }
  if (Hold) {
    if (held_.size() < static_cast<std::size_t>(ElementStore::kMaximumIndex)) {
      held_.push_back(e);
    } else {
      ++held_beyond_;
    }
    return true;
  }
  return Commit();
}

bool ImportedElementPlacer::StoreHeld(const std::function<void(CurrentElement&)>& prepare) {
  DrawingDatabase& db = ctx_.db;
  const bool beyond = held_beyond_ > 0;
  std::vector<CurrentElement> held = std::exchange(held_, {});
  held_beyond_ = 0;
  for (CurrentElement& element : held) {
    db.Current = std::move(element);
    if (prepare) prepare(db.Current);
    if (!Commit()) return false;
  }
  if (beyond) report_.StoreFull = true;
  return !beyond;
}

bool ImportedElementPlacer::Commit() {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  if (!db.NextElementIndex()) {
    report_.StoreFull = true;
    return false;
  }
  if (!db.SaveElem(db.Store.Count)) return true;
  // An arc of radius 0 is kept as a deleted element: the drawing does not show it.
  if (e.Type < 0) return true;
  db.Layers.MarkUsed(e.Layer);
  db.CountElement();
  ++report_.ElementsAdded;
  if (db.Store.PreviewBase == 0) ctx_.Shell().DrawCurrent(e, e.Colour);
  return true;
}

bool ImportedElementPlacer::PlaceEllipticArc(const PlacementTransform& m) {
  DrawingDatabase& db = ctx_.db;
  // The arc's own angles as the store keeps them: the end above the start, equal ones a circle.
  db.NormaliseArc();
  const CurrentElement arc = db.Current;
  const auto& d = arc.D;
  const double radius = d[4];
  const double sweep = std::min(d[6] - d[5], 360.0);
  if (!(sweep > 0)) return true;
  const double start = d[5] * kDegree;
  const double z = m.ZScale * d[3] + m.Z0;
  // A point of the arc at the given angle (radians), where the map puts it.
  const auto at = [&](double angle) {
    const double x = d[1] + radius * std::cos(angle), y = d[2] + radius * std::sin(angle);
    return geometry::PlanePoint{m.Xx * x + m.Yx * y + m.Zx * d[3] + m.X0,
                                m.Xy * x + m.Yy * y + m.Zy * d[3] + m.Y0};
  };
  // Each piece of the ellipse becomes the arc through its ends and its middle, so that the ends
  // meet the block's other elements exactly.
  const double longest = radius * std::max(std::hypot(m.Xx, m.Xy), std::hypot(m.Yx, m.Yy));
  // An arc of no size, or of a size the store keeps as none, stays one, which the store keeps as
  // a deleted element, rather than pieces too small to follow.
  if (!(longest > 0) || DrawingDatabase::StoredAsZero(longest)) {
    db.Current.D[4] = 0;
    return StoreCurrent();
  }
  const bool mirrors = m.Mirrors();
  for (const geometry::EllipsePiece& piece : geometry::FitEllipticArc(
           at, start, sweep * kDegree, geometry::EllipseFitTolerance(longest))) {
    db.Current = arc;
    auto& e = db.Current.D;
    const geometry::PlanePoint &a = piece.From, &b = piece.To;
    if (piece.Round) {
      // The arc turns anticlockwise from a to b, unless the map mirrors it.
      const geometry::PlanePoint& first = mirrors ? b : a;
      const geometry::PlanePoint& last = mirrors ? a : b;
      e[1] = piece.Centre.X;
      e[2] = piece.Centre.Y;
      e[3] = z;
      e[4] = piece.Radius;
      e[5] = std::atan2(first.Y - piece.Centre.Y, first.X - piece.Centre.X) / kDegree;
      e[6] = std::atan2(last.Y - piece.Centre.Y, last.X - piece.Centre.X) / kDegree;
      db.NormaliseArc();
    } else {
      // A piece seen edge on (a plane on its side, a scale of 0) is straight.
      db.Current.Type = ElementType::kLine;
      e[1] = a.X, e[2] = a.Y, e[3] = z;
      e[4] = b.X, e[5] = b.Y, e[6] = z;
    }
    if (!StoreCurrent()) return false;
  }
  return true;
}

std::optional<OpenedFile> OpenImportFile(DrawingFileContext& context, std::string& path,
                                         std::string_view extension, bool show_messages,
                                         ImportReport& report) {
  if (std::filesystem::path(path).filename().string().find('.') == std::string::npos) {
    path += extension;
  }
  DrawingDatabase& db = context.db;
  OpenedFile file = OpenForReading(path);
  if (file.Error.empty()) return file;
  const std::string shown = ShownInMessage(path);
  report.Error = file.Missing ? db.Text(464) + shown + db.Text(1094) : shown + ": " + file.Error;
  if (show_messages) {
    if (file.Missing) {
      context.Shell().ShowStatus(report.Error);
    } else {
      context.Message(report.Error, db.Text(437), MessageIcon::kError);
    }
  }
  return std::nullopt;
}

std::string ShownInMessage(std::string_view bytes) {
  // A name or text that is well-formed UTF-8 (as file names are) stays as it is.
  return platform::EscapeControlCharacters(
      platform::IsValidUtf8(bytes) ? std::string(bytes) : platform::Cp1252ToUtf8(bytes));
}

}  // namespace marvane::tessmark
