// Tessmark: the drawing, file and machining program.

#include "platform/qt/numeric_locale.h"
#include "tessmark/ui/shell/tessmark_application.h"
#include "tessmark/ui/shell/tessmark_start.h"

int main(int argc, char** argv) {
  marvane::tessmark::ui::TessmarkApplication app(argc, argv);
  marvane::platform::KeepPointAsDecimalSeparator();
  return marvane::tessmark::ui::RunTessmark(app);
}
