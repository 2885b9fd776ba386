#include "hollowmill/app/pocket_boundary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/dxf_blocks.h"
#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/app/dxf_file.h"
#include "hollowmill/app/dxf_filter.h"
#include "hollowmill/app/dxf_layers.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "platform/file_io.h"
#include "platform/text_helpers.h"

namespace marvane::hollowmill {
namespace {

// The file's lines one after another, each with its end and surrounding blanks taken off. A
// boundary of a large drawing has millions of lines, so none is kept.
class TrimmedLines {
 public:
  explicit TrimmedLines(std::string_view bytes) : bytes_(bytes), line_end_(DxfLineEnd(bytes)) {}

  bool Next(std::string_view& line) {
    if (start_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find(line_end_, start_);
    if (end == std::string_view::npos) end = bytes_.size();
    line = platform::TrimSpacesTabsAndTrailingReturns(bytes_.substr(start_, end - start_));
    start_ = end + 1;
    return true;
  }

 private:
  std::string_view bytes_;
  char line_end_;
  std::size_t start_ = 0;
};

// At most six digits, with an optional sign: every group code of the format and none that would
// overflow.
bool IsGroupCode(std::string_view line) {
  if (!line.empty() && (line.front() == '-' || line.front() == '+')) line.remove_prefix(1);
  if (line.empty() || line.size() > 6) return false;
  for (const char c : line) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string DamagedAt(std::string_view what) {
  return std::string(kBoundaryDamagedMessage) + "\n" + std::string(what);
}

std::string AsciiProblem(std::string_view bytes) {
  // One pass: group codes stand on the even lines and their values on the odd ones, checked up to
  // the first line that is no group code; meanwhile the lines that count (blank lines at the end
  // do not) are counted and the last four of them kept, line k in last[k % 4]. A code or value
  // among the blank lines at the end reads as no real or as 0, so the check never trips on them.
  std::size_t used = 0;
  std::array<std::string_view, 4> recent{};
  std::array<std::string_view, 4> last{};
  bool checking = true;
  bool real_code = false;
  TrimmedLines lines(bytes);
  std::string_view line;
  std::size_t count = 0;
  for (; lines.Next(line); ++count) {
    if (line.empty() && count > 0 && !recent[(count - 1) % 4].empty()) {
      used = count;
      last = recent;
    }
    recent[count % 4] = line;
    if (!checking) continue;
    if (count % 2 == 0) {
      checking = IsGroupCode(line);  // not a DXF text from here on: the ending check names it
      real_code = checking && DxfGroupKind(ParseIntPrefix(line)) == DxfValueKind::kReal;
    } else if (real_code && !std::isfinite(ParseDoublePrefix(line).value)) {
      return DamagedAt("Line " + std::to_string(count + 1) + " holds \"" + std::string(line) +
                       "\", which is not a finite coordinate.");
    }
  }
  if (count > 0 && !recent[(count - 1) % 4].empty()) {
    used = count;
    last = recent;
  }
  if (used == 0) return DamagedAt("The file is empty.");
  const auto line_at = [&last](std::size_t k) { return last[k % 4]; };
  const bool ended = used >= 4 && line_at(used - 4) == "0" && line_at(used - 3) == "ENDSEC" &&
                     line_at(used - 2) == "0" && line_at(used - 1) == "EOF";
  if (!ended) {
    return DamagedAt("It stops after line " + std::to_string(used) +
                     " without the closing ENDSEC and EOF.");
  }
  return {};
}

std::string BinaryProblem(std::string_view bytes) {
  // The last two groups, with one- or two-byte group codes.
  const std::string_view eof("EOF\0", 4);
  const std::string_view endsec("ENDSEC\0", 7);
  const bool ended = bytes.size() >= 24 && bytes.substr(bytes.size() - 4) == eof &&
                     bytes.substr(bytes.size() - 16).find(endsec) != std::string_view::npos;
  if (!ended) {
    return DamagedAt("It stops after byte " + std::to_string(bytes.size()) +
                     " without the closing ENDSEC and EOF.");
  }
  return {};
}

// A place of the file, as a line of a text file or a byte of a binary one.
std::string Where(std::string_view bytes, bool binary, std::size_t position) {
  position = std::min(position, bytes.size());
  return binary ? "byte " + std::to_string(position + 1)
                : "line " + std::to_string(std::count(bytes.begin(), bytes.begin() + position,
                                                      DxfLineEnd(bytes)) +
                                           1);
}

// Where reading stopped.
std::string Unread(std::string_view bytes, bool binary, std::size_t position,
                   const std::string& what) {
  return "Reading stops at " + Where(bytes, binary, position) + ", at " + what +
         ", before the end of the entities: the curves after it would be lost.";
}

constexpr char kTiltedOutline[] =
    " lies in a plane tilted out of the drawing's, where it is no outline the pocket can follow.";

// "1 SPLINE, 2 HELIX".
std::string CountsByKind(const std::map<std::string, std::size_t, std::less<>>& counts) {
  std::string text;
  for (const auto& [kind, count] : counts) {
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + kind;
  }
  return text;
}

template <typename Where>
void CountUnreadOutline(PocketBoundaryCurves& curves, const std::string& kind, const Where& where) {
  ++curves.unread_outlines[kind];
  if (curves.first_unread_outline.empty()) curves.first_unread_outline = where();
}

bool Finite(Point2D p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

bool CurveFinite(const DxfCurve& curve) {
  if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
    return Finite(line->start) && Finite(line->end);
  }
  if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) {
    return Finite(arc->centre) && std::isfinite(arc->radius) && std::isfinite(arc->start_angle) &&
           std::isfinite(arc->sweep);
  }
  for (const auto& block : std::get<DxfPolyCurve>(curve.shape).blocks) {
    for (const DxfPolyVertex& vertex : block) {
      if (!Finite(vertex.point) || !std::isfinite(vertex.bulge)) return false;
    }
  }
  return true;
}

}  // namespace

PocketBoundaryCurves ReadBoundaryBytes(const std::string& bytes) {
  PocketBoundaryCurves curves;
  DxfFilePtr file = DxfOpenBytes(bytes);
  if (!file) return curves;
  // What the sheet of paper space holds, and what the model holds on layers the file hides, kept
  // apart until the model shows whether it has any curve on a layer the file shows.
  PocketBoundaryCurves sheet;
  PocketBoundaryCurves hidden;
  // A curve of the model on any layer the file shows: whether the others are left out.
  bool model_drawn = false;
  // One pass over the entities serves both layers: a boundary of a full drawing is large, and
  // each entity is parsed once whichever list it joins.
  const DxfFilter boundary = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
  const DxfFilter clamps = DxfFilterNew(kDxfAllTypes, "CLAMPS", kDxfAnyColour);
  DxfBlockPlacer placer(*file);
  if (DxfSeekBlock(*file, "")) {
    const DxfHiddenLayers layers = DxfHiddenLayers::Read(*file, file->position);
    for (;;) {
      const std::size_t before = file->position;
      DxfEntityStart start = DxfReadEntityStart(*file);
      if (!start.found) {
        curves.unread = Unread(bytes, file->IsBinary(), before, "a group that cannot be read");
        break;
      }
      if (!start.go_on) {
        if (start.name != "ENDSEC") {
          curves.unread = Unread(bytes, file->IsBinary(), start.position, "the " + start.name);
        }
        break;
      }
      const std::size_t position = start.position;
      const std::string name = start.name;
      DxfGiveOutlineStandIn(start);
      DxfEntityRead read = DxfReadEntityBody(*file, std::move(start));
      if (!read.go_on) {
        curves.unread =
            Unread(bytes, file->IsBinary(), position, "the " + name + ", which cannot be read");
        break;
      }
      if (!read.entity) continue;
      const DxfEntity& entity = *read.entity;
      // Counting the lines up to an entity takes a pass over the file: only a message does it.
      const auto where = [&] { return Where(bytes, file->IsBinary(), position); };
      const bool on_sheet = DxfEntityInt(entity, 67) != 0;
      const std::string_view layer = DxfEntityString(entity, 8);
      // A block placed on a frozen layer is hidden whole; on a layer switched off, what it draws
      // on layer "0", which takes the INSERT's layer.
      const bool frozen_insert = entity.type == kDxfInsert && layers.Frozen(layer);
      PocketBoundaryCurves& model =
          frozen_insert || (entity.type != kDxfInsert && layers.Hidden(layer)) ? hidden : curves;
      PocketBoundaryCurves& found = on_sheet ? sheet : model;
      if (entity.type == kDxfInsert) {
        // Once one block is refused so is the file: the rest are not worth placing.
        if (!found.unplaced.empty()) continue;
        const std::string why = placer.Place(entity, [&](DxfPlacedEntity&& placed) {
          const auto passes = [&](const DxfFilter& filter) {
            return DxfFilterMatchPlaced(placed.type, placed.layer, placed.colour, &filter);
          };
          PocketBoundaryCurves& lands =
              on_sheet || frozen_insert || !layers.Hidden(placed.layer) ? found : hidden;
          std::vector<DxfCurve>* list = passes(boundary) ? &lands.boundary
                                        : passes(clamps) ? &lands.clamps
                                                         : nullptr;
          if (&lands == &curves && (placed.curve || !placed.unread_outline.empty())) {
            model_drawn = true;
          }
          if (list == nullptr) return;
          if (!placed.unread_outline.empty()) {
            CountUnreadOutline(lands, placed.unread_outline,
                               [&] { return "placed by the INSERT at " + where(); });
          } else if (placed.curve) {
            list->push_back(std::move(*placed.curve));
          } else if (lands.tilted.empty()) {
            lands.tilted = "The " + std::string(DxfTypeName(placed.type)) + " the INSERT at " +
                           where() + " places" + kTiltedOutline;
          }
        });
        if (!why.empty()) {
          found.unplaced = "The INSERT at " + where() + " " + why +
                           ": the pocket would lack the curves of that block.";
        }
        continue;
      }
      std::vector<DxfCurve>* list = DxfFilterMatch(entity, &boundary) ? &found.boundary
                                    : DxfFilterMatch(entity, &clamps) ? &found.clamps
                                                                      : nullptr;
      const std::string unread_outline = DxfOutlineWithoutCurve(name, entity);
      if (&found == &curves && (!unread_outline.empty() || (entity.type & kDxfCurveTypes) != 0)) {
        model_drawn = true;
      }
      if (list == nullptr) continue;
      if (!unread_outline.empty()) {
        CountUnreadOutline(found, unread_outline, [&] { return "at " + where(); });
        continue;
      }
      if (std::optional<DxfCurve> curve = DxfEntityToCurve(entity)) {
        list->push_back(std::move(*curve));
      } else if (found.tilted.empty() && !DxfEntityLiesFlat(entity)) {
        found.tilted = "The " + name + " at " + where() + kTiltedOutline;
      }
    }
  }
  DxfClose(std::move(file));
  const auto count = [](const PocketBoundaryCurves& left_out) {
    return left_out.boundary.size() + left_out.clamps.size();
  };
  if (model_drawn || !curves.unplaced.empty()) {
    curves.sheet_curves_left_out = count(sheet);
    curves.hidden_curves_left_out = count(hidden);
    return curves;
  }
  // A model drawn only on hidden layers is read whole, as a file drawn only on its sheet is.
  PocketBoundaryCurves& taken = count(hidden) > 0 || !hidden.unplaced.empty() ? hidden : sheet;
  if (&taken == &hidden) taken.sheet_curves_left_out = count(sheet);
  taken.unread = std::move(curves.unread);
  return std::move(taken);
}

std::string BoundaryTextProblem(std::string_view bytes) {
  if (bytes.substr(0, kDxfBinarySentinel.size()) == kDxfBinarySentinel) {
    return BinaryProblem(bytes);
  }
  return AsciiProblem(bytes);
}

PocketBoundaryLoad LoadBoundaryBytes(const std::string& bytes) {
  PocketBoundaryLoad load;
  load.problem = BoundaryTextProblem(bytes);
  if (!load.problem.empty()) return load;
  load.curves = ReadBoundaryBytes(bytes);
  if (!load.curves.unread.empty()) {
    load.problem = DamagedAt(load.curves.unread);
    return load;
  }
  if (!load.curves.unplaced.empty()) {
    load.problem = std::string(kBoundaryBlockMessage) + "\n" + load.curves.unplaced;
    return load;
  }
  if (!load.curves.tilted.empty()) {
    load.problem = std::string(kBoundaryTiltedMessage) + "\n" + load.curves.tilted;
    return load;
  }
  if (!load.curves.unread_outlines.empty()) {
    load.problem = std::string(kBoundaryUnreadOutlineMessage) +
                   "\nOn layers \"0\" and \"CLAMPS\" it holds outlines the pocket cannot follow: " +
                   CountsByKind(load.curves.unread_outlines) + ", the first " +
                   load.curves.first_unread_outline + ". Their walls would be cut through.";
    return load;
  }
  for (const auto* list : {&load.curves.boundary, &load.curves.clamps}) {
    for (const DxfCurve& curve : *list) {
      if (!CurveFinite(curve)) {
        load.problem = DamagedAt("A curve has a coordinate that is not a finite number.");
        return load;
      }
    }
  }
  if (load.curves.boundary.empty()) load.problem = std::string(kBoundaryEmptyMessage);
  return load;
}

PocketBoundaryLoad LoadBoundaryFile(const std::filesystem::path& folder) {
  const std::filesystem::path path = ExchangePath(folder, kBoundaryFileName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    PocketBoundaryLoad load;
    load.missing = true;
    load.problem = std::string(kBoundaryMissingMessage);
    return load;
  }
  std::string bytes;
  if (const platform::FileError read = platform::ReadWholeFile(path, bytes)) {
    PocketBoundaryLoad load;
    load.problem = DamagedAt(*read);
    return load;
  }
  return LoadBoundaryBytes(bytes);
}

}  // namespace marvane::hollowmill
