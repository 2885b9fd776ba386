/*
 * Holds the calculations behind a print: reading the options, limiting the copies, matching paper
 * names, and placing the title and the drawing. The functions keep no state between calls.
 * ReadPrintOptions turns INI texts into numbers, and PageView later combines them with the
 * window's view to get the one used on the page.
 */
#include "tessmark/files/print_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/text_helpers.h"
#include "tessmark/files/exchange_text.h"

namespace marvane::tessmark {

namespace {

constexpr double kTitleLeftmost = 1056;
// The title takes this share off the page factor and moves the drawing this far (window pixels).
constexpr double kHeaderShrink = 0.97;
constexpr double kHeaderShiftX = 18;
constexpr double kHeaderShiftY = 9;

// Text that does not parse as a number gives the fallback, so each caller's second argument is
// that option's default.
double Number(const std::string& text, double fallback) {
  const auto value = ParseReal(std::string(platform::TrimSpaces(text)));
  return value ? *value : fallback;
}

}  // namespace

PrintOptions ReadPrintOptions(const std::function<std::string(std::string_view key)>& read) {
  PrintOptions options;
  const double modifier = Number(read("PrinterTextModifier"), 0);
  options.TextModifier =
      static_cast<std::int16_t>(std::clamp(std::round(modifier), -32768.0, 32767.0));
  options.PenWidth = static_cast<int>(std::round(Number(read("PrinterPenWidth"), 3)));
  options.FitModifier = std::fabs(Number(read("PrinterFitModifier"), 1));
  // A factor of 0 would shrink the drawing to a point.
  if (options.FitModifier == 0) options.FitModifier = 1;
  options.OffsetX = std::fabs(Number(read("PrinterOffsetX"), 0));
  options.OffsetY = std::fabs(Number(read("PrinterOffsetY"), 0));
  const std::string program = std::string(platform::TrimSpaces(read("PrintProgramNumber")));
  // Only a value that reads as zero turns this off; text that is not a number falls back to 1 and
  // leaves it on.
  options.PrintProgramNumber = program.empty() || Number(program, 1) != 0;
  return options;
}

int ClampCopies(int copies) {
  return std::clamp(copies, 1, 99);
}

int SpinCopiesUp(int copies) {
  return copies + 1 > 99 ? 1 : copies + 1;
}

int SpinCopiesDown(int copies) {
  return copies - 1 < 1 ? 99 : copies - 1;
}

PaperOffer OfferedPapers(const std::vector<std::string>& paper_names) {
  PaperOffer offer;
  for (const std::string& full : paper_names) {
    const std::string name = full.substr(0, full.find('\0'));
    if (name.find("A4") != std::string::npos) offer.A4 = true;
    if (name.find("A3") != std::string::npos) offer.A3 = true;
    if (offer.A4 && offer.A3) break;
  }
  return offer;
}

std::string PrintTitle(const std::string& drawing, bool toolpath_shown, bool with_program_number,
                       const std::string& program_number_text, const std::string& program_number) {
  if (!toolpath_shown || !with_program_number) return drawing;
  return drawing + " - " + std::string(platform::TrimSpaces(program_number_text)) + ":" +
         program_number;
}

double TitleLeft(double page_width, double title_width) {
  // On a page 12240 wide, a title of 3000 starts at 4620. One of 11000 would start at 620 and is
  // held at 1056.
  return std::max(kTitleLeftmost, (page_width - title_width) / 2);
}

PrintView PageView(const PrintView& window, int page_width, int page_height, bool header,
                   const PrintOptions& options) {
  double factor = 0;
  if (window.Width > 0) factor = static_cast<double>(page_width) / window.Width;
  // A window taller than the page, for its width, would run off the page's foot.
  if (window.Height > 0 && factor * window.Height > page_height) {
    // A window of 1000 by 2000 on a page of 12000 by 16000 starts with factor 12, which needs a
    // height of 24000, so the factor drops to 8.
    factor = static_cast<double>(page_height) / window.Height;
  }
  if (factor <= 0) factor = 1;
  PrintView page = window;
  // Taken before the title and the fit modifier change the factor, so the clipping size stays that
  // of the window mapped to the page.
  page.Width = window.Width > 0 ? static_cast<int>(std::lround(window.Width * factor)) : page_width;
  page.Height =
      window.Height > 0 ? static_cast<int>(std::lround(window.Height * factor)) : page_height;
  if (header) {
    // Added before the origin is multiplied, so the shift grows with the page: at factor 12 with
    // the title's share taken off, 18 pixels become about 209.5 printer units.
    page.OriginX += kHeaderShiftX;
    page.OriginY += kHeaderShiftY;
    factor *= kHeaderShrink;
  }
  const double fit = options.FitModifier == 0 ? 1 : std::fabs(options.FitModifier);
  factor *= fit;
  page.Scale = window.Scale * factor;
  // The offsets come after the multiplication and so remain plain printer units, whatever the fit
  // modifier is.
  page.OriginX = page.OriginX * factor + std::fabs(options.OffsetX);
  page.OriginY = page.OriginY * factor + std::fabs(options.OffsetY);
  return page;
}

}  // namespace marvane::tessmark
