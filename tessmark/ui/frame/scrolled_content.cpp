#include "tessmark/ui/frame/scrolled_content.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>

#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

class ContentScrollArea : public QScrollArea {
 public:
  explicit ContentScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName("scrContent");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
  }

  // Unbounded, unlike QScrollArea's own hint, which holds a window to a few dozen lines.
  QSize sizeHint() const override { return WithBars(Content(&QWidget::sizeHint)); }

  QSize minimumSizeHint() const override {
    const QSize least = WithBars(Content(&QWidget::minimumSizeHint));
    return least.boundedTo(Room());
  }

  // However the window came to grow (its layout holds it to the content's least size), it is
  // kept on the screen.
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (window()->isVisible()) KeepOnScreen(*window());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The content's layout changed (a page shown, a panel docked): the window's layout has to
    // ask again for this area's sizes.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  QSize Content(QSize (QWidget::*hint_of)() const) const {
    QWidget* content = widget();
    // A layout nested in the content keeps the sizes it had until the content's layout is
    // activated; a panel docked a moment ago would not count yet.
    if (QLayout* layout = content->layout()) layout->activate();
    const QSize hint = (content->*hint_of)();
    const int frame = 2 * frameWidth();
    return hint.expandedTo(content->minimumSize()) + QSize(frame, frame);
  }

  // The room the screen leaves the window, less the margins the window's layout puts round the
  // area.
  QSize Room() const {
    QSize room = RoomOnScreen(*window());
    if (const QLayout* around = window()->layout()) {
      const QMargins margins = around->contentsMargins();
      room -= QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    return room.expandedTo(QSize(0, 0));
  }

  // A content taller than the room takes a vertical bar beside it, one wider a horizontal bar
  // under it.
  QSize WithBars(QSize needed) const {
    const QSize room = Room();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize with = needed;
    if (needed.height() > room.height()) with.rwidth() += bar;
    if (needed.width() > room.width()) with.rheight() += bar;
    return with;
  }
};

}  // namespace

QWidget* ScrolledContent(QWidget& window) {
  auto* layout = new QVBoxLayout(&window);
  auto* area = new ContentScrollArea(&window);
  auto* content = new QWidget(area);
  content->setObjectName("picContent");
  // Laid out on a widget inside the window, the content takes a child widget's margins, which the
  // style may make narrower than a window's; the difference goes round the area, so the window
  // keeps the size it has without one.
  QStyleOption as_window;
  as_window.initFrom(&window);
  QStyleOption as_child;
  as_child.initFrom(content);
  const QStyle* style = window.style();
  const auto margin = [&](QStyle::PixelMetric metric) {
    return std::max(0, style->pixelMetric(metric, &as_window, &window) -
                           style->pixelMetric(metric, &as_child, content));
  };
  layout->setContentsMargins(
      margin(QStyle::PM_LayoutLeftMargin), margin(QStyle::PM_LayoutTopMargin),
      margin(QStyle::PM_LayoutRightMargin), margin(QStyle::PM_LayoutBottomMargin));
  area->setWidget(content);
  content->installEventFilter(area);
  layout->addWidget(area);
  return content;
}

}  // namespace marvane::tessmark::ui
