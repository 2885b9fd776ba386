#include "platform/qt/instance_lock.h"

#include <QString>
#include <string>
#include <system_error>

#include "platform/windows_paths.h"

namespace marvane::platform {

std::filesystem::path InstanceLockPath(std::string_view program) {
  namespace fs = std::filesystem;
  const fs::path folder = UserConfigHome() / "Marvane";
  std::error_code error;
  if (fs::create_directories(folder, error)) {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  return folder / (std::string(program) + ".lock");
}

std::unique_ptr<QLockFile> TakeInstanceLock(std::string_view program) {
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(InstanceLockPath(program).string()));
  // No stale time: only a lock whose process is gone is taken over, never a live copy's that is
  // merely old.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  // A file there that is no lock at all (cut short, or of junk) holds nothing: clear it once.
  qint64 pid = 0;
  QString host, application;
  if (lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &application) &&
      lock->removeStaleLockFile() && lock->tryLock(0)) {
    return lock;
  }
  return nullptr;
}

}  // namespace marvane::platform
