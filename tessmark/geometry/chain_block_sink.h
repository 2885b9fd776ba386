#pragma once
// The chain slots and chain temp files as the drawing reader uses them: chain blocks of a drawing
// file become chain temp files again, machining text takes a slot for its group, and spline control
// points claim the slot their group names.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace marvane::tessmark {

// One record of a chain temp file: kind 9 chain start, 0 point or move, 1 line to, 2 arc to.
struct ChainRecordValues {
  int Kind = 0;
  double X = 0, Y = 0, Z = 0;  // the end point
  // Arcs only: centre, signed radius (negative clockwise), from and to angle in degrees.
  double CentreX = 0, CentreY = 0, Radius = 0, FromAngle = 0, ToAngle = 0;
  int Colour = 0;
  int Layer = 0;
  // The element's attribute; its taper number when the colour is 23.
  double TaperValue = 0;
};

class ChainBlockSink {
 public:
  virtual ~ChainBlockSink() = default;
  // Takes the lowest free slot; 0 when none is free.
  virtual int NewChainSlot() = 0;
  virtual bool SlotFree(int slot) const = 0;
  // Marks a free slot used with the chain's start point.
  virtual void ClaimSlot(int slot, double x, double y, double z) = 0;
  // Ends an open chain file, then starts the chain file of slot with its start point; false when
  // the file cannot be made (its records are then dropped).
  virtual bool StartChainFile(int slot, double x, double y, double z) = 0;
  // Appends a record to the open chain file.
  virtual void WriteRecord(const ChainRecordValues& record) = 0;
  // Closes the open chain file, if any.
  virtual void EndChain() = 0;
};

// One record line as the chain temp file holds it, without its line end.
std::string FormatChainRecord(const ChainRecordValues& record);

// A slot table of its own and chain temp files written in the temp folder. Each file is written
// whole when its chain ends, so no half-written chain file is ever left behind.
class TempFolderChainSink : public ChainBlockSink {
 public:
  // max_chains slots (1 to max_chains); records ending within tolerance of the chain start end
  // exactly on it.
  TempFolderChainSink(std::filesystem::path temp_folder, int max_chains = 99,
                      double construction_tolerance = 0.0002);
  ~TempFolderChainSink() override;

  int NewChainSlot() override;
  bool SlotFree(int slot) const override;
  void ClaimSlot(int slot, double x, double y, double z) override;
  bool StartChainFile(int slot, double x, double y, double z) override;
  void WriteRecord(const ChainRecordValues& record) override;
  void EndChain() override;

  int ChainCount() const { return chain_count_; }
  // The error of the last chain file that could not be written; empty when none.
  const std::string& LastError() const { return last_error_; }

 private:
  std::filesystem::path temp_folder_;
  double tolerance_;
  std::vector<std::array<double, 3>> slots_;  // index 0 unused
  int chain_count_ = 0;
  bool open_ = false;
  std::filesystem::path open_path_;
  std::string content_;
  double start_x_ = 0, start_y_ = 0;
  std::string last_error_;
};

}  // namespace marvane::tessmark
