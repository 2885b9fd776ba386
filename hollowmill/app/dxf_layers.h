#pragma once
// The layers a DXF file hides: the entries of its layer table that are frozen (bit 1 of a
// LAYER's group 70) or switched off (a negative colour in its group 62). What lies on them is
// what the sending program's user does not see (construction lines, old outlines, dimensions),
// so a reader that takes what is drawn can leave it out. Layer names are the same in either ASCII
// case.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "hollowmill/app/dxf_file.h"

namespace marvane::hollowmill {

enum class DxfLayerShown { kShown, kOff, kFrozen };

class DxfHiddenLayers {
 public:
  // The layer table of the file, read when it stands before `entities` (the position of the
  // entities the reader takes: a table after them hides nothing of them). The file's position is
  // left where it was.
  static DxfHiddenLayers Read(DxfFile& file, std::size_t entities);

  DxfLayerShown Shown(std::string_view layer) const;
  bool Hidden(std::string_view layer) const { return Shown(layer) != DxfLayerShown::kShown; }
  bool Frozen(std::string_view layer) const { return Shown(layer) == DxfLayerShown::kFrozen; }

 private:
  // By name in ASCII upper case; layers shown are not kept.
  std::map<std::string, DxfLayerShown, std::less<>> hidden_;
};

}  // namespace marvane::hollowmill
