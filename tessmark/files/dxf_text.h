#pragma once
// The characters of a DXF text value as its author typed them. Other programs write a few
// characters as codes in a text: "%%c", "%%d" and "%%p" for the diameter, degree and plus-minus
// signs, "%%%" for a percent sign, "%%" and three digits for the Windows-1252 character of that
// number, "%%u" and "%%o" to switch underline and overline on and off, and "\M+" followed by a
// digit naming an East Asian code page and four hex digits for a double-byte character of that
// page. This turns them into the characters, so that a drawing reads "Ø10 ±0.1 45°" where the
// file holds "%%c10 %%p0.1 45%%d".
//
// Input and output are UTF-8; the file's own code page and its "\U+" forms are decoded before.

#include <string>
#include <string_view>

namespace marvane::tessmark {

// The text as the drawing shows it. After a closing brace directly followed by a double quote,
// only what follows is kept (a field code left in front of its value). Of the "%%" codes, an
// underline or overline switch and a code it does not know are dropped with their letter; a "%%"
// at the very end stays. A "\M+" form whose code page is not one of the five or whose bytes name
// no character stays as written. A text element is one line: a line break reads as a blank, as
// the drawing file keeps it.
std::string DxfTextCharacters(std::string_view text);

// A drawing's text as a DXF text value that DxfTextCharacters reads back as the same text: where
// a "%%" pair or a closing brace directly followed by a double quote would be read as a code,
// every "%" is written "%%%" and such a brace "%%125" (the codes every reader knows). Other texts
// are written as they are.
std::string DxfTextWritten(std::string_view text);

// Whether bytes of a file that does not say how its texts are written (its code page would be
// Windows-1252) are UTF-8: well-formed UTF-8, as Windows-1252 text beyond ASCII almost never is,
// and no two-byte character from U+0500 to U+07FF, which is what "Ø½" (a diameter of a half)
// or "2×½" in Windows-1252 would read as. Texts in the scripts of that range are then
// read as Windows-1252, as they would be without this rule.
bool UndeclaredBytesAreUtf8(std::string_view bytes);

}  // namespace marvane::tessmark
