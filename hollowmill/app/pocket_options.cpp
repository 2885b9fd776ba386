#include "hollowmill/app/pocket_options.h"

#include <cmath>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/app/pocket_status.h"

namespace marvane::hollowmill {
namespace {

constexpr double kNoStep = 32767.0;

}  // namespace

std::string CutDecimals(double value, int decimals) {
  std::string text = FormatFixed(value, 6);
  const std::size_t point = text.find('.');
  if (point != std::string::npos && text.size() > point + 1 + static_cast<std::size_t>(decimals)) {
    text.resize(point + 1 + static_cast<std::size_t>(decimals));
  }
  return text;
}

PocketOptionValues ParseOptionsText(std::string_view text) {
  // The file is read as a C string: a NUL ends it.
  text = text.substr(0, text.find('\0'));
  double fields[5] = {};
  fields[0] = ParseDoublePrefix(text).value;
  for (int i = 1; i < 5; ++i) {
    const std::size_t comma = text.size() > 1 ? text.find(',', 1) : std::string_view::npos;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    fields[i] = ParseDoublePrefix(text).value;
  }
  return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

PocketOptionTexts OptionTextsFrom(const PocketOptionValues& values) {
  return {CutDecimals(values.diameter, 4), CutDecimals(values.step, 4),
          CutDecimals(values.angle, 1), CutDecimals(values.edge_allowance, 4),
          CutDecimals(values.finish_allowance, 4)};
}

std::optional<PocketOptionValues> ReadOptionsFile(const std::filesystem::path& folder) {
  std::string bytes;
  if (platform::ReadWholeFile(ExchangePath(folder, kOptionsFileName), bytes, 1 << 20)) {
    return std::nullopt;
  }
  return ParseOptionsText(bytes);
}

std::optional<std::string_view> NotFiniteField(const PocketOptionValues& values) {
  const struct {
    std::string_view name;
    double value;
  } fields[] = {{"tool diameter", values.diameter},
                {"step", values.step},
                {"angle", values.angle},
                {"edge allowance", values.edge_allowance},
                {"finish allowance", values.finish_allowance}};
  for (const auto& field : fields) {
    if (!std::isfinite(field.value)) return field.name;
  }
  return std::nullopt;
}

std::string OptionsProblem(const PocketOptionValues& values) {
  const std::optional<std::string_view> field = NotFiniteField(values);
  if (!field) return {};
  return "The Options file is damaged!\nIts " + std::string(*field) + " is not a finite number.";
}

std::string FormatOptionsLine(const PocketOptionsLine& line) {
  return FormatFixed(line.diameter, 6) + ", " + FormatFixed(line.step, 6) + ", " +
         FormatFixed(line.angle, 6) + ", " + FormatFixed(line.edge_allowance, 6) + ", " +
         std::to_string(line.state) + "\r\n";
}

PocketOptionsLine OptionsLineFor(double diameter, double step, double angle, double edge_allowance,
                                 double finish_allowance, int state) {
  PocketOptionsLine line;
  line.diameter = diameter;
  line.step = step == 0.0 || diameter == 0.0 || step == kNoStep ? 0.0 : step;
  line.angle = angle;
  line.edge_allowance = edge_allowance > finish_allowance ? edge_allowance : finish_allowance;
  if (state == kPocketStateAbandoned) line.edge_allowance = 99.0;
  line.state = state;
  return line;
}

platform::FileError WriteOptionsFile(const std::filesystem::path& folder,
                                     const PocketOptionsLine& line) {
  return platform::ReplaceFile(ExchangePath(folder, kOptionsFileName), FormatOptionsLine(line));
}

int AbandonForMissingOptions(const std::filesystem::path& folder) {
  (void)WritePocketStatus(folder, PocketStatus::kBoundaryMissing);
  (void)WriteOptionsFile(folder, OptionsLineFor(0, 0, 0, 0, 0, kPocketStateAbandoned));
  return 1;
}

}  // namespace marvane::hollowmill
