#pragma once
// The windows that place elements by typed values: points (frmPointValues), lines from the
// current point (frmLVal), arcs and circles (frmCircleValues), rectangles (frmRect), points on a
// pitch circle (frmPCD) or along a line (frmPOL), and machining-font text (frmText). Each is a
// column of labelled fields over OK and Cancel; Enter steps from field to field and from the last
// one to OK, Escape and Cancel hide the window. The point, line and circle windows stay on screen
// after OK so that one element after another can be typed; the rectangle window hides and its
// menu entry shows it again until Cancel or Escape.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

namespace marvane::tessmark::ui {

class ValueFieldsDialog : public QDialog {
 public:
  // Fields named Text1, Text2, ... with the labels given, on panels `panel_prefix`1, 2, ...
  ValueFieldsDialog(const std::string& caption, const std::vector<std::string>& labels,
                    const std::vector<std::string>& initial, const std::string& panel_prefix,
                    QWidget* parent);

  QLineEdit* Field(int number) const { return fields_[static_cast<std::size_t>(number - 1)]; }
  std::string FieldText(int number) const;
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Every field selected and the focus in Text1.
  void Activate();

  // Runs at OK with the window still on screen.
  std::function<void()> OnOk;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Room for windows with more than fields (the option buttons of frmLVal and frmRect).
  QWidget* Extra() const { return extra_; }

 private:
  std::vector<QLineEdit*> fields_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QWidget* extra_ = nullptr;
};

class frmPointValues : public ValueFieldsDialog {
 public:
  frmPointValues(const std::function<std::string(int)>& text, QWidget* parent);
};

class frmCircleValues : public ValueFieldsDialog {
 public:
  frmCircleValues(const std::function<std::string(int)>& text, QWidget* parent);
};

class frmLVal : public ValueFieldsDialog {
 public:
  frmLVal(const std::function<std::string(int)>& text, QWidget* parent);
  QRadioButton* AbsoluteOption() const { return absolute_; }
  QRadioButton* IncrementalOption() const { return incremental_; }
  bool Absolute() const { return absolute_->isChecked(); }
  QPushButton* SelectButton() const { return select_; }
  // Shows the current point in the fields; every showing does this.
  std::function<void()> FillFromCurrentPoint;
  // Select Point, with the window hidden: the next pick in the drawing is the current point.
  std::function<void()> OnSelectPoint;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* absolute_ = nullptr;
  QRadioButton* incremental_ = nullptr;
  QPushButton* select_ = nullptr;
};

class frmRect : public ValueFieldsDialog {
 public:
  frmRect(const std::function<std::string(int)>& text, QWidget* parent);
  // 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right, 4 centre.
  int Datum() const { return datum_.checkedId(); }
  QRadioButton* DatumOption(int k) const;
  // OK asked for the window again (Cancel and Escape do not).
  bool ShowAgain = false;

 private:
  QButtonGroup datum_;
};

// The Chain/Points choice of the pattern windows (optCopy(0) and optCopy(2)).
class PatternDialog : public ValueFieldsDialog {
 public:
  PatternDialog(const std::function<std::string(int)>& text, const std::string& caption,
                const std::vector<std::string>& labels, const std::string& panel_prefix,
                QWidget* parent);
  QRadioButton* ChainOption() const { return chain_; }
  QRadioButton* PointsOption() const { return points_; }

 private:
  QRadioButton* chain_ = nullptr;
  QRadioButton* points_ = nullptr;
};

// frmPCD: points on a pitch circle round the current point.
class frmPCD : public PatternDialog {
 public:
  frmPCD(const std::function<std::string(int)>& text, QWidget* parent);
};

// frmPOL: points spread along a picked line; a sizable window.
class frmPOL : public PatternDialog {
 public:
  frmPOL(const std::function<std::string(int)>& text, QWidget* parent);
};

// frmText, the machining-font text: the font, the text, its height, the spacing as a percentage
// of the height and the start position, or the choice to run the text round the top or the
// bottom of a circle (which frees the start position).
class frmText : public ValueFieldsDialog {
 public:
  frmText(const std::vector<std::string>& fonts, QWidget* parent);
  QComboBox* FontList() const { return fonts_; }
  QCheckBox* TopOfArc() const { return top_; }
  QCheckBox* BottomOfArc() const { return bottom_; }
  QPushButton* SelectButton() const { return select_; }
  // Select Point, with the window hidden: the next pick in the drawing is the start position.
  std::function<void()> OnSelectPoint;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ArcChoiceClicked();
  QPushButton* select_ = nullptr;
  QComboBox* fonts_ = nullptr;
  QCheckBox* top_ = nullptr;
  QCheckBox* bottom_ = nullptr;
};

}  // namespace marvane::tessmark::ui
