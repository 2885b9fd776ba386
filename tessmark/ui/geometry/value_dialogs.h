#pragma once
// The two generic value dialogs: frmSingle ("Single Input", one value) and frmDouble ("Double
// Input", two values). Both share the behaviour of every value dialog: the stored position in
// twips kept on the screen (or centred), Enter moving from field to field and then to OK, Escape
// hiding the dialog without Cancel's clean-up, "?" or "`" remembering the focused field across a
// switch of windows, the on-screen keyboard started as a field takes the focus, and the focus put
// on OK when the dialog comes up again for the same command. What OK and Cancel do is the
// caller's: the dialog only reports how it was closed.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

namespace marvane::tessmark::ui {

// What the value dialogs share: which was activated last, the remembered field, the options and
// the program around them.
struct ValueDialogShared {
  int LastValueDialog = 0;
  QPointer<QLineEdit> RememberedField;
  // "TextFocus": the first field takes the focus every time.
  bool TextFocus = false;
  std::function<void()> ShowKeyboard;
  // The stored position: "Top" and "Left" of the registry section named after the window.
  std::function<std::string(const std::string& section, const std::string& key)> ReadSetting;
  std::function<void(const std::string& section, const std::string& key, const std::string& value)>
      WriteSetting;
  std::function<void()> FocusDrawingWindow;
};

// The field behaviour every value dialog shares, whatever its layout: a field taking the focus
// starts the on-screen keyboard; "?" or "`" typed in a field remembers that field (the character
// is still typed); coming back to the dialog from another window gives the remembered field the
// focus again.
class ValueFieldKeys : public QObject {
 public:
  ValueFieldKeys(ValueDialogShared& shared, QDialog& dialog);
  void Watch(QLineEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ValueDialogShared& shared_;
  QDialog& dialog_;
  bool just_shown_ = false;
};

// The focus a value dialog takes as it comes up: every field in `selected` has its text selected;
// then the focus goes to `ok` (a dialog without that step passes none), to `first`, or, with a
// field remembered, stays where it is and the remembered field is let go. The dialog's number
// becomes the last value dialog.
void ApplyActivationFocus(ValueDialogShared& shared, int own,
                          const std::vector<QLineEdit*>& selected, QLineEdit* first,
                          QPushButton* ok);

// How a showing ended.
enum class DialogOutcome { kOk, kCancel, kEscape, kClosed };

class ValueDialog : public QDialog {
 public:
  ValueDialog(const char* window_name, int number, int width_twips, int height_twips,
              ValueDialogShared& shared, QWidget* parent);

  // Shows the dialog modally; the mode is the caller's dialog mode (a change of mode since the
  // last showing counts as another dialog for the focus rule).
  DialogOutcome ShowModal(int mode);

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  QLineEdit* AddField(const char* panel_name, QLabel*& panel);
  void Finish(int top_twips);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A field lost the focus (frmDouble copies its first chamfer).
  virtual void FieldLeft(QLineEdit*) {}
  virtual void Deactivated() {}

  ValueDialogShared& shared_;
  ValueFieldKeys* keys_ = nullptr;
  std::vector<QLineEdit*> fields_;
  int mode_ = 0;

 private:
  void Place();
  void ApplyFocusRule();

  std::string name_;
  int number_;
  int last_mode_ = -1;
  bool placed_ = false;
  DialogOutcome outcome_ = DialogOutcome::kEscape;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class frmSingle : public ValueDialog {
 public:
  frmSingle(ValueDialogShared& shared, QWidget* parent);
  QLineEdit* Text1() const { return text1_; }
  QLabel* Label() const { return label_; }

 private:
  QLineEdit* text1_ = nullptr;
  QLabel* label_ = nullptr;
};

class frmDouble : public ValueDialog {
 public:
  frmDouble(ValueDialogShared& shared, QWidget* parent);
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }

 protected:
  void FieldLeft(QLineEdit* field) override;
  void Deactivated() override;

 private:
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
};

}  // namespace marvane::tessmark::ui
