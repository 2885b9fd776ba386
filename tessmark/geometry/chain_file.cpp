#include "tessmark/geometry/chain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A chain record built in one string: the kind, then each value after a ",", then colour and
// layer. Chaining writes one per element, so no intermediate strings are made.
std::string Record(int kind, std::initializer_list<double> values, int colour, int layer) {
  std::string record;
  record.reserve(24 * values.size() + 16);
  record += std::to_string(kind);
  for (const double value : values) {
    record += ',';
    platform::AppendPattern(record, value, kChainRecordPattern);
  }
  record += ',';
  record += std::to_string(colour);
  record += ',';
  record += std::to_string(layer);
  return record;
}

}  // namespace

std::string ChainNumber(double value) {
  return platform::FormatPattern(value, kChainRecordPattern);
}

std::string ChainPointRecord(int kind, double x, double y, double z, int colour, int layer) {
  return Record(kind, {x, y, z}, colour, layer);
}

std::string ChainArcRecord(double end_x, double end_y, double centre_x, double centre_y, double z,
                           double radius, double from_angle, double to_angle, int colour,
                           int layer) {
  return Record(ChainRecordKind::kArc,
                {end_x, end_y, centre_x, centre_y, z, radius, from_angle, to_angle}, colour, layer);
}

std::string ChainTempFileName(int slot) {
  char name[24];
  std::snprintf(name, sizeof name, "%05d.CM$", slot);
  return name;
}

std::filesystem::path ChainTempFilePath(const std::filesystem::path& temp_folder, int slot) {
  return temp_folder / ChainTempFileName(slot);
}

std::filesystem::path LastChainFilePath(const std::filesystem::path& temp_folder) {
  return temp_folder / "LastCh.M$$";
}

std::string EnsurePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return {};
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return ErrnoText("Cannot make the folder", folder);
  }
  if (!std::filesystem::is_directory(folder, error)) {
    return "Not a folder: " + folder.string();
  }
  return {};
}

OpenChainFile::~OpenChainFile() {
  Close();
}

bool OpenChainFile::Create(const std::filesystem::path& path) {
  Close();
  error_.clear();
  failed_ = false;
  committed_ = 0;
  pending_.clear();
  path_ = path;
  scratch_ = path;
  scratch_ += ".part";
  // An older chain file of this name stays until the new one is complete and renamed over it, so
  // a crash mid-chain loses nothing that was whole. unlink removes a link itself, never its
  // target; a scratch file left by a crash goes.
  ::unlink(scratch_.c_str());
  fd_ = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = ErrnoText("Cannot create the chain file", scratch_);
    return false;
  }
  return true;
}

void OpenChainFile::WriteLine(std::string_view record) {
  if (fd_ < 0 || failed_) return;
  pending_ += record;
  pending_ += "\r\n";
  if (pending_.size() >= kFlushSize) Flush();
}

void OpenChainFile::Flush() {
  if (fd_ < 0 || failed_ || pending_.empty()) return;
  std::size_t written = 0;
  while (written < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + written, pending_.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = ErrnoText("Cannot write the chain file", scratch_);
      failed_ = true;
      // Keep whole records only: a reader must never meet half a line.
      const std::size_t line_end =
          written == 0 ? std::string::npos : pending_.rfind('\n', written - 1);
      const std::int64_t whole =
          committed_ +
          (line_end == std::string::npos ? 0 : static_cast<std::int64_t>(line_end) + 1);
      if (::ftruncate(fd_, static_cast<off_t>(whole)) != 0) {
        error_ += "; the last record may be cut";
      }
      pending_.clear();
      return;
    }
    written += static_cast<std::size_t>(n);
  }
  committed_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
}

void OpenChainFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !failed_) {
    error_ = ErrnoText("Cannot close the chain file", scratch_);
    failed_ = true;
  }
  // Records written before a failure stay readable: the toolpath side reads what a chain holds.
  if (std::rename(scratch_.c_str(), path_.c_str()) != 0) {
    error_ = ErrnoText("Cannot name the chain file", path_);
    Abandon();
  }
}

void OpenChainFile::Abandon() {
  ::unlink(scratch_.c_str());
}

bool ReadChainLines(const std::filesystem::path& path, std::string& error,
                    std::vector<std::string>& lines) {
  std::string bytes;
  if (platform::FileError failure = platform::ReadWholeFile(path, bytes)) {
    error = *failure;
    return false;
  }
  const std::vector<std::string_view> views = platform::SplitLineViews(bytes);
  lines.assign(views.begin(), views.end());
  return true;
}

}  // namespace marvane::tessmark
