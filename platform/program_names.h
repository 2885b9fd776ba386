#pragma once
// The system starts programs by their Windows file names ("Hollowmill5.exe", "Shapebook32.EXE",
// "KESTRANE.EXE"). Here the programs built from this repository carry plain names in the build's
// program folder, and an outside program is its name without ".exe", in any case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::platform {

// The file name a Windows program name stands for here: "Hollowmill5.exe" -> "Hollowmill",
// "Shapebook32.EXE" -> "Shapebook", "Tessmark.exe" -> "Tessmark"; any other name loses a final
// ".exe" (any case) and keeps its spelling ("KESTRANE.EXE" -> "KESTRANE"). A folder in front of
// the name is dropped.
std::string NativeProgramName(std::string_view windows_name);

// The executable file in `folder` for a Windows program name: the native name, else the Windows
// name itself, each found without regard to case. Nothing when neither is an executable file.
std::optional<std::filesystem::path> FindProgram(const std::filesystem::path& folder,
                                                 std::string_view windows_name);

}  // namespace marvane::platform
