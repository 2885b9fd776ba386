/*
 * Shows a small tool window that holds the backplot buttons above a read-only text box. The
 * buttons carry no plotting logic: each click is passed to a callback, the toolbar ones with their
 * tag. The window has two layouts, with the button panel or with the read-out alone, and its fixed
 * size is worked out again when the layout or the fitted text changes. When it is activated or
 * takes the focus, a short timer asks the owner through OnFocusBack to take the focus back.
 */
#include "tessmark/ui/machining/frm_analyse.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextDocument>

#include "tessmark/drawing/screen_units.h"
#include "tessmark/machining/backplot_panel.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kIconSize = 24;

// The pictures of the panel's buttons, drawn here: a step, a jump to the next operation, a run
// of steps, a stop, a fast-forward, and a tool moving along a line (pressed: the line alone).
QIcon ButtonPicture(int kind, bool pressed = false) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 60, 140), 2));
  p.setBrush(QColor(60, 120, 220));
  // Each triangle is 8 wide and 14 high with its point at y = 12, the middle of the 24-pixel icon.
  const auto triangle = [&p](double x) {
    QPainterPath path;
    path.moveTo(x, 5);
    path.lineTo(x + 8, 12);
    path.lineTo(x, 19);
    path.closeSubpath();
    p.drawPath(path);
  };
  // A toolbar button's tag doubles as its picture kind. Kind 5 and the default belong to the two
  // buttons outside the bars, so a new tag needs a case of its own here or it gets the tool-move
  // picture.
  switch (kind) {
    case BackplotToolbarTag::kNextMove:
      triangle(7);
      p.drawLine(17, 5, 17, 19);
      break;
    case BackplotToolbarTag::kNextOperation:
      triangle(3);
      triangle(11);
      p.drawLine(21, 5, 21, 19);
      break;
    case BackplotToolbarTag::kAutomatic:
      triangle(4);
      triangle(13);
      break;
    case BackplotToolbarTag::kStop:
      p.setBrush(QColor(200, 40, 40));
      p.setPen(QPen(QColor(120, 20, 20), 2));
      p.drawRect(6, 6, 12, 12);
      break;
    case 5:  // plot to end
      triangle(2);
      triangle(9);
      triangle(16);
      break;
    default:  // draw moves
      p.setPen(QPen(QColor(60, 60, 60), 2, Qt::DashLine));
      p.drawLine(3, 20, 21, 4);
      if (!pressed) {
        p.setPen(QPen(QColor(20, 60, 140), 1));
        p.drawEllipse(QPointF(12, 12), 5, 5);
      }
      break;
  }
  return QIcon(pixmap);
}

QToolButton* GraphicalCheck(QWidget* parent, const char* name, int kind, const QRect& place) {
  auto* check = new QToolButton(parent);
  check->setObjectName(name);
  check->setIcon(ButtonPicture(kind));
  check->setIconSize(QSize(kIconSize, kIconSize));
  check->setCheckable(true);
  // Clicking the button leaves the keyboard focus where it was.
  check->setFocusPolicy(Qt::NoFocus);
  check->setGeometry(place);
  return check;
}

// Converts each measure by itself with integer division, so a remainder below one pixel is
// dropped.
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
               height / kTwipsPerPixel);
}

}  // namespace

