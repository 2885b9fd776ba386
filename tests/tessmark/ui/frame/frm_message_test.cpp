#include "tessmark/ui/frame/frm_message.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <array>
#include <filesystem>

#include "platform/registry.h"
#include "tests/tessmark/ui/support/screen_size.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;

class MessageWindowTest : public ::testing::Test {
 protected:
  MessageWindowTest()
      : file(
            fs::temp_directory_path() /
            ("marvane_message_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ini")),
        registry(platform::UserSettingsStore(file)) {}
  ~MessageWindowTest() override {
    std::error_code error;
    fs::remove(file, error);
  }

  fs::path file;
  settings::RegistrySettings registry;
};

TEST_F(MessageWindowTest, KeysAndButtonsAnswer) {
  struct Case {
    std::int16_t style;
    std::string yes_letter;
    int key;  // a key, or 0 for a button
    const char* button;
    std::int16_t answer;  // 0: the window stays open
  };
  const Case cases[] = {
      {36, "Y", Qt::Key_Y, nullptr, 6},
      {36, "Y", Qt::Key_Space, nullptr, 6},
      {36, "Y", Qt::Key_N, nullptr, 7},
      {36, "Y", Qt::Key_Escape, nullptr, 0},
      {35, "Y", Qt::Key_Escape, nullptr, 2},
      {35, "J", Qt::Key_J, nullptr, 6},
      {35, "J", Qt::Key_Y, nullptr, 0},
      {35, "J", Qt::Key_N, nullptr, 7},
      {36, "Y", Qt::Key_Return, nullptr, 6},
      {35, "Y", 0, "btnYes", 6},
      {35, "Y", 0, "btnNo", 7},
      {35, "Y", 0, "btnCancel", 2},
  };
  for (const Case& c : cases) {
    frmMessage window(registry, c.yes_letter);
    window.Open("Accept Toolpath", c.style, "Question");
    QApplication::processEvents();
    EXPECT_EQ(window.CancelButton()->isVisible(), c.style == 35);
    EXPECT_EQ(window.MessageText(), "Accept Toolpath");
    EXPECT_EQ(window.windowTitle(), "Question");
    if (c.key != 0) {
      QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window,
                      static_cast<Qt::Key>(c.key));
    } else {
      QPushButton* button = window.findChild<QPushButton*>(c.button);
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    }
    QApplication::processEvents();
    if (c.answer == 0) {
      EXPECT_TRUE(window.isVisible()) << c.key;
    } else {
      EXPECT_FALSE(window.isVisible()) << c.key;
      EXPECT_EQ(window.Answer(), c.answer) << c.key << " " << (c.button ? c.button : "");
    }
    window.hide();
  }
}

// Where a button's picture shows strokes of a colour: counts of such pixels in the four quarters
// of the picture as it is drawn on the button (top left, top right, bottom left, bottom right).
struct InkQuarters {
  std::array<int, 4> count{};
  int Total() const { return count[0] + count[1] + count[2] + count[3]; }
};

enum class Ink { kGreen, kRed };

InkQuarters InkOf(QPushButton* button, Ink ink) {
  const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QSize size = button->iconSize();
  const QRect icon(QPoint((shot.width() - size.width()) / 2, (shot.height() - size.height()) / 2),
                   size);
  InkQuarters quarters;
  for (int y = icon.top(); y <= icon.bottom(); ++y) {
    for (int x = icon.left(); x <= icon.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      const bool green = c.green() > c.red() + 60 && c.green() > c.blue() + 60;
      const bool red = c.red() > c.green() + 60 && c.red() > c.blue() + 60;
      if (ink == Ink::kGreen ? !green : !red) continue;
      const bool right = x > icon.center().x();
      const bool bottom = y > icon.center().y();
      ++quarters.count[(bottom ? 2 : 0) + (right ? 1 : 0)];
    }
  }
  return quarters;
}

