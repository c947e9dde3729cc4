/*
 * Checks frames, shadows, lines, buttons and the dialogs made of them by drawing on an in-memory
 * console and comparing characters and attributes cell by cell. Keys are queued before a call that
 * waits for them. A recorder in front of the queue copies the console at each read, so a test can
 * examine a box that has already been taken down when the call returns. Tests that check what
 * comes back from under a box create the screen buffer before drawing.
 */
#include "ui/box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

class BoxTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Done after the base set-up, so that the recorder is the key source in use and passes on what
    // is queued in keys.
    SetKeys(&snapshot);
  }
  RecordingKeys snapshot{console, keys};
  // Valid only after a call has read at least one key; front() of an empty vector is undefined.
  const MemoryConsole& First() { return snapshot.shots.front(); }
};

TEST_F(BoxTest, FrameCellByCell) {
  console.Fill('.', 0x07);
  DrawFrame(10, 5, 20, 8, FrameSingle, 0x1F);
  // The scan goes one cell beyond the frame on each side, so a line drawn too far is noticed as
  // well as a missing one.
  for (int32_t y = 4; y <= 9; ++y) {
    for (int32_t x = 9; x <= 21; ++x) {
      uint8_t want = '.';
      if (y >= 5 && y <= 8 && x >= 10 && x <= 20) {
        const bool edgeX = x == 10 || x == 20, edgeY = y == 5 || y == 8;
        if (edgeX && edgeY) {
          want = y == 5 ? (x == 10 ? 0xDA : 0xBF) : (x == 10 ? 0xC0 : 0xD9);
        } else if (edgeY) {
          want = 0xC4;
        } else if (edgeX) {
          want = 0xB3;
        }
      }
      EXPECT_EQ(console.CharAt(x, y), want) << x << "," << y;
      // The inside keeps the fill's character and attribute: a frame paints its border cells only.
      EXPECT_EQ(console.AttrAt(x, y), want == '.' ? 0x07 : 0x1F) << x << "," << y;
    }
  }
}

TEST_F(BoxTest, FrameNeedsTwoColumns) {
  console.ResetWrites();
  // Left and right are both column 10 here, which leaves no room for two corners. The next call
  // has no frame characters. Neither may write a cell.
  DrawFrame(10, 5, 10, 8, FrameSingle, 0x1F);
  DrawFrame(10, 5, 20, 8, nullptr, 0x1F);
  EXPECT_EQ(console.Writes(), 0u);
}

TEST_F(BoxTest, ShadowCells) {
  // Without a screen buffer the shadow blanks the cells it falls on. With one, the text underneath
  // stays and only its attribute changes.
  for (bool fromBuffer : {false, true}) {
    console.Fill('.', 0x1F);
    if (fromBuffer) {
      CreateBuffer();
      ScreenPutText(11, 9, u"UNDER", 0, 0x1F);
    }
    DrawShadow(10, 5, 20, 8);
    for (int32_t y = 4; y <= 10; ++y) {
      for (int32_t x = 9; x <= 22; ++x) {
        // The shadow is moved one cell right and down: for the box 10,5 to 20,8 it is row 9 from
        // column 11 to 21, and column 21 from row 6 to 8.
        const bool shadow = (y == 9 && x >= 11 && x <= 21) || (x == 21 && y >= 6 && y <= 8);
        EXPECT_EQ(console.AttrAt(x, y), shadow ? 0x00 : 0x1F) << x << "," << y << " " << fromBuffer;
      }
    }
    EXPECT_EQ(Text(11, 9, 6), fromBuffer ? "UNDER " : "      ");
    ScreenBufferDestroy();
  }
}

