#pragma once
// Creating a folder together with every missing folder above it.

#include <filesystem>

namespace marvane::settings {

// Creates each missing level of the native folder path, from the top down. Never reports: a
// folder that could not be made is found missing by the caller's next step.
void MakeFolderPath(const std::filesystem::path& folder);

}  // namespace marvane::settings
