#include "tessmark/shell/tessmark_session.h"

#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

TessmarkSession::TessmarkSession()
    : Render(Db, View, Backplot, Yielder), Zoom(Render.Context, Render.Elements, Render.Text) {
  Db.Texts = [this](int number) { return Texts.Text(number); };
  Render.Extents.ZoomToBox = [this](const DrawingExtents&) { Zoom.ZoomToGrownExtents(); };
}

std::string TessmarkSession::Caption(std::string_view file_title) const {
  return WindowTitlePrefix + "[" + std::string(file_title) + "]";
}

std::string_view GlyphName(char c) {
  switch (c) {
    case ',':
      return "comma";
    case ';':
      return "semicoln";
    case '?':
      return "question";
    case '"':
      return "squotes";
    case ':':
      return "colon";
    case '.':
      return "period";
    case '\'':
      return "quote";
    case '&':
      return "and";
    case '!':
      return "excl";
    case '+':
      return "plus";
    case '-':
      return "minus";
    case '/':
      return "divide";
    case '*':
      return "times";
    case '=':
      return "equal";
    case '\\':
      return "slash";
    default:
      return {};
  }
}

}  // namespace marvane::tessmark
