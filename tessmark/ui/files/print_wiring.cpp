/*
 * Turns the print and printer setup commands into one printed page, with current_ carrying the
 * printer, copies and colour mode from one command to the next. Print asks in a fixed order
 * (printer, confirmation, PDF file), and a refusal at any of these ends it before the view is
 * touched. PrintPage then lends the main view and the drawing context to the page, so that the
 * normal drawing code paints on paper. The borrowed values return to the session when PrintPage
 * ends, which is why the screen is redrawn only after that.
 */
#include "tessmark/ui/files/print_wiring.h"

#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/file_menu_commands.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/files/painter_surface.h"
#include "tessmark/ui/files/shown_toolpath_host.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// Numbers under which this code fetches its captions and messages from the session's text table.
struct PrintTexts {
  static constexpr int kProgramNumber = 71;
  static constexpr int kConfirm = 330;
  static constexpr int kError = 437;
  static constexpr int kPrintGeometry = 782;
  static constexpr int kToThe = 969;
  static constexpr int kPortrait = 1146;
  static constexpr int kLandscape = 1147;
};

// Printer units are twips.
constexpr int kPrinterResolution = 1440;
// Elements drawn between two turns of the message loop and looks at the abort flag.
constexpr std::int32_t kYieldEvery = 17;
// The title's character height in printer units (12 points).
constexpr int kTitleHeight = 240;

// Lists the system's printers and puts the PDF entry last, so the list has an entry even on a
// machine without a printer.
std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    names.push_back(name.toStdString());
  }
  names.emplace_back(kPdfPrinterName);
  return names;
}

// Gives the paper names for one printer: a fixed pair for the PDF entry, otherwise the sizes the
// printer itself reports. frmPrinters is handed this function rather than a list, since the names
// depend on the printer.
std::vector<std::string> PaperNames(const std::string& printer) {
  std::vector<std::string> names;
  if (printer == kPdfPrinterName) {
    // A PDF page may have any size.
    names = {"A4", "A3"};
    return names;
  }
  for (const QPageSize& size :
       QPrinterInfo::printerInfo(QString::fromStdString(printer)).supportedPageSizes()) {
    names.push_back(size.name().toStdString());
  }
  return names;
}

}  // namespace

PrintWiring::PrintWiring(frmMain& window, ShownToolpathHost* backplot,
                         settings::RegistrySettings& registry)
    : window_(window), backplot_(backplot), registry_(registry) {
  // Without a default printer the PDF entry becomes the current one, so printing has a target from
  // the start.
  const QString default_printer = QPrinterInfo::defaultPrinterName();
  current_.Name = default_printer.isEmpty() ? kPdfPrinterName : default_printer.toStdString();
  ChoosePdfFile = [this]() -> std::optional<std::string> {
    FileDialogRequest request;
    request.SaveForm = true;
    request.Title = window_.Session().Texts.Text(PrintTexts::kPrintGeometry);
    request.Filter = "PDF Files *.pdf|*.pdf";
    request.Folder = window_.Session().Paths.data_folder;
    request.Name = FileTitle(window_.Session().Db.Flags.CurrentDrawingName);
    request.DefaultExtension = ".pdf";
    const std::optional<FileChoice> choice = ShowFileDialog(&window_, request);
    if (!choice) return std::nullopt;
    return choice->Path;
  };
  // Both handlers hold this object's address, so it must live as long as the two commands can be
  // dispatched.
  window_.Dispatch().Register("mnuFPrint", [this]() { Print(); });
  window_.Dispatch().Register("mnuFPrinters", [this]() { PrinterSetup(); });
}

PrintWiring::~PrintWiring() = default;

// Joins the error text and the current printer's name; Print uses the result as the message box
// caption and then as the prompt.
std::string PrintWiring::ErrorTitle() const {
  return window_.Session().Texts.Text(PrintTexts::kError) + " - " + current_.Name;
}

// Lets the print dialog change the current printer. The dialog works on a temporary QPrinter, and
// current_ is written only after it is accepted, so a cancel changes nothing.
void PrintWiring::PrinterSetup() {
  QPrinter printer;
  if (current_.Name != kPdfPrinterName) printer.setPrinterName(ToQString(current_.Name));
  QPrintDialog dialog(&printer, &window_);
  dialog.setObjectName("dlgPrinterSetup");
  if (dialog.exec() != QDialog::Accepted) return;
  // PDF output is recognised by its format and stored under the PDF entry's name, which is what
  // Print compares with.
  current_.Name = printer.outputFormat() == QPrinter::PdfFormat
                      ? std::string(kPdfPrinterName)
                      : printer.printerName().toStdString();
  // At least one copy is kept: a count of 0 becomes 1, while 3 stays 3.
  current_.Copies = std::max(1, printer.copyCount());
  current_.Grayscale = printer.colorMode() == QPrinter::GrayScale;
}

