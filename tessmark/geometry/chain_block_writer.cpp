#include "tessmark/geometry/chain_block_writer.h"

#include <cmath>

#include "tessmark/geometry/chaining.h"

namespace marvane::tessmark {

int ChainFileBlockWriter::NewChainSlot() {
  tessmark::NewChainSlot(context_);
  return context_.State.CurrentSlot;
}

bool ChainFileBlockWriter::SlotFree(int slot) const {
  return ChainSlotFree(context_, slot);
}

void ChainFileBlockWriter::ClaimSlot(int slot, double x, double y, double z) {
  if (!ChainSlotFree(context_, slot)) return;
  context_.SetSlotStart(slot, {x, y, z});
  ++context_.Command.ChainCount;
}

bool ChainFileBlockWriter::StartChainFile(int slot, double x, double y, double z) {
  EndChain();
  if (slot < 1 || slot > context_.MaxChains()) return false;
  context_.SetSlotStart(slot, {x, y, z});
  context_.State.ChainStartX = x;
  context_.State.ChainStartY = y;
  context_.State.ChainFileName = ChainTempFilePath(context_.TempFolder, slot);
  if (!context_.File.Create(context_.State.ChainFileName)) return false;
  context_.Command.ChainFileOpen = true;
  return true;
}

void ChainFileBlockWriter::WriteRecord(const ChainRecordValues& record) {
  if (!context_.File.IsOpen()) return;
  double x = record.X;
  double y = record.Y;
  const double tolerance = context_.ConstructionTolerance();
  if (std::fabs(x - context_.State.ChainStartX) < tolerance &&
      std::fabs(y - context_.State.ChainStartY) < tolerance) {
    x = context_.State.ChainStartX;
    y = context_.State.ChainStartY;
  }
  const bool taper = record.Colour == ColourIndex::kTaper;
  const double z = taper ? record.TaperValue : record.Z;
  if (record.Kind == ChainRecordKind::kArc) {
    context_.File.WriteLine(ChainArcRecord(x, y, record.CentreX, record.CentreY, z, record.Radius,
                                           record.FromAngle, record.ToAngle, record.Colour,
                                           record.Layer));
    return;
  }
  int colour = record.Colour <= 0 ? 0 : record.Colour;
  if (taper && record.Kind == ChainRecordKind::kMove) colour = 0;
  context_.File.WriteLine(ChainPointRecord(record.Kind, x, y, z, colour, record.Layer));
}

void ChainFileBlockWriter::EndChain() {
  context_.File.Close();
  context_.Command.ChainFileOpen = false;
}

}  // namespace marvane::tessmark