frmAnalyse::frmAnalyse(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmAnalyse");
  setFixedWidth(1740 / kTwipsPerPixel);
  resize(1740 / kTwipsPerPixel, 3000 / kTwipsPerPixel);

  pnlPlot_ = new QWidget(this);
  pnlPlot_->setObjectName("pnlPlot");
  pnlPlot_->setGeometry(Twips(0, 0, 1740, 1800));

  // Tags count up from first_tag in the order of the tips, so the tips have to follow the numeric
  // order of the tags.
  const auto make_bar = [this](const char* name, int top, int first_tag,
                               std::initializer_list<const char*> tips) {
    auto* bar = new QToolBar(pnlPlot_);
    bar->setObjectName(name);
    bar->setIconSize(QSize(kIconSize, kIconSize));
    bar->setGeometry(Twips(90, top, 1500, 480));
    int tag = first_tag;
    for (const char* tip : tips) {
      QAction* action = bar->addAction(ButtonPicture(tag), tip);
      action->setData(tag);
      action->setToolTip(tip);
      // The tag is captured by value, so each action keeps its own number while the loop counts
      // on.
      connect(action, &QAction::triggered, this, [this, tag]() {
        if (OnToolbar) OnToolbar(tag);
      });
      ++tag;
    }
    return bar;
  };
  bar0_ = make_bar("barBackPlot(0)", 60, BackplotToolbarTag::kNextMove,
                   {"Next move", "Backplot path to the next operation"});
  bar1_ = make_bar("barBackPlot(1)", 510, BackplotToolbarTag::kAutomatic,
                   {"Automatic (backplot all)", "Stop Backplot"});

  chkAccelerate_ = GraphicalCheck(pnlPlot_, "chkAccelerate", 5, Twips(90, 990, 1005, 345));
  // The helper makes a checkable button; this one is a plain push button that acts on the press,
  // before the mouse is released.
  chkAccelerate_->setCheckable(false);
  chkAccelerate_->setToolTip("Plot to end");
  connect(chkAccelerate_, &QToolButton::pressed, this, [this]() {
    if (OnAccelerate) OnAccelerate();
  });
  chkDrawMove_ = GraphicalCheck(pnlPlot_, "chkDrawMove", 6, Twips(90, 1365, 1005, 360));
  chkDrawMove_->setToolTip("Simulate Feedrate for Tool moves");
  QIcon draw_move = ButtonPicture(6);
  // The checked state gets its own pixmap, the line without the tool, so the icon changes with the
  // button.
  draw_move.addPixmap(ButtonPicture(6, true).pixmap(kIconSize), QIcon::Normal, QIcon::On);
  chkDrawMove_->setIcon(draw_move);
  connect(chkDrawMove_, &QToolButton::clicked, this, [this]() {
    if (OnDrawMove) OnDrawMove();
    // The read-out takes the focus, so that the click never toggles the box twice.
    pnlAnalyse_->setFocus();
  });

  pnlAnalyse_ = new QPlainTextEdit(this);
  pnlAnalyse_->setObjectName("pnlAnalyse");
  pnlAnalyse_->setReadOnly(true);
  pnlAnalyse_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The box is sized to its lines: a scroll bar would only cover the last line and the values'
  // ends.
  pnlAnalyse_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnlAnalyse_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Mouse events of the text box arrive at its viewport, so the filter that catches the double
  // click sits there and not on the box.
  pnlAnalyse_->viewport()->installEventFilter(this);
  // Both panels have to exist by now, since this call places them and fixes the window's size.
  ShowPlotArea(true);

  timer1_.setObjectName("Timer1");
  timer1_.setSingleShot(true);
  // The starts further down pass 100, which replaces this interval.
  timer1_.setInterval(150);
  connect(&timer1_, &QTimer::timeout, this, [this]() {
    if (OnFocusBack) OnFocusBack();
  });
}

// Looks through both bars by the tag stored as the action's data. A tag in neither gives null,
// which also goes for the two buttons outside the bars.
QAction* frmAnalyse::ToolbarButton(int tag) const {
  for (QToolBar* bar : {bar0_, bar1_}) {
    for (QAction* action : bar->actions())
      if (action->data().toInt() == tag) return action;
  }
  return nullptr;
}

