#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, const std::string& what) {
  return "[" + path.string() + "] " + what;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

FileError ReadWholeFile(const fs::path& path, std::string& bytes, std::size_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Describe(path, "not found");
  const auto size = fs::file_size(path, ec);
  if (ec) return Describe(path, "cannot be read: " + ec.message());
  if (size > limit) return Describe(path, "is too large to read");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Describe(path, "cannot be opened");
  std::string data(static_cast<std::size_t>(size), '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return Describe(path, "cannot be read");
  bytes = std::move(data);
  return std::nullopt;
}

FileError ReplaceFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (exists && IsReadOnly(path)) return Describe(path, "is marked read only");
  const fs::perms perms = exists ? fs::status(path, ec).permissions()
                                 : (fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);

  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string scratch = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) return Describe(path, std::string("cannot be written: ") + std::strerror(errno));
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    fs::permissions(scratch, perms, ec);
    fs::rename(scratch, path, ec);
    ok = !ec;
  }
  if (!ok) {
    const std::string reason = ec ? ec.message() : std::strerror(errno);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    return Describe(path, "cannot be written: " + reason);
  }
  return std::nullopt;
}

bool IsReadOnly(const fs::path& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return false;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool ClearReadOnly(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

bool SetReadOnly(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  return !ec;
}

}  // namespace marvane::platform
