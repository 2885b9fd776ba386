// Feeds arbitrary bytes to Tessmark's readers of Hollowmill's files: the options line read back,
// and a clearing path converted into records (forwards and reversed, with and without expanded
// pecking, with a boundary to test links against). Whatever the bytes, nothing may crash or hang,
// and a converted operation always ends with its end record, while paths without a single move
// give no operation at all and say so.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_io.h"
#include "tessmark/machining/pocket_conversion.h"
#include "tessmark/machining/pocket_exchange.h"

namespace {

namespace fs = std::filesystem;
using namespace marvane::tessmark;

void Require(bool condition) {
  if (!condition) std::abort();
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("fuzz-pocket-" + std::to_string(::getpid()));
    fs::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PocketOptionsBack back = ReadPocketOptionsLine(bytes);
  (void)back;

  const std::uint8_t flags = size > 0 ? data[0] : 0;
  { std::ofstream(Folder() / std::string(kPocketPathFile), std::ios::binary) << bytes; }
  PocketConversionInputs in;
  in.ExchangeFolder = Folder();
  in.Clearance = 5;
  in.RapidHeight = 2;
  in.Depth = -3;
  in.Passes = 1 + (flags & 3);
  in.DepthPerPass = 5.0 / in.Passes;
  in.ExpandPecking = (flags & 4) != 0;
  in.Reverse = (flags & 8) != 0;
  in.Slope = (flags & 16) != 0;
  in.AllowMultiPocket = (flags & 32) != 0;
  in.ToolDiameter = 6;
  in.CorridorHalfWidth = 6;
  in.Boundary = {{1, {0, 0, 0, 100, 0, 0}}, {2, {50, 50, 0, 20, 300, 370}}};
  if ((flags & 64) != 0) in.StartPoint = std::make_pair(50.0, 50.0);
  RecordFile records;
  Require(records.Open(Folder() / "Marvane V5.ln$"));
  PocketRecordWriter writer(records);
  const PocketConversionResult result = ConvertPocketPaths(in, writer, {});
  if (!result.Completed) {
    Require(result.Error.find("holds no path to machine") != std::string::npos);
    return 0;
  }
  std::string written;
  Require(!marvane::platform::ReadWholeFile(Folder() / "Marvane V5.ln$", written));
  // The last record is the operation's end: its code line, then its data line.
  const std::size_t end = written.rfind("12\r\n");
  Require(end != std::string::npos && (end == 0 || written[end - 1] == '\n'));
  Require(written.find("\r\n", end + 4) == written.size() - 2);
  return 0;
}
