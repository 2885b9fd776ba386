#include "tessmark/files/chain_block_sink.h"

#include <cmath>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"

namespace marvane::tessmark {

namespace {

std::string Number(double value) {
  return platform::FormatPattern(value, kChainNumberPattern);
}

}  // namespace

std::string FormatChainRecord(const ChainRecordValues& record) {
  const bool taper = record.Colour == 23;
  int colour = record.Colour <= 0 ? 0 : record.Colour;
  double z = record.Z;
  if (taper) {
    z = record.TaperValue;
    if (record.Kind == 0) colour = 0;
  }
  std::string line = std::to_string(record.Kind) + ",";
  line += Number(record.X) + "," + Number(record.Y) + ",";
  if (record.Kind == 2) {
    line += Number(record.CentreX) + "," + Number(record.CentreY) + "," + Number(z) + "," +
            Number(record.Radius) + "," + Number(record.FromAngle) + "," + Number(record.ToAngle);
  } else {
    line += Number(z);
  }
  line += ',';
  line += std::to_string(colour);
  line += ',';
  line += std::to_string(record.Layer);
  return line;
}

std::filesystem::path ChainFilePath(const std::filesystem::path& temp_folder, int slot) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.CM$", slot);
  return temp_folder / name;
}

TempFolderChainSink::TempFolderChainSink(std::filesystem::path temp_folder, int max_chains,
                                         double construction_tolerance)
    : temp_folder_(std::move(temp_folder)), tolerance_(construction_tolerance) {
  slots_.assign(static_cast<std::size_t>(std::max(max_chains, 0) + 1), {kFreeSlotMarker, 0.0, 0.0});
}

TempFolderChainSink::~TempFolderChainSink() {
  EndChain();
}

int TempFolderChainSink::NewChainSlot() {
  for (std::size_t slot = 1; slot < slots_.size(); ++slot) {
    if (slots_[slot][0] == kFreeSlotMarker) {
      slots_[slot] = {0.0, 0.0, 0.0};
      ++chain_count_;
      return static_cast<int>(slot);
    }
  }
  return 0;
}

bool TempFolderChainSink::SlotFree(int slot) const {
  return slot >= 1 && static_cast<std::size_t>(slot) < slots_.size() &&
         slots_[static_cast<std::size_t>(slot)][0] == kFreeSlotMarker;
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
  open_path_ = ChainFilePath(temp_folder_, slot);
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
