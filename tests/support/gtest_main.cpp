// Entry point of the plain test programs.

#include <gtest/gtest.h>

#include "tests/support/private_temp_folder.h"

int main(int argc, char** argv) {
  marvane::test_support::PrivateTempFolder temp;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
