#include "tessmark/geometry/value_dialog_requests.h"

#include <array>

#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

struct SingleMode {
  int mode;
  const char* label_prefix;
  int label_text;
  int caption_text;
};

constexpr std::array<SingleMode, 7> kSingleModes = {{
    {3, " ", 658, 573},
    {4, " ", 658, 236},
    {5, " ", 798, 238},
    {6, " Y ", 775, 572},
    {7, " X ", 775, 576},
    {8, " ", 971, 501},
    {9, " ", 951, 952},
}};

// The annotation text stops at the first "¬", which separates its stored parts.
std::string AnnotationText(const std::string& text) {
  std::size_t cut = text.find("\xC2\xAC");
  if (cut == std::string::npos) cut = text.find('\xAC');
  return cut == std::string::npos ? text : text.substr(0, cut);
}

}  // namespace

std::string DialogDefaultText(double value, std::size_t axis_label_length) {
  std::string text = FormatValue(value, false, axis_label_length);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text.empty() ? "0" : text;
}

std::optional<ValueDialogRequest> SingleValueRequest(const TextLookup& text, int mode,
                                                     const RememberedValues& remembered,
                                                     double step_default) {
  for (const SingleMode& row : kSingleModes) {
    if (row.mode != mode) continue;
    ValueDialogRequest request;
    request.Mode = mode;
    request.FirstLabel = row.label_prefix + text(row.label_text);
    request.Caption = text(row.caption_text);
    double value = step_default;
    switch (mode) {
      case 3:
      case 4:
        value = remembered.OffsetDistance;
        break;
      case 5:
        value = remembered.Radius;
        break;
      default:
        break;  // the step's own value: a position, the tool diameter, the taper
    }
    request.FirstValue = DialogDefaultText(value);
    return request;
  }
  return std::nullopt;
}

std::optional<ValueDialogRequest> DoubleValueRequest(const TextLookup& text, int mode,
                                                     const RememberedValues& remembered,
                                                     const DoubleValueDefaults& step_defaults,
                                                     bool annotate_heights) {
  ValueDialogRequest request;
  request.Mode = mode;
  const auto spaced = [&](int number) { return " " + text(number); };
  switch (mode) {
    case 1:
      request.FirstLabel = spaced(798);
      request.SecondLabel = spaced(226);
      request.Caption = text(774);
      break;
    case 2:
      request.FirstLabel = spaced(566);
      request.SecondLabel = " Angle";
      request.Caption = text(575);
      break;
    case 3:
      request.FirstLabel = " Length";
      request.SecondLabel = " Angle";
      request.Caption = text(570);
      break;
    case 4:
      request.FirstLabel = spaced(473);
      request.SecondLabel = spaced(866);
      request.Caption = text(301);
      break;
    case 5:
      request.FirstLabel = spaced(397);
      request.SecondLabel = spaced(822);
      request.Caption = text(657);
      request.FirstValue = DialogDefaultText(remembered.ChainOffsetDistance);
      request.SecondValue = DialogDefaultText(remembered.ChainOffsetRepetitions);
      break;
    case 7:
      request.FirstLabel = spaced(915);
      request.SecondLabel = " Angle";
      request.Caption = text(331);
      request.FirstValue = DialogDefaultText(remembered.HatchSpacing);
      request.SecondValue = DialogDefaultText(remembered.HatchAngle);
      break;
    case 10:
      request.FirstLabel = " " + text(1041) + " " + text(775);
      request.SecondLabel = " " + text(1055) + " " + text(775);
      request.Caption = text(427);
      request.FirstValue = DialogDefaultText(step_defaults.First);
      request.SecondValue = DialogDefaultText(step_defaults.Second);
      break;
    case 12: {
      request.FirstLabel = spaced(956);
      request.SecondLabel = spaced(955);
      request.Caption = text(229);
      request.FirstValue = AnnotationText(step_defaults.Text);
      const double height =
          remembered.TextHeight != 0 ? remembered.TextHeight : remembered.DefaultTextHeight;
      if (step_defaults.SecondBoxNow.find(':') == std::string::npos) {
        request.SecondValue = DialogDefaultText(height);
      }
      request.SecondBoxEnabled = annotate_heights;
      break;
    }
    default:
      return std::nullopt;
  }
  return request;
}

}  // namespace marvane::tessmark
