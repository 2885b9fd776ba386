#include "tessmark/files/recycle_bin.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

// The path as a URL path: bytes outside the unreserved set and "/" percent-encoded.
std::string EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

bool MoveFile(const fs::path& from, const fs::path& to, std::error_code& error) {
  fs::rename(from, to, error);
  if (!error) return true;
  // Another file system: copy, then remove the original.
  error.clear();
  fs::copy_file(from, to, fs::copy_options::none, error);
  if (error) return false;
  fs::remove(from, error);
  return !error;
}

}  // namespace

fs::path UserTrashFolder() {
  return platform::UserDataHome() / "Trash";
}

std::optional<std::string> RecycleFile(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return error.message();
  const fs::path files = UserTrashFolder() / "files";
  const fs::path info = UserTrashFolder() / "info";
  fs::create_directories(files, error);
  if (error) return "Cannot make the trash folder " + files.string() + ": " + error.message();
  fs::create_directories(info, error);
  if (error) return "Cannot make the trash folder " + info.string() + ": " + error.message();

  const std::string stem = absolute.stem().string();
  const std::string extension = absolute.extension().string();
  for (int n = 1; n < 10000; ++n) {
    const std::string name =
        n == 1 ? absolute.filename().string() : stem + "." + std::to_string(n) + extension;
    const fs::path record = info / (name + ".trashinfo");
    // The info record is made first and exclusively: it reserves the name.
    std::FILE* reserve = std::fopen(record.c_str(), "wx");
    if (reserve == nullptr) continue;
    const std::string text = "[Trash Info]\nPath=" + EncodePath(absolute.string()) +
                             "\nDeletionDate=" + LocalTimeNow() + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), reserve) == text.size();
    const bool closed = std::fclose(reserve) == 0;
    if (!written || !closed || fs::exists(files / name)) {
      fs::remove(record, error);
      if (!written || !closed) return "Cannot write " + record.string();
      continue;
    }
    if (!MoveFile(absolute, files / name, error)) {
      std::error_code ignored;
      fs::remove(record, ignored);
      return "Cannot move " + absolute.string() + " to the trash: " + error.message();
    }
    return std::nullopt;
  }
  return "The trash holds too many files named " + absolute.filename().string();
}

}  // namespace marvane::tessmark
