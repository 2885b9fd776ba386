// Entry point of the window test programs: one QApplication for the whole run, on the offscreen
// platform unless the caller chose another, so tests can create real widgets without a display.

#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/private_temp_folder.h"

int main(int argc, char** argv) {
  marvane::test_support::PrivateTempFolder temp;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