void frmAnalyse::ShowPlotArea(bool shown) {
  pnlPlot_->setVisible(shown);
  if (shown) {
    // A plot starts with the read-out box of the design below the buttons.
    pnlAnalyse_->setGeometry(Twips(0, 1890, 1740, 1095));
    setFixedSize(1740 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
    return;
  }
  // The read-out keeps the size its lines gave it, moves to the top, and the window shrinks to
  // it.
  const QSize box = pnlAnalyse_->size();
  pnlAnalyse_->setGeometry(0, 0, box.width(), box.height());
  // The window is at least as wide as the plot layout, even when the read-out is narrower.
  setFixedSize(std::max(box.width() + 90 / kTwipsPerPixel, 1740 / kTwipsPerPixel), box.height() + 360 / kTwipsPerPixel);
}

void frmAnalyse::SetReadOut(const QString& text) {
  pnlAnalyse_->setPlainText(text);
}

// Sizes the box to its text and then the window to the box: the widest line gives the width, the
// number of lines the height. An empty text still splits into one line, so the box keeps a line's
// height.
void frmAnalyse::ShowFittedReadOut(const QString& text, const QFont& font,
                                   int height_margin_twips) {
  pnlAnalyse_->setFont(font);
  pnlAnalyse_->setPlainText(text);
  // The metrics are taken after setFont, so they measure the font the lines are drawn in.
  const QFontMetrics metrics(pnlAnalyse_->font());
  int widest = 0;
  const QStringList lines = text.split('\n');
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The box's frame and its document's margin come on top of the text on each side.
  const int chrome = 2 * (pnlAnalyse_->frameWidth() +
                          static_cast<int>(std::ceil(pnlAnalyse_->document()->documentMargin())));
  const int width = std::max(widest + chrome + 250 / kTwipsPerPixel, pnlPlot_->width());
  // For example, 3 lines at a spacing of 16 with a frame of 1 and a document margin of 4 give 48 +
  // 10 = 58 pixels before the caller's margin.
  const int height = static_cast<int>(lines.size()) * metrics.lineSpacing() + chrome +
                     height_margin_twips / kTwipsPerPixel;
  // isVisible is also false while the window itself is hidden, and the box is then placed at the
  // top.
  const int top = pnlPlot_->isVisible() ? 1890 / kTwipsPerPixel : 0;
  pnlAnalyse_->setGeometry(0, top, width, height);
  setFixedSize(width + 90 / kTwipsPerPixel, top + height + (pnlPlot_->isVisible() ? 0 : 360 / kTwipsPerPixel));
}

void frmAnalyse::SetTexts(const QString& plot_to_end, const QString& simulate,
                          const QString& copies) {
  chkAccelerate_->setToolTip(plot_to_end);
  chkDrawMove_->setToolTip(simulate);
  pnlAnalyse_->setToolTip(copies);
}

void frmAnalyse::closeEvent(QCloseEvent* event) {
  event->accept();
  if (OnClosed) OnClosed();
}

void frmAnalyse::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Starting a running timer restarts it, so focus and activation arriving together lead to one
  // OnFocusBack, 100 ms after the last.
  timer1_.start(100);
}

bool frmAnalyse::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    raise();
    timer1_.start(100);
  }
  return QWidget::event(event);
}

bool frmAnalyse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlAnalyse_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    CopyReadOut();
    // Returning true stops the event here, so the double click does not also select a word.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmAnalyse::CopyReadOut() {
  // The whole read-out is copied, whatever part of it is selected.
  QApplication::clipboard()->setText(pnlAnalyse_->toPlainText());
  // The box flashes in the highlight colour for a moment to show the copy was made.
  const QPalette kept = pnlAnalyse_->palette();
  QPalette flash = kept;
  flash.setColor(QPalette::Base, kept.color(QPalette::Highlight));
  pnlAnalyse_->setPalette(flash);
  // The old palette is captured by value because this function has returned by then. Naming the
  // box as context drops the call if the box is destroyed first.
  QTimer::singleShot(200, pnlAnalyse_, [box = pnlAnalyse_, kept]() { box->setPalette(kept); });
}

}  // namespace marvane::tessmark::ui
