#pragma once
// The test toolpath file that File > Filter reads in development mode: a toolpath file's pairs of
// lines, a record code and its values. From each values line the numbers that follow its first,
// second and third blank are taken as one point's x, y and z; at most kFilterTestMaxPoints points
// are taken, the rest of the file is left unread. A values line with fewer than three blanks (a
// title, a bare start record) gives no point; a file that gives no point at all is refused with a
// message that says why.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/geometry/trace_filter.h"

namespace marvane::tessmark {

// The file's name in the development data folder's "Mill Toolpath" folder.
inline constexpr std::string_view kFilterTestFileName = "Filter Test.pst";
inline constexpr std::size_t kFilterTestMaxPoints = 7001;

struct FilterTestPoints {
  std::vector<TracePoint> Points;
  // Empty when the points were read; otherwise why none could be.
  std::string Problem;
};

// Reads the text of the file; lines end in CR LF or LF. A record code without a values line after
// it ends the file.
FilterTestPoints ReadFilterTestPoints(std::string_view text);

}  // namespace marvane::tessmark
