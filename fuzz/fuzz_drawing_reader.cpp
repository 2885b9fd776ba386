// The drawing reader on arbitrary bytes, as a normal load and as a preview, then the writer over
// whatever was read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "tessmark/geometry/chain_block_sink.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/drawing_writer.h"

namespace {

using namespace marvane::tessmark;

// Chain slots without files: the reader's chain blocks are followed in memory only.
class MemoryChainSink : public ChainBlockSink {
 public:
  int NewChainSlot() override { return next_ < 99 ? ++next_ : 0; }
  bool SlotFree(int slot) const override { return slot > next_ && slot < 100; }
  void ClaimSlot(int slot, double, double, double) override {
    if (slot > next_ && slot < 100) next_ = slot;
  }
  bool StartChainFile(int, double, double, double) override { return true; }
  void WriteRecord(const ChainRecordValues& record) override {
    bytes_ += FormatChainRecord(record).size();
  }
  void EndChain() override {}

 private:
  int next_ = 0;
  std::size_t bytes_ = 0;
};

// One drawing database for every run: making a store of 8202 records each time would take most
// of the fuzzing time. Each run starts from an empty drawing.
struct Session {
  Session() : view(std::make_unique<ViewState>()), ctx(db, *view) {
    db.InitialiseStore();
    ctx.chains = &chains;
  }
  DrawingDatabase db;
  // Made on the heap: clang 14 with the sanitizers fails to compile a ViewState on the stack.
  std::unique_ptr<ViewState> view;
  MemoryChainSink chains;
  DrawingFileContext ctx;
};

void ReadOnce(Session& session, std::string_view bytes, bool preview) {
  session.db.ClearForNewDrawing(true);
  session.db.Style = TextStyle{};
  session.db.Layers = LayerTable{};
  session.chains = MemoryChainSink{};
  DrawingReader reader(session.ctx);
  LoadMode mode;
  mode.Preview = preview;
  mode.Quiet = true;
  reader.ReadBytes(bytes, preview ? "Shape.mvn" : "fuzz.geo", mode);
  DrawingWriter writer(session.ctx);
  (void)writer.FormatDrawing();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static Session session;
  ReadOnce(session, bytes, false);
  ReadOnce(session, bytes, true);
  return 0;
}
