#pragma once
// The paragraph text of a DXF MTEXT as the lines a drawing shows. The value carries inline
// formatting: "\P" ends a line (and "\N" a column and "\X" the part above a dimension line, read
// as lines too), as do the caret forms of a line feed and a carriage return ("^J", "^M", "^M^J");
// "\~" is a space that does not break, "\\", "\{" and "\}" stand for the characters, braces group
// formatting, "\f", "\F", "\H", "\W", "\Q", "\T", "\C", "\c", "\A" and "\p" set a font, a size, a
// colour or a paragraph's form up to their ";", "\L", "\l", "\O", "\o", "\K" and "\k" switch
// underline, overline and strike-through, and "\S" stacks a fraction up to its ";". The lines keep
// the characters and drop the formatting; a stacked fraction reads "1/2" ("1 2" when stacked with
// "^"). Character forms ("\U+", "\M+", "%%") and the other caret forms are left for the text
// decoder.
//
// The lines are laid out from the MTEXT's attachment point (71: 1 to 9, top left to bottom
// right, row by row): each line's baseline start lies, along the text's own axes, off the
// attachment point by the line's place in the paragraph. Baselines are 5/3 of the height apart,
// times the line spacing factor; the first one lies a height below the paragraph's top. A line's
// width is its share of the paragraph's width as the file gives it (group 42), by its count of
// characters; where the file gives none, each character counts 0.6 of the height, about what
// upright drawing fonts take.

#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// The lines of the value without formatting (UTF-8 in, UTF-8 out). A value of no characters
// gives one empty line.
std::vector<std::string> MTextLines(std::string_view value);

struct MTextLayout {
  int Attachment = 1;         // 71; anything outside 1 to 9 reads as 1
  double Height = 0;          // 40
  double LineSpacing = 1;     // 44, kept within 0.25 to 4 as the format allows
  double ParagraphWidth = 0;  // 42; 0 where the file gives none
};

// The baseline start of one line, along the text's own axes from the attachment point.
struct MTextLinePlace {
  double X = 0;
  double Y = 0;
};

inline constexpr double kMTextLinePitch = 5.0 / 3.0;
inline constexpr double kEstimatedCharacterWidth = 0.6;

// The width of a UTF-8 line of text of that height, estimated by its characters.
double EstimatedTextWidth(std::string_view line, double height);

// One place for each of the lines, in order.
std::vector<MTextLinePlace> LayOutMText(const std::vector<std::string>& lines,
                                        const MTextLayout& layout);

}  // namespace marvane::tessmark