TEST_F(BoxTest, Lines) {
  // The pattern holds the first, middle and last character of a line. Length 5 gives one first,
  // three middles and one last.
  const uint32_t tee = LinePattern(0xC3, 0xC4, 0xB4);
  DrawHLine(2, 2, tee, 5, 0x1F);
  EXPECT_EQ(Text(2, 2, 6), "\xC3\xC4\xC4\xC4\xB4 ");
  // A line has both its ends even at length 1, so two cells are drawn.
  DrawHLine(2, 3, tee, 1, 0x1F);
  EXPECT_EQ(Text(2, 3, 3), "\xC3\xB4 ");
  // Length 4 covers rows 2 to 5, so row 6 must still be blank.
  DrawVLine(40, 2, tee, 4, 0x1F);
  EXPECT_EQ(std::string({char(console.CharAt(40, 2)), char(console.CharAt(40, 3)),
                         char(console.CharAt(40, 5)), char(console.CharAt(40, 6))}),
            "\xC3\xC4\xB4 ");
  DrawVLine(50, 2, tee, 1, 0x1F);
  EXPECT_EQ(console.CharAt(50, 3), 0xB4);
}

TEST_F(BoxTest, BoxWithTitleAndShadow) {
  CreateBuffer();
  DrawBox(10, 5, 30, 9, u"Title", FrameDouble, 0x3F, 0x30, true);
  EXPECT_EQ(console.CharAt(10, 5), 0xC9);
  EXPECT_EQ(Text(17, 5, 5), "Title");  // (10 + 30 - 5) / 2
  EXPECT_EQ(console.AttrAt(17, 5), 0x3F);
  EXPECT_EQ(console.AttrAt(15, 7), 0x30);
  EXPECT_EQ(console.AttrAt(31, 9), 0x00);
}

TEST_F(BoxTest, Buttons) {
  // The selected button has an arrow on each side of its label, the other one blanks, so both take
  // the label's width plus 2 and selection moves nothing.
  DrawButton(5, 5, u" OK ", 0x5F, true);
  EXPECT_EQ(Text(5, 5, 6), "\x10 OK \x11");
  EXPECT_EQ(console.AttrAt(10, 5), 0x5F);
  DrawButton(5, 6, u" OK ", 0x6F, false);
  EXPECT_EQ(Text(5, 6, 6), "  OK  ");
}

TEST_F(BoxTest, MessageBoxGeometryOn80x25) {
  CreateBuffer();
  // MessageBox waits for a key, so the answer has to be queued before the call.
  keys.Push(Key::kEnter);
  const std::u16string line(20, u'm');
  const char16_t* lines[] = {line.c_str()};
  EXPECT_EQ(MessageBox(nullptr, lines, 1, kAlignCentre, FrameSingle, 0x1F, 0x1E, true, kButtonsOk),
            kChoiceOk);
  ASSERT_FALSE(snapshot.shots.empty());
  // The first copy was taken while the box was up. Its edges 28 and 52 add up to 80, so the text
  // starts at (80 - 20) / 2 = 30 and the 6-cell button at (80 - 6) / 2 = 37.
  const MemoryConsole& shown = First();
  EXPECT_EQ(shown.CharAt(28, 9), 0xDA);
  EXPECT_EQ(shown.CharAt(52, 9), 0xBF);
  EXPECT_EQ(shown.CharAt(28, 15), 0xC0);
  EXPECT_EQ(shown.CharAt(52, 15), 0xD9);
  EXPECT_EQ(shown.CharAt(27, 12), ' ');
  EXPECT_EQ(shown.AttrAt(27, 12), 0x07);
  EXPECT_EQ(shown.Text(30, 11, 20), std::string(20, 'm'));
  EXPECT_EQ(shown.AttrAt(30, 11), 0x1E);
  EXPECT_EQ(shown.Text(37, 13, 6), "\x10 OK \x11");
  EXPECT_EQ(shown.AttrAt(37, 13), 0x5F);
  EXPECT_EQ(shown.AttrAt(53, 10), 0x00);  // shadow
  EXPECT_EQ(shown.AttrAt(29, 16), 0x00);
  // Painted back from the shadow copy afterwards.
  EXPECT_EQ(Text(28, 9, 26), std::string(26, ' '));
  // This is the shadow's corner, one cell outside the frame, which has to be restored too.
  EXPECT_EQ(console.AttrAt(53, 16), 0x07);
}

