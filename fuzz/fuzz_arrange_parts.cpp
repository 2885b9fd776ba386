// The arrange window's split and write-back on arbitrary bytes: the file is cut into parts and
// joined again without a crash or a hang, and every row points at a part that was written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/toolpath/arrange_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  namespace fs = std::filesystem;
  static const fs::path folder =
      fs::temp_directory_path() / ("fuzz-arrange-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "input.pst";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<OperationRow> rows;
  LoadToolpathFile(file, folder, 1, rows);
  for (const OperationRow& row : rows) {
    if (!fs::exists(row.PartPath)) __builtin_trap();
  }
  std::optional<double> last_tool;
  std::string error;
  if (!JoinParts(rows, 1, last_tool, error) && error.empty()) __builtin_trap();
  KillPaths(folder);
  return 0;
}
