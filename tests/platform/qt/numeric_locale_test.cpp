#include "platform/qt/numeric_locale.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

// A C library locale with a decimal comma: an installed one, else one compiled into `scratch`.
std::optional<std::string> CommaLocale(const fs::path& scratch) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return name;
  }
  fs::create_directories(scratch);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  ::setenv("LOCPATH", scratch.c_str(), 1);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) return std::nullopt;
  return "de_DE.UTF-8";
}

std::string Printed(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// The test program's QApplication already exists; the state it leaves in a German session (the
// C library and Qt's default locale both with a decimal comma) is made here by hand.
TEST(NumericLocale, NumbersGetTheirPointBackFromASessionWithADecimalComma) {
  const fs::path scratch =
      fs::temp_directory_path() / ("marvane_locale_" + std::to_string(::getpid()));
  const std::string old_numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::optional<std::string> comma = CommaLocale(scratch);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_EQ(QLocale().toString(1.5), QString("1,5"));
  if (comma) {
    ASSERT_EQ(Printed(1.5), "1,5");
  }

  KeepPointAsDecimalSeparator();

  EXPECT_EQ(Printed(1.5), "1.5");
  EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QString("1234.5")) << "no group separator";
  bool ok = false;
  EXPECT_DOUBLE_EQ(QLocale().toDouble(QString("0.125"), &ok), 0.125);
  EXPECT_TRUE(ok);
  QLocale().toDouble(QString("1,5"), &ok);
  EXPECT_FALSE(ok) << "a comma is neither a decimal nor a group separator";

  std::setlocale(LC_NUMERIC, old_numeric.c_str());
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (!comma) GTEST_SKIP() << "no C library locale with a decimal comma here; Qt part checked";
}

}  // namespace
}  // namespace marvane::platform