TEST_F(BoxTest, MessageBoxKeys) {
  struct Case {
    int32_t buttons;
    std::vector<KeyCode> script;
    int32_t expected;
  };
  // OK has the focus at first wherever it is shown. Right, Left and Tab move it, so two Tabs come
  // back to OK. Escape answers Cancel even in a box with only an OK button.
  const Case cases[] = {
      {kButtonsOkCancel, {Key::kRight, Key::kEnter}, kChoiceCancel},
      {kButtonsOkCancel, {Key::kTab, Key::kTab, Key::kSpace}, kChoiceOk},
      {kButtonsOkCancel, {Key::kEscape}, kChoiceCancel},
      {kButtonsOkCancel, {Key::kRight, Key::kLeft, Key::kEnter}, kChoiceOk},
      {kButtonsOkCancel, {Key::Function(3)}, kChoiceOk},
      {kButtonsOkCancel, {Key::kPageUp, Key::kEnter}, kChoiceCancel},
      {kButtonsOkCancel, {Key::kUnknown, Key::kUnknown, Key::kEnter}, kChoiceOk},
      {kButtonsOkCancel, {Key::Char(3), Key::Char(4), Key::Char(3), Key::kEnter}, kChoiceCancel},
      {kButtonsOkCancel, {Key::Char(23)}, kChoiceCancel},
      {kButtonsOk, {Key::kRight, Key::kTab, Key::kEnter}, kChoiceOk},
      {kButtonsOk, {Key::kEscape}, kChoiceCancel},
      {kButtonsCancel, {Key::kEnter}, kChoiceCancel},
  };
  const char16_t* lines[] = {u"Question?"};
  for (const Case& c : cases) {
    keys.Clear();
    for (KeyCode k : c.script) keys.Push(k);
    EXPECT_EQ(MessageBox(nullptr, lines, 1, kAlignCentre, FrameSingle, 0x3F, 0x3F, true, c.buttons),
              c.expected)
        << "buttons " << c.buttons << ", first key " << std::hex << c.script[0];
    // The whole script was used, and below, no read was made after it ran out; together they show
    // that the last key closed the box.
    EXPECT_EQ(keys.Pending(), 0u);
    EXPECT_EQ(keys.DryReads(), 0u);
  }
}

// Every key the message box acts on, the folds of its one-number reading
// included; every other key does nothing.
TEST(MessageBoxKeyTest, FoldsAreExactlyTheListedOnes) {
  const struct {
    KeyCode key;
    BoxKey does;
  } acting[] = {
      {Key::kRight, BoxKey::Right},   {Key::Char(3), BoxKey::Right},    // Ctrl+C
      {Key::kLeft, BoxKey::Left},     {Key::Char(4), BoxKey::Left},     // Ctrl+D
      {Key::kTab, BoxKey::Tab},       {Key::kPageUp, BoxKey::Tab},
      {Key::kEnter, BoxKey::Choose},  {Key::Function(3), BoxKey::Choose},
      {Key::kSpace, BoxKey::Choose},
      {Key::kEscape, BoxKey::Escape}, {Key::Char(23), BoxKey::Escape},  // Ctrl+W
  };
  for (const auto& a : acting) EXPECT_EQ(MessageBoxKey(a.key), a.does) << std::hex << a.key;
  // Tells the acting keys from the rest, so that the sweep below can demand None for every other
  // code.
  auto listed = [&](KeyCode key) {
    for (const auto& a : acting)
      if (a.key == key) return true;
    return false;
  };
  size_t others = 0;
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    for (const KeyCode key : {KeyFromScan(static_cast<uint16_t>(n)), KeyFromChar(static_cast<uint16_t>(n))}) {
      if (listed(key)) continue;
      ++others;
      EXPECT_EQ(MessageBoxKey(key), BoxKey::None) << std::hex << key;
    }
  }
  // There are 65536 scan codes and as many characters, less the 11 acting keys: 131061. The sum
  // fails if a listed key is never produced or is produced twice.
  EXPECT_EQ(others, 2 * 0x10000u - std::size(acting));
}

