#pragma once
// The forms a text file comes in when other programs wrote it: this system's own Windows-1252,
// UTF-8 with or without its byte order mark (as today's editors save), and UTF-16 with its mark
// (as Windows editors save "Unicode", little-endian, or "Unicode big endian").
//
// A reader finds the form once, works on UTF-8, and a writer gives the text back in the form it
// came in, so a file is never turned into another form, nor into a mix of two, by a change.
//
// Rules: a mark decides; without one, bytes that are well-formed UTF-8 and hold at least one
// character beyond ASCII are UTF-8 (Windows-1252 text beyond ASCII is almost never well-formed
// UTF-8), and anything else is Windows-1252, pure ASCII included. UTF-16 that is cut short or
// holds a lone surrogate reads with U+FFFD in place of the broken unit.

#include <string>
#include <string_view>

namespace marvane::platform {

enum class TextFileForm { kCp1252, kUtf8, kUtf8Bom, kUtf16LeBom, kUtf16BeBom };

TextFileForm DetectTextFileForm(std::string_view bytes);

// Whether the text of the file, once its mark is dropped, is UTF-8 as it stands.
inline bool HoldsUtf8(TextFileForm form) {
  return form == TextFileForm::kUtf8 || form == TextFileForm::kUtf8Bom;
}

// The file's text without its mark: UTF-8 for UTF-8 and UTF-16 files; Windows-1252 bytes for a
// Windows-1252 file, left for the reader to convert line by line.
std::string TextFileBody(std::string_view bytes, TextFileForm form);

// The other way, from the body (in the form TextFileBody gives) to the file's bytes, mark included.
std::string TextFileBytes(std::string_view body, TextFileForm form);

}  // namespace marvane::platform
