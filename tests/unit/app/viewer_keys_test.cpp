// The viewer's keys in the table: Ctrl+Home/Ctrl+End and the search, on the
// in-memory screen, with the info window following the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/main_window.h"
#include "ui/keyboard.h"
#include "ui/menu_bar.h"
#include "unit/sel/sel_test_strings.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

class ViewerKeysTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    sel_test::InstallStrings(sel_test::FixtureSource({{1257, "[1257:%s]"}}));
    app_.infoWindowVisible = 1;
    app_.textMode = 1;
    app_.log.layout.widths = {4, 19, 20, 30, 10};
  }
  void TearDown() override {
    WindowDestroy(&table_);
    WindowDestroy(&info_);
    WindowClearLines(&table_);
    WindowClearLines(&info_);
    MenuBarDestroy(&bar_);
    ProgramStringsFree();
    ToolkitTest::TearDown();
  }
  // The rows' descriptions in load order; every third holds "Intrusion".
  void Show(size_t rows) {
    for (size_t i = 0; i < rows; ++i) {
      SelRow row;
      row.number = static_cast<int32_t>(i + 1);
      const std::u16string number = WideFromNarrow(std::to_string(i + 1));
      row.cells = {number, u"01/05/2024 03:26:54", u"Sensor",
                   i % 3 == 2 ? u"Chassis Intrusion - Asserted" : u"Power Unit On", u"BMC"};
      app_.log.rows.push_back(row);
    }
    ASSERT_EQ(CreateMainWindows(&app_), kOk);
    ASSERT_EQ(RebuildTableWindow(&app_), kOk);
  }
  size_t Selected() const { return table_.topLine + static_cast<uint32_t>(std::max(table_.selectedRow, 0)); }
  std::string InfoNumber() const {
    if (info_.lineCount == 0) return "";
    return Narrow(std::u16string(info_.lines->Line(0)));
  }
  // Runs the table's key loop over the keys (F9 ends it).
  FocusExit Run(const std::vector<KeyCode>& pressed) {
    for (KeyCode k : pressed) keys.Push(k);
    keys.Push(Key::Function(9));
    return TableKeyHandler(app_, &table_);
  }
  void Type(const char16_t* text) { keys.PushText(text); }
  std::string Screen() const {
    std::string text;
    for (int32_t y = 0; y < console.Rows(); ++y) {
      for (int32_t x = 0; x < console.Columns(); ++x) text.push_back(static_cast<char>(console.At(x, y).ch));
      text.push_back('\n');
    }
    return text;
  }

  AppState app_;
  MenuBar& bar_ = *(app_.menuBar = std::make_unique<MenuBar>());
  Window& table_ = *(app_.tableWindow = std::make_unique<Window>());
  Window& info_ = *(app_.infoWindow = std::make_unique<Window>());
};

TEST_F(ViewerKeysTest, CtrlHomeAndCtrlEndGoToTheFirstAndLastEntryHomeAndEndDoNot) {
  Show(40);
  const struct {
    std::vector<KeyCode> keys;
    size_t selected;
  } cases[] = {
      {{Key::kCtrlEnd}, 39},
      {{Key::kCtrlEnd, Key::kCtrlHome}, 0},
      {{Key::kDown, Key::kDown, Key::kEnd}, 2},   // End moves the columns only
      {{Key::kCtrlEnd, Key::kUp, Key::kHome}, 38},
      {{Key::kCtrlEnd, Key::kCtrlEnd, Key::kDown}, 39},
  };
  for (const auto& c : cases) {
    keys.Push(Key::kCtrlHome);
    EXPECT_EQ(Run(c.keys), FocusExit::Back);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(InfoNumber(), "NUM               :" + std::to_string(c.selected + 1));
    // The last entry shows on the last row of the list, not past it.
    EXPECT_LE(table_.topLine + table_.rows - 2, 40u);
  }
}

