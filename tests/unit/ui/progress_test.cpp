/*
 * Checks the progress box on a simulated console: where it is drawn, how a percentage becomes
 * filled cells, what cancels it, and what closing or resizing repaints. The tests open a box, feed
 * it percentages or keys, then compare the console cells with the state behind Progress().
 * Successive boxes share that state, so opening one has to start it afresh.
 */
#include "ui/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.h"
#include "ui/box.h"
#include "ui/screen.h"

namespace {

class ProgressTest : public ScreenFixture {
 protected:
  void Open(const char16_t* line) {
    const char16_t* lines[] = {line};
    ProgressBox(nullptr, lines, 1, kAlignCentre, kProgressDraw, 0);
  }
  // The empty track has the same character 0xDB in 0x37, so only the colour 0x3F marks a filled
  // cell. The scan stops at column 79, too short for a wider console.
  int FilledCells(int32_t row) const {
    int n = 0;
    for (int32_t x = 0; x < 80; ++x) n += console.AttrAt(x, row) == 0x3F && console.CharAt(x, row) == 0xDB;
    return n;
  }
};

TEST_F(ProgressTest, GeometryOn80x25) {
  Open(u"Reading...");
  const ProgressState& p = Progress();
  EXPECT_EQ(p.left, 24);
  EXPECT_EQ(p.top, 8);
  EXPECT_EQ(p.right, 56);  // 55 and the shadow
  EXPECT_EQ(p.bottom, 15);
  EXPECT_EQ(console.CharAt(24, 8), 0xDA);
  EXPECT_EQ(console.CharAt(55, 14), 0xD9);
  EXPECT_EQ(console.AttrAt(24, 8), 0x30);
  EXPECT_EQ(console.AttrAt(56, 9), 0x00);
  EXPECT_EQ(Text(35, 10, 10), "Reading...");  // (24 + 2 + 55 - 10) / 2
  EXPECT_EQ(console.AttrAt(35, 10), 0x3F);
  EXPECT_EQ(Text(26, 12, 3), "0% ");
  EXPECT_EQ(Text(49, 12, 5), " 100%");
  EXPECT_EQ(Text(29, 12, 20), std::string(20, '\xDB'));
  EXPECT_EQ(console.AttrAt(29, 12), 0x37);
  EXPECT_EQ(console.AttrAt(48, 12), 0x37);
  EXPECT_EQ(p.barLength, 20);
}

TEST_F(ProgressTest, PercentFillsTheTrack) {
  Open(u"Reading...");
  struct Step {
    uint32_t percent;
    int filled;
  };
  // Fractions are cut and values above 100 count as 100: 74 gives 20 * 74 / 100 = 14.8, so 14
  // cells, and 150 gives 20.
  const Step steps[] = {{50, 10}, {50, 10}, {74, 14}, {150, 20}, {100, 20}};
  for (const Step& s : steps) {
    ProgressUpdate(s.percent);
    EXPECT_EQ(FilledCells(12), s.filled) << s.percent;
    EXPECT_EQ(Progress().filled, s.filled) << s.percent;
    EXPECT_EQ(Progress().barX, 29 + s.filled) << s.percent;
  }
  EXPECT_EQ(console.AttrAt(48, 12), 0x3F);
  EXPECT_EQ(console.AttrAt(49, 12), 0x3F);  // " 100%" is text, not track
  EXPECT_EQ(console.CharAt(49, 12), ' ');
}

TEST_F(ProgressTest, LowerPercentMovesTheNextCellBack) {
  Open(u"Reading...");
  ProgressUpdate(50);
  // A quarter of 20 cells is 5, so barX goes back to 29 + 5 = 34 while ten cells stay lit.
  ProgressUpdate(25);
  EXPECT_EQ(Progress().filled, 5);
  EXPECT_EQ(Progress().barX, 34);
  EXPECT_EQ(FilledCells(12), 10);  // nothing was erased
  ProgressUpdate(60);
  EXPECT_EQ(FilledCells(12), 12);
}

TEST_F(ProgressTest, LongLineWidensTheBox) {
  const std::u16string line(40, u'w');
  Open(line.c_str());
  const ProgressState& p = Progress();
  EXPECT_EQ(p.right - 1 - p.left + 1, 44);
  // The track is the box width less 12: 44 - 12 = 32 here, 32 - 12 = 20 for the short line.
  EXPECT_EQ(p.barLength, 32);
  ProgressUpdate(50);
  EXPECT_EQ(FilledCells(p.barY), 16);
}

TEST_F(ProgressTest, CloseWaitsAndPaintsBack) {
  // The buffer must exist and hold the text before the box opens, because closing repaints from
  // its copy. The 34 characters cover columns 24 to 57, across the box and its shadow.
  CreateBuffer();
  ScreenPutText(24, 10, u"the window behind the progress box", 0, 0x07);
  Open(u"Saving...");
  EXPECT_FALSE(Screen()->mirroring);
  const uint64_t before = clock.Milliseconds();
  ProgressClose();
  EXPECT_EQ(clock.Milliseconds() - before, 500u);
  EXPECT_EQ(Text(24, 10, 34), "the window behind the progress box");
  EXPECT_EQ(console.AttrAt(56, 9), 0x07);
  EXPECT_EQ(console.AttrAt(25, 15), 0x07);
  EXPECT_TRUE(Screen()->mirroring);
}

}  // namespace

namespace {

// Escape while the box is up cancels, as does a keyboard that went away (a
// quit signal); other keys do not, and a new box starts over.
TEST_F(ProgressTest, EscapeOrTheEndOfInputCancels) {
  const struct {
    const char* what;
    std::vector<KeyEvent> events;
    bool cancelled;
  } cases[] = {
      {"no key", {}, false},
      {"other keys", {KeyEvent::Of(Key::Char('a')), KeyEvent::Of(Key::kEnter)}, false},
      {"Escape after a key", {KeyEvent::Of(Key::Char('a')), KeyEvent::Of(Key::kEscape)}, true},
      {"end of input", {KeyEvent::Ended()}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(u"Reading...");
    for (const KeyEvent& e : c.events) keys.PushEvent(e);
    EXPECT_EQ(ProgressCancelled(), c.cancelled);
    EXPECT_EQ(ProgressCancelled(), c.cancelled) << "it stays";
    keys.Clear();
  }
  // The last case ended cancelled, so a flag carried over would show here.
  Open(u"Reading...");
  EXPECT_FALSE(ProgressCancelled()) << "a new box";
}

}  // namespace

namespace {

// A resize taken in during a load: the box is drawn again, centred on the
// new size, with the bar as far as it was.
TEST_F(ProgressTest, AResizeDrawsTheBoxAgainCentredWithItsBar) {
  Open(u"Reading...");
  ProgressUpdate(50);
  console.Resize(100, 40);
  // The percentage has not changed, so the new console size alone must cause the redraw.
  ProgressUpdate(50);
  const ProgressState& p = Progress();
  EXPECT_EQ(p.left, 34);  // (100 + 28) / 2 - 28 - 2
  EXPECT_EQ(p.top, 15);   // (40 + 1) / 2 - 1 - 4
  EXPECT_EQ(console.CharAt(34, 15), 0xDA);
  EXPECT_EQ(Text(45, 17, 10), "Reading...");
  EXPECT_EQ(p.filled, 10);
  int filled = 0;
  for (int32_t x = 0; x < 100; ++x) filled += console.AttrAt(x, 19) == 0x3F && console.CharAt(x, 19) == 0xDB;
  EXPECT_EQ(filled, 10);
  ProgressUpdate(100);
  EXPECT_EQ(p.filled, 20);
}

}  // namespace
