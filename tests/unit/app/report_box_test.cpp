// The error report's box: what of a long message it shows.
#include <gtest/gtest.h>

#include <string>

#include "app/report.h"
#include "res/string_table.h"
#include "unit/sel/sel_test_strings.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// Keeps the screen as the first key read finds it (the box up), then closes
// the box with Enter.
class ScreenAtFirstKey : public KeySource {
 public:
  explicit ScreenAtFirstKey(const MemoryConsole& console) : console_(console) {}
  KeyEvent Read() override {
    if (screen_.empty())
      for (int32_t y = 0; y < console_.Rows(); ++y) screen_ += console_.Row(y) + "\n";
    return KeyEvent::Of(Key::kEnter);
  }
  bool KeyReady() override { return true; }
  std::string screen_;

 private:
  const MemoryConsole& console_;
};

class ReportBoxTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    sel_test::InstallStrings(sel_test::FixtureSource());
  }
  void TearDown() override {
    ProgramStringsFree();
    ToolkitTest::TearDown();
  }
  std::string Shown(const std::u16string& message) {
    ScreenAtFirstKey reader(console);
    SetKeys(&reader);
    ReportErrorInBox(-5, message, &app_);
    SetKeys(&keys);
    return reader.screen_;
  }
  AppState app_;
};

TEST_F(ReportBoxTest, ShowsTheFirstTenLinesOfTheMessage) {
  std::u16string message;
  for (int i = 1; i <= 12; ++i) message += u"line" + std::u16string(1, static_cast<char16_t>(u'a' + i - 1)) + u"\n";
  const std::string screen = Shown(message);
  EXPECT_NE(screen.find("linea"), std::string::npos) << screen;
  EXPECT_NE(screen.find("linej"), std::string::npos) << screen;  // the tenth
  EXPECT_EQ(screen.find("linek"), std::string::npos) << screen;
}

TEST_F(ReportBoxTest, ShowsTheFirst255UnitsOfTheMessage) {
  // Lines of 29 letters and a line feed: the ninth starts at unit 240, so 15
  // of its letters are shown and the tenth line not at all.
  std::u16string message;
  for (int i = 0; i < 10; ++i) message += std::u16string(29, static_cast<char16_t>(u'a' + i)) + u"\n";
  const std::string screen = Shown(message);
  EXPECT_NE(screen.find(std::string(29, 'h')), std::string::npos) << screen;
  EXPECT_NE(screen.find(std::string(15, 'i') + " "), std::string::npos) << screen;
  EXPECT_EQ(screen.find(std::string(16, 'i')), std::string::npos) << screen;
  EXPECT_EQ(screen.find('j'), std::string::npos) << screen;
}

}  // namespace
