#pragma once
// The public corpus of DXF and IGES files written by other programs lies in a folder
// "shared/corpus" beside the repository, or beside a folder above it for a working tree checked
// out deeper. Tests that read it skip when it is absent, so a clone on its own still passes.

#include <filesystem>
#include <system_error>

namespace marvane::test_support {

// The corpus folder, found by walking up from the tests' data folder; empty when there is none.
inline std::filesystem::path SharedCorpusFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::path folder = fs::absolute(fs::path(MARVANE_TEST_DATA), error).lexically_normal();
       !folder.empty(); folder = folder.parent_path()) {
    const fs::path corpus = folder / "shared" / "corpus";
    if (fs::is_directory(corpus, error)) return corpus;
    if (folder == folder.parent_path()) break;
  }
  return {};
}

}  // namespace marvane::test_support
