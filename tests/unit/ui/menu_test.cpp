/*
 * Runs a menu bar, its pull-downs and free-standing list boxes on scripted keys, then checks the
 * returned choice, the box fields and single console cells. The fixture builds one bar and fills
 * the rows below it with a window, so anything a closing menu leaves behind shows up as a changed
 * cell. Scripts go into keys, MenuBarRun or ListBoxRun reads them, and console shows what was
 * drawn; other tests skip the loop and hand keys straight to ListBoxHandleKey. Selections persist
 * in the bar and its boxes between runs, so loops that count on a start position set it back
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem.h"
#include "ui/box.h"
#include "ui/list_box.h"
#include "ui/menu_bar.h"
#include "ui/window.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// MenuBarRun returns the chosen item's id in MenuChoice::Command, and the attach, enable and
// set-text calls find an item by it. The forty Tools items take kTools + 1 upwards, 0x401 to
// 0x428, clear of the other ids.
constexpr uint32_t kFile = 0x100, kOpen = 0x101, kSave = 0x102, kSort = 0x103, kExit = 0x104;
constexpr uint32_t kByNumber = 0x111, kByTime = 0x112;
constexpr uint32_t kView = 0x200, kHelp = 0x300, kTools = 0x400;
constexpr uint32_t kSeparator = 0x1000;

const MenuItemSpec kBar[] = {
    {u"File", kFile, u"bar help", 1},
    {u"View", kView, u"bar help", 1},
    {u"Help", kHelp, u"help help", 1},
    {u"Tools", kTools, u"bar help", 1},
};
// Save is disabled and index 2 is a separator, so Down from Open (0) lands on Sort (3), and Up
// from Sort goes back to Open. The key scripts count their steps by this.
const MenuItemSpec kFileItems[] = {
    {u"Open", kOpen, u"Open a file", 1},      {u"Save", kSave, u"Save the table", 0},
    {nullptr, kSeparator, nullptr, 0},       {u"Sort", kSort, u"Sort the table", 1},
    {u"Exit", kExit, u"Leave the program", 1},
};
const MenuItemSpec kSortItems[] = {
    {u"By number", kByNumber, u"by number", 1},
    {u"By time", kByTime, u"by time", 1},
};
const MenuItemSpec kViewItems[] = {
    {u"Info", 0x201, u"info", 0},
    {u"Hex", 0x202, u"hex", 0},
};

// Owns the characters that the specs from ManyItems point to. They stay valid until the next
// ManyItems call, which clears the vector, so one set of specs must be used up before another is
// made.
std::vector<std::u16string> g_texts;
std::vector<MenuItemSpec> ManyItems(size_t count, uint32_t firstId, size_t length = 6) {
  g_texts.clear();
  // Without the reserve, push_back could move the strings. A short one such as Item00 may keep its
  // characters inside the string object, so c_str() pointers taken earlier would dangle.
  g_texts.reserve(count);
  std::vector<MenuItemSpec> specs;
  for (size_t i = 0; i < count; ++i) {
    // Two digits number the texts, so 25 gives Item25, and from 100 on the numbers repeat. If
    // length is above 6, the fill letters follow from the position: Item00 goes on with g, because
    // position 6 gives 'a' + 6.
    std::u16string t = u"Item" + std::u16string(1, static_cast<char16_t>(u'0' + (i / 10) % 10)) +
                       std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    while (t.size() < length) t.push_back(static_cast<char16_t>(u'a' + t.size() % 26));
    g_texts.push_back(t);
    specs.push_back({g_texts.back().c_str(), static_cast<uint32_t>(firstId + i), u"many", 1});
  }
  return specs;
}

class MenuTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_EQ(MenuBarCreate(&bar, kBar, 4, 0, 1, 0x70, 0x5F, 0, 0x70), kStatusOk);
    ASSERT_EQ(MenuBarAttachMenu(&bar, kFile, kFileItems, nullptr, 5, 0x70, 0x1F, FrameSingle, 0x71, true),
              kStatusOk);
    // File has to be attached before this, because kSort names an item inside the File pull-down,
    // and an id that is not found gives kStatusNoSuchItem.
    ASSERT_EQ(MenuBarAttachMenu(&bar, kSort, kSortItems, nullptr, 2, 0x70, 0x1F, FrameSingle, 0x71, true),
              kStatusOk);
    ASSERT_EQ(MenuBarAttachMenu(&bar, kView, kViewItems, nullptr, 2, 0x70, 0x1F, FrameSingle, 0x71, true),
              kStatusOk);
    // Forty items cannot fit on a 25-row screen, so this pull-down has to scroll.
    std::vector<MenuItemSpec> tools = ManyItems(40, kTools + 1);
    ASSERT_EQ(MenuBarAttachMenu(&bar, kTools, tools.data(), nullptr, 40, 0x70, 0x1F, FrameSingle, 0x71, true),
              kStatusOk);
    // A window with a header under the menus, as the program has it.
    ASSERT_EQ(WindowCreate(&window, 0, 2, 79, 23, true, u"No  |Text", 0x17, 0x15, 0x1F, nullptr), kStatusOk);
    const uint32_t widths[] = {4, 70};
    ASSERT_EQ(WindowSetColumns(&window, 2, widths), kStatusOk);
    // Rows carry their number and the filler letters follow the column, so a cell painted back
    // from a wrong row or column is likely to differ. At 90 characters the rows are wider than the
    // screen.
    for (int i = 0; i < 200; ++i) {
      std::u16string t = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i / 100)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + (i / 10) % 10)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" some event text";
      while (t.size() < 90) t.push_back(static_cast<char16_t>(u'A' + t.size() % 26));
      text.push_back(t);
    }
    // The pointers are taken once text has stopped growing. Both vectors are members, so they
    // outlive the window, which TearDown destroys.
    for (auto& t : text) lines.push_back(t.data());
    WindowSetLines(&window, lines.data(), static_cast<uint32_t>(lines.size()));
    WindowLink(&window);
    ScreenClear(0x07);
    MenuBarDraw(&bar);
    WindowShow(&window);
    MenuBarHighlight(&bar, true);
  }
  void TearDown() override {
    // The window goes while the screen buffer still exists, since MenuBarDestroy ends that buffer
    // too.
    WindowDestroy(&window);
    MenuBarDestroy(&bar);
    ToolkitTest::TearDown();
  }
  // Gives null for Help, which has no menu attached, so a caller that walks the whole bar must
  // check.
  ListBox* PullDown(uint16_t i) { return bar.items[i].subMenu.get(); }
  std::string StatusText(size_t n) { return console.Text(1, 24, static_cast<int32_t>(n)); }

  MenuBar bar;
  Window window;
  std::vector<std::u16string> text;
  std::vector<char16_t*> lines;
};

TEST_F(MenuTest, BarKeys) {
  using namespace Key;
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    // Command carries an item id, while Pressed hands a key back to the caller. Escape is not
    // handed back: it closes the innermost open menu, or does nothing when none is open.
    MenuChoice result;
    // The bar item expected to be current at the end. Left from 0 wraps to 3, so two Lefts reach
    // Help (2). Four Rights pass 1, 2 and 3 and come back to 0, where one Enter opens File and the
    // next picks Open. With a pull-down open, Left and Right move along the bar and open the
    // neighbour's menu if it has one.
    uint16_t current;
  } cases[] = {
      {"tab", {kTab}, MenuChoice::Pressed(kTab), 0},
      {"space", {kSpace}, MenuChoice::Pressed(kSpace), 0},
      {"home is handed back", {kHome}, MenuChoice::Pressed(kHome), 0},
      {"F1 with nothing open", {kF1}, MenuChoice::Pressed(kF1), 0},
      {"escape with nothing open does nothing", {kEscape, kF1}, MenuChoice::Pressed(kF1), 0},
      {"up and page keys and characters are ignored", {kUp, kPageUp, kPageDown, Char('x'), Function(2)}, MenuChoice::Pressed(Function(2)), 0},
      {"enter on an item without a pull-down", {kRight, kRight, kEnter}, MenuChoice::Command(kHelp), 2},
      {"left wraps to the last item", {kLeft, kLeft, kEnter}, MenuChoice::Command(kHelp), 2},
      {"right wraps to the first item", {kRight, kRight, kRight, kRight, kEnter, kEnter}, MenuChoice::Command(kOpen), 0},
      {"down on an item without a pull-down", {kRight, kRight, kDown, kF1}, MenuChoice::Pressed(kF1), 2},
      {"open and choose", {kDown, kEnter}, MenuChoice::Command(kOpen), 0},
      {"F1 is ignored while a pull-down is open", {kDown, kF1, kEnter}, MenuChoice::Command(kOpen), 0},
      {"escape closes the pull-down", {kDown, kEscape, kF1}, MenuChoice::Pressed(kF1), 0},
      {"up wraps to the last item", {kDown, kUp, kEnter}, MenuChoice::Command(kExit), 0},
      {"disabled items and separators are skipped", {kDown, kDown, kUp, kEnter}, MenuChoice::Command(kOpen), 0},
      {"sub-menu choice", {kDown, kDown, kEnter, kDown, kEnter}, MenuChoice::Command(kByTime), 0},
      {"escape from a sub-menu keeps the pull-down", {kDown, kDown, kEnter, kEscape, kUp, kEnter}, MenuChoice::Command(kOpen), 0},
      {"sub-menu wraps", {kDown, kDown, kEnter, kUp, kEnter}, MenuChoice::Command(kByTime), 0},
      {"enter in a pull-down of disabled items", {kRight, kDown, kEnter, kEscape, Function(2)}, MenuChoice::Pressed(Function(2)), 1},
      {"right on the last item opens the first pull-down", {kLeft, kDown, kRight, kEnter}, MenuChoice::Command(kOpen), 0},
      {"left moves into the long pull-down", {kDown, kLeft, kEnter}, MenuChoice::Command(kTools + 1), 3},
      {"open on an item without a pull-down", {kDown, kLeft, kLeft, kEnter}, MenuChoice::Command(kHelp), 2},
      {"tab is ignored while open", {kDown, kTab, kEnter}, MenuChoice::Command(kOpen), 0},
  };
  for (const Case& c : cases) {
    // The bar and its boxes still hold the selection of the run before. The sub-menu hangs on
    // Sort, index 3 of File, and needs a reset of its own.
    bar.current = 0;
    for (uint16_t i = 0; i < 4; ++i)
      if (PullDown(i)) ListBoxSetCurrent(PullDown(i), 0);
    ListBoxSetCurrent(PullDown(0)->items[3].subMenu.get(), 0);
    keys.Clear();
    for (KeyCode k : c.keys) keys.Push(k);
    // Ends a loop that would otherwise keep reading.
    keys.Push(kEscape);
    // Escape can close an open menu but does not end a run on the bar, so a key follows that the
    // bar hands back.
    keys.Push(Function(9));
    EXPECT_EQ(MenuBarRun(&bar), c.result) << c.name;
    EXPECT_EQ(bar.current, c.current) << c.name;
    // With just the two extra keys left, the run must have ended on the last key of its own
    // script, neither earlier nor later.
    EXPECT_EQ(keys.Pending(), 2u) << c.name;
    EXPECT_FALSE(Screen()->suspended) << c.name;
  }
}

TEST_F(MenuTest, ClosingMenusRepaintsWhatTheyCovered) {
  using namespace Key;
  // Taken with item 0 highlighted and nothing open. The bar row is compared too, so scripts that
  // move along the bar walk back to item 0: three Rights from File end on Tools, and three Lefts
  // return.
  const Grid before = Snapshot();
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"pull-down", {kDown, kEscape, Function(2)}},
      {"sub-menu chosen", {kDown, kDown, kEnter, kEnter}},
      {"sub-menu escaped", {kDown, kDown, kEnter, kEscape, kEscape, Function(2)}},
      {"moving along open pull-downs", {kDown, kRight, kRight, kRight, kEscape, kLeft, kLeft, kLeft, Function(2)}},
      {"scrolled long pull-down", {kLeft, kDown, kPageDown, kPageDown, kDown, kEscape, kRight, Function(2)}},
  };
  for (const Case& c : cases) {
    keys.Clear();
    for (KeyCode k : c.keys) keys.Push(k);
    MenuBarRun(&bar);
    // The windows' rows come back cell for cell; the bar keeps its look.
    std::vector<std::string> changed;
    // The text after the comma is the row. Row 24 is the status line, whose help may rightly
    // change with the selection, so it is left out.
    for (const std::string& d : Differences(before))
      if (d.substr(d.find(',') + 1) != "24") changed.push_back(d);
    EXPECT_EQ(changed, std::vector<std::string>{}) << c.name;
  }
}

TEST_F(MenuTest, GoneKeyboardEndsTheLoop) {
  using namespace Key;
  const Grid before = Snapshot();
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"closed", {}},
      {"pull-down open", {kDown}},
      {"sub-menu open", {kDown, kDown, kEnter}},
  };
  // A keyboard that is gone says so on every read.
  keys.SetDryEvent(KeyEvent::Ended());
  for (const Case& c : cases) {
    keys.Clear();
    for (KeyCode k : c.keys) keys.Push(k);
    keys.PushEvent(KeyEvent::Ended());
    EXPECT_EQ(MenuBarRun(&bar), MenuChoice::Closed()) << c.name;
    // No dry read means that the single Ended event closed all open levels, and no loop went back
    // to the source to learn it again.
    EXPECT_EQ(keys.DryReads(), 0u) << c.name;
    EXPECT_FALSE(Screen()->suspended) << c.name;
    std::vector<std::string> changed;
    for (const std::string& d : Differences(before))
      if (d.substr(d.find(',') + 1) != "24") changed.push_back(d);
    EXPECT_EQ(changed, std::vector<std::string>{}) << c.name;
  }
  // A resize closes whatever is open the same way; it stays for the main
  // loop (the bar closes again at once) and the key after it waits.
  keys.SetDryEvent(KeyEvent::Of(Key::kEscape));
  for (const Case& c : cases) {
    // File goes back to Open as well, so that the second Down of the sub-menu script reaches Sort
    // again instead of moving on from where the last run stopped.
    bar.current = 0;
    ListBoxSetCurrent(PullDown(0), 0);
    keys.Clear();
    for (KeyCode k : c.keys) keys.Push(k);
    keys.PushEvent(KeyEvent::Resized());
    keys.Push(Key::kEnter);
    EXPECT_EQ(MenuBarRun(&bar), MenuChoice::Closed()) << c.name;
    // The second run returns at once, since the resize is still noted in the reader. Neither run
    // may read the Enter, so one key is still pending.
    EXPECT_EQ(MenuBarRun(&bar), MenuChoice::Closed()) << c.name;
    EXPECT_EQ(keys.Pending(), 1u) << c.name;
    // Taking the resize also clears it for the next case. Left in place, it would close that run
    // before its first key.
    EXPECT_TRUE(Keyboard().TakeResize()) << c.name;
    std::vector<std::string> changed;
    for (const std::string& d : Differences(before))
      if (d.substr(d.find(',') + 1) != "24") changed.push_back(d);
    EXPECT_EQ(changed, std::vector<std::string>{}) << c.name;
  }
}

TEST_F(MenuTest, PullDownOfOnlyDisabledItems) {
  ListBox* view = PullDown(1);
  EXPECT_EQ(view->current, 0);
  // The leftover text gives the check its meaning: the key must blank the line, and the help of a
  // disabled item must not appear in its place.
  StatusLineShow(u"something");
  for (uint16_t scan : {kScanDown, kScanUp, kScanPageDown}) {
    ListBoxHandleKey(view, KeyFromScan(scan));
    EXPECT_EQ(view->current, 0);
    EXPECT_EQ(StatusText(10), std::string(10, ' '));
  }
}

TEST_F(MenuTest, MovingShowsTheHelpOfTheNewItem) {
  ListBox* file = PullDown(0);
  ListBoxSetCurrent(file, 0);
  ListBoxDraw(file);
  EXPECT_EQ(StatusText(12), "Open a file ");
  ListBoxHandleKey(file, KeyFromScan(kScanDown));
  EXPECT_EQ(file->current, 3);
  EXPECT_EQ(StatusText(15), "Sort the table ");
  // The frame is on row 2, so index 0 is on row 3 and index 3 on row 6. The old row loses the
  // selection colour 0x1F and the new one takes it.
  EXPECT_EQ(console.AttrAt(1, 3), 0x70);
  EXPECT_EQ(console.AttrAt(1, 6), 0x1F);
  EXPECT_EQ(console.CharAt(8, 6), 16);  // the sub-menu mark stays
}

TEST_F(MenuTest, ListBoxCreateOutOfMemoryLeavesAnEmptyBox) {
  std::vector<MenuItemSpec> specs = ManyItems(30, 1, 120);  // both scroll bars
  ListBox box;
  long n = 0;
  for (; n < 100; ++n) {
    // Lets n allocations succeed and fails the next, so the loop goes through the failure points
    // in order until a create succeeds. The same box is passed again each time, so a failed create
    // must leave it fit for another try.
    MemFailAfter(n);
    const StatusWord status = ListBoxCreate(&box, specs.data(), u"T", 30, 2, 2, nullptr, 0x70, 0x1F,
                                            FrameSingle, 0x71, true);
    if (status == kStatusOk) break;
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(box.itemCount, 0);
    EXPECT_TRUE(box.items.empty());
  }
  MemFailAfter(-1);
  // The create needed more than 30 allocations for its 30 items, so the loop did stop it part-way
  // and not just at the start.
  EXPECT_GT(n, 30);
  EXPECT_TRUE(box.hasVScroll && box.hasHScroll);
  ListBoxDestroy(&box);
}

TEST_F(MenuTest, PullDownTallerThanTheScreenScrolls) {
  ListBox* tools = PullDown(3);
  // The frame takes rows 2 and 22, which leaves rows 3 to 21 for 19 visible items.
  EXPECT_EQ(tools->top, 2u);
  EXPECT_EQ(tools->bottom, 22u);  // rows - 3
  EXPECT_TRUE(tools->hasVScroll);
  EXPECT_EQ(tools->visibleRows, 19);
  ListBoxDraw(tools);
  const int32_t x = static_cast<int32_t>(tools->left) + 1;
  // From item 0, 25 steps select item 25. It sits on the lowest visible row, index 18, so the
  // first item shown is 25 - 18 = 7.
  for (int i = 0; i < 25; ++i) ListBoxHandleKey(tools, KeyFromScan(kScanDown));
  EXPECT_EQ(tools->current, 25);
  EXPECT_EQ(tools->topIndex, 7u);
  EXPECT_EQ(tools->currentRow, 18);
  EXPECT_EQ(console.Text(x, 3, 7), " Item07");
  EXPECT_EQ(console.Text(x, 21, 7), " Item25");
  EXPECT_EQ(console.AttrAt(x, 21), 0x1F);
  EXPECT_EQ(console.AttrAt(x, 20), 0x70);
  ListBoxHandleKey(tools, KeyFromScan(kScanPageDown));
  ListBoxHandleKey(tools, KeyFromScan(kScanPageDown));
  // The view cannot scroll past 40 - 19 = 21, where the last item, 39, is on the bottom row.
  EXPECT_EQ(tools->topIndex, 21u);
  EXPECT_EQ(tools->current, 39);
  const int32_t right = static_cast<int32_t>(tools->right);
  EXPECT_EQ(console.CharAt(right, 21), 0xDB);  // thumb at the end of the track
  ListBoxHandleKey(tools, KeyFromScan(kScanPageUp));
  ListBoxHandleKey(tools, KeyFromScan(kScanPageUp));
  ListBoxHandleKey(tools, KeyFromScan(kScanPageUp));
  EXPECT_EQ(tools->topIndex, 0u);
  EXPECT_EQ(tools->current, 0);
  EXPECT_EQ(console.CharAt(right, 3), 0xDB);
  ListBoxHandleKey(tools, KeyFromScan(kScanUp));  // no wrap with a scroll bar
  EXPECT_EQ(tools->current, 0);
}

TEST_F(MenuTest, ScrolledListKeepsItsSelectionWhenOnlySeparatorsLieAhead) {
  std::vector<MenuItemSpec> specs = ManyItems(30, 1);
  // The last two entries cannot be selected, so 27 is the last place where the selection may rest.
  // Forty Downs and a page key try to get past it.
  specs[29] = {nullptr, kSeparator, nullptr, 0};
  specs[28] = {u"off", 99, nullptr, 0};
  ListBox box;
  ASSERT_EQ(ListBoxCreate(&box, specs.data(), nullptr, 30, 30, 2, nullptr, 0x70, 0x1F, FrameSingle, 0x71, false),
            kStatusOk);
  ListBoxDraw(&box);
  for (int i = 0; i < 40; ++i) ListBoxHandleKey(&box, KeyFromScan(kScanDown));
  EXPECT_EQ(box.current, 27);
  ListBoxHandleKey(&box, KeyFromScan(kScanPageDown));
  EXPECT_EQ(box.current, 27);
  // The first item row is one below the top of the frame, and currentRow counts from there. The
  // highlight must still be on the selected item, however far the view has scrolled.
  const int32_t y = static_cast<int32_t>(box.top) + 1 + box.currentRow;
  EXPECT_EQ(console.AttrAt(static_cast<int32_t>(box.left) + 1, y), 0x1F);
  ListBoxDestroy(&box);
}

TEST_F(MenuTest, BoxesAreFittedOnTheScreen) {
  struct Case {
    uint32_t x, y;
    uint16_t count;
    // Six characters of text, four cells around them and two of frame make 12 columns, so a box at
    // 10 ends at 21. Five items and the frame need 7 rows: placed at 20 they would end at 26, so
    // the box moves up to rows 16 to 22.
    uint32_t left, top, right, bottom;
  } cases[] = {
      {10, 10, 5, 10, 10, 21, 16},   // fits
      {10, 20, 5, 10, 16, 21, 22},   // near the bottom: moved up
      {10, 2, 30, 10, 2, 21, 22},    // tall: cut at rows - 3
      {10, 13, 30, 10, 5, 21, 22},   // tall and low: from below the menu bar
      {75, 10, 5, 65, 10, 77, 16},   // past the right edge: moved left, one wider
  };
  for (const Case& c : cases) {
    std::vector<MenuItemSpec> specs = ManyItems(c.count, 1);
    ListBox box;
    ASSERT_EQ(ListBoxCreate(&box, specs.data(), nullptr, c.count, c.x, c.y, nullptr, 0x70, 0x1F, FrameSingle,
                            0x71, true),
              kStatusOk);
    EXPECT_EQ(box.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(box.top, c.top) << c.x << "," << c.y;
    EXPECT_EQ(box.right, c.right) << c.x << "," << c.y;
    EXPECT_EQ(box.bottom, c.bottom) << c.x << "," << c.y;
    // The area to restore is one column and one row larger than the box, which takes in the
    // shadow.
    EXPECT_EQ(box.restoreRight, c.right + 1);
    EXPECT_EQ(box.restoreBottom, c.bottom + 1);
    // A scroll bar is due when the items outnumber the rows inside the frame: between 5 and 22
    // there are 22 - 5 - 1 = 16, too few for 30 items.
    EXPECT_EQ(box.hasVScroll != 0, c.count > box.bottom - box.top - 1);
    ListBoxDestroy(&box);
  }
}

TEST_F(MenuTest, LongItemTextGetsAHorizontalBar) {
  std::vector<MenuItemSpec> specs = ManyItems(4, 1, 30);
  ListBox box;
  // The corner fixes the right and bottom edges, which leaves columns 6 to 19, 14 cells, for the
  // text. An item needs 30 + 4 = 34, so there are 34 - 14 = 20 scroll steps.
  const uint32_t corner[] = {20, 10};
  ASSERT_EQ(ListBoxCreate(&box, specs.data(), u"T", 4, 5, 2, corner, 0x70, 0x1F, FrameSingle, 0x71, false),
            kStatusOk);
  EXPECT_TRUE(box.hasHScroll);
  EXPECT_FALSE(box.hasVScroll);
  EXPECT_EQ(box.textWidth, 14);
  EXPECT_EQ(box.width, 34);
  ListBoxDraw(&box);
  ListBoxHandleKey(&box, KeyFromScan(kScanLeft));
  EXPECT_EQ(box.hOffset, 0u);
  ListBoxHandleKey(&box, KeyFromScan(kScanRight));
  // One step right drops the leading blank, so the first row shows Item00ghijklmn.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(console.Text(6, 3 + i, 14), Narrow((u" " + g_texts[i]).substr(1, 14))) << i;
  EXPECT_EQ(console.CharAt(6, 10), 0xDB);  // 13 cells for 20 steps: still on the first
  EXPECT_EQ(console.CharAt(7, 10), 0xB0);
  // A hundred steps stop at 20, with the thumb at 6 + 13 = 19, the last cell inside the frame.
  for (int i = 0; i < 100; ++i) ListBoxHandleKey(&box, KeyFromScan(kScanRight));
  EXPECT_EQ(box.hOffset, 20u);
  EXPECT_EQ(console.CharAt(19, 10), 0xDB);
  ListBoxDestroy(&box);
}

TEST_F(MenuTest, ListBoxRunResults) {
  using namespace Key;
  ListBox* sort = bar.items[0].subMenu->items[3].subMenu.get();
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->left, 0u + 8 / 2);  // half the pull-down's text width
  // The pull-down's top, the index of Sort and 2 more: the sub-menu starts one row below its item.
  EXPECT_EQ(sort->top, 2u + 3 + 2);
  struct Case {
    std::vector<KeyCode> keys;
    // Letters and F1 are passed over. Two Downs on two items wrap from By number to By time and
    // back, so the third script chooses By number.
    ListChoice result;
  } cases[] = {
      {{kEscape}, ListChoice::Cancelled()},
      {{kDown, kEnter}, ListChoice::Chosen(kByTime)},
      {{Char('a'), kF1, kDown, kDown, kEnter}, ListChoice::Chosen(kByNumber)},
  };
  for (const Case& c : cases) {
    ListBoxSetCurrent(sort, 0);
    keys.Clear();
    for (KeyCode k : c.keys) keys.Push(k);
    EXPECT_EQ(ListBoxRun(sort), c.result);
  }
  // A disabled current item cancels.
  ListBox* view = PullDown(1);
  keys.Push(kEnter);
  EXPECT_EQ(ListBoxRun(view), ListChoice::Cancelled());
}

TEST_F(MenuTest, AttachAtAnyDepthAndChangeItems) {
  const MenuItemSpec deep[] = {{u"Deep", 0x999, nullptr, 1}};
  EXPECT_EQ(MenuBarAttachMenu(&bar, 0x12345, deep, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true),
            kStatusNoSuchItem);
  // This item sits in a sub-menu of a pull-down, so the search by id has to go down through nested
  // menus.
  ASSERT_EQ(MenuBarAttachMenu(&bar, kByTime, deep, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true), kStatusOk);
  keys.Clear();
  for (KeyCode k : {Key::kDown, Key::kDown, Key::kEnter, Key::kDown, Key::kEnter, Key::kEnter})
    keys.Push(k);
  EXPECT_EQ(MenuBarRun(&bar), MenuChoice::Command(0x999));
  EXPECT_EQ(MenuBarSetItemText(&bar, 0x999, u"Deeper", u"new help"), kStatusOk);
  // Texts are kept with a blank in front, so the expected strings start with one.
  EXPECT_EQ(*bar.items[0].subMenu->items[3].subMenu->items[1].subMenu->items[0].text, u" Deeper");

  ListBox* file = PullDown(0);
  EXPECT_EQ(MenuBarSetItemText(&bar, kOpen, u"Load", nullptr), kStatusOk);
  EXPECT_EQ(*file->items[0].text, u" Load");
  EXPECT_FALSE(file->items[0].helpText);
  EXPECT_EQ(MenuBarSetItemText(&bar, kFile, u"x", nullptr), kStatusNoSuchItem);  // bar items are not searched
  EXPECT_EQ(MenuBarEnableItem(&bar, 0x4242, true), kStatusNoSuchItem);

  ListBoxSetCurrent(file, 0);
  // The selection may not stay on an item that gets disabled. Save and the separator cannot take
  // it, so it goes from 0 to 3.
  EXPECT_EQ(MenuBarEnableItem(&bar, kOpen, false), kStatusOk);
  EXPECT_EQ(file->current, 3);  // moved to the next selectable item
  EXPECT_EQ(MenuBarEnableItem(&bar, kSave, true), kStatusOk);
  EXPECT_EQ(file->current, 3);
  EXPECT_EQ(MenuBarEnableItem(&bar, kOpen, true), kStatusOk);

  // The very next allocation fails. The item must keep its old text, and the failed attach further
  // down must leave no sub-menu behind.
  MemFailAfter(0);
  EXPECT_EQ(MenuBarSetItemText(&bar, kOpen, u"Other", u"h"), kStatusOutOfMemory);
  EXPECT_EQ(*file->items[0].text, u" Load");
  MemFailAfter(0);
  EXPECT_EQ(MenuBarAttachMenu(&bar, kOpen, deep, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true),
            kStatusOutOfMemory);
  EXPECT_FALSE(file->items[0].subMenu);
}

TEST_F(MenuTest, DrawingAndStatusLine) {
  // Items at 0, 6, 12 and 18: a blank, the text and a blank each.
  EXPECT_EQ(console.Text(0, 1, 25), " File  View  Help  Tools ");
  EXPECT_EQ(console.AttrAt(0, 1), 0x5F);
  EXPECT_EQ(console.AttrAt(5, 1), 0x5F);
  EXPECT_EQ(console.AttrAt(6, 1), 0x70);
  EXPECT_EQ(StatusText(9), "bar help ");
  EXPECT_EQ(console.AttrAt(1, 24), 0x70);
  EXPECT_EQ(console.CharAt(0, 24), ' ');
  MenuBarHighlight(&bar, false);
  EXPECT_EQ(console.AttrAt(0, 1), 0x70);
  EXPECT_EQ(StatusText(78), std::string(78, ' '));
  StatusLineShow(u"a status text");
  EXPECT_EQ(StatusText(14), "a status text ");
  // The status colour reaches from column 1 to 78, and column 79 keeps the 0x07 from ScreenClear.
  EXPECT_EQ(console.AttrAt(78, 24), 0x70);
  EXPECT_EQ(console.AttrAt(79, 24), 0x07);

  // A pull-down: frame, shadow, separator row, disabled item, sub-menu mark.
  ListBox* file = PullDown(0);
  ListBoxSetCurrent(file, 0);
  ListBoxDraw(file);
  // The longest texts have 4 characters; 4 more cells and the frame make 10 columns, 0 to 9. Five
  // items and the frame take rows 2 to 8.
  EXPECT_EQ(file->right, 9u);
  EXPECT_EQ(file->bottom, 8u);
  EXPECT_EQ(console.CharAt(0, 2), 0xDA);
  EXPECT_EQ(console.AttrAt(0, 2), 0x71);
  EXPECT_EQ(console.Text(1, 3, 8), " Open   ");
  EXPECT_EQ(console.AttrAt(1, 3), 0x1F);
  // Disabled: dark grey on light grey, not the black of the enabled items.
  EXPECT_EQ(console.AttrAt(1, 4), 0x78);
  // The separator is index 2, so it is on row 5. It replaces the side lines of the frame as well,
  // hence ten characters from column 0.
  EXPECT_EQ(console.Text(0, 5, 10), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
  EXPECT_EQ(console.CharAt(8, 6), 16);
  EXPECT_EQ(console.AttrAt(10, 5), 0x00);  // shadow
  EXPECT_EQ(console.AttrAt(5, 9), 0x00);
  EXPECT_EQ(StatusText(12), "Open a file ");
  EXPECT_FALSE(Screen()->mirroring);
}

TEST_F(MenuTest, CreateSetsTheScrollRegionAndDestroyEndsTheScreen) {
  const ScreenBuffer* screen = Screen();
  // The bar uses row 1 and the status line row 24, so rows 2 to 23 are left to scroll.
  EXPECT_EQ(screen->regionTop, 2);
  EXPECT_EQ(screen->regionBottom, 23);
  EXPECT_EQ(screen->cursorY, 2);
  MenuBar framed;
  ASSERT_EQ(MenuBarCreate(&framed, kBar, 4, 0, 1, 0x70, 0x5F, 1, 0x71), kStatusOk);
  // The frame takes rows 1 and 3 around the items on row 2, which pushes the region down to row 4.
  EXPECT_EQ(framed.bottom, 3u);
  EXPECT_EQ(Screen()->regionTop, 4);
  EXPECT_EQ(framed.positions[0].x, 2);
  EXPECT_EQ(framed.positions[0].y, 2);
  EXPECT_EQ(framed.positions[1].x, 8);
  const MenuItemSpec one[] = {{u"A", 1, nullptr, 1}};
  ASSERT_EQ(MenuBarAttachMenu(&framed, kView, one, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true), kStatusOk);
  EXPECT_EQ(framed.items[1].subMenu->left, 6u);
  EXPECT_EQ(framed.items[1].subMenu->top, 4u);
  MenuBarDestroy(&framed);
  // The screen is shared: destroying one bar ends it although the fixture's bar still exists.
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(framed.items.empty());

  for (long n = 0; n < 3; ++n) {
    // Failing the first, second or third allocation must end with no screen, even where part of
    // the work was already done.
    MemFailAfter(n);
    EXPECT_NE(MenuBarCreate(&framed, kBar, 4, 0, 1, 0x70, 0x5F, 0, 0x70), kStatusOk) << n;
    EXPECT_EQ(Screen(), nullptr) << n;
  }
  MemFailAfter(-1);
  // The fixture's bar lost its buffer with the others; give it one back.
  ASSERT_EQ(ScreenBufferCreate(), kStatusOk);
}

}  // namespace
