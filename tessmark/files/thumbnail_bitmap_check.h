#pragma once
// Whether the bytes of a thumbnail file hold a whole Windows bitmap: its headers, and every row of
// pixels its header promises. Picture readers decode a bitmap cut short without complaint and show
// whatever memory lay under the missing rows; the file windows check first and show their
// placeholder instead.

#include <string_view>

namespace marvane::tessmark {

// True for an uncompressed bitmap of 1 to 32 bits per pixel, or a compressed one, whose file holds
// its two headers and, for an uncompressed one, all its rows; false for anything else.
bool HoldsWholeBitmap(std::string_view bytes);

}  // namespace marvane::tessmark
