#include "common/settings/registry_access.h"

#include <utility>

#include "platform/text_encoding.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::settings {
namespace {

using platform::RegistryValue;
using platform::RegistryValueType;

bool IsStringType(RegistryValueType type) {
  return type == RegistryValueType::kString || type == RegistryValueType::kExpandString;
}

// Whether the enumeration could return the value whole with the program's buffers. Sizes are
// counted as the 8-bit registry interface counts them.
bool Fits(const RegistryValue& value, const RegistryListingLimits& limits) {
  if (platform::Utf8ToCp1252(value.name).size() + 1 > limits.name_buffer) return false;
  const std::size_t data_size =
      IsStringType(value.type) ? platform::Utf8ToCp1252(value.data).size() + 1 : value.data.size();
  return data_size <= limits.data_buffer;
}

// The values that the listing reaches: those before the first one that does not fit.
std::optional<std::vector<RegistryValue>> ReachableValues(const RegistryKeyLister& lister,
                                                          std::string_view key_path,
                                                          const RegistryListingLimits& limits) {
  if (!lister) return std::nullopt;
  std::optional<std::vector<RegistryValue>> values = lister(key_path);
  if (!values) return std::nullopt;
  for (std::size_t i = 0; i < values->size(); ++i) {
    if (!Fits((*values)[i], limits)) {
      values->resize(i);
      break;
    }
  }
  return values;
}

}  // namespace

RegistryKeyLister ListerFor(platform::RegistryBranch branch) {
  return [branch = std::move(branch)](std::string_view key_path) {
    return branch.ListValues(key_path);
  };
}

std::string RegistryDataText(const RegistryValue& value, const RegistryListingLimits& limits) {
  switch (value.type) {
    case RegistryValueType::kString:
      return value.data;
    case RegistryValueType::kExpandString:
      return limits.expandable_strings_read ? value.data : std::string();
    case RegistryValueType::kBinary:
    case RegistryValueType::kDword: {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      std::string text;
      for (const char c : value.data) {
        const auto byte = static_cast<unsigned char>(c);
        text += ' ';
        if (byte >= 16) text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
      }
      return text;
    }
    case RegistryValueType::kOther:
      break;
  }
  return {};
}

std::optional<std::vector<std::string>> ListRegistryValues(const RegistryKeyLister& lister,
                                                           std::string_view key_path,
                                                           const RegistryListingLimits& limits) {
  const auto values = ReachableValues(lister, key_path, limits);
  if (!values) return std::nullopt;
  std::vector<std::string> entries;
  entries.reserve(values->size());
  for (const RegistryValue& value : *values) {
    entries.push_back(value.name + "   " + RegistryDataText(value, limits));
  }
  return entries;
}

std::optional<std::vector<std::string>> ListRegistryValues(platform::RegistryRoot root,
                                                           std::string_view key_path,
                                                           const RegistryListingLimits& limits) {
  return ListRegistryValues(ListerFor(platform::RegistryBranch::ForRoot(root)), key_path, limits);
}

std::string GetRegistryValue(const RegistryKeyLister& lister, std::string_view name,
                             std::string_view key_path, const RegistryListingLimits& limits) {
  const auto values = ReachableValues(lister, key_path, limits);
  if (!values) return {};
  for (const RegistryValue& value : *values) {
    if (platform::EqualIgnoringCase(value.name, name)) {
      return std::string(platform::TrimSpaces(RegistryDataText(value, limits)));
    }
  }
  return {};
}

std::string GetRegistryValue(std::string_view name, std::string_view key_path,
                             const RegistryListingLimits& limits) {
  return GetRegistryValue(ListerFor(platform::RegistryBranch::Machine()), name, key_path, limits);
}

}  // namespace marvane::settings
