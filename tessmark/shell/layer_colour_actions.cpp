#include "tessmark/shell/layer_colour_actions.h"

#include <cstdlib>

#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {

bool QualifiesForBulkDelete(const DrawingDatabase& db, int index, const BulkDeletion& which) {
  const ElementRecord& record = db.Store[index];
  const std::int16_t type = db.Store.TypeAt(index);
  if (type < 0 || record.Group <= -1000) return false;
  const int layer = db.Store.LayerAt(index);
  if (!db.Layers.IsVisible(layer)) return false;
  if (which.layer) return layer == *which.layer;
  if (which.colour) return record.Colour == *which.colour;
  return false;
}

int DeleteInBulk(DrawingDatabase& db, DeleteCommands& deletes, const BulkDeletion& which) {
  int deleted = 0;
  for (int i = ElementStore::kEmptyCount + 1; i <= db.Store.Count; ++i) {
    if (!QualifiesForBulkDelete(db, i, which)) continue;
    const std::int16_t type = db.Store.TypeAt(i);
    if (!db.LoadElem(i)) continue;
    deletes.FoundElement = i;
    switch (type) {
      case ElementType::kPoint:
        deletes.DeletePickedPoint(1);
        break;
      case ElementType::kLine:
      case ElementType::kHatchLine:
      case ElementType::kPathLine:
        deletes.DeletePickedLine(1);
        break;
      case ElementType::kArc:
        deletes.DeletePickedCircle(1);
        break;
      case ElementType::kDimension:
      case ElementType::kAngleDimension:
        deletes.DeletePickedElement();
        break;
      case ElementType::kText:
        deletes.DeletePickedText();
        break;
      default:
        continue;
    }
    if (db.Store.TypeAt(i) < 0) ++deleted;
  }
  return deleted;
}

std::int32_t BackgroundFromChoice(std::int32_t chosen, std::int32_t system_window_colour) {
  if (chosen == Rgb(128, 128, 128)) return Rgb(111, 111, 111);
  if (chosen == Rgb(1, 1, 1)) return system_window_colour;
  return chosen;
}

bool WhiteFrameFor(std::int32_t background) {
  return std::abs(background) <= 2049999;
}

std::string FontAfterOk(const std::string& selected, const std::string& current) {
  return selected.empty() ? current : selected;
}

}  // namespace marvane::tessmark
