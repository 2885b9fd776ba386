#include "tessmark/ui/frame/frm_message.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/registry.h"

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

}  // namespace
}  // namespace marvane::tessmark::ui
