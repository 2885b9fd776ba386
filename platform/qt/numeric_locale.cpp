#include "platform/qt/numeric_locale.h"

#include <QLocale>
#include <clocale>

namespace marvane::platform {

void KeepPointAsDecimalSeparator() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale c = QLocale::c();
  // Without group separators, so a number shown in a box reads back as the same number.
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  QLocale::setDefault(c);
}

}  // namespace marvane::platform
