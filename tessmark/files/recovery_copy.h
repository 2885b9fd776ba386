#pragma once
// The drawing in memory kept in a file of its own when a command fails in a way the program did
// not foresee: written under a fresh name in the given folder ("Recovered.geo", then
// "Recovered 2.geo", ...), so that no file already there, the user's own drawing least of all, is
// ever replaced. The store is left exactly as it was; the file reads back as the drawing.

#include <filesystem>
#include <optional>
#include <string>

#include "tessmark/files/drawing_writer.h"

namespace marvane::tessmark {

// The first name of "Recovered.geo", "Recovered 2.geo", "Recovered 3.geo", ... that no file in
// folder holds; nothing when all of the first thousand are taken.
std::optional<std::filesystem::path> FreeRecoveryName(const std::filesystem::path& folder);

struct RecoveryCopy {
  std::filesystem::path path;  // the file written; empty when the write failed
  std::string error;           // why it failed, for the user; empty on success
};

// Writes the drawing the writer formats to a free recovery name in folder (made when missing).
// Never throws: a program in trouble must be able to call it and go on.
RecoveryCopy WriteRecoveryCopy(DrawingWriter& writer, const std::filesystem::path& folder) noexcept;

}  // namespace marvane::tessmark
