#pragma once
// The one door through which the DXF and IGES importers add elements: the element built in the
// database's current element is taken from its own plane (its extrusion direction) into the
// block being placed and from there by the INSERTs being expanded into the drawing, flattened
// when asked, stored, counted and drawn.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry/placement_transform.h"
#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark {

// Where an imported element's coordinates are taken to in the drawing: the plane of an entity's
// extrusion direction, the INSERTs that place the block it belongs to, or both.
using geometry::PlacementTransform;

class ImportedElementPlacer {
 public:
  ImportedElementPlacer(DrawingFileContext& context, ImportReport& report)
      : ctx_(context), report_(report) {}

  // "FlatDXF": every Z becomes 0 (a text's height stays).
  bool Flat = false;
  // The INSERTs being expanded, innermost first; the identity outside a block.
  const PlacementTransform& Insert() const { return insert_; }
  void SetInsert(const PlacementTransform& insert) {
    insert_ = insert;
    insert_moves_ = !insert.IsIdentity();
  }

  // Adds the database's current element, whose coordinates lie in the plane `own` (none: the
  // block's own plane, as a line's and a point's always are). An arc turns anticlockwise in the
  // drawing: a map that mirrors swaps its ends. A map that is not a turn and a uniform scale (an
  // INSERT with unequal scales, a tilted plane) makes an ellipse of an arc: it is added as arcs
  // that follow the ellipse from the true start point to the true end point (lines where the
  // ellipse is seen edge on). A text's baseline turns with the map. False once the store is
  // full: nothing more was stored, the report says so and the importer must stop.
  bool PlaceImportedElement(const PlacementTransform* own = nullptr);

  // While set, elements are kept aside, placed and checked, instead of stored: the importer
  // decides once the whole file is read whether they join the drawing.
  bool Hold = false;
  std::size_t HeldCount() const { return held_.size() + held_beyond_; }
  // Stores the elements kept aside, in the order they came, each first handed to `prepare`;
  // false when the store filled up.
  bool StoreHeld(const std::function<void(CurrentElement&)>& prepare = {});
  void DropHeld() {
    held_.clear();
    held_beyond_ = 0;
  }

 private:
  bool PlaceEllipticArc(const PlacementTransform& m);
  // The current element as it now stands: flattened when asked, checked against the coordinate
  // limit, stored, counted and drawn.
  bool StoreCurrent();

  DrawingFileContext& ctx_;
  ImportReport& report_;
  // Adds the current element to the drawing: index, store, count and draw.
  bool Commit();

  PlacementTransform insert_;
  bool insert_moves_ = false;
  std::vector<CurrentElement> held_;
  // Held elements beyond what the store could ever take: storing them would fill it.
  std::size_t held_beyond_ = 0;
};

// An exchange file opened for its importer; a name without an extension gets `extension`
// (".dxf", ".igs"). A missing file is told in the status line, an unreadable one in a box (when
// `show_messages`), and gives nothing, with the error in `report`.
std::optional<OpenedFile> OpenImportFile(DrawingFileContext& context, std::string& path,
                                         std::string_view extension, bool show_messages,
                                         ImportReport& report);

// A file's name or a part of its bytes as a message may show it: Windows-1252 bytes as their
// characters, and no control characters.
std::string ShownInMessage(std::string_view bytes);

}  // namespace marvane::tessmark
