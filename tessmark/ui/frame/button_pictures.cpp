#include "tessmark/ui/frame/button_pictures.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QToolButton>
#include <map>
#include <string>

#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

// Shared look: strokes and fills as in the machining pictures.
constexpr std::string_view kHead =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<g fill="none" stroke="#282828" stroke-width="1.5" stroke-linecap="round" )"
    R"(stroke-linejoin="round">)";
constexpr std::string_view kTail = "</g></svg>";
// The fill of solid parts and the accent of marks.
#define FILL "#7896c8"
#define GREY "#aaaab4"
#define MARK "#c83c3c"

struct Picture {
  std::string_view control;
  std::string_view body;
};

constexpr Picture kPictures[] = {
    // Arcs over 180 degrees.
    {"barToggle(0).0",
     R"(<path d="M6 18 A8 8 0 1 1 18 18"/><circle cx="12" cy="12" r="1" fill="#282828"/>)"},
    // Mid point of a line.
    {"barToggle(0).1",
     R"(<path d="M3 19 L21 5"/><circle cx="12" cy="12" r="3" fill=")" MARK R"(" stroke="none"/>)"},
    // Trim: a line cut at a crossing line.
    {"barToggle(1).0",
     R"(<path d="M3 12 L13 12"/><path d="M13 12 L21 12" stroke-dasharray="2 2" stroke=")" GREY
     R"("/><path d="M13 4 L13 20"/>)"},
    // Automatic: a lightning stroke.
    {"barToggle(1).1",
     R"(<path d="M14 2 L6 13 L11 13 L9 22 L18 10 L13 10 Z" fill=")" FILL R"("/>)"},
    // Branch: one path forking in two.
    {"barToggle(2).0", R"(<path d="M3 12 L11 12 L20 4"/><path d="M11 12 L20 20"/>)"},
    // Copy: two overlapping sheets.
    {"barToggle(2).1",
     R"(<rect x="4" y="4" width="11" height="13" fill="#ffffff"/><rect x="9" y="8" width="11" )"
     R"(height="13" fill=")" FILL R"("/>)"},
    // Plan view: x and y axes.
    {"optXY", R"(<path d="M5 19 L20 19"/><path d="M5 19 L5 4"/><path d="M17 16 L20 19 L17 22"/>)"
              R"(<path d="M2 7 L5 4 L8 7"/>)"},
    // Isometric view: a cube corner.
    {"optISO", R"(<path d="M12 3 L20 7.5 L20 16.5 L12 21 L4 16.5 L4 7.5 Z" fill=")" FILL R"("/>)"
               R"(<path d="M4 7.5 L12 12 L20 7.5"/><path d="M12 12 L12 21"/>)"},
    // Toolpath: a cutter's zigzag path.
    {"cmdToolpath", R"(<path d="M3 6 L21 6 L21 11 L3 11 L3 16 L21 16" stroke=")" MARK R"("/>)"
                    R"(<circle cx="21" cy="16" r="2.5" fill=")" FILL R"("/>)"},
    // Backplot: a play mark over a path.
    {"cmdBackplot", R"(<path d="M3 20 L10 13 L14 17 L21 10" stroke=")" GREY R"("/>)"
                    R"(<path d="M8 3 L17 8 L8 13 Z" fill=")" FILL R"("/>)"},
    // Chain: three links.
    {"cmdChain",
     R"(<rect x="2" y="9" width="9" height="6" rx="3"/><rect x="8" y="9" width="9" height="6" )"
     R"(rx="3"/><rect x="14" y="9" width="8" height="6" rx="3"/>)"},
    // Layers: a stack of sheets.
    {"cmdLayer", R"(<path d="M12 4 L21 8.5 L12 13 L3 8.5 Z" fill=")" FILL R"("/>)"
                 R"(<path d="M3 12.5 L12 17 L21 12.5"/><path d="M3 16.5 L12 21 L21 16.5"/>)"},
    {"LayerBox", R"(<path d="M12 5 L21 9.5 L12 14 L3 9.5 Z" fill=")" FILL R"("/>)"
                 R"(<path d="M3 14 L12 18.5 L21 14"/>)"},
    // Extra functions: a row of small keys.
    {"tbButton(0)",
     R"(<rect x="2" y="8" width="6" height="8" fill=")" GREY R"("/><rect x="9" y="8" width="6" )"
     R"(height="8" fill=")" GREY R"("/><rect x="16" y="8" width="6" height="8" fill=")" FILL
     R"("/>)"},
    // The strip's scroll buttons.
    {"tbButton(8)", R"(<path d="M15 5 L8 12 L15 19"/>)"},
    {"tbButton(9)", R"(<path d="M9 5 L16 12 L9 19"/>)"},
    // Modify/arrange toolpath: a path with a pencil.
    {"tbFunctionButton(0)", R"(<path d="M3 19 L9 13 L13 16 L17 12" stroke=")" GREY R"("/>)"
                            R"(<path d="M14 4 L20 10 L11 19 L6 19 L6 14 Z" fill=")" FILL R"("/>)"},
    // Auto layout: parts nested on a sheet.
    {"tbFunctionButton(1)",
     R"(<rect x="2" y="3" width="20" height="18"/><rect x="4" y="5" width="7" height="6" fill=")" FILL
     R"("/><circle cx="16" cy="8" r="3" fill=")" FILL R"("/><rect x="4" y="13" width="16" )"
     R"(height="6" fill=")" FILL R"("/>)"},
    // Post processor: a sheet of program lines.
    {"tbFunctionButton(2)",
     R"(<path d="M5 2 L15 2 L19 6 L19 22 L5 22 Z" fill="#ffffff"/><path d="M8 9 L16 9"/>)"
     R"(<path d="M8 13 L16 13"/><path d="M8 17 L13 17"/>)"},
    // Notepad: a pad with a ring binding.
    {"tbFunctionButton(3)",
     R"(<rect x="4" y="4" width="16" height="18" fill="#ffffff"/><path d="M8 2 L8 6"/>)"
     R"(<path d="M12 2 L12 6"/><path d="M16 2 L16 6"/><path d="M7 11 L17 11"/><path d="M7 15 )"
     R"(L17 15"/>)"},
    // Terminal: a screen with a prompt.
    {"tbFunctionButton(4)",
     R"(<rect x="2" y="4" width="20" height="15" fill=")" GREY R"("/><path d="M6 9 L9 12 L6 15"/>)"
     R"(<path d="M11 15 L16 15"/>)"},
    // Shape wizard: a star on a wand.
    {"tbFunctionButton(5)",
     R"(<path d="M3 21 L13 11"/><path d="M16 2 L17.5 6.5 L22 8 L17.5 9.5 L16 14 L14.5 9.5 )"
     R"(L10 8 L14.5 6.5 Z" fill=")" FILL R"("/>)"},
    // The question window's answers: a tick, a cross, and a way back. Thick strokes in their own
    // colours, so that Yes and No tell apart at a glance.
    {"btnYes", R"(<path d="M4 13 L9.5 18.5 L20 6" stroke="#1e9632" stroke-width="3.5"/>)"},
    {"btnNo", R"(<path d="M6 6 L18 18" stroke="#c81e1e" stroke-width="3.5"/>)"
              R"(<path d="M18 6 L6 18" stroke="#c81e1e" stroke-width="3.5"/>)"},
    {"btnCancel", R"(<path d="M9 4 L4 9 L9 14" stroke-width="2.5"/>)"
                  R"(<path d="M4 9 L14 9 A5.5 5.5 0 0 1 14 20 L9 20" stroke-width="2.5"/>)"},
    // Spares for buttons the machining pictures may leave empty.
    {"tbButton(10)",
     R"(<path d="M10 2 L14 2 L14 10 L10 10 Z" fill=")" GREY R"("/><path d="M8 10 L16 10 L16 18 )"
     R"(L12 22 L8 18 Z" fill=")" FILL R"("/>)"},
};

