#pragma once
// The byte a job's flag and choice fields keep of an int handed to their setters: its low eight
// bits, shared by the pocket and profile jobs, whose records hold these fields as single bytes.

#include <cstdint>

namespace marvane::hollowmill {

inline std::uint8_t LowByte(int value) {
  return static_cast<std::uint8_t>(value & 0xff);
}

}  // namespace marvane::hollowmill
