// Tessmark: the drawing, file and machining program.

#include <QApplication>

#include "platform/qt/numeric_locale.h"
#include "tessmark/ui/shell/tessmark_start.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  marvane::platform::KeepPointAsDecimalSeparator();
  return marvane::tessmark::ui::RunTessmark(app);
}