// Runs a print from the first question to the final prompt. Only a page that could not begin is
// reported as an error; one cut short by Escape counts as printed and clears the prompt.
void PrintWiring::Print() {
  TessmarkSession& session = window_.Session();
  const TextTable& texts = session.Texts;
  const PrintOptions options = ReadPrintOptions(
      [&session](std::string_view key) { return session.ReadIni("Options", key); });
  // The window is made at the first print and reused afterwards, with the printer list taken at
  // that time.
  if (!printers_window_) {
    printers_window_ =
        std::make_unique<frmPrinters>(texts, registry_, InstalledPrinters(), PaperNames, &window_);
  }
  if (printers_window_->Ask(current_) != PrinterAnswers::kOk) return;

  const std::string orientation =
      texts.Text(current_.Portrait ? PrintTexts::kPortrait : PrintTexts::kLandscape);
  QMessageBox confirm(
      QMessageBox::Question,
      ToQString(texts.Text(PrintTexts::kPrintGeometry) + " - " + texts.Text(PrintTexts::kConfirm)),
      ToQString(texts.Text(PrintTexts::kToThe) + current_.Name + " (" + orientation + ")"),
      QMessageBox::Ok | QMessageBox::Cancel, &window_);
  if (confirm.exec() != QMessageBox::Ok) return;

  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(kPrinterResolution);
  if (current_.Name == kPdfPrinterName) {
    // An unset ChoosePdfFile, a cancelled dialog and an empty name all end the print here, before
    // anything is drawn.
    const std::optional<std::string> file = ChoosePdfFile ? ChoosePdfFile() : std::nullopt;
    if (!file || file->empty()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQString(*file));
  } else {
    printer.setPrinterName(ToQString(current_.Name));
  }
  printer.setCopyCount(current_.Copies);
  // Grayscale may be unset; the printer then keeps its own colour mode, which PrintPage reads back
  // from it.
  if (current_.Grayscale) {
    printer.setColorMode(*current_.Grayscale ? QPrinter::GrayScale : QPrinter::Color);
  }
  // Only the values 9 and 8 select a page size; with another value the printer keeps its own.
  if (current_.PaperSize == 9) printer.setPageSize(QPageSize(QPageSize::A4));
  if (current_.PaperSize == 8) printer.setPageSize(QPageSize(QPageSize::A3));
  printer.setPageOrientation(current_.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);

  session.Command.PromptText =
      texts.Text(PrintTexts::kPrintGeometry) + " " + texts.Text(PrintTexts::kToThe) + current_.Name;
  window_.Shell().ShowPrompt();
  const bool printed = PrintPage(printer, options, printers_window_->PrintHeader());

  // The view is the window's again by now, so this draws at the screen's scale. The toolpath
  // follows so that it lies over the drawing.
  window_.RedrawDrawing();
  if (session.Backplot.ToolpathShown && backplot_ != nullptr) backplot_->Replot();
  window_.HideProgress();
  if (!printed) {
    QMessageBox box(QMessageBox::Critical, ToQString(ErrorTitle()),
                    ToQString("The page could not be started on " + current_.Name), QMessageBox::Ok,
                    &window_);
    box.exec();
    session.Command.PromptText = ErrorTitle();
  } else {
    session.Command.PromptText.clear();
  }
  window_.Shell().ShowPrompt();
}

