// The IGES importer on arbitrary bytes. The first byte chooses whether matrices are applied,
// whether the geometry is flattened and whether the file is read from memory or as a stream in
// small pieces; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "tessmark/files/iges_import.h"

namespace {

using namespace marvane::tessmark;

// One database for every run: a new store of 8202 records each time would take most of the time.
struct Session {
  Session() : view(std::make_unique<ViewState>()), ctx(db, *view) { db.InitialiseStore(); }
  DrawingDatabase db;
  std::unique_ptr<ViewState> view;
  DrawingFileContext ctx;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  session.db.ClearForNewDrawing(true);
  IgesImporter importer(session.ctx);
  importer.UseTransforms = (choice & 1) != 0;
  importer.Flat = (choice & 2) != 0;
  importer.ShowMessages = (choice & 4) != 0;
  ImportReport report;
  if ((choice & 8) != 0) {
    std::istringstream in{std::string(bytes)};
    report = importer.ReadStream(in, bytes.size(), "fuzz.igs", 1 + bytes.size() % 97);
  } else {
    report = importer.ReadBytes(bytes, "fuzz.igs");
  }
  (void)report.IgesLines();
  return 0;
}