// Yes is a green tick and No a red cross as the buttons are drawn, told apart at a glance; both
// keep their tool tips.
TEST_F(MessageWindowTest, YesIsATickAndNoACross) {
  frmMessage window(registry, "Y");
  window.Open("Accept Toolpath", 35, "Question");
  QApplication::processEvents();
  QPushButton* yes = window.YesButton();
  QPushButton* no = window.NoButton();
  QPushButton* cancel = window.CancelButton();
  EXPECT_EQ(yes->toolTip(), "Yes");
  EXPECT_EQ(no->toolTip(), "No");
  EXPECT_EQ(cancel->toolTip(), "Cancel");
  EXPECT_GE(yes->iconSize().width(), 24);

  // The tick: green in the lower half and up to the top right, none at the top left.
  const InkQuarters tick = InkOf(yes, Ink::kGreen);
  EXPECT_GT(tick.count[1], 10);
  EXPECT_GT(tick.count[2], 10);
  EXPECT_GT(tick.count[3], 10);
  EXPECT_EQ(tick.count[0], 0);
  EXPECT_EQ(InkOf(yes, Ink::kRed).Total(), 0);
  // The cross: red in all four quarters, about evenly.
  const InkQuarters cross = InkOf(no, Ink::kRed);
  for (int q = 0; q < 4; ++q) EXPECT_GT(cross.count[q], 10) << "quarter " << q;
  EXPECT_EQ(InkOf(no, Ink::kGreen).Total(), 0);
  // Cancel is neither.
  EXPECT_EQ(InkOf(cancel, Ink::kGreen).Total(), 0);
  EXPECT_EQ(InkOf(cancel, Ink::kRed).Total(), 0);
  EXPECT_FALSE(cancel->icon().isNull());
  window.hide();
}

TEST_F(MessageWindowTest, ClosingOtherwiseAnswersNo) {
  frmMessage window(registry, "Y");
  window.Open("Abandon Pocket", 35, "");
  window.close();
  EXPECT_EQ(window.Answer(), 7);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MessageWindowTest, PositionIsClampedAndEachQuestionStandsLower) {
  registry.Write("frmMessage", "Top", "-500");
  frmMessage first(registry, "Y");
  first.Open("one", 36, "");
  EXPECT_EQ(first.pos(), QPoint(0, 0));
  QTest::mouseClick(first.YesButton(), Qt::LeftButton);
  EXPECT_EQ(registry.Read("frmMessage", "Top"), "300");
  EXPECT_EQ(registry.Read("frmMessage", "Left"), "0");
  frmMessage second(registry, "Y");
  second.Open("two", 36, "");
  EXPECT_EQ(second.pos(), QPoint(0, 300 / kTwipsPerPixel));
  second.hide();
}

// Question after question, each one stands 300 twips lower until the window reaches the bottom of
// a 1024 x 768 screen; there it stays, title bar and borders counted, wholly on the screen.
TEST_F(MessageWindowTest, QuestionsStepDownUntilTheWholeWindowMeetsTheBottomOfTheScreen) {
  if (!testing::OnScreenOfSize(1024, 768)) return;
  registry.Write("frmMessage", "Top", "0");
  registry.Write("frmMessage", "Left", "3000");
  frmMessage window(registry, "Y");
  std::vector<int> tops;
  for (int question = 0; question < 45; ++question) {
    window.Open("question " + std::to_string(question), 36, "Title");
    QApplication::processEvents();
    EXPECT_EQ(testing::OffScreen(window), "") << "question " << question;
    tops.push_back(window.frameGeometry().top());
    QTest::mouseClick(window.YesButton(), Qt::LeftButton);
  }
  const QRect screen = window.screen()->availableGeometry();
  ASSERT_EQ(tops.size(), 45u);
  EXPECT_EQ(tops.front(), 0);
  // 300 twips a question while there is room.
  EXPECT_EQ(tops[1] - tops[0], 300 / kTwipsPerPixel);
  EXPECT_EQ(tops[20] - tops[19], 300 / kTwipsPerPixel);
  for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i], tops[i - 1]) << i;
  // The last ones stand with the frame's bottom on the screen's bottom edge.
  EXPECT_EQ(tops.back() + window.frameGeometry().height(), screen.bottom() + 1);
  EXPECT_EQ(window.x(), 3000 / kTwipsPerPixel);
}

}  // namespace
}  // namespace marvane::tessmark::ui
