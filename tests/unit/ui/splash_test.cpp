#include "ui/splash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/wide.h"
#include "platform/clock.h"
#include "res/splash_file.h"
#include "support/scratch_dir.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Cell i holds 'a' + i % 26 in attribute 0x10 | i % 16.
Bytes Cells(uint32_t count) {
  Bytes cells;
  for (uint32_t i = 0; i < count; ++i)
    SplashPutCell(cells, static_cast<uint8_t>(0x10 | (i % 16)), static_cast<uint8_t>('a' + i % 26));
  return cells;
}

// A clock that moves only when slept on. A loop that never sleeps still ends
// (the clock jumps after very many looks) so that the test can report it.
class SleepClock : public Clock {
 public:
  uint64_t Milliseconds() override {
    if (++looks > 1000000) now += 1000000;
    return now;
  }
  void SleepMs(uint32_t ms) override {
    now += ms;
    ++sleeps;
  }
  // The last second of the day: a wait by the time of day would never end.
  uint32_t SecondsSinceMidnight() override { return 86399; }
  uint64_t now = 0;
  uint64_t looks = 0;
  uint64_t sleeps = 0;
};

// Scripted keys that report every look at the keyboard.
class WatchedKeys : public KeySource {
 public:
  KeyEvent Read() override { return script.Read(); }
  bool KeyReady() override {
    ++looks;
    if (onLook) onLook(looks);
    return script.KeyReady();
  }
  ScriptedKeys script;
  size_t looks = 0;
  std::function<void(size_t)> onLook;
};

class SplashTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SetKeys(&watched);
    SetWallClock(&clock);
    console.Fill('.', 0x07);
    console.ResetWrites();
  }
  void TearDown() override {
    SetWallClock(nullptr);
    SetSystemClock(nullptr);
    ToolkitTest::TearDown();
  }
  std::u16string File(const Bytes& image) {
    dir.Write("test.sph", std::string(image.begin(), image.end()));
    return WideFromNarrow(dir.File("test.sph"));
  }
  std::u16string Picture(uint16_t w, uint16_t h, uint8_t colour = 0x17) {
    return File(SplashFileBuild(w, h, colour, Cells(static_cast<uint32_t>(w) * h)));
  }
  ScratchDir dir;
  SleepClock clock;
  WatchedKeys watched;
};

TEST_F(SplashTest, AFullScreenPictureIsDrawnRowByRowExceptItsLastCell) {
  Bytes cells = Cells(2000);
  cells[4 * 5 + 0] = 0x00;  // cell 5: the bytes 00 1E 41 00
  cells[4 * 5 + 1] = 0x1E;
  cells[4 * 5 + 2] = 0x41;
  cells[4 * 5 + 3] = 0x00;
  SplashDraw(cells, 0x17, 80, 25);
  EXPECT_EQ(console.CharAt(5, 0), 'A');
  EXPECT_EQ(console.AttrAt(5, 0), 0x1E);  // yellow on blue
  EXPECT_EQ(console.CharAt(0, 1), 'a' + 80 % 26);  // cell 80
  EXPECT_EQ(console.AttrAt(0, 1), 0x10 | (80 % 16));
  EXPECT_EQ(console.CharAt(78, 24), 'a' + 1998 % 26);
  EXPECT_EQ(console.CharAt(79, 24), '.');  // cell 1999 is never drawn
  EXPECT_EQ(console.Writes(), 1999u);
  EXPECT_EQ(console.X(), 79);  // nothing ran past the last row
  EXPECT_EQ(console.Y(), 24);
}

TEST_F(SplashTest, PicturesWithoutCellsOrWithFewerThanAnnouncedDrawNoMore) {
  SplashDraw(Cells(10), 0x17, 0, 25);
  SplashDraw(Cells(10), 0x17, 80, 0);
  EXPECT_EQ(console.Writes(), 0u);
  SplashDraw(Cells(10), 0x17, 80, 25);  // ten cells: nine drawn
  EXPECT_EQ(console.Writes(), 9u);
  EXPECT_EQ(console.CharAt(9, 0), '.');
}

