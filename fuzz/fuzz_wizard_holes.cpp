// The Drill Wizard's hole reader on arbitrary chain file bytes, then the records of one
// operation over whatever holes it found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/number_forms.h"
#include "tessmark/machining/drill_wizard.h"

namespace {

double Value(const std::string& text) {
  return marvane::platform::Val(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 8192) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WizardHoles holes;
  AddWizardHoles(bytes, holes);
  if (holes.Points.empty()) return 0;
  WizardParameterTable params;
  static const char* const kValues[WizardParam::kCount] = {
      "c", "3", "6", "1000", "100", "0", "0", "50", "2", "25", "5", "-10", "3", "1"};
  for (int k = 0; k < WizardParam::kCount; ++k) params[2][static_cast<std::size_t>(k)] = kValues[k];
  WizardOperations ops;
  ops.Tick(2, true);
  WizardLinkInputs inputs;
  inputs.Holes = holes.Points;
  MakeLink(params, ops, inputs, Value);
  return 0;
}
