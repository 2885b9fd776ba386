/*
 * Collects the frozen and switched-off layers of a file and answers lookups by layer name. Read
 * makes one pass over the layer table and keeps hidden layers only, so a name that is not found
 * counts as shown. Read and Shown must bring names to the same form, trimmed and in upper case, or
 * lookups would miss.
 */
#include "hollowmill/app/dxf_layers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/text_helpers.h"

namespace marvane::hollowmill {

namespace {

constexpr std::int32_t kFrozenFlag = 1;

}  // namespace

DxfHiddenLayers DxfHiddenLayers::Read(DxfFile& file, std::size_t entities) {
  DxfHiddenLayers layers;
  const std::size_t start = std::min(file.data_start, file.bytes.size());
  // Taking the larger of the two keeps end from falling below start, where the unsigned length
  // would wrap round.
  const std::size_t end = std::min(std::max(entities, start), file.bytes.size());
  // Most files read here (the boundaries Tessmark writes) have no tables: no search through them.
  if (std::string_view(file.bytes).substr(start, end - start).find("TABLES") ==
      std::string_view::npos) {
    return layers;
  }
  const std::size_t kept = file.position;
  file.position = start;
  if (DxfSeekSection(file, DxfSeekKind::kTable, "LAYER") && file.position < end) {
    // The table's entries, each a group 0 "LAYER" and its groups, up to the first group 0 that
    // names anything else (its ENDTAB).
    std::string name;
    std::int32_t flags = 0, colour = 0;
    bool in_entry = false;
    const auto take = [&] {
      if (!in_entry) return;
      // Frozen wins over off: flags 5 with colour -7 give kFrozen, flags 4 with colour -7 give
      // kOff.
      const DxfLayerShown shown = (flags & kFrozenFlag) != 0 ? DxfLayerShown::kFrozen
                                  : colour < 0               ? DxfLayerShown::kOff
                                                             : DxfLayerShown::kShown;
      std::string key = platform::AsciiUpperCopy(platform::TrimSpacesAndTabs(name));
      if (shown == DxfLayerShown::kShown) {
        // When a name occurs twice the later entry decides, so a shown one removes an earlier
        // hidden one.
        layers.hidden_.erase(key);
      } else {
        layers.hidden_.insert_or_assign(std::move(key), shown);
      }
    };
    for (;;) {
      const int code = DxfReadGroupCode(file);
      if (code == kDxfEndOfFile) break;
      bool read = true;
      if (code == 0) {
        std::string_view kind;
        if (!DxfReadStringView(file, kind)) break;
        // An entry is stored when the next group 0 arrives, before its values are cleared; the
        // group 0 that ends the table stores the last entry.
        take();
        in_entry = platform::TrimSpacesAndTabs(kind) == "LAYER";
        if (!in_entry) break;
        name.clear();
        // The reset makes an entry without group 70 or 62 count as shown, and drops values read
        // ahead of the first entry.
        flags = colour = 0;
      } else if (code == 2) {
        read = DxfReadString(file, name);
      } else if (code == 70) {
        read = DxfReadInt(file, flags);
      } else if (code == 62) {
        read = DxfReadInt(file, colour);
      } else {
        read = DxfSkipValue(file, code);
      }
      if (!read) break;
    }
  }
  file.position = kept;
  return layers;
}

DxfLayerShown DxfHiddenLayers::Shown(std::string_view layer) const {
  if (hidden_.empty()) return DxfLayerShown::kShown;
  const auto found = hidden_.find(platform::AsciiUpperCopy(platform::TrimSpacesAndTabs(layer)));
  return found != hidden_.end() ? found->second : DxfLayerShown::kShown;
}

}  // namespace marvane::hollowmill
