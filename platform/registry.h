#pragma once
// Stand-ins for the two Windows registry uses of the system:
// - the machine branch, read only, from which start-up takes the folder of the main INI file;
// - the per-user settings store (application, section, key -> text) for window positions,
//   colours, layers and last values.
// Both live in small text files of our own; see platform/README.md for where and in what form.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvane::platform {

enum class RegistryValueType {
  kOther = 0,
  kString = 1,
  kExpandString = 2,
  kBinary = 3,
  kDword = 4
};

struct RegistryValue {
  std::string name;
  RegistryValueType type = RegistryValueType::kString;
  // Text for the string types (UTF-8, no terminating zero); the raw bytes for binary, and the four
  // little-endian bytes of a 32-bit number.
  std::string data;
};

enum class RegistryRoot { kLocalMachine, kCurrentUser };

// One key of a branch file with its values in enumeration order.
struct RegistryKey {
  std::string path;  // "Software\Marvane\MarvaneUK"
  std::vector<RegistryValue> values;
};

struct RegistryFileContents {
  // Each key once (a key repeated in the file adds its values to the first), each value name once
  // per key (the first wins), both compared without regard to case.
  std::vector<RegistryKey> keys;
  // One line per line that was not understood ("line 7: ..."); such lines are otherwise ignored.
  std::vector<std::string> problems;
};

// Reads the text of a branch file. Never fails: what cannot be read is listed in `problems`.
RegistryFileContents ParseRegistryFile(std::string_view text);
// The text of a branch file holding these keys, CR LF line ends; ParseRegistryFile gives them back.
std::string FormatRegistryFile(const std::vector<RegistryKey>& keys);

// A read-only registry branch kept in one file.
class RegistryBranch {
 public:
  // The machine branch: the file named by MARVANE_MACHINE_REGISTRY, else
  // /etc/marvane/machine-registry.ini.
  static RegistryBranch Machine();
  // The user branch: MARVANE_USER_REGISTRY, else $XDG_CONFIG_HOME/Marvane/user-registry.ini.
  static RegistryBranch CurrentUser();
  static RegistryBranch ForRoot(RegistryRoot root);

  explicit RegistryBranch(std::filesystem::path file);

  // The values of one key (matched without regard to case), in file order; nothing when the key
  // cannot be opened (missing file, missing key, unreadable file).
  std::optional<std::vector<RegistryValue>> ListValues(std::string_view key_path) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The per-user settings store. Every call reads or rewrites the file, so a value written by one
// program is seen by the next read of another; writes replace the file only when complete.
class UserSettingsStore {
 public:
  // MARVANE_USER_SETTINGS, else $XDG_CONFIG_HOME/Marvane/settings.ini ($HOME/.config when unset).
  static UserSettingsStore ForCurrentUser();
  explicit UserSettingsStore(std::filesystem::path file);

  // Application, section and key are matched without regard to case. A missing value, or a store
  // that cannot be read, gives `fallback`; a stored empty text is returned as it is.
  std::string Get(std::string_view app, std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  // False when the store could not be written; the old file then stays as it was.
  bool Save(std::string_view app, std::string_view section, std::string_view key,
            std::string_view value);
  // True when the value (or section) is gone afterwards, also when it was never there.
  bool Delete(std::string_view app, std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view app, std::string_view section);
  // Key and value pairs of one section in the order they were first saved.
  std::vector<std::pair<std::string, std::string>> GetAll(std::string_view app,
                                                          std::string_view section) const;

  const std::filesystem::path& file() const { return file_; }

  // While a batch is open, reads and writes go to the store as it is in memory and the file is
  // written once, when the batch ends (or Flush is called): a burst of settings, such as what a
  // program keeps at shutdown, rewrites and syncs the file once instead of once per value. Copies
  // of the store share the open batch. Batches nest; the outermost one writes.
  class Batch {
   public:
    explicit Batch(UserSettingsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Writes what changed now; false when the file could not be written (the old one stays).
    bool Flush();

   private:
    UserSettingsStore& store_;
  };
  // The open batch's state, shared by copies of the store.
  struct Pending;

 private:
  std::filesystem::path file_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace marvane::platform
