// Auto Layout and the small toolpath plots on arbitrary bytes: every input is laid out, refused
// with a message, or plotted, without a crash or a hang, whatever the codes and values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/toolpath/arrange_plot.h"
#include "tessmark/toolpath/auto_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const PlotRules rules : {PlotRules::kThumbnail, PlotRules::kLayout}) {
    const ToolpathPlot plot = PlotToolpathText(bytes, rules);
    if (plot.Items.size() > 2 * bytes.size() + 1) __builtin_trap();
  }
  LayoutValues values;
  values.CountX = 2;
  values.CountY = 2;
  values.StepX = 10;
  values.StepY = 5;
  values.Angle = size % 2 == 0 ? 0.0 : 30.0;
  values.Horizontal = size % 3 != 0;
  LayoutMemory memory;
  LayoutCanvas canvas;
  const LayoutBuild build = BuildLayoutRecords(bytes, values, {0, 1, 0, 1}, memory, canvas);
  if (!build.Error.empty() && !build.Text.empty()) __builtin_trap();
  return 0;
}
