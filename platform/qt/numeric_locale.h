#pragma once
// Numbers in files, dialogs and typed expressions are written and read with "." whatever the
// user's regional settings. On Unix, constructing the Qt application object takes the locale
// from the environment (LANG, LC_ALL, LC_NUMERIC) for the C library as well, so from then on
// printf, strtod and QLocale would use a decimal comma in, say, a German session.

namespace marvane::platform {

// Call right after the QApplication is constructed: the C library's numeric locale and Qt's
// default locale become "C". Messages, dates and character handling keep the user's locale, and
// the user's decimal mark is recorded for reading typed numbers (platform/decimal_mark.h).
void KeepPointAsDecimalSeparator();

}  // namespace marvane::platform
