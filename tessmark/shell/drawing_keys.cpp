#include "tessmark/shell/drawing_keys.h"

#include <algorithm>
#include <cctype>

namespace marvane::tessmark {

namespace {

constexpr int kTranslatedBase = 500;

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

int TranslateDrawingKey(int code, bool language_file_read, std::string_view letter_table) {
  if (!language_file_read || code <= 0 || code > 255) return code;
  const char typed = Upper(static_cast<char>(code));
  for (std::size_t i = 0; i < letter_table.size(); ++i) {
    if (Upper(letter_table[i]) == typed) return kTranslatedBase + static_cast<int>(i) + 1;
  }
  return code;
}

DrawingKeyCommand DrawingKeyPress(int code) {
  using K = DrawingKeyControls;
  switch (code) {
    case 1:
      return {K::kDeleteAll, "Ctrl+A"};
    case 2:
      return {K::kBitmapCapture, "Ctrl+B"};
    case 3:
      return {"mnuMChainLinesArcs", "Ctrl+C"};
    case 5:
      return {"mnuWEndpoints", "Ctrl+E"};
    case 69:
    case 101:
    case 517:
      return {"mnuWEndpoints", "E"};
    case 7:
      return {"mnuMChainAllElements", "Ctrl+G"};
    case 13:
      return {K::kMetafileCapture, "Ctrl+M"};
    case 15:
      return {K::kAnalysisLog, "Ctrl+O"};
    case 16:
      return {K::kPrint, "Ctrl+P"};
    case 18:
      return {K::kRedrawAll, "Ctrl+R"};
    case 19:
      return {K::kSave, "Ctrl+S", true};
    case 26:
      return {K::kOops, "Ctrl+Z"};
    case 32:
      return {K::kBackplotKey, "Space", false, 32};
    case 43:
      return {K::kBackplotKey, "+", false, 43};
    case 45:
      return {K::kBackplotKey, "-", false, 45};
    case 65:
    case 97:
    case 502:
      return {"mnuWAxis", "A", false, 65};
    case 66:
    case 98:
    case 516:
      return {K::kHandRoughKey, "B"};
    case 67:
    case 99:
    case 503:
      return {"cmdChain", "C"};
    case 68:
    case 100:
    case 504:
      return {"mnuWZoomDouble", "D"};
    case 70:
    case 102:
    case 505:
      return {"mnuWZoomFit", "F"};
    case 72:
    case 104:
    case 506:
      return {"mnuWZoomHalf", "H"};
    case 77:
    case 109:
    case 507:
      return {"mnuMBreakAtMiddle", "M"};
    case 80:
    case 112:
    case 514:
      return {"mnuMBreakAtPoint", "P"};
    case 82:
    case 114:
    case 508:
      return {"mnuWRedraw", "R"};
    case 83:
    case 115:
    case 509:
      return {K::kBackplotKey, "S", false, 83};
    case 84:
    case 116:
    case 510:
      return {"mnuMTrimOrExtend", "T", true};
    case 85:
    case 117:
    case 511:
      return {"mnuMUndoChain", "U", true};
    case 86:
    case 118:
    case 501:
      return {K::kRotate, "V"};
    case 87:
    case 119:
    case 512:
      return {"mnuWZoomLast", "W"};
    case 90:
    case 122:
    case 513:
      return {"mnuWZoomWindow", "Z"};
    default:
      return {};
  }
}

std::vector<DrawingKeyCommand> AllDrawingKeyCommands() {
  std::vector<DrawingKeyCommand> all{{DrawingKeyControls::kReleaseAllChains, "Ctrl+A"},
                                     {DrawingKeyControls::kDeleteButton, "Delete"}};
  for (int code = 1; code < 600; ++code) {
    const DrawingKeyCommand key = DrawingKeyPress(code);
    if (key.control.empty()) continue;
    const bool known = std::any_of(all.begin(), all.end(), [&](const DrawingKeyCommand& seen) {
      return seen.control == key.control;
    });
    if (!known) all.push_back(key);
  }
  return all;
}

DrawingKeyRelease DrawingKeyUp(int virtual_key, std::string_view yes_letter) {
  constexpr int kInsert = 45;
  constexpr int kDelete = 46;
  constexpr int kYes = 6;
  constexpr int kNo = 7;
  DrawingKeyRelease release;
  const char yes = yes_letter.empty() ? 'Y' : Upper(yes_letter.front());
  switch (virtual_key) {
    case kInsert:
      release.oops = true;
      break;
    case kDelete:
      release.delete_button = true;
      break;
    case 'N':
      release.message_answer = kNo;
      break;
    case 'Y':
      release.message_answer = kYes;
      break;
    case 'J':
    case 'O':
    case 'S':
      if (yes == virtual_key) release.message_answer = kYes;
      break;
    default:
      break;
  }
  return release;
}

std::string NotAvailableText(std::string_view caption) {
  std::string text;
  for (const char c : caption) {
    if (c != '&') text += c;
  }
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text + ": not available in this version";
}

}  // namespace marvane::tessmark
