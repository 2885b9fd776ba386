#include "tessmark/toolpath/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/text_encoding.h"

namespace marvane::tessmark {

namespace {

std::string SystemError(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::string PrepareScratchFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return {};
  if (std::filesystem::exists(folder, ec)) return folder.string() + " is not a folder";
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, ec);
    if (ec) return "Cannot make the folder " + parent.string() + ": " + ec.message();
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return SystemError("Cannot make the folder", folder, errno);
  }
  return {};
}

RecordFile::~RecordFile() {
  Close();
}

bool RecordFile::Open(const std::filesystem::path& path, bool append) {
  Close();
  failed_ = false;
  error_.clear();
  path_ = path;
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0600);
  if (fd_ < 0) {
    error_ = SystemError("Cannot open", path, errno);
    failed_ = true;
    return false;
  }
  return true;
}

bool RecordFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = SystemError("Cannot write", path_, errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool RecordFile::WriteRecord(int code, std::string_view data) {
  if (failed_) return false;
  if (fd_ < 0) {
    failed_ = true;
    error_ = "The record file is not open";
    return false;
  }
  std::string bytes = std::to_string(code);
  bytes += "\r\n";
  bytes += platform::Utf8ToCp1252(data);
  bytes += "\r\n";
  if (!WriteAll(bytes)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool RecordFile::Close() {
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && !failed_) {
      error_ = SystemError("Cannot close", path_, errno);
      failed_ = true;
    }
    fd_ = -1;
  }
  return !failed_;
}

}  // namespace marvane::tessmark