TEST_F(ViewerKeysTest, SearchFindsTheNextAndPreviousLineRoundTheEndsTheInfoWindowFollowing) {
  Show(10);  // "Intrusion" in rows 3, 6 and 9 (indexes 2, 5, 8)
  keys.Push(Key::Char('/'));
  Type(u"intrusion");
  EXPECT_EQ(Run({Key::kEnter}), FocusExit::Back);
  EXPECT_EQ(Selected(), 2u);
  EXPECT_EQ(InfoNumber(), "NUM               :3");
  const struct {
    KeyCode key;
    size_t selected;
  } steps[] = {
      {Key::Char('n'), 5}, {Key::Function(7), 8}, {Key::Char('n'), 2},  // round the end
      {Key::kShiftF7, 8},  {Key::kShiftF7, 5},
  };
  for (const auto& s : steps) {
    Run({s.key});
    EXPECT_EQ(Selected(), s.selected);
  }
  // A text no line holds: the note, the selection stays; Escape in the
  // field keeps the last text.
  keys.Push(Key::Char('/'));
  keys.Push(Key::kCtrlU);
  Type(u"no such text");
  Run({Key::kEnter});
  EXPECT_EQ(Selected(), 5u);
  EXPECT_NE(Screen().find("[1257:no such text]"), std::string::npos) << Screen();
  keys.Push(Key::Char('/'));
  Type(u"other");
  Run({Key::kEscape});
  EXPECT_EQ(Selected(), 5u);
  EXPECT_EQ(app_.searchText, u"no such text");
}

TEST_F(ViewerKeysTest, SearchHoldsUpToAnyTextAnEmptyTableAndAResize) {
  Show(0);
  // An empty table: the field, then nothing found.
  keys.Push(Key::Char('/'));
  Type(u"fan");
  EXPECT_EQ(Run({Key::kEnter, Key::Function(7), Key::kShiftF7, Key::kCtrlEnd, Key::kCtrlHome}), FocusExit::Back);
  EXPECT_EQ(app_.searchText, u"fan");
  // A text far longer than the field holds is cut to what it holds.
  keys.Push(Key::Char('/'));
  keys.Push(Key::kCtrlU);
  const std::u16string longText(2000, u'x');
  Type(longText.c_str());
  EXPECT_EQ(Run({Key::kEnter}), FocusExit::Back);
  EXPECT_EQ(app_.searchText, std::u16string(255, u'x'));
  // A resize while the field is open changes nothing in it; the table loop
  // hands the keys back on the resize itself.
  keys.Push(Key::Char('/'));
  keys.PushEvent(KeyEvent::Resized());
  keys.Push(Key::kEscape);
  keys.PushEvent(KeyEvent::Resized());
  EXPECT_EQ(TableKeyHandler(app_, &table_), FocusExit::Back);
  EXPECT_EQ(app_.mainScreen.handedBack, Key::kUnknown);
  EXPECT_TRUE(Keyboard().TakeResize());
  keys.Clear();
}

TEST_F(ViewerKeysTest, CommandKeysAreHandedBackAndTheMenuBarHandsThemOnToo) {
  Show(3);
  for (KeyCode key : {Key::kF1, Key::kAltX, Key::kCtrlQ}) {
    keys.Push(key);
    EXPECT_EQ(TableKeyHandler(app_, &table_), FocusExit::Back);
    EXPECT_EQ(app_.mainScreen.handedBack, key);
    EXPECT_TRUE(MenuBarHandsBack(key));
  }
  for (KeyCode key : {Key::kCtrlL, Key::Char('/'), Key::Char('n'), Key::Function(7), Key::kShiftF7})
    EXPECT_TRUE(MenuBarHandsBack(key));
  for (KeyCode key : {Key::kTab, Key::kEnter, Key::kDown, Key::Char('x'), Key::kCtrlHome})
    EXPECT_FALSE(MenuBarHandsBack(key));
  // With a pull-down open, F1 closes it and comes back from the bar; from
  // the Sort By sub-menu of SEL too, and Ctrl+Q from there.
  const struct {
    std::vector<KeyCode> keys;
    KeyCode handed;
  } cases[] = {
      {{Key::kEnter, Key::kF1}, Key::kF1},
      {{Key::kRight, Key::kEnter, Key::kPageDown, Key::kEnter, Key::kF1}, Key::kF1},
      {{Key::kEnter, Key::kPageDown, Key::kEnter, Key::kCtrlQ}, Key::kCtrlQ},
  };
  for (const auto& c : cases) {
    for (KeyCode k : c.keys) keys.Push(k);
    EXPECT_EQ(MenuBarRun(&bar_), MenuChoice::Pressed(c.handed));
    EXPECT_EQ(keys.Pending(), 0u);
  }
}

}  // namespace
