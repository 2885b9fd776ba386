#pragma once
// The chain blocks of a drawing file become chain temp files again through the same slots and
// the same chain file writer as chains built in the drawing window.

#include "tessmark/geometry/chain_block_sink.h"
#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

class ChainFileBlockWriter : public ChainBlockSink {
 public:
  explicit ChainFileBlockWriter(ChainContext& context) : context_(context) {}

  int NewChainSlot() override;
  bool SlotFree(int slot) const override;
  void ClaimSlot(int slot, double x, double y, double z) override;
  bool StartChainFile(int slot, double x, double y, double z) override;
  void WriteRecord(const ChainRecordValues& record) override;
  void EndChain() override;

 private:
  ChainContext& context_;
};

}  // namespace marvane::tessmark
