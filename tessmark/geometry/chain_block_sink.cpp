#include "tessmark/geometry/chain_block_sink.h"

#include <cmath>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/drawing/chain_slots.h"

namespace marvane::tessmark {

std::string FormatChainRecord(const ChainRecordValues& record) {
  const bool taper = record.Colour == 23;
  int colour = record.Colour <= 0 ? 0 : record.Colour;
  double z = record.Z;
  if (taper) {
    z = record.TaperValue;
    if (record.Kind == 0) colour = 0;
  }
  if (record.Kind == 2) {
    return ChainArcRecord(record.X, record.Y, record.CentreX, record.CentreY, z, record.Radius,
                          record.FromAngle, record.ToAngle, colour, record.Layer);
  }
  return ChainPointRecord(record.Kind, record.X, record.Y, z, colour, record.Layer);
}

TempFolderChainSink::TempFolderChainSink(std::filesystem::path temp_folder, int max_chains,
                                         double construction_tolerance)
    : temp_folder_(std::move(temp_folder)), tolerance_(construction_tolerance) {
  slots_.assign(static_cast<std::size_t>(std::max(max_chains, 0) + 1),
                {ChainSlotTable::kFreeMarker, 0.0, 0.0});
}

TempFolderChainSink::~TempFolderChainSink() {
  EndChain();
}

int TempFolderChainSink::NewChainSlot() {
  for (std::size_t slot = 1; slot < slots_.size(); ++slot) {
    if (slots_[slot][0] == ChainSlotTable::kFreeMarker) {
      slots_[slot] = {0.0, 0.0, 0.0};
      ++chain_count_;
      return static_cast<int>(slot);
    }
  }
  return 0;
}

bool TempFolderChainSink::SlotFree(int slot) const {
  return slot >= 1 && static_cast<std::size_t>(slot) < slots_.size() &&
         slots_[static_cast<std::size_t>(slot)][0] == ChainSlotTable::kFreeMarker;
}

void TempFolderChainSink::ClaimSlot(int slot, double x, double y, double z) {
  if (!SlotFree(slot)) return;
  slots_[static_cast<std::size_t>(slot)] = {x, y, z};
  ++chain_count_;
}

bool TempFolderChainSink::StartChainFile(int slot, double x, double y, double z) {
  EndChain();
  if (slot < 1 || static_cast<std::size_t>(slot) >= slots_.size()) return false;
  slots_[static_cast<std::size_t>(slot)] = {x, y, z};
  open_ = true;
  open_path_ = ChainTempFilePath(temp_folder_, slot);
  content_.clear();
  start_x_ = x;
  start_y_ = y;
  return true;
}

void TempFolderChainSink::WriteRecord(const ChainRecordValues& record) {
  if (!open_) return;
  ChainRecordValues snapped = record;
  if (record.Kind != 9 && std::fabs(record.X - start_x_) < tolerance_ &&
      std::fabs(record.Y - start_y_) < tolerance_) {
    snapped.X = start_x_;
    snapped.Y = start_y_;
  }
  content_ += platform::Utf8ToCp1252(FormatChainRecord(snapped));
  content_ += "\r\n";
}

void TempFolderChainSink::EndChain() {
  if (!open_) return;
  open_ = false;
  if (platform::FileError error = platform::ReplaceFile(open_path_, content_)) {
    last_error_ = *error;
  }
  content_.clear();
}

}  // namespace marvane::tessmark
