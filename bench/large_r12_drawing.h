#pragma once
// A large R12 drawing for the DXF reading benchmarks, generated here: `each` entities each of
// LINE, ARC, CIRCLE, TEXT and closed POLYLINE with six bulged vertices, on seven layers named
// "PART0" to "PART6" (or all on one layer when one is given), laid out on a grid.

#include <string>
#include <string_view>

namespace marvane::bench {

inline std::string LargeR12Drawing(int each, std::string_view one_layer = {}) {
  const auto pair = [](int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
  };
  const auto number = [](double value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
  };
  std::string out = pair(0, "SECTION") + pair(2, "HEADER") + pair(9, "$ACADVER") +
                    pair(1, "AC1009") + pair(0, "ENDSEC") + pair(0, "SECTION") +
                    pair(2, "ENTITIES");
  for (int i = 0; i < each; ++i) {
    const double x = (i % 200) * 10.0, y = (i / 200) * 10.0;
    const std::string layer =
        one_layer.empty() ? "PART" + std::to_string(i % 7) : std::string(one_layer);
    out += pair(0, "LINE") + pair(8, layer) + pair(10, number(x)) + pair(20, number(y)) +
           pair(30, "0.0") + pair(11, number(x + 4)) + pair(21, number(y + 3)) + pair(31, "0.0");
    out += pair(0, "ARC") + pair(8, layer) + pair(62, "3") + pair(10, number(x + 5)) +
           pair(20, number(y + 5)) + pair(30, "0.0") + pair(40, "2.5") + pair(50, "15.5") +
           pair(51, "200.25");
    out += pair(0, "CIRCLE") + pair(8, layer) + pair(10, number(x + 2)) + pair(20, number(y + 7)) +
           pair(30, "0.0") + pair(40, "1.25");
    out += pair(0, "POLYLINE") + pair(8, layer) + pair(66, "1") + pair(10, "0.0") +
           pair(20, "0.0") + pair(30, "0.0") + pair(70, "1");
    for (int v = 0; v < 6; ++v) {
      const double px = x + (v < 3 ? v : 5 - v) * 2.0, py = y + (v < 3 ? 0.0 : 3.0);
      out += pair(0, "VERTEX") + pair(8, layer) + pair(10, number(px)) + pair(20, number(py)) +
             pair(30, "0.0") + pair(42, "0.25");
    }
    out += pair(0, "SEQEND") + pair(8, layer);
    out += pair(0, "TEXT") + pair(8, layer) + pair(10, number(x)) + pair(20, number(y - 2)) +
           pair(30, "0.0") + pair(40, "2.5") + pair(1, "PART " + std::to_string(i)) +
           pair(50, "0.0");
  }
  out += pair(0, "ENDSEC") + pair(0, "EOF");
  return out;
}

}  // namespace marvane::bench
