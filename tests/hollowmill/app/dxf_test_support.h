#pragma once
// Builders of small DXF files for the tests: ASCII from lines, binary group by group.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "hollowmill/app/dxf_file.h"
#include "tests/support/shared_corpus.h"

namespace marvane::hollowmill::testing_dxf {

// Lines joined with the line end given.
inline std::string AsciiDxf(std::initializer_list<std::string_view> lines,
                            std::string_view line_end = "\n") {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append(line_end);
  }
  return text;
}

class BinaryDxf {
 public:
  BinaryDxf() : bytes_(kDxfBinarySentinel) {}

  BinaryDxf& Code(int code) {
    if (code >= 255) {
      bytes_.push_back(static_cast<char>(255));
      Little(static_cast<std::uint64_t>(code), 2);
    } else {
      bytes_.push_back(static_cast<char>(code));
    }
    return *this;
  }
  BinaryDxf& Text(int code, std::string_view value) {
    Code(code);
    bytes_.append(value);
    bytes_.push_back('\0');
    return *this;
  }
  BinaryDxf& Real(int code, double value) {
    Code(code);
    Little(std::bit_cast<std::uint64_t>(value), 8);
    return *this;
  }
  BinaryDxf& Int(int code, std::int16_t value) {
    Code(code);
    Little(static_cast<std::uint16_t>(value), 2);
    return *this;
  }
  // A value of any width: the bits of a number, least significant byte first.
  BinaryDxf& Number(int code, std::uint64_t bits, int width) {
    Code(code);
    Little(bits, width);
    return *this;
  }
  BinaryDxf& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  void Little(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
      bytes_.push_back(static_cast<char>(value & 0xff));
      value >>= 8;
    }
  }
  std::string bytes_;
};

// One file built both ways from the same groups: ASCII lines (codes right-aligned, reals with
// every digit) and binary DXF.
class TwinDxf {
 public:
  TwinDxf& Text(int code, std::string_view value) {
    Line(code, value);
    binary_.Text(code, value);
    return *this;
  }
  TwinDxf& Real(int code, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    Line(code, text);
    binary_.Real(code, value);
    return *this;
  }
  TwinDxf& Int(int code, std::int16_t value) {
    Line(code, std::to_string(value));
    binary_.Int(code, value);
    return *this;
  }
  // An integer of 4 or 8 bytes in the binary file.
  TwinDxf& Wide(int code, std::int64_t value, int width) {
    Line(code, std::to_string(value));
    binary_.Number(code, static_cast<std::uint64_t>(value), width);
    return *this;
  }
  const std::string& Ascii() const { return ascii_; }
  const std::string& Binary() const { return binary_.Bytes(); }

 private:
  void Line(int code, std::string_view value) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d\n", code);
    ascii_.append(text).append(value).append("\n");
  }
  std::string ascii_;
  BinaryDxf binary_;
};

// The DXF files of the shared corpus; empty when the corpus is not there.
inline std::filesystem::path CorpusFolder() {
  const std::filesystem::path corpus = test_support::SharedCorpusFolder();
  return corpus.empty() ? corpus : corpus / "dxf";
}

}  // namespace marvane::hollowmill::testing_dxf
