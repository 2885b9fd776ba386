#pragma once
// Moving a file to the user's trash so that it can be taken back: the trash of the freedesktop.org
// trash specification ($XDG_DATA_HOME/Trash, with a ".trashinfo" record of where the file lay and
// when it was deleted).

#include <filesystem>
#include <optional>
#include <string>

namespace marvane::tessmark {

// The trash folder: $XDG_DATA_HOME/Trash (else ~/.local/share/Trash).
std::filesystem::path UserTrashFolder();

// Moves the file into the trash under a name not yet taken there ("a.BAK", "a.2.BAK", ...), with
// its info record. An error text when that failed; the file then stays where it was.
std::optional<std::string> RecycleFile(const std::filesystem::path& path);

}  // namespace marvane::tessmark
