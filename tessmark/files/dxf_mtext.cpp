#include "tessmark/files/dxf_mtext.h"

#include <algorithm>
#include <cstddef>

#include "platform/text_encoding.h"

namespace marvane::tessmark {

namespace {

// The characters of a UTF-8 line.
std::size_t CharacterCount(std::string_view line) {
  return static_cast<std::size_t>(std::count_if(
      line.begin(), line.end(), [](char c) { return !platform::IsUtf8Continuation(c); }));
}

// Where the code's argument ends: after its ";", or at the end of the value.
std::size_t ArgumentEnd(std::string_view value, std::size_t from) {
  const std::size_t semicolon = value.find(';', from);
  return semicolon == std::string_view::npos ? value.size() : semicolon + 1;
}

// A stacked fraction's text "1/2", "1#2" or "1^2" as it reads on one line.
std::string Unstacked(std::string_view stack) {
  const std::size_t split = stack.find_first_of("/#^");
  if (split == std::string_view::npos) return std::string(stack);
  std::string out(stack.substr(0, split));
  const std::string_view lower = stack.substr(split + 1);
  if (!lower.empty()) {
    out += stack[split] == '^' ? ' ' : '/';
    out += lower;
  }
  return out;
}

}  // namespace

std::vector<std::string> MTextLines(std::string_view value) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < value.size()) {
      // A caret form is two characters: the second is never read on its own, so "^^J" stays a
      // caret form followed by a "J".
      const char form = value[i + 1];
      const bool line_feed = form == 'J';
      const bool carriage_return = form == 'M';
      if (line_feed || carriage_return) {
        // "^M^J" is one line end, as "^M" or "^J" alone is.
        const bool pair = carriage_return && value.substr(i + 2, 2) == "^J";
        lines.emplace_back();
        i += pair ? 4 : 2;
      } else {
        lines.back().append(value.substr(i, 2));
        i += 2;
      }
      continue;
    }
    if (c != '\\' || i + 1 == value.size()) {
      lines.back() += c;
      ++i;
      continue;
    }
    const char code = value[i + 1];
    switch (code) {
      case 'P':
      case 'N':
      case 'X':
        lines.emplace_back();
        i += 2;
        break;
      case '~':
        lines.back() += ' ';
        i += 2;
        break;
      case '\\':
      case '{':
      case '}':
        lines.back() += code;
        i += 2;
        break;
      case 'f':
      case 'F':
      case 'H':
      case 'W':
      case 'Q':
      case 'T':
      case 'C':
      case 'c':
      case 'A':
      case 'p':
        i = ArgumentEnd(value, i + 2);
        break;
      case 'L':
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k':
        i += 2;
        break;
      case 'S': {
        const std::size_t end = ArgumentEnd(value, i + 2);
        const std::size_t text_end = value[end - 1] == ';' ? end - 1 : end;
        lines.back() += Unstacked(value.substr(i + 2, text_end - (i + 2)));
        i = end;
        break;
      }
      default:
        // "\U+", "\M+" and a backslash before anything else stay for the text decoder.
        lines.back() += c;
        ++i;
        break;
    }
  }
  return lines;
}

double EstimatedTextWidth(std::string_view line, double height) {
  return static_cast<double>(CharacterCount(line)) * kEstimatedCharacterWidth * height;
}

std::vector<MTextLinePlace> LayOutMText(const std::vector<std::string>& lines,
                                        const MTextLayout& layout) {
  const int attachment = layout.Attachment >= 1 && layout.Attachment <= 9 ? layout.Attachment : 1;
  const int column = (attachment - 1) % 3;  // left, centre, right
  const int row = (attachment - 1) / 3;     // top, middle, bottom
  const double height = layout.Height;
  const double pitch = kMTextLinePitch * height * std::clamp(layout.LineSpacing, 0.25, 4.0);
  const double depth = height + pitch * static_cast<double>(lines.empty() ? 0 : lines.size() - 1);
  // The paragraph's top above the attachment point.
  const double top = row == 0 ? 0.0 : row == 1 ? depth / 2 : depth;
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, CharacterCount(line));
  std::vector<MTextLinePlace> places;
  places.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double characters = static_cast<double>(CharacterCount(lines[k]));
    const double width = layout.ParagraphWidth > 0 && widest > 0
                             ? layout.ParagraphWidth * characters / static_cast<double>(widest)
                             : EstimatedTextWidth(lines[k], height);
    places.push_back({-width * column / 2.0, top - height - pitch * static_cast<double>(k)});
  }
  return places;
}

}  // namespace marvane::tessmark
