#pragma once
// Chain temp files: one text file per chain in the temp folder, named by the chain's slot, one
// record a line. The toolpath engine, the spline commands and the chain export read them back, so
// the record form is kept to the character.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// Record kinds of a chain file.
struct ChainRecordKind {
  static constexpr int kMove = 0;  // a point of a point chain
  static constexpr int kLine = 1;
  static constexpr int kArc = 2;
  static constexpr int kStart = 9;
};

// The start-record colour of a chain that begins at a point element.
inline constexpr int kPointChainMark = 9928;
// The number form of every value of a chain record.
inline constexpr std::string_view kChainRecordPattern = "#######0.0###########";

// A value as chain records write it: "." as decimal point, at least one digit on each side of it,
// at most 12 decimals.
std::string ChainNumber(double value);

// The record line of kind 0, 1 or 9 (without its line end): kind, x, y, z, colour, layer.
std::string ChainPointRecord(int kind, double x, double y, double z, int colour, int layer);
// The arc record line: end point, centre, z, signed radius (negative clockwise), from and to
// angle in degrees, colour, layer.
std::string ChainArcRecord(double end_x, double end_y, double centre_x, double centre_y, double z,
                           double radius, double from_angle, double to_angle, int colour,
                           int layer);

// "00007.CM$" for slot 7.
std::string ChainTempFileName(int slot);
std::filesystem::path ChainTempFilePath(const std::filesystem::path& temp_folder, int slot);
// The copy of the chain released last, which Oops brings back.
std::filesystem::path LastChainFilePath(const std::filesystem::path& temp_folder);

// Makes the temp folder when it is missing, readable and writable by its owner only. An existing
// folder is left as it is. An empty text on success, else the reason.
std::string EnsurePrivateFolder(const std::filesystem::path& folder);

// The chain file of the chain being built. It stays open from the chain's start to its end; the
// records go to a scratch file beside the chain file, created without following links, and the
// scratch file takes the chain file's name when the chain ends (or the object goes). So a chain
// file in the temp folder is always complete, and a crash leaves at most a scratch file behind.
class OpenChainFile {
 public:
  OpenChainFile() = default;
  ~OpenChainFile();
  OpenChainFile(const OpenChainFile&) = delete;
  OpenChainFile& operator=(const OpenChainFile&) = delete;

  // Closes a file still open and starts the new one; an older chain file of that name is replaced
  // when the new one is closed.
  // False when the scratch file cannot be made; the chain then goes on without its records.
  bool Create(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends one record and its CR LF (held back and written in blocks). A failed write is
  // remembered and the rest dropped.
  void WriteLine(std::string_view record);
  // Makes the records the chain file. Nothing when no file is open.
  void Close();

  const std::filesystem::path& Path() const { return path_; }
  // The last error met; empty when none.
  const std::string& LastError() const { return error_; }

 private:
  void Abandon();
  // Writes the records held back; whole records only.
  void Flush();

  static constexpr std::size_t kFlushSize = 64 * 1024;

  int fd_ = -1;
  bool failed_ = false;
  std::int64_t committed_ = 0;  // bytes of whole records written
  std::string pending_;         // records not written yet
  std::filesystem::path path_;
  std::filesystem::path scratch_;
  std::string error_;
};

// Reads a chain file into its record lines (line ends removed). False when it cannot be read.
bool ReadChainLines(const std::filesystem::path& path, std::string& error,
                    std::vector<std::string>& lines);

}  // namespace marvane::tessmark