TEST_F(BoxTest, MessageBoxButtonsOfSetThreeFollowTheLabels) {
  DialogTextsSet(u" Ja ", u" Abbrechen ", nullptr);
  // These keys only end the call. What is checked is the first copy, taken before Right moved the
  // focus.
  keys.Push(Key::kRight);
  keys.Push(Key::kEscape);
  const char16_t* lines[] = {u"x"};
  MessageBox(u"T", lines, 1, kAlignLeft, FrameSingle, 0x3F, 0x3F, false, kButtonsOkCancel);
  const MemoryConsole& shown = First();
  // w = 4 + 11 + 8 = 23: left 26, right 53; OK at (27 + 53 - 19) / 2 = 30.
  EXPECT_EQ(shown.CharAt(26, 9), 0xDA);
  EXPECT_EQ(shown.CharAt(53, 9), 0xBF);
  EXPECT_EQ(shown.Text(30, 13, 6), "\x10 Ja \x11");
  // The second button starts 4 cells after the end of the first label's 4 characters: 30 + 4 + 4 =
  // 38.
  EXPECT_EQ(shown.Text(34 + 4, 13, 13), "  Abbrechen  ");
  EXPECT_EQ(shown.AttrAt(38, 13), 0x6F);
  EXPECT_EQ(shown.Text(27, 11, 1), "x");  // left aligned at left + 1, row top + 2 (title)
}

TEST_F(BoxTest, MessageBoxMirroringAfterwards) {
  CreateBuffer();
  const char16_t* lines[] = {u"x"};
  ScreenSetMirroring(false);
  keys.Push(Key::kEnter);
  MessageBox(nullptr, lines, 1, kAlignCentre, FrameSingle, 0x3F, 0x3F, true, kButtonsOk);
  // The earlier setting is not restored: it was off before the call and is on after it.
  EXPECT_TRUE(Screen()->mirroring);

  Window window{};
  Screen()->firstWindow = &window;
  // With a window on the screen and a repaint handler set, the same call ends with mirroring off,
  // though it was on before.
  ScreenSetRepaintHandler([](int32_t, int32_t, int32_t, int32_t) {});
  keys.Push(Key::kEnter);
  MessageBox(nullptr, lines, 1, kAlignCentre, FrameSingle, 0x3F, 0x3F, true, kButtonsOk);
  EXPECT_FALSE(Screen()->mirroring);
  // The window is a local variable, so the screen must let go of it before the test returns.
  Screen()->firstWindow = nullptr;
}

TEST_F(BoxTest, ErrorBoxColours) {
  const char16_t* lines[] = {u"Failed"};
  keys.Push(Key::kEnter);
  EXPECT_EQ(ErrorBox(u"Error", lines, 1), kChoiceOk);
  // The text is centred between the edges: (35 + 45 - 6) / 2 = 37.
  const MemoryConsole& shown = First();
  // w 6: left 35, right 45, top 9.
  EXPECT_EQ(shown.CharAt(35, 9), 0xDA);
  EXPECT_EQ(shown.AttrAt(35, 9), 0x4F);
  EXPECT_EQ(shown.Text(37, 11, 6), "Failed");
  EXPECT_EQ(shown.AttrAt(37, 11), 0x4E);
}

