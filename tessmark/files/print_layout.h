#pragma once
// Printing's arithmetic and rules, apart from any printer: the options read at each print, the
// copies box and its spin buttons, the paper sizes a printer's paper names offer, the title line,
// and how the main view is scaled from window pixels to the page and put back afterwards.
//
// The page is measured in printer units (twips: 1440 to the inch). The main view's width in
// pixels maps to the page's width, so a print shows what the window shows; the fit modifier then
// enlarges or shrinks it and the offsets move it on the page.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// Options of section "Options" of the main INI file.
struct PrintOptions {
  std::int16_t TextModifier = 0;   // "PrinterTextModifier"
  int PenWidth = 3;                // "PrinterPenWidth"
  double FitModifier = 1;          // "PrinterFitModifier": its size, 0 counting as 1
  double OffsetX = 0;              // "PrinterOffsetX": its size, in printer units
  double OffsetY = 0;              // "PrinterOffsetY"
  bool PrintProgramNumber = true;  // "PrintProgramNumber": on when missing or empty
};

// The options from a reader of keys of section "Options" (empty text for a missing key).
PrintOptions ReadPrintOptions(const std::function<std::string(std::string_view key)>& read);

// The copies box: a value below 1 becomes 1, above 99 becomes 99.
int ClampCopies(int copies);
// The spin buttons wrap: up from 99 gives 1, down from 1 gives 99.
int SpinCopiesUp(int copies);
int SpinCopiesDown(int copies);

// Which of "A4 " and "A3" a printer offers by its paper names (each cut at its first NUL).
struct PaperOffer {
  bool A4 = false;
  bool A3 = false;
};
PaperOffer OfferedPapers(const std::vector<std::string>& paper_names);

// The title line: the drawing's file name, with " - " + "Program Number" + ":" + the program
// number when a toolpath is shown and the option asks for it.
std::string PrintTitle(const std::string& drawing, bool toolpath_shown, bool with_program_number,
                       const std::string& program_number_text, const std::string& program_number);

// The title's left edge: centred on the page, never left of 1056 printer units.
double TitleLeft(double page_width, double title_width);

// The main view as printing changes it.
struct PrintView {
  double Scale = 1;  // pixels (printer units while printing) per drawing unit
  double OriginX = 0;
  double OriginY = 0;
  int Width = 0;  // the drawing size used for clipping
  int Height = 0;
};

// The view on the page: scale and origin times the page factor (shrunk by 3 % and shifted 18 right
// and 9 down for a title), then times the fit modifier, plus the offsets. The page factor maps the
// window's width to the page's width, or its height to the page's height where the window is the
// taller of the two, so that the whole window lands on the page. The window's view is kept by the
// caller and put back as it was.
PrintView PageView(const PrintView& window, int page_width, int page_height, bool header,
                   const PrintOptions& options);

}  // namespace marvane::tessmark
