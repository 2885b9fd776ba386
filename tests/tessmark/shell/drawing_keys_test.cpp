#include "tessmark/shell/drawing_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace marvane::tessmark {
namespace {

constexpr std::string_view kBuiltInLetters = "VACDFHMRSTUWZPLBE";

// A letter typed in upper or lower case, and its code from the letter table when a language file
// was read, run the same command.
TEST(DrawingKeysTest, EachShortcutLetterRunsOneCommandInEitherCaseAndThroughTheLetterTable) {
  for (std::size_t i = 0; i < kBuiltInLetters.size(); ++i) {
    const char letter = kBuiltInLetters[i];
    const DrawingKeyCommand upper = DrawingKeyPress(letter);
    const DrawingKeyCommand lower = DrawingKeyPress(std::tolower(letter));
    const DrawingKeyCommand translated =
        DrawingKeyPress(TranslateDrawingKey(letter, true, kBuiltInLetters));
    EXPECT_EQ(lower.control, upper.control) << letter;
    EXPECT_EQ(translated.control, upper.control) << letter;
    EXPECT_EQ(translated.backplot_key, upper.backplot_key) << letter;
  }
}

TEST(DrawingKeysTest, TheKeyTable) {
  struct Case {
    int code;
    std::string_view control;
    bool stops;
    int backplot_key;
  };
  const Case cases[] = {
      {1, DrawingKeyControls::kDeleteAll, false, 0},
      {2, DrawingKeyControls::kBitmapCapture, false, 0},
      {3, "mnuMChainLinesArcs", false, 0},
      {5, "mnuWEndpoints", false, 0},
      {7, "mnuMChainAllElements", false, 0},
      {13, DrawingKeyControls::kMetafileCapture, false, 0},
      {15, DrawingKeyControls::kAnalysisLog, false, 0},
      {16, DrawingKeyControls::kPrint, false, 0},
      {18, DrawingKeyControls::kRedrawAll, false, 0},
      {19, DrawingKeyControls::kSave, true, 0},
      {26, DrawingKeyControls::kOops, false, 0},
      {' ', DrawingKeyControls::kBackplotKey, false, 32},
      {'+', DrawingKeyControls::kBackplotKey, false, 43},
      {'-', DrawingKeyControls::kBackplotKey, false, 45},
      {'a', "mnuWAxis", false, 65},
      {'b', DrawingKeyControls::kHandRoughKey, false, 0},
      {'c', "cmdChain", false, 0},
      {'d', "mnuWZoomDouble", false, 0},
      {'e', "mnuWEndpoints", false, 0},
      {'f', "mnuWZoomFit", false, 0},
      {'h', "mnuWZoomHalf", false, 0},
      {'m', "mnuMBreakAtMiddle", false, 0},
      {'p', "mnuMBreakAtPoint", false, 0},
      {'r', "mnuWRedraw", false, 0},
      {'s', DrawingKeyControls::kBackplotKey, false, 83},
      {'t', "mnuMTrimOrExtend", true, 0},
      {'u', "mnuMUndoChain", true, 0},
      {'v', DrawingKeyControls::kRotate, false, 0},
      {'w', "mnuWZoomLast", false, 0},
      {'z', "mnuWZoomWindow", false, 0},
      // Keys without a command, and Escape, which the window cancels with itself.
      {'g', "", false, 0},
      {'l', "", false, 0},
      {515, "", false, 0},
      {27, "", false, 0},
  };
  for (const Case& c : cases) {
    const DrawingKeyCommand key = DrawingKeyPress(c.code);
    EXPECT_EQ(key.control, c.control) << c.code;
    EXPECT_EQ(key.stops, c.stops) << c.code;
    EXPECT_EQ(key.backplot_key, c.backplot_key) << c.code;
    EXPECT_EQ(key.control.empty(), key.key_name.empty()) << c.code;
  }
}

TEST(DrawingKeysTest, TheLetterTableMovesShortcutsOnlyWithALanguageFile) {
  // A translated table that begins with A makes A the rotation key.
  EXPECT_EQ(TranslateDrawingKey('a', true, "AVCDFHMRSTUWZPLBE"), 501);
  EXPECT_EQ(DrawingKeyPress(501).control, DrawingKeyControls::kRotate);
  EXPECT_EQ(TranslateDrawingKey('a', false, "AVCDFHMRSTUWZPLBE"), 'a');
  // A letter the table does not hold, and a control code, keep their own codes.
  EXPECT_EQ(TranslateDrawingKey('g', true, kBuiltInLetters), 'g');
  EXPECT_EQ(TranslateDrawingKey(1, true, kBuiltInLetters), 1);
  EXPECT_EQ(TranslateDrawingKey('x', true, ""), 'x');
}

TEST(DrawingKeysTest, KeyReleasesAnswerTheMessageWindowByTheYesLetter) {
  struct Case {
    int key;
    std::string_view yes;
    bool oops;
    bool delete_button;
    int answer;
  };
  const Case cases[] = {
      {45, "Y", true, false, 0},   {46, "Y", false, true, 0},   {'N', "Y", false, false, 7},
      {'Y', "J", false, false, 6}, {'J', "J", false, false, 6}, {'J', "Y", false, false, 0},
      {'O', "O", false, false, 6}, {'S', "S", false, false, 6}, {'S', "Y", false, false, 0},
      {'J', "j", false, false, 6}, {'Y', "", false, false, 6},  {37, "Y", false, false, 0},
  };
  for (const Case& c : cases) {
    const DrawingKeyRelease release = DrawingKeyUp(c.key, c.yes);
    EXPECT_EQ(release.oops, c.oops) << c.key << " " << c.yes;
    EXPECT_EQ(release.delete_button, c.delete_button) << c.key << " " << c.yes;
    EXPECT_EQ(release.message_answer, c.answer) << c.key << " " << c.yes;
  }
}

TEST(DrawingKeysTest, EveryKeyControlIsListedOnce) {
  const std::vector<DrawingKeyCommand> all = AllDrawingKeyCommands();
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_FALSE(all[i].control.empty());
    for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i].control, all[j].control);
  }
  EXPECT_EQ(NotAvailableText("&Open..."), "Open: not available in this version");
  EXPECT_EQ(NotAvailableText("Ctrl+B"), "Ctrl+B: not available in this version");
}

}  // namespace
}  // namespace marvane::tessmark
