#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "res/help_file.h"
#include "res/help_source.h"
#include "support/scratch_dir.h"
#include "ui/window.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

constexpr const char16_t* kListTitle = u" Help Topics ";
constexpr const char16_t* kItemHelp = u"Up/Down choose a topic";

// Scripted keys that let the test look at the screen before each read.
class WatchedKeys : public KeySource {
 public:
  KeyEvent Read() override {
    if (onRead) onRead(reads);
    ++reads;
    return script.Read();
  }
  bool KeyReady() override { return script.KeyReady(); }
  ScriptedKeys script;
  size_t reads = 0;
  std::function<void(size_t)> onRead;
};

// A help source of `topics` topics; topic 2 has 30 lines "Line 01" to
// "Line 30", the others one line "Text of topic N".
std::string Source(int topics) {
  std::string s = "@title Test Help\n";
  for (int t = 1; t <= topics; ++t) {
    s += "@topic Topic " + std::to_string(t) + "\n";
    if (t == 2) {
      for (int l = 1; l <= 30; ++l) s += "| Line " + std::string(l < 10 ? "0" : "") + std::to_string(l) + "\n";
    } else {
      s += "Text of topic " + std::to_string(t) + "\n";
    }
  }
  return s;
}

class HelpViewerTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SetKeys(&watched);
    // The main screen's stand-in: a window under the whole help box, from
    // which the viewer's area is repainted when it closes.
    for (int i = 0; i < 40; ++i) text.push_back(u"background line " + WideFromNarrow(std::to_string(i)));
    for (auto& t : text) pointers.push_back(t.data());
    ASSERT_EQ(WindowCreate(&background, 0, 1, 79, 23, true, nullptr, 0x17, 0x15, 0x1F, WindowDefaultHandler),
              kStatusOk);
    WindowSetLines(&background, pointers.data(), static_cast<uint32_t>(pointers.size()));
    WindowLink(&background);
    WindowShow(&background);
    before = Snapshot();
  }
  void TearDown() override {
    WindowDestroy(&background);
    HelpFileCloseAll();
    ToolkitTest::TearDown();
  }
  std::string Write(const std::vector<uint8_t>& image) {
    dir.Write("test.hlp", std::string(image.begin(), image.end()));
    return dir.File("test.hlp");
  }
  std::string Compiled(int topics) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(CompileHelpSource(Source(topics), &image, &error)) << error;
    return Write(image);
  }
  void Press(std::initializer_list<KeyCode> pressed) {
    for (KeyCode k : pressed) watched.script.Push(k);
  }
  StatusWord Show(const std::string& path) { return HelpShow(path.c_str(), kListTitle, kItemHelp); }
  // Cells outside the status line that differ from the screen before.
  std::vector<std::string> Changed() const {
    std::vector<std::string> out;
    for (const std::string& d : Differences(before))
      if (d.substr(d.find(',') + 1) != "24") out.push_back(d);
    return out;
  }
  // Pane rows (interior of the pane on 80 x 25: columns 6..74, rows 11..20).
  std::string PaneRow(int r) const { return console.Text(6, 11 + r, 12); }

  ScratchDir dir;
  WatchedKeys watched;
  Window background;
  std::vector<std::u16string> text;
  std::vector<char16_t*> pointers;
  Grid before;
};

TEST(HelpGeometryTest, TheBoxTakesTheScreenLessItsMargins) {
  struct Case {
    int32_t columns, rows, left, top, right, split, bottom;
  } cases[] = {
      {80, 25, 4, 3, 76, 9, 22},
      {80, 50, 4, 5, 76, 18, 45},
      {132, 60, 6, 6, 126, 22, 54},
      {40, 20, 3, 3, 37, 7, 17},  // margins of at least 3
  };
  for (const Case& c : cases) {
    const HelpBoxGeometry g = HelpGeometry({c.columns, c.rows});
    EXPECT_EQ(g.box, (Rect{c.left, c.top, c.right, c.bottom})) << c.columns << "x" << c.rows;
    EXPECT_EQ(g.split, c.split) << c.columns << "x" << c.rows;
  }
}

