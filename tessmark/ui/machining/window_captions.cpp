/*
 * Puts text table entries onto a window's title and child widgets found by object name; with no
 * language file read, the built-in captions stay.
 */
#include "tessmark/ui/machining/window_captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "platform/qt/qt_strings.h"

namespace marvane::tessmark::ui {

namespace {

// A widget that is not a label, button or group box keeps its caption; only its tooltip can then
// change.
void SetCaption(QWidget& control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(&control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    button->setText(text);
  } else if (auto* frame = qobject_cast<QGroupBox*>(&control)) {
    frame->setTitle(text);
  }
}

}  // namespace

void ApplyCaptions(QWidget& window, std::span<const CaptionEntry> entries, const TextTable& texts) {
  if (!texts.LanguageFileRead()) return;
  for (const CaptionEntry& entry : entries) {
    const QString text = platform::ToQString(texts.Text(entry.Text));
    if (entry.Part == CaptionPart::kTitle) {
      window.setWindowTitle(text);
      continue;
    }
    auto* control = window.findChild<QWidget*>(platform::ToQString(entry.Control));
    if (control == nullptr) continue;
    // A part other than kText and kToolTip passes both tests, so one entry sets caption and
    // tooltip alike.
    if (entry.Part != CaptionPart::kToolTip) SetCaption(*control, text);
    if (entry.Part != CaptionPart::kText) control->setToolTip(text);
  }
}

}  // namespace marvane::tessmark::ui
