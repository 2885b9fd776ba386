#pragma once
// The decimal mark of the user's regional setting, for reading typed numbers. Numbers in files
// and dialogs are always written with a point, but a user types what the keyboard and habit give:
// in a session whose regional setting writes a decimal comma, "2,5" means 2.5; in one that writes
// a decimal point, a comma that groups thousands does so ("1,000" is 1000), and any other comma
// is still a keyboard's decimal comma. The program's start-up records the mark before it sets the
// numeric locale to "C"; until then the mark is unknown, and a typed "1,000" is too ambiguous to
// read at all.

#include <string_view>

namespace marvane::platform {

enum class DecimalMark { kUnknown, kPoint, kComma };

void SetSessionDecimalMark(DecimalMark mark);
DecimalMark SessionDecimalMark();

// Whether the text, without blanks round it, is a number with its thousands grouped by commas:
// an optional sign, one to three digits, then one or more groups of a comma and three digits,
// then an optional decimal part and exponent ("1,000", "-12,345.5", "1,000,000E-3").
bool HasGroupedThousands(std::string_view text);

}  // namespace marvane::platform
