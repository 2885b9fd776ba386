#include "tessmark/files/import_placement.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/text_encoding.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

void Mirror(double& angle, double base) {
  angle = base - angle;
}

}  // namespace

bool ImportedElementPlacer::PlaceImportedElement(bool mirror_x, bool mirror_y) {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  if (e.Type < 0) return true;
  if (report_.StoreFull) return false;
  auto& d = e.D;
  const bool text = e.Type == ElementType::kText;
  const bool line = e.Type == ElementType::kLine;
  const bool arc = e.Type == ElementType::kArc;

  if (Flat) {
    if (!text) d[3] = 0;
    if (e.Type == ElementType::kPoint || line) d[6] = 0;
  }

  const InsertTransform& t = Insert;
  if (t.X != 0 || t.Y != 0 || t.Z != 0 || t.Rotation != 0 || t.BaseX != 0 || t.BaseY != 0 ||
      t.BaseZ != 0) {
    const double c = std::cos(t.Rotation * kDegree);
    const double s = std::sin(t.Rotation * kDegree);
    auto move = [&](double& x, double& y) {
      const double dx = x - t.BaseX;
      const double dy = y - t.BaseY;
      x = t.X + c * dx - s * dy;
      y = t.Y + s * dx + c * dy;
    };
    move(d[1], d[2]);
    if (!text) d[3] += t.Z - t.BaseZ;
    if (line) {
      move(d[4], d[5]);
      d[6] += t.Z - t.BaseZ;
    }
    if (arc) {
      d[5] += t.Rotation;
      d[6] += t.Rotation;
      db.NormaliseArc();
    }
  }

  if (line || arc) {
    if (mirror_x) {
      d[1] = -d[1];
      if (line) d[4] = -d[4];
      if (arc) {
        Mirror(d[5], 180);
        Mirror(d[6], 180);
        std::swap(d[5], d[6]);
        db.NormaliseArc();
      }
    }
    if (mirror_y) {
      d[2] = -d[2];
      if (line) d[5] = -d[5];
      if (arc) {
        Mirror(d[5], 360);
        Mirror(d[6], 360);
        std::swap(d[5], d[6]);
        db.NormaliseArc();
      }
    }
  }

  // The store refuses such an element too; told here, before it takes an index, so that the
  // report can say what was left out.
  for (std::size_t i = 1; i <= 6; ++i) {
    if (!(std::fabs(d[i]) <= ElementStore::kCoordinateLimit)) {
      ++report_.BeyondLimit;
      return true;
    }
  }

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

std::string MakeSafeName(std::string name) {
  for (char& c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (c == ' ') continue;
    if (code < '0' || code > 'z' || c == '?') c = '~';
  }
  return name;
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
