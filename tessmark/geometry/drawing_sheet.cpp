#include "tessmark/geometry/drawing_sheet.h"

#include <algorithm>

#include "tessmark/geometry/chaining.h"

namespace marvane::tessmark {

namespace {

// Makes the renderer scale a text with the zoom, like a dimension.
constexpr const char* kScaledTextMark = "\xc2\xac";
constexpr double kMinimumRoomPixels = 20;
constexpr double kCompanyFactor = 2.66;

class PlanBuilder {
 public:
  explicit PlanBuilder(SheetPlan& plan) : plan_(plan) {}
  void Line(double x1, double y1, double x2, double y2) {
    plan_.Elements.push_back({false, x1, y1, x2, y2, style_, {}, 0});
  }
  // A text resets the line style, as every sheet text does.
  void Text(double x, double y, const std::string& text, double height) {
    plan_.Elements.push_back({true, x, y, 0, 0, 0, text, height});
    style_ = 0;
  }
  void Style(double style) { style_ = style; }

 private:
  SheetPlan& plan_;
  double style_ = 0;
};

}  // namespace

SheetLabels DefaultSheetLabels() {
  return {"Frame Length", "Frame Height", "Title", "Description", "Drawn",
          "Company",      "Issue",        "",      "Date",        "Font Height"};
}

SheetFields DefaultSheetFields() {
  return {"420", "297", "Drawing", "Description", "User", "", "1", "8", ""};
}

std::string SheetDate(int year, int month, int day) {
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  return std::string(name) + " " + std::to_string(day) + "  " + std::to_string(year);
}

SheetPlan PlanDrawingSheet(const SheetFields& fields, const SheetLabels& labels, bool fit,
                           bool bold, const SheetView& view,
                           const std::function<double(const std::string&)>& evaluate) {
  SheetPlan plan;
  double f = evaluate(fields[7]);
  if (f <= 0) {
    plan.Refusal = "Font Height must be greater than Zero";
    plan.StayOpen = true;
    return plan;
  }
  double length = evaluate(fields[0]);
  double height = evaluate(fields[1]);
  double x0 = -length / 2;
  double y0 = -height / 2;
  const double scale = view.ViewScale > 0 ? view.ViewScale : 1;
  if (fit) {
    f /= scale;
    double w = view.MaxX - view.MinX;
    const double h = view.MaxY - view.MinY;
    double o = 0;
    if (height > 0 && w < h * length / height) {
      const double wider = h * length / height;
      o = (wider - w) / 2;
      w = wider;
    }
    const double e = std::max(w, h);
    x0 = view.MinX - 0.1 * e - o;
    y0 = view.MinY - 3 * f - 0.1 * e;
    length = w + 0.2 * e;
    height = h + 4 * f + 0.2 * e;
  }
  if (length <= 0) {
    plan.Refusal = "Length must be greater than Zero";
    return plan;
  }
  if (height <= 0) {
    plan.Refusal = "Height must be greater than Zero";
    return plan;
  }
  plan.X0 = x0;
  plan.Y0 = y0;
  plan.Length = length;
  plan.Height = height;

  PlanBuilder b(plan);
  const double w = f / 4;
  const double style = bold ? kBoldLineStyle : 0;
  const double v = bold ? w / 2 : 0;
  const double right = x0 + length;
  const double top = y0 + height;
  b.Style(style);
  b.Line(x0, y0 - v, right, y0 - v);
  b.Line(right, y0 - v, right, top);
  b.Line(right, top, x0, top);
  b.Line(x0, y0 - v, x0, top);

  // The company name shrinks until it leaves room beside the title block.
  double t = kCompanyFactor * f;
  const double x_t = length / 8 + w;
  double y_t = y0 + w;
  const auto width = [&view](const std::string& text, double size) {
    return view.TextWidth ? view.TextWidth(text, size) : 0.0;
  };
  double room = 0;
  for (;;) {
    room = length / 2 + x_t - width(fields[5], t) / scale;
    if (room < kMinimumRoomPixels / scale && t > 0.001) {
      t *= 0.9;
      continue;
    }
    break;
  }
  b.Text(x0 + room / 2, y_t + t / 5.32, fields[5], t);
  t /= kCompanyFactor;

  std::string column = labels[3].size() > labels[4].size() ? labels[3] : labels[4];
  if (labels[8].size() > column.size()) column = labels[8];
  const double c = width(column, t) * 1.5 / scale;
  const double x_l = x0 + length / 2 + x_t;
  const auto row = [&](int label, int field) {
    b.Text(x_l, y_t, labels[static_cast<std::size_t>(label)], t);
    b.Text(x_l + c, y_t, fields[static_cast<std::size_t>(field)], t);
  };
  row(8, 8);
  b.Line(x_l - w - v, y_t + t, right, y_t + t);
  y_t += 1.25 * t;
  row(3, 3);
  b.Line(x_l - w - v, y_t + t, right, y_t + t);
  y_t += 1.25 * t;
  row(2, 2);
  b.Line(x_l + c - w, y0 - v, x_l + c - w, y_t + t);

  b.Style(style);
  b.Line(x_l - w - v, y0 - v, x_l - w - v, y_t + t);
  b.Line(x0, y_t + t, right, y_t + t);

  const double y_s = top - t;
  b.Line(right, y_s - w - v, x0, y_s - w - v);
  b.Style(0);
  b.Line(x0 + length / 2, y_s - w - v, x0 + length / 2, top);
  b.Text(x0 + length / 2 + w, y_s, labels[4] + ": " + fields[4], t);
  b.Line(x0 + 3 * length / 4, y_s - w - v, x0 + 3 * length / 4, top);
  b.Text(x0 + 3 * length / 4 + w, y_s, labels[6] + ": " + fields[6], t);
  return plan;
}

int AddDrawingSheet(ChainContext& chains, const SheetPlan& plan, int layer, bool group) {
  DrawingDatabase& db = chains.Db;
  std::int16_t word = 0;
  std::int16_t colour = db.Layers.LayerColour(layer);
  if (group) {
    colour = ColourIndex::kGroup;
    NewChainSlot(chains);
    if (chains.State.CurrentSlot > 0) {
      word = static_cast<std::int16_t>(-chains.State.CurrentSlot);
      if (chains.Hooks.EnableMenu) chains.Hooks.EnableMenu("mnuMWindowToFileChain", true);
    }
  }
  int added = 0;
  for (const SheetElement& e : plan.Elements) {
    if (!db.NextElementIndex()) break;
    CurrentElement& c = db.Current;
    c = CurrentElement{};
    c.Layer = static_cast<std::int16_t>(layer);
    c.Colour = colour;
    c.Group = word;
    if (e.IsText) {
      c.Type = ElementType::kText;
      c.D[1] = e.X1;
      c.D[2] = e.Y1;
      c.D[3] = e.Height;
      c.Text = e.Text + kScaledTextMark;
      c.Attribute = c.Text;
    } else {
      c.Type = ElementType::kLine;
      c.D[1] = e.X1;
      c.D[2] = e.Y1;
      c.D[4] = e.X2;
      c.D[5] = e.Y2;
      c.Attribute = e.LineStyle;
    }
    if (!db.SaveElem(db.Store.Count)) continue;
    if (e.IsText) {
      ++db.Counters.Annotations;
    } else {
      ++db.Counters.Lines;
      db.Counters.EndPoints += 2;
    }
    db.Layers.MarkUsed(layer);
    chains.View->DrawElement(db.Current, colour);
    ++added;
  }
  return added;
}

}  // namespace marvane::tessmark
