#include "tessmark/geometry/chain_context.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tessmark/geometry/construction_tolerance.h"

namespace marvane::tessmark {

namespace {

// The number at the start of a setting's text; nothing when there is none.
std::optional<double> NumberOf(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const char* text = value->c_str();
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(text, &end);
  if (end == text || errno == ERANGE || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace

int MaxChainsFromOption(const std::optional<std::string>& value) {
  const std::optional<double> number = NumberOf(value);
  if (!number) return ChainSettings::kDefaultMaxChains;
  const double rounded = std::nearbyint(*number);
  // A negative count would leave no table at all; it means the default like 0 does.
  if (rounded <= 0 || rounded > ChainSettings::kLargestMaxChains) {
    return ChainSettings::kDefaultMaxChains;
  }
  return static_cast<int>(rounded);
}

double ChainingToleranceFromOption(const std::optional<std::string>& value) {
  const std::optional<double> number = NumberOf(value);
  if (!number || *number <= 0) return ChainSettings::kDefaultChainingTolerance;
  return *number;
}

ChainSettings LoadChainSettings(const SettingsReader& read) {
  ChainSettings settings;
  if (!read) return settings;
  settings.MaxChains = MaxChainsFromOption(read("RidaRevoDuzo", "MaximumChains"));
  settings.ChainingTolerance =
      ChainingToleranceFromOption(read("RidaRevoDuzo", "ChainingTolerance"));
  return settings;
}

void ChainContext::Allocate(const ChainSettings& settings) {
  Settings = settings;
  Slots.Allocate(settings.MaxChains);
  State.SlotStartYZ.assign(static_cast<std::size_t>(settings.MaxChains) + 1, {0.0, 0.0});
}

void ChainContext::SetSlotStart(int slot, const ChainPoint& point) {
  if (slot < 1 || slot > MaxChains()) return;
  Slots.SetField1(slot, point.X);
  const auto at = static_cast<std::size_t>(slot);
  // The table may have been sized by start-up without these fields.
  if (State.SlotStartYZ.size() <= at) State.SlotStartYZ.resize(at + 1, {0.0, 0.0});
  State.SlotStartYZ[at] = {point.Y, point.Z};
}

ChainPoint ChainContext::SlotStart(int slot) const {
  ChainPoint point;
  if (slot < 1 || slot > MaxChains()) return point;
  const auto at = static_cast<std::size_t>(slot);
  point.X = Slots.Field1(slot);
  if (at < State.SlotStartYZ.size()) {
    point.Y = State.SlotStartYZ[at][0];
    point.Z = State.SlotStartYZ[at][1];
  }
  return point;
}

double ChainContext::ConstructionTolerance() const {
  return tessmark::ConstructionTolerance(Settings.ChainingTolerance).Value();
}

}  // namespace marvane::tessmark
