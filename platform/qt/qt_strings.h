#pragma once
// Texts cross into Qt here. Every text in this system's logic is UTF-8 (files are converted at
// their edges), so a window takes it as UTF-8 and never through the locale's 8-bit code page.

#include <QString>
#include <string_view>

namespace marvane::platform {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace marvane::platform