TEST_F(BoxTest, TextBoxCornersAndRewrite) {
  const char16_t* lines[] = {u"0123456789", u"ab"};
  // Both arrays are x, then y. The first call fills them, and the rewrite below takes the box's
  // place from them.
  int32_t topLeft[2] = {0, 0}, bottomRight[2] = {0, 0};
  EXPECT_EQ(TextBox(nullptr, lines, 2, kAlignCentre, FrameSingle, 0x3F, 0x30, true, 0, topLeft,
                    bottomRight),
            2);
  // w 10: left 33, right 47; top 10, bottom 15; the shadow adds one each way.
  EXPECT_EQ(topLeft[0], 33);
  EXPECT_EQ(topLeft[1], 10);
  EXPECT_EQ(bottomRight[0], 48);
  EXPECT_EQ(bottomRight[1], 16);
  EXPECT_EQ(console.CharAt(33, 10), 0xDA);
  EXPECT_EQ(console.CharAt(47, 15), 0xD9);
  EXPECT_EQ(console.AttrAt(48, 16), 0x00);
  EXPECT_EQ(Text(35, 12, 10), "0123456789");
  EXPECT_EQ(Text(39, 13, 2), "ab");

  const char16_t* again[] = {u"9876543210", u"cd"};
  console.ResetWrites();
  TextBox(nullptr, again, 2, kAlignCentre, FrameSingle, 0x3F, 0x30, true, kTextBoxRewrite, topLeft,
          bottomRight);
  // Only the text cells are written again, 10 + 2, and neither frame nor shadow.
  EXPECT_EQ(console.Writes(), 12u);
  EXPECT_EQ(Text(35, 12, 10), "9876543210");  // (48 + 33 - 10) / 2
  EXPECT_EQ(Text(39, 13, 2), "cd");

  int32_t noShadowTopLeft[2], noShadowBottomRight[2];
  TextBox(nullptr, lines, 2, kAlignCentre, FrameSingle, 0x3F, 0x30, false, 0, noShadowTopLeft,
          noShadowBottomRight);
  // Without a shadow the corner handed back is that of the frame itself.
  EXPECT_EQ(noShadowBottomRight[0], 47);
  EXPECT_EQ(noShadowBottomRight[1], 15);
}

TEST_F(BoxTest, PleaseWaitShowsAndRemoves) {
  // The text under the box can be put back only from a buffer, so the buffer comes first.
  CreateBuffer();
  ScreenPutText(30, 11, u"background text here", 0, 0x07);
  PleaseWait(true);
  // The 16 characters are centred on 80 columns: (80 - 16) / 2 = 32.
  EXPECT_EQ(Text(32, 12, 16), " Please wait... ");
  EXPECT_EQ(console.AttrAt(32, 12), 0x30);
  PleaseWait(false);
  EXPECT_EQ(Text(30, 11, 20), "background text here");
  EXPECT_EQ(Text(32, 12, 16), std::string(16, ' '));
  console.ResetWrites();
  PleaseWait(false);  // nothing shown: nothing to remove
  EXPECT_EQ(console.Writes(), 0u);
}

TEST_F(BoxTest, SplitLinesCutsAtLineFeeds) {
  // The text must be a writable array, because each line feed in it is overwritten with a
  // terminator, here at index 3 and 7.
  char16_t text[] = u"one\ntwo\nthree";
  char16_t a[8], b[8], c[8];
  char16_t* buffers[] = {a, b, c};
  EXPECT_EQ(SplitLines(buffers, text), 3);
  EXPECT_EQ(std::u16string(a), u"one");
  EXPECT_EQ(std::u16string(b), u"two");
  EXPECT_EQ(std::u16string(c), u"three");
  EXPECT_EQ(text[3], 0);
  EXPECT_EQ(text[7], 0);

  // Text without a line feed is one line. Its 7 units with the terminator fit the 8 of a buffer;
  // the caller provides that room.
  char16_t single[] = u"single";
  EXPECT_EQ(SplitLines(buffers, single), 1);
  EXPECT_EQ(std::u16string(a), u"single");
}

TEST_F(BoxTest, DialogTextsKeepBuiltInsForEmptyStrings) {
  EXPECT_EQ(DialogTexts().ok, u" OK ");
  // An empty string and a null pointer both leave the label as it was; only the third text is
  // replaced.
  DialogTextsSet(u"", nullptr, u" Bitte warten... ");
  EXPECT_EQ(DialogTexts().ok, u" OK ");
  EXPECT_EQ(DialogTexts().cancel, u" Cancel ");
  EXPECT_EQ(DialogTexts().pleaseWait, u" Bitte warten... ");
  EXPECT_EQ(DialogTexts().frameSingle, FrameSingle);
  EXPECT_EQ(DialogTexts().frameDouble[0], 0xC9);
}

}  // namespace
