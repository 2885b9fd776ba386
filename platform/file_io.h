#pragma once
// Whole-file reads and safe replacement. A write goes to a scratch file beside the target and is
// renamed over it only when complete, so a failed write never leaves half a file in place of a good
// one. The Windows read-only attribute is the owner's write permission bit here.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::platform {

// An error text for the user, or nothing on success.
using FileError = std::optional<std::string>;

// Reads the whole file into `bytes`. Files above `limit` bytes are refused with a message rather
// than read, so a wrongly chosen huge file cannot exhaust memory.
FileError ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                        std::size_t limit = std::size_t{256} << 20);

// Replaces the file's contents with `bytes` (creating it when missing). Refuses a read-only file,
// as Windows does, so callers can offer to clear the attribute and try again. The new file keeps
// the old one's permissions; a new file gets the permissions the user's umask allows. A path that
// is a symbolic link is written through to the file the link names, and the link stays. The
// rename is made durable by syncing the folder too.
FileError ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The scratch files ReplaceFile writes are named ".<name>" + kScratchTag + six characters. A
// program killed mid-write leaves one behind; this removes those in `folder` that have not been
// touched for `min_age`, so that a write under way in another program is never disturbed.
inline constexpr std::string_view kScratchTag = ".mvtmp-";
int RemoveScratchLeftovers(const std::filesystem::path& folder,
                           std::chrono::seconds min_age = std::chrono::seconds(60));

bool IsReadOnly(const std::filesystem::path& path);
// Clears the read-only attribute (gives the owner write permission); false when that failed.
bool ClearReadOnly(const std::filesystem::path& path);
// Sets it; used by tests and by nothing that writes user data.
bool SetReadOnly(const std::filesystem::path& path);

}  // namespace marvane::platform