TEST_F(SplashTest, AKeyEndsTheWaitAndIsSwallowed) {
  std::vector<std::string> shown;
  watched.onLook = [&](size_t look) {
    if (look == 1) shown = {console.Row(0), console.Row(1)};
    if (look == 3) watched.script.Push(Key::kDown);
  };
  ShowSplash(Picture(80, 25).c_str());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].substr(0, 3), "cde");  // cells 80 to 82 on row 1
  EXPECT_EQ(watched.script.Pending(), 0u);    // read, so it never reaches the menu
  EXPECT_EQ(watched.script.DryReads(), 0u);
  EXPECT_EQ(watched.looks, 3u);
  EXPECT_EQ(clock.now, 2 * kSplashPollMs);
  EXPECT_EQ(console.VideoMode(), 3);
  EXPECT_TRUE(Screen()->mirroring);
  EXPECT_TRUE(console.CursorShape() & 0x2000);  // hidden
}

// Started in the last second of the day, the wait still ends after five
// seconds of the monotonic clock, and it sleeps between its looks.
TEST_F(SplashTest, WithoutAKeyItWaitsFiveSecondsOnTheMonotonicClockSleepingBetweenLooks) {
  ShowSplash(Picture(80, 25).c_str());
  EXPECT_GE(clock.now, kSplashShowMs);
  EXPECT_LT(clock.now, kSplashShowMs + kSplashPollMs + 1);
  EXPECT_EQ(clock.sleeps, kSplashShowMs / kSplashPollMs);
  EXPECT_LE(watched.looks, clock.sleeps + 1);
  EXPECT_LT(clock.looks, 1000u);
}

// The simulated server runs the program's clock on virtual time, which
// would end the wait at once; the splash waits on the real clock all the same.
TEST_F(SplashTest, TheSimulatorsVirtualClockDoesNotShortenTheWait) {
  VirtualClock simulated(1000);
  SetSystemClock(&simulated);
  ShowSplash(Picture(80, 25).c_str());
  EXPECT_GE(clock.now, kSplashShowMs);
  EXPECT_EQ(simulated.Milliseconds(), 0u);
}

TEST_F(SplashTest, APictureWithoutAVideoModeIsLoadedButNotShownAndNotWaitedFor) {
  watched.script.Push(Key::kEnter);
  ShowSplash(Picture(100, 30, 0x4F).c_str());
  EXPECT_EQ(watched.looks, 0u);
  EXPECT_EQ(watched.script.Pending(), 1u);  // the key is left for the program
  EXPECT_EQ(clock.now, 0u);
  EXPECT_EQ(console.CharAt(0, 0), ' ');  // cleared in the file's colour, nothing drawn
  EXPECT_EQ(console.AttrAt(0, 0), 0x4F);
  EXPECT_EQ(console.VideoMode(), 3);
}

TEST_F(SplashTest, ASmallerVideoModeIsUsedForThePictureAndTheTextModeComesBack) {
  int32_t modeWhileShown = 0, columnsWhileShown = 0;
  watched.onLook = [&](size_t) {
    modeWhileShown = console.VideoMode();
    columnsWhileShown = console.Columns();
  };
  watched.script.Push(Key::kEscape);
  ShowSplash(Picture(40, 25).c_str());
  EXPECT_EQ(modeWhileShown, 1);
  EXPECT_EQ(columnsWhileShown, 40);
  EXPECT_EQ(console.VideoMode(), 3);
  EXPECT_EQ(console.Columns(), 80);
  EXPECT_EQ(console.Rows(), 25);
}

TEST_F(SplashTest, AMissingOrBadFileShowsNothing) {
  Bytes badVersion = SplashFileBuild(80, 25, 0x17, Cells(2000));
  badVersion[8] = 2;
  Bytes noCells = SplashFileBuild(0, 25, 0x17, {});
  watched.script.Push(Key::kEnter);
  for (const std::u16string& name :
       {WideFromNarrow(dir.File("missing.sph")), File(badVersion), File(noCells), std::u16string(u"\x263A")}) {
    ShowSplash(name.c_str());
    EXPECT_EQ(console.Writes(), 0u);
    EXPECT_EQ(console.CharAt(0, 0), '.');
  }
  ShowSplash(nullptr);
  EXPECT_EQ(watched.script.Pending(), 1u);
  EXPECT_EQ(clock.now, 0u);
}

}  // namespace
