#pragma once
// Connects DXF and IGES exchange to the main window: File > Open reads ".dxf", ".igs" and ".iges"
// files through their importers (drawings go on to the drawing reader), and the DXF form of
// File > Export writes the drawing as DXF. Each import or export takes its options from the
// settings as they stand at that moment.

#include <string>

#include "tessmark/files/dxf_export.h"
#include "tessmark/files/dxf_import.h"
#include "tessmark/files/iges_import.h"

namespace marvane::tessmark::ui {

class frmMain;
class DrawingFileWiring;

class ExchangeWiring {
 public:
  // Becomes the importer of DXF and IGES files behind the window's open path.
  ExchangeWiring(frmMain& window, DrawingFileWiring& files);
  ExchangeWiring(const ExchangeWiring&) = delete;
  ExchangeWiring& operator=(const ExchangeWiring&) = delete;
  ~ExchangeWiring();

  // Reads a DXF or IGES file as File > Open does: caption with the full path, report, Zoom Fit.
  void Import(const std::string& path);
  // The same for a file whose kind the File menu's Import chose (by the dialog's form).
  void ImportAs(const std::string& path, bool dxf);
  // Writes the drawing as DXF (the DXF form of File > Export).
  void ExportDxf(const std::string& path);

  const ImportReport& LastReport() const { return last_; }

 private:
  DxfImportOptions DxfOptions() const;

  frmMain& window_;
  DrawingFileWiring& files_;
  ImportReport last_;
};

}  // namespace marvane::tessmark::ui