#undef FILL
#undef GREY
#undef MARK

const std::map<std::string_view, std::string>& Svgs() {
  static const std::map<std::string_view, std::string> svgs = [] {
    std::map<std::string_view, std::string> all;
    for (const Picture& p : kPictures) {
      all[p.control] = std::string(kHead) + std::string(p.body) + std::string(kTail);
    }
    return all;
  }();
  return svgs;
}

}  // namespace

std::string_view ButtonPictureSvg(std::string_view control) {
  const auto& svgs = Svgs();
  const auto it = svgs.find(control);
  return it == svgs.end() ? std::string_view() : std::string_view(it->second);
}

QIcon ButtonPictureIcon(std::string_view control) {
  const std::string_view svg = ButtonPictureSvg(control);
  if (svg.empty()) return {};
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int size : {24, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void ApplyButtonPictures(frmMain& window) {
  for (const std::string& name : window.ButtonNames()) {
    QAbstractButton* button = window.Button(name);
    if (button == nullptr) continue;
    if (button->icon().isNull()) button->setIcon(ButtonPictureIcon(name));
    if (button->toolTip().isEmpty()) {
      QString caption = button->text();
      caption.remove('&');
      button->setToolTip(caption);
    }
    if (button->icon().isNull()) continue;
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
      tool->setIconSize(QSize(20, 20));
      // The layer button keeps the name of the current layer beside its picture.
      tool->setToolButtonStyle(name == "LayerBox" ? Qt::ToolButtonTextBesideIcon
                                                  : Qt::ToolButtonIconOnly);
    } else {
      button->setIconSize(QSize(18, 18));
    }
  }
}

}  // namespace marvane::tessmark::ui
