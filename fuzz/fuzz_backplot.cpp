// The backplot on arbitrary bytes: the records are read and plotted to the end, stepped, and
// imported, without a crash or a hang whatever the values (tiny peck steps, huge counts, NaN).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/toolpath/backplot.h"

namespace {

class SteppingHost : public marvane::tessmark::BackplotHost {
 public:
  void WaitForStep(marvane::tessmark::BackplotState& state) override {
    // Every request the keys can make, in turn.
    static constexpr int kKeys[] = {32, 65, 79, 43, 83, 1, 45};
    state.BackplotKey = kKeys[turn_++ % 7];
  }
  bool EndImportAtArc() override { return (turn_++ & 1) != 0; }

 private:
  unsigned turn_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ParsedToolpath parsed = ParseToolpathText(bytes);
  for (const ParsedToolpath::Record& r : parsed.Records) {
    if (r.First + r.Count > parsed.Values.size() || r.Count > kBackplotValueCount) __builtin_trap();
  }
  for (int mode = 0; mode < 3; ++mode) {
    BackplotState state;
    state.ImportMode = mode == 2;
    state.ToolpathShown = mode == 1;
    state.WidthDisplay = true;
    SteppingHost host;
    Backplotter plot(state, host);
    plot.Settings.SelectTools = mode;
    plot.Settings.RoundValues = mode == 1;
    plot.PlotParsed(parsed, "fuzz.pst");
  }
  return 0;
}
