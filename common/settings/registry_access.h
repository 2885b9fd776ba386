#pragma once
// Reading values of a registry key as text: each value listed as its name, three blanks and its
// data, and one value looked up by name. Start-up takes the folder of the main INI file from the
// machine value "INIFile" this way.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace marvane::settings {

// The values of one key in enumeration order, or nothing when the key cannot be opened. The
// program lists a platform::RegistryBranch; tests give a table.
using RegistryKeyLister =
    std::function<std::optional<std::vector<platform::RegistryValue>>(std::string_view key_path)>;

RegistryKeyLister ListerFor(platform::RegistryBranch branch);

// The buffers a program's listing uses. A value whose name (with its terminating zero) or data
// (a string with its terminating zero, as Windows-1252 bytes) does not fit ends the listing, as
// the enumeration stops at the first value it cannot return whole.
struct RegistryListingLimits {
  std::size_t name_buffer;       // characters, terminating zero included
  std::size_t data_buffer;       // bytes
  bool expandable_strings_read;  // false: a value of type 2 lists with empty data
};

inline constexpr RegistryListingLimits kTessmarkRegistryListing{2000, 4096, true};
inline constexpr RegistryListingLimits kShapebookRegistryListing{2000, 256, false};

// The data of a value as listed: string text as it is; binary and 32-bit number data as, for each
// byte in stored order, a blank and the byte in upper-case hexadecimal without leading zeros (the
// number 1 lists as " 1 0 0 0"); anything else empty.
std::string RegistryDataText(const platform::RegistryValue& value,
                             const RegistryListingLimits& limits = kTessmarkRegistryListing);

// One text per value: name + three blanks + data text. Nothing when the key cannot be opened.
std::optional<std::vector<std::string>> ListRegistryValues(
    const RegistryKeyLister& lister, std::string_view key_path,
    const RegistryListingLimits& limits = kTessmarkRegistryListing);
std::optional<std::vector<std::string>> ListRegistryValues(
    platform::RegistryRoot root, std::string_view key_path,
    const RegistryListingLimits& limits = kTessmarkRegistryListing);

// The data text, without blanks at either end, of the first listed value whose whole name equals
// `name` without regard to case; empty when the key cannot be opened or has no such value. (A
// value whose name merely begins with `name`, such as "INIFileOld" for "INIFile", is not taken.)
std::string GetRegistryValue(const RegistryKeyLister& lister, std::string_view name,
                             std::string_view key_path,
                             const RegistryListingLimits& limits = kTessmarkRegistryListing);
// The same on the machine branch.
std::string GetRegistryValue(std::string_view name, std::string_view key_path,
                             const RegistryListingLimits& limits = kTessmarkRegistryListing);

}  // namespace marvane::settings
