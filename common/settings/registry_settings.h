#pragma once
// The per-user settings of the programs (window positions, colours, layers, last values of the
// dialogs), kept per account under the application name "Marvane V5". Reads name a default that
// stands in for a missing value; failed writes are ignored by the callers, as nothing can be done
// about them there.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace marvane::settings {

inline constexpr std::string_view kRegistryApplication = "Marvane V5";

class RegistrySettings {
 public:
  explicit RegistrySettings(platform::UserSettingsStore store) : store_(std::move(store)) {}
  static RegistrySettings ForCurrentUser();

  std::string Read(std::string_view section, std::string_view key,
                   std::string_view fallback = {}) const;
  // False when the value could not be stored; the store then stays as it was.
  bool Write(std::string_view section, std::string_view key, std::string_view value);
  bool Delete(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Key and value pairs of the section, in the order they were first written.
  std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

  const platform::UserSettingsStore& store() const { return store_; }
  // Holds the writes until the returned batch goes, then writes the file once.
  platform::UserSettingsStore::Batch BeginBatch() { return platform::UserSettingsStore::Batch(store_); }

 private:
  platform::UserSettingsStore store_;
};

}  // namespace marvane::settings
