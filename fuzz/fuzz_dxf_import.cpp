// The DXF importer on arbitrary bytes. The first byte chooses the options (intelligent import,
// texts, spline points, flat, the answer to the nested block question, and whether the file is
// read from memory or as a stream in small pieces); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "tessmark/files/dxf_import.h"
#include "tessmark/geometry/chain_block_sink.h"

namespace {

using namespace marvane::tessmark;

class MemoryChainSink : public ChainBlockSink {
 public:
  int NewChainSlot() override { return next_ < 99 ? ++next_ : 0; }
  bool SlotFree(int slot) const override { return slot > next_ && slot < 100; }
  void ClaimSlot(int slot, double, double, double) override {
    if (slot > next_ && slot < 100) next_ = slot;
  }
  bool StartChainFile(int, double, double, double) override { return false; }
  void WriteRecord(const ChainRecordValues&) override {}
  void EndChain() override {}

 private:
  int next_ = 0;
};

class AnsweringShell : public DrawingFileHost {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return answer; }
  bool answer = true;
};

// One database for every run: a new store of 8202 records each time would take most of the time.
struct Session {
  Session() : view(std::make_unique<ViewState>()), ctx(db, *view) {
    db.InitialiseStore();
    ctx.chains = &chains;
    ctx.shell = &shell;
  }
  DrawingDatabase db;
  std::unique_ptr<ViewState> view;
  MemoryChainSink chains;
  AnsweringShell shell;
  DrawingFileContext ctx;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  session.db.ClearForNewDrawing(true);
  session.db.Layers = LayerTable{};
  session.chains = MemoryChainSink{};
  session.shell.answer = (choice & 16) != 0;
  DxfImporter importer(session.ctx);
  importer.ShowMessages = (choice & 32) != 0;
  importer.Options.Intelligent = (choice & 1) != 0;
  importer.Options.Texts = (choice & 2) != 0;
  importer.Options.CreateSplines = (choice & 4) != 0;
  importer.Options.Flat = (choice & 8) != 0;
  importer.Options.IgnoreSplines = (choice & 64) != 0;
  ImportReport report;
  if ((choice & 128) != 0) {
    // Piece ends then fall anywhere: inside a line, between a CR and its LF.
    std::istringstream in{std::string(bytes)};
    report = importer.ReadStream(in, bytes.size(), "fuzz.dxf", 1 + bytes.size() % 13);
  } else {
    report = importer.ReadBytes(bytes, "fuzz.dxf");
  }
  (void)report.DxfLines();
  return 0;
}
