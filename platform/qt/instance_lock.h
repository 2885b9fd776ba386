#pragma once
// One running copy per user of a program. The lock file lives in the user's own settings folder,
// so another user's copy, or a file someone else left at a shared path, never stops this one; a
// lock left by a copy that died is recognised by its process id and taken over.

#include <QLockFile>
#include <filesystem>
#include <memory>
#include <string_view>

namespace marvane::platform {

// "<user settings folder>/Marvane/<program>.lock"; the folder is made, readable by the user only,
// when missing.
std::filesystem::path InstanceLockPath(std::string_view program);

// The held lock, or null when another live copy of the program holds it. The lock is released
// when the returned object goes.
std::unique_ptr<QLockFile> TakeInstanceLock(std::string_view program);

}  // namespace marvane::platform
