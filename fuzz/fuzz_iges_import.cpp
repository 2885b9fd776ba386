// The IGES importer on arbitrary bytes. The first byte chooses whether matrices are applied and
// whether the geometry is flattened; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <memory>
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
  const ImportReport report = importer.ReadBytes(bytes, "fuzz.igs");
  (void)report.IgesLines();
  return 0;
}
