#pragma once
// Chains: taking and freeing slots, starting a chain at a picked element, following connected
// elements to the chain's end, ending it, and releasing or deleting a chain or group.

#include <cstdint>

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

// Takes the lowest free slot 1..MaxChains (CurrentSlot; 0 when none is free), counts it and
// enables the chain menu entries.
void NewChainSlot(ChainContext& context);
// Gives a slot back and lowers ChainCount with it, so that the count always matches the slots
// in use. Nothing for a slot that is free already or out of range.
void FreeChainSlot(ChainContext& context, int slot);
bool ChainSlotFree(const ChainContext& context, int slot);

// Starts a chain at the picked element, or appends a point to the open point chain.
void StartChain(ChainContext& context);
// Follows connected elements from the chain end; flag non-zero also stops after the store's last
// element was taken.
void ChainFrom(ChainContext& context, int flag);
// The Chain button while a chain is started: follows it to its closure.
void ContinueChain(ChainContext& context);
// Closes the chain file of the chain being built.
void EndChain(ChainContext& context);

// The record writers: the current element with RecordEnd (and the arc fields).
void WriteChainPoint(ChainContext& context);
void WriteChainArc(ChainContext& context);

// Dissolves chain n (n > 0) or group -n (n < 0): members deleted while the command is Delete
// Chain/Group, else set free; the chain file removed and the slot freed.
void ReleaseChain(ChainContext& context, std::int16_t n);

}  // namespace marvane::tessmark
