#include "common/settings/registry_settings.h"

namespace marvane::settings {

RegistrySettings RegistrySettings::ForCurrentUser() {
  return RegistrySettings(platform::UserSettingsStore::ForCurrentUser());
}

std::string RegistrySettings::Read(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
  return store_.Get(kRegistryApplication, section, key, fallback);
}

bool RegistrySettings::Write(std::string_view section, std::string_view key,
                             std::string_view value) {
  return store_.Save(kRegistryApplication, section, key, value);
}

bool RegistrySettings::Delete(std::string_view section, std::string_view key) {
  return store_.Delete(kRegistryApplication, section, key);
}

bool RegistrySettings::DeleteSection(std::string_view section) {
  return store_.DeleteSection(kRegistryApplication, section);
}

std::vector<std::pair<std::string, std::string>> RegistrySettings::ReadSection(
    std::string_view section) const {
  return store_.GetAll(kRegistryApplication, section);
}

}  // namespace marvane::settings
