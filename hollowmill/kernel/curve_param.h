#pragma once
// A parameter on a curve: the value and the piece of the geometry it falls in (1 on a line; the
// integer part of t on an arc, 0 on the arc itself and 1 on its complement; the segment index on a
// polycurve; 0 on a point with tangents).

#include <cstdint>

namespace marvane::hollowmill {

struct CurveParam {
  double t = 0.0;
  std::int32_t span = 0;
  bool operator==(const CurveParam&) const = default;
};

// The span of an arc or polycurve parameter: the integer part of t, truncated towards zero.
inline void ParamSetSpan(CurveParam& param) {
  param.span = static_cast<std::int32_t>(param.t);
}

}  // namespace marvane::hollowmill
