#include "tessmark/files/dxf_mtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

struct LinesCase {
  const char* value;
  std::vector<std::string> lines;
};

// The lines a paragraph shows: breaks split it, formatting goes, escaped characters stay as
// themselves, and character forms are left for the text decoder.
TEST(MTextLines, KeepTheCharactersAndDropTheFormatting) {
  const LinesCase cases[] = {
      {"", {""}},
      {"PLAIN TEXT", {"PLAIN TEXT"}},
      {"ONE\\PTWO\\P", {"ONE", "TWO", ""}},
      {"A\\NB", {"A", "B"}},
      {"NO\\~BREAK", {"NO BREAK"}},
      {"{\\fArial|b1|i0|c0|p34;BOLD} {\\FSIMPLEX.shx;SHX}", {"BOLD SHX"}},
      {"\\H2.5x;\\W0.8;\\Q15;\\T1.1;\\C1;\\c16711680;\\A1;\\pxi-3,l3,t3;TEXT", {"TEXT"}},
      {"\\LUNDER\\l \\OOVER\\o \\KSTRIKE\\k", {"UNDER OVER STRIKE"}},
      {"1\\S1/2; 3\\S3#4; 5\\S+0.1^-0.2; X\\S2^;", {"11/2 33/4 5+0.1 -0.2 X2"}},
      {"a\\\\b \\{c\\}", {"a\\b {c}"}},
      {"\\U+00B0 \\M+1815F %%c", {"\\U+00B0 \\M+1815F %%c"}},
      // A code cut off by the end of the value takes the rest with it.
      {"A\\H2", {"A"}},
      {"END\\", {"END\\"}},
      {"\\S1/2", {"1/2"}},
      // Caret forms of line ends break the line; the others stay whole for the text decoder.
      {"AB^JCD", {"AB", "CD"}},
      {"AB^M^JCD^MEF", {"AB", "CD", "EF"}},
      {"A^^JB^ C^IJ", {"A^^JB^ C^IJ"}},
      {"DIM\\XBELOW", {"DIM", "BELOW"}},
      {"END^", {"END^"}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(MTextLines(c.value), c.lines) << c.value;
}

struct LayoutCase {
  const char* what;
  std::vector<std::string> lines;
  MTextLayout layout;
  std::vector<MTextLinePlace> places;
};

// Where each line's baseline starts, along the text's axes from the attachment point.
TEST(MTextLayout, LinesStandFromTheAttachmentPoint) {
  const double pitch = 5.0 * kMTextLinePitch;
  const LayoutCase cases[] = {
      {"top left: a height down", {"AB"}, {1, 5, 1, 0}, {{0, -5}}},
      {"top centre with the paragraph's width", {"AB"}, {2, 5, 1, 20}, {{-10, -5}}},
      {"top right without a width: 0.6 of the height a character",
       {"AB"},
       {3, 5, 1, 0},
       {{-6, -5}}},
      {"middle left over two lines",
       {"A", "B"},
       {4, 5, 1, 0},
       {{0, (5 + pitch) / 2 - 5}, {0, (5 + pitch) / 2 - 5 - pitch}}},
      {"bottom right: the last baseline on the point, each line its share of the width",
       {"ABCD", "AB"},
       {9, 5, 1, 40},
       {{-40, pitch}, {-20, 0}}},
      {"double line spacing", {"A", "B"}, {1, 5, 2, 0}, {{0, -5}, {0, -5 - 2 * pitch}}},
      {"spacing beyond the format's range is held to it",
       {"A", "B"},
       {1, 5, 100, 0},
       {{0, -5}, {0, -5 - 4 * pitch}}},
      {"an attachment outside 1 to 9 is top left", {"AB"}, {12, 5, 1, 30}, {{0, -5}}},
      {"characters, not bytes, share the width",
       {"\u00D8\u00D8", "A"},
       {3, 5, 1, 10},
       {{-10, -5}, {-5, -5 - pitch}}},
  };
  for (const LayoutCase& c : cases) {
    const std::vector<MTextLinePlace> places = LayOutMText(c.lines, c.layout);
    ASSERT_EQ(places.size(), c.places.size()) << c.what;
    for (std::size_t k = 0; k < places.size(); ++k) {
      EXPECT_NEAR(places[k].X, c.places[k].X, 1e-12) << c.what << " line " << k;
      EXPECT_NEAR(places[k].Y, c.places[k].Y, 1e-12) << c.what << " line " << k;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
