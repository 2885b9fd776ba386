// import_dump [options] file...: reads each drawing, DXF or IGES file through the program's own
// readers and prints its elements, one a line, followed by the import report.
// Options: --intelligent (DXFPolyline), --text (DXFText), --flat (FlatDXF), --create-splines,
// --ignore-splines, --nested-no (answer No to the nested block question).

#include <cstdio>
#include <string>

#include "tests/tools/import_dump.h"

int main(int argc, char** argv) {
  using namespace marvane::tessmark;
  DxfImportOptions options;
  bool nested = true;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--intelligent") {
      options.Intelligent = true;
    } else if (arg == "--text") {
      options.Texts = true;
    } else if (arg == "--flat") {
      options.Flat = true;
    } else if (arg == "--create-splines") {
      options.CreateSplines = true;
    } else if (arg == "--ignore-splines") {
      options.IgnoreSplines = true;
    } else if (arg == "--nested-no") {
      nested = false;
    } else {
      const tools::DumpedFile dumped = tools::ImportForDump(arg, options, nested);
      std::printf("# %s\n%s# report\n%s", arg.c_str(), dumped.Elements.c_str(),
                  dumped.Report.c_str());
      ++files;
    }
  }
  if (files == 0) {
    std::fprintf(stderr,
                 "usage: import_dump [--intelligent] [--text] [--flat] "
                 "[--create-splines] [--ignore-splines] [--nested-no] file...\n");
    return 2;
  }
  return 0;
}
