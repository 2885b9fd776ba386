/*
 * Reads an element's attribute as number or text, whichever it holds, and works out where an
 * element ends. AsNumber and TextInto convert when the kind differs, so callers need not ask
 * first.
 */
#include "tessmark/drawing/element_record.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/helper_routines.h"

namespace marvane::tessmark {

namespace {

// The leading number of a text, blanks before it skipped; 0 when there is none.
double LeadingNumber(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  text.remove_prefix(first);
  // from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.5mm" gives 12.5; "abc" and the out-of-range "1e999" give 0.
  return result.ec == std::errc{} ? value : 0;
}

}  // namespace

double TaggedValue::AsNumber() const {
  if (const auto* number = std::get_if<double>(&value_)) return *number;
  return LeadingNumber(std::get<std::string>(value_));
}

std::string TaggedValue::AsText() const {
  std::string text;
  TextInto(text);
  return text;
}

void TaggedValue::TextInto(std::string& text) const {
  if (const auto* own = std::get_if<std::string>(&value_)) {
    text.assign(*own);
    return;
  }
  // The shortest exact form of a double takes at most 24 characters. No terminating zero is
  // written, so result.ptr marks the end.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
  text.assign(buffer, result.ptr);
}

std::array<double, 3> ElementEnd(const CurrentElement& element) {
  if (element.Type == ElementType::kArc) {
    const ConstArcView arc = ArcOf(element);
    const double angle = platform::PBDEGTORAD(arc.end);
    // A negative radius still lies on the same circle: centre 0,0, radius -5 and end 90 give 0,5.
    const double radius = std::fabs(arc.r);
    return {arc.cx + radius * std::cos(angle), arc.cy + radius * std::sin(angle), arc.z};
  }
  if (element.Type == ElementType::kPoint) {
    const ConstPointView point = PointOf(element);
    return {point.x, point.y, point.z};
  }
  const ConstLineView line = LineOf(element);
  return {line.x2, line.y2, line.z2};
}

}  // namespace marvane::tessmark
