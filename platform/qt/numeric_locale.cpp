#include "platform/qt/numeric_locale.h"

#include <QLocale>
#include <clocale>

#include "platform/decimal_mark.h"

namespace marvane::platform {

void KeepPointAsDecimalSeparator() {
  // Typed numbers are read by the user's own decimal mark (a comma groups thousands or marks
  // the decimals); the system locale stays the user's after the default becomes "C".
  SetSessionDecimalMark(QLocale::system().decimalPoint() == QStringLiteral(",")
                            ? DecimalMark::kComma
                            : DecimalMark::kPoint);
  std::setlocale(LC_NUMERIC, "C");
  QLocale c = QLocale::c();
  // Without group separators, so a number shown in a box reads back as the same number.
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  QLocale::setDefault(c);
}

}  // namespace marvane::platform