// The tour a reader takes: the first topic, the next one, into its text and
// down, back to the list, and out; the screen is then as it was.
TEST_F(HelpViewerTest, MovingThroughTopicsAndScrollingATopicThenEscapeRestoresEveryCell) {
  std::vector<std::vector<std::string>> seen;
  watched.onRead = [&](size_t) {
    seen.push_back({console.Row(3), console.Row(5), console.Row(10), PaneRow(0), PaneRow(9)});
  };
  Press({Key::kDown, Key::kTab, Key::kDown, Key::kPageDown, Key::kTab, Key::Function(3),
         Key::kEscape});
  EXPECT_EQ(Show(Compiled(3)), kStatusOk);
  ASSERT_EQ(seen.size(), 7u);

  // The box, the list and the first topic.
  EXPECT_NE(seen[0][0].find("Test Help"), std::string::npos);
  EXPECT_NE(seen[0][1].find("Topic 1"), std::string::npos);
  EXPECT_NE(seen[0][2].find(" Topic 1 "), std::string::npos);
  EXPECT_EQ(seen[0][3], "Text of topi");
  // Down shows the next topic at once.
  EXPECT_NE(seen[1][2].find(" Topic 2 "), std::string::npos);
  EXPECT_EQ(seen[1][3], "Line 01     ");
  EXPECT_EQ(seen[1][4], "Line 10     ");
  // Tab into the text, Down scrolls a line, PgDn a page.
  EXPECT_EQ(seen[3][3], "Line 02     ");
  EXPECT_EQ(seen[4][3], "Line 12     ");
  EXPECT_EQ(seen[4][4], "Line 21     ");
  // Tab back: the list still selects topic 2; F3 shows it from its start.
  EXPECT_EQ(seen[5][3], "Line 12     ");
  EXPECT_EQ(seen[6][3], "Line 01     ");
  EXPECT_NE(seen[6][2].find(" Topic 2 "), std::string::npos);

  EXPECT_EQ(Changed(), std::vector<std::string>{});
  EXPECT_EQ(watched.script.DryReads(), 0u);
  EXPECT_EQ(HelpFileSlotsInUse(), 0);
}

TEST_F(HelpViewerTest, ColoursOfTheBoxTheListAndTheActivePane) {
  Grid list, pane;
  watched.onRead = [&](size_t read) {
    if (read == 0) list = Snapshot();
    if (read == 1) pane = Snapshot();
  };
  Press({Key::kTab, Key::kEscape});
  EXPECT_EQ(Show(Compiled(3)), kStatusOk);
  ASSERT_FALSE(pane.empty());
  EXPECT_EQ(CellOf(list, 4, 3).ch, 0xC9);  // double frame
  EXPECT_EQ(CellOf(list, 4, 3).attr, 0x30);
  EXPECT_EQ(CellOf(list, 40, 15).attr, 0x3F);  // filled
  EXPECT_EQ(CellOf(list, 77, 10).attr, 0x00);  // shadow
  EXPECT_EQ(CellOf(list, 5, 4).ch, 0xDA);      // the list's single frame
  EXPECT_EQ(CellOf(list, 6, 5).attr, 0x0F);    // the selected topic
  EXPECT_EQ(CellOf(list, 6, 6).attr, 0x3F);
  EXPECT_EQ(CellOf(list, 5, 10).attr, 0x3F);  // the pane's frame, inactive
  // In the pane: its frame active, the topic no longer highlighted.
  EXPECT_EQ(CellOf(pane, 5, 10).attr, 0x35);
  EXPECT_EQ(CellOf(pane, 6, 5).attr, 0x3F);
  EXPECT_EQ(CellOf(pane, 1, 24).ch, 'U');  // the status line shows the topic's help
}

TEST_F(HelpViewerTest, EscapeInTheTextPaneClosesTheWholeViewer) {
  Press({Key::kF10, Key::kDown, Key::kEscape, Key::kDown});
  EXPECT_EQ(Show(Compiled(2)), kStatusOk);
  EXPECT_EQ(watched.script.Pending(), 1u);  // the last Down was never read
  EXPECT_EQ(Changed(), std::vector<std::string>{});
}