// Points the main view and the printer target at the QPrinter, then walks the element store
// through the normal element drawing. The changes last until the return, when the Kept object
// undoes them.
bool PrintWiring::PrintPage(QPrinter& printer, const PrintOptions& options, bool header) {
  TessmarkSession& session = window_.Session();
  DrawingContext& ctx = session.Render.Context;
  ViewState& view = session.View;
  DrawingDatabase& db = session.Db;

  // Everything the print changes, put back however it ends.
  struct Kept {
    // The references must stay first: members are initialised in the order of their declaration,
    // and the saved values below are read through them.
    ViewState& view;
    DrawingContext& ctx;
    DrawingDatabase& db;
    std::int16_t current_view = view.CurrentView;
    float scale = view.ViewScale[kMainView];
    double origin_x = view.ViewOriginX[kMainView];
    double origin_y = view.ViewOriginY[kMainView];
    std::int32_t width = view.TargetWidth;
    std::int32_t height = view.TargetHeight;
    std::int16_t pen_width = view.PrinterPenWidth;
    ColourValue display = db.Colours.Value(ColourIndex::kDisplay);
    PrinterTarget printer = ctx.printer;
    int text_modifier = ctx.options.PrinterTextModifier;
    // Runs after a failed start, an Escape and a normal end alike. Lowering AbortFlag keeps an
    // Escape meant for the page from carrying over to later drawing.
    ~Kept() {
      view.Printing = false;
      view.CurrentView = current_view;
      view.ViewScale[kMainView] = scale;
      view.ViewOriginX[kMainView] = origin_x;
      view.ViewOriginY[kMainView] = origin_y;
      view.TargetWidth = width;
      view.TargetHeight = height;
      view.PrinterPenWidth = pen_width;
      db.Colours.SetValue(ColourIndex::kDisplay, display);
      ctx.printer = printer;
      ctx.options.PrinterTextModifier = text_modifier;
      ctx.guards.BusyFlag = false;
      ctx.guards.AbortFlag = false;
    }
  } kept{view, ctx, db};

  const std::string title =
      PrintTitle(db.Flags.CurrentDrawingName, session.Backplot.ToolpathShown,
                 options.PrintProgramNumber, session.Texts.Text(PrintTexts::kProgramNumber),
                 registry_.Read("RidaRevoDuzo", "ProgNo", "0"));
  // The document carries the title line's text as its name.
  printer.setDocName(ToQString(title));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const int page_width = page.width();
  PainterSurface surface(painter, page_width, page.height());

  // The drawing window's size in pixels, as the view commands fit to it, maps to the page.
  view.CurrentView = kMainView;
  // Must come before window_view is filled, which reads the target width and height.
  ctx.TakeTargetSize();
  PrintView window_view;
  window_view.Scale = view.ViewScale[kMainView];
  window_view.OriginX = view.ViewOriginX[kMainView];
  window_view.OriginY = view.ViewOriginY[kMainView];
  window_view.Width = view.TargetWidth;
  window_view.Height = view.TargetHeight;

  FontSpec title_font;
  title_font.face = session.Settings.FontName;
  title_font.height = -kTitleHeight;
  title_font.underline = header;
  // The font has to be set before MeasureText, because the title's position is worked out from its
  // measured width.
  surface.SetFont(title_font);
  if (header) {
    const TextSize size = surface.MeasureText(title);
    surface.Text(static_cast<int>(std::lround(TitleLeft(page_width, size.width))), 0, title,
                 kBlackColour);
  } else {
    surface.Text(0, 0, " ", kBlackColour);
  }

  // The window's values were copied out first because the lines below overwrite the same view
  // fields with those of the page.
  const PrintView on_page = PageView(window_view, page_width, page.height(), header, options);
  view.CurrentView = kMainView;
  view.ViewScale[kMainView] = static_cast<float>(on_page.Scale);
  view.ViewOriginX[kMainView] = on_page.OriginX;
  view.ViewOriginY[kMainView] = on_page.OriginY;
  view.TargetWidth = on_page.Width;
  view.TargetHeight = on_page.Height;
  view.PrinterPenWidth = static_cast<std::int16_t>(options.PenWidth);
  // The paper is the background.
  db.Colours.SetValue(ColourIndex::kDisplay, kWhiteColour);
  ctx.options.PrinterTextModifier = options.TextModifier;
  // The surface lives only in this function; Kept puts the earlier target back, so the context
  // does not keep a pointer to it.
  ctx.printer.surface = &surface;
  ctx.printer.device = &surface;
  // A grey-scale printer would print the light colours as faint greys: the drawing prints black.
  ctx.printer.monochrome = printer.colorMode() == QPrinter::GrayScale;
  ctx.printer.colour_mode_known = true;
  // The resolution is read back from the printer, as it may differ from the one requested: 1440
  // gives 1 twip per pixel, 720 would give 2.
  ctx.printer.twips_per_pixel_x = 1440.0 / printer.resolution();
  ctx.printer.twips_per_pixel_y = 1440.0 / printer.resolution();
  view.Printing = true;
  ctx.guards.BusyFlag = true;
  ctx.guards.AbortFlag = false;

  const std::int32_t count = db.Store.Count;
  const std::int32_t first = ElementStore::kFirstDrawingIndex;
  // The bar runs a tenth past the loop's last value: for a count of 110 the maximum is 110, while
  // the loop reports at most 100. The lower limit of 1 keeps the range from being empty for small
  // counts.
  const int maximum = static_cast<int>(std::max(1.0, (count - 10) * 1.1));
  window_.ShowProgress(0, maximum);
  const int slot_count = session.Chains.SlotCount();
  for (std::int32_t i = first; i <= count; ++i) {
    if ((i - first) % kYieldEvery == 0) {
      window_.ShowProgress(i - 10, maximum);
      session.Yielder.ProcessEventsOnce();
      // Escape ends the page with what it holds so far.
      if (ctx.guards.AbortFlag) break;
    }
    db.LoadElem(i);
    CurrentElement& e = db.Current;
    if (e.Type < 0) continue;
    // Hatch lines are treated as ungrouped, so they keep their own colour.
    const std::int16_t group = e.Type == ElementType::kHatchLine ? 0 : e.Group;
    std::int16_t colour = e.Colour;
    // With 3 slots, groups 5 and -4 take the chain colour, group -2 takes the group colour, and
    // group 0 keeps the element's own.
    if (group > 0 || group < -slot_count) {
      colour = ColourIndex::kChain;
    } else if (group < 0) {
      colour = ColourIndex::kGroup;
    }
    // Elements on the path layer are drawn without asking for its visibility.
    if (e.Layer != LayerTable::kPathLayer && !db.Layers.IsVisible(e.Layer)) continue;
    session.Render.Elements.DrawElement(colour);
  }
  // Must run before painter.end(), while the printer target is still set. An Escape leaves the
  // toolpath out.
  if (!ctx.guards.AbortFlag && session.Backplot.ToolpathShown && backplot_ != nullptr) {
    backplot_->Replot();
  }
  painter.end();
  window_.ShowProgress(maximum, maximum);
  return true;
}

}  // namespace marvane::tessmark::ui
