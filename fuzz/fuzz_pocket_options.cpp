// Feeds arbitrary bytes to the options reader. Whatever the bytes, reading must not crash; a field
// that is not finite is refused; every field text is cut after its decimals; the line written from
// the values reads back into the same line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hollowmill/app/pocket_options.h"
#include "hollowmill/app/pocket_path_records.h"

namespace {

using namespace marvane::hollowmill;

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireCut(const std::string& text, std::size_t decimals) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;  // "inf" and "nan" have none
  Require(text.size() == point + 1 + decimals);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PocketOptionValues values = ParseOptionsText(text);
  const PocketOptionTexts texts = OptionTextsFrom(values);
  RequireCut(texts.diameter, 4);
  RequireCut(texts.step, 4);
  RequireCut(texts.angle, 1);
  RequireCut(texts.edge_allowance, 4);
  RequireCut(texts.finish_allowance, 4);

  // Values that are not finite are refused, so they are never shown or written back.
  const bool finite = std::isfinite(values.diameter) && std::isfinite(values.step) &&
                      std::isfinite(values.angle) && std::isfinite(values.edge_allowance) &&
                      std::isfinite(values.finish_allowance);
  Require(OptionsProblem(values).empty() == finite);

  const PocketOptionsLine line =
      OptionsLineFor(values.diameter, values.step, values.angle, values.edge_allowance,
                     values.finish_allowance, kPocketStateStrategy);
  const std::string written = FormatOptionsLine(line);
  Require(written.size() >= 2 && written.substr(written.size() - 2) == "\r\n");
  const PocketOptionValues again = ParseOptionsText(written);
  const PocketOptionsLine reread{again.diameter, again.step, again.angle, again.edge_allowance,
                                 static_cast<int>(again.finish_allowance)};
  Require(FormatOptionsLine(reread) == written);

  // The values also make a small path whose records must be whole lines.
  PocketPath path;
  const Point2D a{values.diameter, values.step};
  const Point2D b{values.angle, values.edge_allowance};
  path.moves = {{PocketMoveKind::kPlunge, a, std::nullopt, {}},
                {PocketMoveKind::kContour,
                 std::nullopt,
                 std::nullopt,
                 {{{a, b, true, {0, 0}, 1, 1}, {b, a, false, {}, 0, 1}}}},
                {PocketMoveKind::kFeedLink, a, b, {}}};
  const std::string records = JobWritePath(&path, false, true, true);
  Require(!records.empty() && records.back() == '\n');
  return 0;
}
