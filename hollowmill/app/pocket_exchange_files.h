#pragma once
// Names of the files Hollowmill exchanges with Tessmark. They carry no folder: both programs work
// in the exchange folder, which Tessmark makes the current folder before starting Hollowmill.

#include <filesystem>
#include <string_view>

namespace marvane::hollowmill {

inline constexpr std::string_view kBoundaryFileName = "Marvane Boundary.dat";
inline constexpr std::string_view kOptionsFileName = "Marvane Options.dat";
inline constexpr std::string_view kProfileFileName = "Marvane Profile.dat";
inline constexpr std::string_view kEdgeFileName = "Marvane Edge.dat";
inline constexpr std::string_view kPocketFileName = "Marvane Pocket.dat";
inline constexpr std::string_view kRegionFileName = "Marvane Region.dat";
inline constexpr std::string_view kOffsetFileName = "Marvane Offset.dat";
inline constexpr std::string_view kStatusFileName = "Marvane Error.dat";

// The file in the folder; an empty folder names it alone, in the current folder.
inline std::filesystem::path ExchangePath(const std::filesystem::path& folder,
                                          std::string_view name) {
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

}  // namespace marvane::hollowmill
