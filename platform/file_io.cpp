/*
 * Reads whole files, replaces them by way of a scratch file and a rename, and clears away scratch
 * files left behind. ReplaceFile ties most of the helpers together: it follows links, refuses a
 * read-only target, fills and syncs the scratch file, renames it, then syncs the folder. That
 * order must stay, since the target's name may only ever lead to complete data. OpenScratch and
 * RemoveScratchLeftovers share one name layout, so a change to the tag or the suffix length
 * belongs in both.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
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
  // write may accept fewer bytes than asked, so the accepted part is dropped and the rest tried
  // again. EINTR means that a signal came before a byte was taken, and the same call is repeated.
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
  // Folders, pipes and devices also end here as "not found"; a link to a regular file passes.
  if (!fs::is_regular_file(path, ec)) return Describe(path, "not found");
  const auto size = fs::file_size(path, ec);
  if (ec) return Describe(path, "cannot be read: " + ec.message());
  if (size > limit) return Describe(path, "is too large to read");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Describe(path, "cannot be opened");
  std::string data(static_cast<std::size_t>(size), '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  // The file may have shrunk since its size was taken, so the text is cut to what arrived. Such a
  // short read sets eof and fail but not bad, hence the test of bad() alone.
  data.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return Describe(path, "cannot be read");
  // The caller's string changes only here, so it keeps its old contents after any error.
  bytes = std::move(data);
  return std::nullopt;
}

namespace {

// Where a write to `path` really goes: the end of its chain of symbolic links, so a linked
// settings file is updated where it lives instead of being swapped for a plain file.
fs::path FinalTarget(const fs::path& path) {
  fs::path target = path;
  std::error_code ec;
  // The limit of 40 ends a circle of links. A relative link counts from the link's own folder:
  // /a/cfg naming ../b/cfg becomes /a/../b/cfg. A link to a missing file yields that missing path,
  // which is then created.
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Opens a new scratch file beside `target` without following links; the mode passes through the
// umask as any new file's does. -1 when none could be made.
int OpenScratch(const fs::path& target, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::uint64_t counter = 0;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string stem = "." + target.filename().string() + std::string(kScratchTag);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The seed only makes clashes rare; O_EXCL is what guarantees a new file.
    std::uint64_t seed = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (++counter * 0x9E3779B97F4A7C15ULL);
    std::string suffix(6, 'x');
    for (char& c : suffix) {
      c = kLetters[seed % (sizeof(kLetters) - 1)];
      seed /= sizeof(kLetters) - 1;
    }
    name = (folder / (stem + suffix)).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt. Other failures return at once, with
    // errno still set for ReplaceFile's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Syncs the folder so the rename itself survives a power cut.
void SyncFolder(const fs::path& folder) {
  // Failure is ignored because the rename has already taken place. A bare file name has an empty
  // parent path, meaning the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileError ReplaceFile(const fs::path& path, std::string_view bytes) {
  const fs::path target = FinalTarget(path);
  std::error_code ec;
  const bool exists = fs::exists(target, ec);
  // This needs its own test: a rename asks for write permission on the folder, not on the file it
  // replaces.
  if (exists && IsReadOnly(target)) return Describe(path, "is marked read only");

  std::string scratch;
  const int fd = OpenScratch(target, scratch);
  if (fd < 0) return Describe(path, std::string("cannot be written: ") + std::strerror(errno));
  bool ok = WriteAll(fd, bytes);
  // An existing file keeps its permissions; a new one keeps what the umask left of 0666.
  if (ok && exists) {
    const fs::perms perms = fs::status(target, ec).permissions();
    ok = !ec && ::fchmod(fd, static_cast<mode_t>(perms)) == 0;
  }
  // The data must reach the disk before the rename, or a power cut could leave the target's name
  // on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even after an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    fs::rename(scratch, target, ec);
    ok = !ec;
  }
  if (!ok) {
    const std::string reason = ec ? ec.message() : std::strerror(errno);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    return Describe(path, "cannot be written: " + reason);
  }
  SyncFolder(target.parent_path());
  return std::nullopt;
}

int RemoveScratchLeftovers(const fs::path& folder, std::chrono::seconds min_age) {
  int removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The last tag counts, as the original name may contain one too. In ".a.txt.mvtmp-Ab12Cd" it
    // is found at 6, and 6 + 7 + 6 gives the full length of 19.
    const std::size_t tag = name.rfind(kScratchTag);
    // Exactly ".<name>" + tag + six characters, and a plain file of ours: nothing else is touched.
    if (name.size() < 2 || name[0] != '.' || tag == std::string::npos || tag < 2 ||
        name.size() != tag + kScratchTag.size() + 6) {
      continue;
    }
    std::error_code file_ec;
    // is_regular_file follows links, so links need the second test.
    if (!it->is_regular_file(file_ec) || it->is_symlink(file_ec)) continue;
    const auto written = it->last_write_time(file_ec);
    // A time stamp in the future gives a negative age, and the file is kept.
    if (file_ec || now - written < min_age) continue;
    if (fs::remove(it->path(), file_ec)) ++removed;
  }
  return removed;
}

bool IsReadOnly(const fs::path& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  // A missing or unreachable file counts as writable, which lets ReplaceFile go on to create one.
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
  // All three write bits go, but ClearReadOnly restores only the owner's: 0664 becomes 0444 and
  // then 0644.
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  return !ec;
}

}  // namespace marvane::platform
