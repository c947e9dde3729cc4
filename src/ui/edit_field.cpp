#include "ui/edit_field.h"

#include <algorithm>

#include "base/wide.h"
#include "ui/screen.h"

namespace {

EditFieldState g_edit;

constexpr uint16_t kEndingScans[] = {kScanF5, kScanF6, kScanF1, kScanDown, kScanUp};

// The key that ends editing, or 0.
int32_t EndingKey(KeyCode key) {
  const uint16_t ch = KeyChar(key), scan = KeyScan(key);
  if (ch == kCharLineFeed || ch == kCharEnter) return kEditEndEnter;
  if (scan == kScanEscape) return kEditEndEscape;
  if (ch == kCharTab) return kEditEndTab;
  for (uint16_t s : kEndingScans) {
    if (scan == s) return s;
  }
  return 0;
}

void RemoveAt(char16_t* text, size_t& length, size_t at) {
  std::copy(text + at + 1, text + length + 1, text + at);
  --length;
}

}  // namespace

EditFieldState& EditState() { return g_edit; }
void EditFieldReset() { g_edit = EditFieldState{}; }

int32_t EditField(int32_t x, int32_t y, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr) {
  EditFieldState& s = g_edit;
  width = std::clamp<uint32_t>(width, 1, 255);
  const size_t last = width - 1;
  const size_t limit = capacity > 0 ? capacity - 1 : 0;  // longest text the buffer holds
  size_t length = WideLength(text);
  bool selected = false;
  ScreenShowCursor(true);

  if (!s.editResume) {
    if (length > last) {
      ScreenPutText(x, y, u"", width, fieldAttr);
      ScreenPutText(x, y, text + (length - last), 0, selectedAttr);
      s.editScroll = static_cast<uint32_t>(length - last);
      s.editCaretColumn = static_cast<uint32_t>(last);
    } else {
      ScreenPutText(x, y, text, 0, selectedAttr);
      s.editScroll = 0;
      s.editCaretColumn = static_cast<uint32_t>(length);
    }
    s.editCaret = static_cast<uint32_t>(length);
    selected = true;
  } else if (s.editCaret > length || s.editCaretColumn > last ||
             s.editCaret != s.editScroll + s.editCaretColumn) {
    // The text changed behind the editor's back: continue at its end.
    s.editCaret = static_cast<uint32_t>(length);
    s.editCaretColumn = static_cast<uint32_t>(std::min(length, last));
    s.editScroll = s.editCaret - s.editCaretColumn;
  }
  s.editResume = false;
  ScreenSetColor(fieldAttr);
  ScreenGotoXY(x + static_cast<int32_t>(s.editCaretColumn), y);

  auto blankField = [&] {
    ScreenPutText(x, y, u"", static_cast<uint32_t>(last), fieldAttr);
    text[0] = 0;
    length = 0;
    s.editCaret = s.editCaretColumn = s.editScroll = 0;
  };

  int32_t result = 0;
  for (;;) {
    const KeyCode key = KeyRead();
    if (key == 0) continue;  // not a key: the selection stays
    const uint16_t ch = KeyChar(key), scan = KeyScan(key);
    result = EndingKey(key);
    if (result != 0) break;
    if (scan == kScanInsert) {
      s.overwriteMode = !s.overwriteMode;
      s.editResume = true;
      result = kEditEndInsert;
      break;
    }
    if (ch == kCharBackspace) {
      if (s.editCaret > 0) {
        if (selected) {
          blankField();
        } else {
          RemoveAt(text, length, s.editCaret - 1);
          --s.editCaret;
          if (s.editCaretColumn > 0) {
            --s.editCaretColumn;
          } else {
            --s.editScroll;
          }
        }
      }
    } else if (ch >= kCharSpace) {
      if (selected) blankField();
      const bool wasLastColumn = s.editCaretColumn == last;
      bool taken = false;
      if (s.editCaret < length && s.overwriteMode) {
        text[s.editCaret] = ch;
        taken = true;
      } else if (length < limit) {
        std::copy_backward(text + s.editCaret, text + length + 1, text + length + 2);
        text[s.editCaret] = ch;
        ++length;
        taken = true;
      }
      if (taken) {
        ++s.editCaret;
        if (length > last && (s.editCaret == length || wasLastColumn)) {
          s.editScroll = static_cast<uint32_t>(s.editCaret - last);
        }
        if (!wasLastColumn) ++s.editCaretColumn;
      }
    } else if (scan == kScanLeft) {
      if (s.editCaret > 0) {
        --s.editCaret;
        if (s.editCaretColumn == 0) {
          s.editScroll = s.editCaret;
        } else {
          --s.editCaretColumn;
        }
      }
    } else if (scan == kScanRight) {
      if (s.editCaret < length) {
        ++s.editCaret;
        if (s.editCaretColumn == last) {
          s.editScroll = static_cast<uint32_t>(s.editCaret - last);
        } else {
          ++s.editCaretColumn;
        }
      }
    } else if (scan == kScanDelete) {
      if (s.editCaret < length) RemoveAt(text, length, s.editCaret);
    } else if (scan == kScanHome) {
      s.editCaret = s.editCaretColumn = s.editScroll = 0;
    } else if (scan == kScanEnd) {
      if (s.editCaret < length) {
        s.editCaret = static_cast<uint32_t>(length);
        s.editCaretColumn = static_cast<uint32_t>(std::min(length, last));
        s.editScroll = length > last ? static_cast<uint32_t>(length - last) : 0;
      }
    }
    selected = false;
    const size_t from = std::min<size_t>(s.editScroll, length);
    ScreenPutText(x, y, text + from, width, fieldAttr);
    ScreenGotoXY(x + static_cast<int32_t>(s.editCaretColumn), y);
  }
  text[length] = 0;
  ScreenShowCursor(false);
  return result;
}
