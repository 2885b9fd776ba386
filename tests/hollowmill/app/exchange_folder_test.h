#pragma once
// A fixture with an exchange folder of its own for every test, named after the test under the
// temporary folder and removed after it, and the reading and writing of its files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "hollowmill/app/pocket_exchange_files.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {

class ExchangeFolderTest : public ::testing::Test {
 protected:
  // `prefix` starts the folder's name, before the test's own.
  explicit ExchangeFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              (prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(std::string_view name, std::string_view bytes) const {
    ASSERT_FALSE(platform::ReplaceFile(ExchangePath(folder_, name), bytes));
  }
  // The file's bytes; "(missing)" when it cannot be read.
  std::string Read(std::string_view name) const {
    std::string bytes;
    if (platform::ReadWholeFile(ExchangePath(folder_, name), bytes)) return "(missing)";
    return bytes;
  }

  std::filesystem::path folder_;

 private:
  std::string prefix_;
};

}  // namespace marvane::hollowmill
