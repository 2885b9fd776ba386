#pragma once
// ctest runs every test case as its own process, many at once. Tests name their scratch files
// under the temp folder, so each test process gets a temp folder of its own: names chosen by one
// test can never meet another's, and nothing is left behind.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace marvane::test_support {

class PrivateTempFolder {
 public:
  PrivateTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvane_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      ::setenv("TMPDIR", pattern.c_str(), 1);
    }
  }
  ~PrivateTempFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace marvane::test_support
