#include "tessmark/ui/shell/recovery_wiring.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/drawing_file_loader.h"
#include "tessmark/files/drawing_writer.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"
#include "tessmark/ui/shell/tessmark_application.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;
using platform::ToQString;

namespace {

// When the copy was last written, in the user's own form.
QString WrittenAt(const fs::path& copy) {
  return QLocale().toString(QFileInfo(QString::fromStdString(copy.string())).lastModified(),
                            QLocale::ShortFormat);
}

}  // namespace

RecoveryWiring::RecoveryWiring(frmMain& window, DrawingFileWiring& files, fs::path folder,
                               platform::ProcessStamp owner)
    : window_(window), files_(files), folder_(folder), session_(std::move(folder), owner) {
  // Scratch files of a write that a crash cut off; a write of another instance under way is left.
  platform::RemoveScratchLeftovers(folder_);
  if (platform::FileError failed = session_.Begin()) {
    std::fprintf(stderr, "Tessmark: no recovery copies will be kept: %s\n", failed->c_str());
  }
  QObject::connect(&timer_, &QTimer::timeout, [this]() {
    if (Tick() == RecoveryTick::kBusy) {
      timer_.start(kRecoveryBusyRetry);
    } else if (timer_.intervalAsDuration() != kRecoveryInterval) {
      timer_.start(kRecoveryInterval);
    }
  });
}

RecoveryWiring::~RecoveryWiring() {
  session_.End();
}

void RecoveryWiring::Start() {
  timer_.start(kRecoveryInterval);
}

bool RecoveryWiring::AtRest() const {
  const DrawingDatabase& db = window_.Session().Db;
  if (db.Flags.ImportInProgress || db.Flags.HatchInProgress || db.Store.PreviewBase != 0) {
    return false;
  }
  if (window_.HoldingCommands && window_.HoldingCommands()) return false;
  // The tick itself is one handler; a deeper one runs inside another handler's event turn.
  const auto* app = dynamic_cast<const TessmarkApplication*>(QCoreApplication::instance());
  return app == nullptr || app->HandlerDepth() <= 1;
}

RecoveryTick RecoveryWiring::Tick() {
  if (!window_.Session().Db.Flags.DrawingChanged) {
    session_.Drop();
    return RecoveryTick::kDropped;
  }
  if (!AtRest()) return RecoveryTick::kBusy;
  const std::string content = files_.Writer().FormatDrawing();
  if (session_.Holds(content)) return RecoveryTick::kCurrent;
  if (platform::FileError failed = session_.Keep(content)) {
    // Said once per cause, on the message line and the terminal: the user should know the
    // drawing is not being kept, but a box every few minutes would stop the work.
    if (*failed != last_error_) {
      last_error_ = *failed;
      std::fprintf(stderr, "Tessmark: the recovery copy could not be written: %s\n",
                   failed->c_str());
      if (QLabel* line = window_.MessageBox(); line != nullptr) {
        line->setText(ToQString("The recovery copy could not be written: " + *failed));
      }
    }
    return RecoveryTick::kFailed;
  }
  last_error_.clear();
  return RecoveryTick::kWritten;
}

void RecoveryWiring::DrawingSaved() {
  if (!window_.Session().Db.Flags.DrawingChanged) session_.Drop();
}

bool RecoveryWiring::OpenLeftCopy(const LeftRecovery& left) {
  DrawingLoader& loader = files_.Loader();
  loader.NewDrawing();
  TessmarkSession& session = window_.Session();
  // The copy opens unnamed: a Save must ask where it goes, never write into the recovery folder.
  const std::string unnamed = session.Db.Flags.CurrentDrawingName;
  loader.ImportDrawing(left.drawing.string());
  session.Db.Flags.CurrentDrawingName = unnamed;
  files_.Context().flags.DrawingNamed = false;
  session.Db.Flags.DrawingChanged = true;
  window_.setWindowTitle(ToQString(session.Caption(FileTitle(unnamed))));
  const LoadResult& result = files_.Reader().LastResult();
  return result.Complete && !result.Aborted && result.BeyondLimit == 0;
}

void RecoveryWiring::OfferLeftCopies() {
  RemoveEndedMarkers(folder_);
  for (const LeftRecovery& left : FindLeftRecoveries(folder_)) {
    QMessageBox box(QMessageBox::Warning, "Tessmark",
                    "Tessmark did not end normally last time. A recovery copy of a drawing with "
                    "changes that were not saved was kept, written " +
                        WrittenAt(left.drawing) +
                        ".\n\nOpen it now, keep it for later, or discard it?",
                    QMessageBox::NoButton, &window_);
    QPushButton* open = box.addButton("Open", QMessageBox::AcceptRole);
    QPushButton* later = box.addButton("Keep for Later", QMessageBox::RejectRole);
    QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
    box.setDefaultButton(open);
    box.setEscapeButton(later);
    ExecMessageBox(box);
    if (box.clickedButton() == discard) {
      ForgetRecovery(left);
      continue;
    }
    if (box.clickedButton() != open) continue;
    // The left copy goes only once this session's own copy holds what was read from it; a copy
    // that read only in part stays for another look.
    if (OpenLeftCopy(left) && Tick() == RecoveryTick::kWritten) ForgetRecovery(left);
    return;
  }
}

}  // namespace marvane::tessmark::ui