TEST_F(HelpViewerTest, AListLongerThanItsRowsScrollsAndShowsTheTopicAtOnce) {
  std::string list, title;
  watched.onRead = [&](size_t read) {
    if (read == 6) {
      list = console.Text(7, 5, 7) + "|" + console.Text(7, 8, 7);
      title = console.Row(10);
    }
  };
  Press({Key::kDown, Key::kDown, Key::kDown, Key::kDown, Key::kDown, Key::kDown,
         Key::kEscape});
  EXPECT_EQ(Show(Compiled(12)), kStatusOk);
  EXPECT_EQ(list, "Topic 4|Topic 7");  // four rows, scrolled by three
  EXPECT_NE(title.find(" Topic 7 "), std::string::npos);
  EXPECT_EQ(Changed(), std::vector<std::string>{});
}

TEST_F(HelpViewerTest, TwoTopicsWithOneIdShowTheFirst) {
  std::string pane;
  watched.onRead = [&](size_t) { pane = PaneRow(0); };
  Press({Key::kEscape});
  EXPECT_EQ(Show(Write(HelpFileBuild({{u"T", 1}}, {{1, u"A", u"first one"}, {1, u"B", u"second one"}}))),
            kStatusOk);
  EXPECT_EQ(pane, "first one   ");
}

// Files that cannot be shown give a negative status (reported as the help
// file that cannot be shown), leave the screen as it was and keep no slot,
// so that help still opens after any number of failures.
TEST_F(HelpViewerTest, FilesThatCannotBeShownAreReportedAndReleased) {
  std::vector<uint8_t> headerOnly(kHelpHeaderBytes, 0);
  headerOnly[272] = static_cast<uint8_t>(kHelpHeaderBytes);
  headerOnly[273] = static_cast<uint8_t>(kHelpHeaderBytes >> 8);
  headerOnly[264] = headerOnly[272];
  headerOnly[265] = headerOnly[273];
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    StatusWord result;
  } cases[] = {
      {"no chapters", headerOnly, kStatusFileNotFound},
      {"chapter 0 lists no topic", HelpFileBuild({{u"T", 0}}, {{1, u"A", u"a"}}), kStatusOutOfMemory},
      {"a listed topic is missing", HelpFileBuild({{u"T", 3}}, {{1, u"A", u"a"}, {2, u"B", u"b"}}),
       kStatusFileNotFound},
      {"more topics listed than a list holds", HelpFileBuild({{u"T", 70000}}, {{1, u"A", u"a"}}),
       kStatusFileNotFound},
      {"not a help file", std::vector<uint8_t>(100, 0xFF), kStatusFileNotFound},
  };
  for (int round = 0; round < 4; ++round) {
    for (const Case& c : cases) {
      const StatusWord r = Show(Write(c.image));
      EXPECT_EQ(r, c.result) << c.what;
      EXPECT_LT(static_cast<int32_t>(r), 0) << c.what;
      EXPECT_EQ(HelpFileSlotsInUse(), 0) << c.what;
      EXPECT_EQ(Changed(), std::vector<std::string>{}) << c.what;
    }
  }
  EXPECT_EQ(Show(dir.File("missing.hlp")), kStatusFileNotFound);
  Press({Key::kEscape});
  EXPECT_EQ(Show(Compiled(2)), kStatusOk);  // after twenty failures
  EXPECT_EQ(watched.script.DryReads(), 0u);
}

TEST_F(HelpViewerTest, OutOfMemoryAnywhereEndsCleanly) {
  const std::string path = Compiled(3);
  StatusWord r = kStatusOutOfMemory;
  long n = 0;
  for (; n < 300 && r != kStatusOk; ++n) {
    watched.script.Clear();
    Press({Key::kDown, Key::kEscape});
    MemFailAfter(n);
    r = Show(path);
    MemFailAfter(-1);
    EXPECT_TRUE(r == kStatusOk || r == kStatusOutOfMemory || r == kStatusFileNotFound) << n << ": " << r;
    EXPECT_EQ(HelpFileSlotsInUse(), 0) << n;
    EXPECT_EQ(Changed(), std::vector<std::string>{}) << n;
  }
  EXPECT_EQ(r, kStatusOk);
  EXPECT_GT(n, 3);
}

}  // namespace
