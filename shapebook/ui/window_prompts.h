#pragma once
// The message boxes the window shows, behind an interface so tests can answer them.

#include <QString>

class QWidget;

namespace marvane::shapebook::ui {

class WindowPrompts {
 public:
  virtual ~WindowPrompts() = default;
  // A question with Retry and Cancel; true for Retry.
  virtual bool AskRetry(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// Real message boxes.
class MessageBoxPrompts : public WindowPrompts {
 public:
  bool AskRetry(QWidget* parent, const QString& title, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace marvane::shapebook::ui
