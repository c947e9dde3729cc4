#include "ui/edit_field.h"

#include <algorithm>
#include <optional>

#include "base/wide.h"
#include "ui/screen.h"

namespace {

struct EndingScan {
  uint16_t scan;
  EditEnd end;
};
constexpr EndingScan kEndingScans[] = {{kScanF5, EditEnd::F5},
                                       {kScanF6, EditEnd::F6},
                                       {kScanF1, EditEnd::F1},
                                       {kScanDown, EditEnd::Down},
                                       {kScanUp, EditEnd::Up}};

// What the key ends editing with, if it ends it.
std::optional<EditEnd> EndingKey(KeyCode key) {
  const uint16_t ch = KeyChar(key), scan = KeyScan(key);
  if (ch == kCharLineFeed || ch == kCharEnter) return EditEnd::Enter;
  if (scan == kScanEscape) return EditEnd::Escape;
  if (ch == kCharTab) return EditEnd::Tab;
  for (const EndingScan& e : kEndingScans) {
    if (scan == e.scan) return e.end;
  }
  return std::nullopt;
}

// One call of the editor: the field on the screen, the caller's text and
// the caret state that outlives the call.
class Editor {
 public:
  Editor(EditFieldState& state, Point at, char16_t* text, uint32_t width, uint32_t capacity, uint8_t fieldAttr)
      : s_(state),
        x_(at.x),
        y_(at.y),
        text_(text),
        width_(std::clamp<uint32_t>(width, 1, 255)),
        last_(width_ - 1),
        limit_(capacity > 0 ? capacity - 1 : 0),
        length_(WideLength(text)),
        fieldAttr_(fieldAttr) {}

  // A fresh start: the text shows selected, in selectedAttr, with the caret
  // after it (the field's last column stays blank for the caret).
  void StartFresh(uint8_t selectedAttr) {
    if (length_ > last_) {
      ScreenPutText(x_, y_, u"", width_, fieldAttr_);
      ScreenPutText(x_, y_, text_ + (length_ - last_), 0, selectedAttr);
      s_.editScroll = static_cast<uint32_t>(length_ - last_);
      s_.editCaretColumn = static_cast<uint32_t>(last_);
    } else {
      ScreenPutText(x_, y_, text_, 0, selectedAttr);
      s_.editScroll = 0;
      s_.editCaretColumn = static_cast<uint32_t>(length_);
    }
    s_.editCaret = static_cast<uint32_t>(length_);
    selected_ = true;
  }

  // Going on after Insert. A text that changed behind the editor's back
  // continues at its end.
  void Resume() {
    if (s_.editCaret <= length_ && s_.editCaretColumn <= last_ &&
        s_.editCaret == s_.editScroll + s_.editCaretColumn)
      return;
    s_.editCaret = static_cast<uint32_t>(length_);
    s_.editCaretColumn = static_cast<uint32_t>(std::min(length_, last_));
    s_.editScroll = s_.editCaret - s_.editCaretColumn;
  }

  // A key that does not end editing. Whatever it is, the selection ends.
  void Apply(KeyCode key) {
    const uint16_t ch = KeyChar(key), scan = KeyScan(key);
    if (ch == kCharBackspace) Backspace();
    else if (ch == kCharCtrlU) DropSelection();  // the whole text goes
    else if (ch >= kCharSpace) Type(ch);
    else if (scan == kScanLeft) Left();
    else if (scan == kScanRight) Right();
    else if (scan == kScanDelete) Delete();
    else if (scan == kScanHome) Home();
    else if (scan == kScanEnd) End();
    selected_ = false;
  }

  // The visible part of the text, padded to the field, and the caret.
  void Show() {
    const size_t from = std::min<size_t>(s_.editScroll, length_);
    ScreenPutText(x_, y_, text_ + from, width_, fieldAttr_);
    PlaceCaret();
  }

  void PlaceCaret() { ScreenGotoXY(x_ + static_cast<int32_t>(s_.editCaretColumn), y_); }

  void Finish() { text_[length_] = 0; }

 private:
  // The selected text goes: a blank field and an empty text.
  void DropSelection() {
    ScreenPutText(x_, y_, u"", static_cast<uint32_t>(last_), fieldAttr_);
    text_[0] = 0;
    length_ = 0;
    s_.editCaret = s_.editCaretColumn = s_.editScroll = 0;
  }

  void RemoveAt(size_t at) {
    std::copy(text_ + at + 1, text_ + length_ + 1, text_ + at);
    --length_;
  }

  void Backspace() {
    if (s_.editCaret == 0) return;
    if (selected_) {
      DropSelection();
      return;
    }
    RemoveAt(s_.editCaret - 1);
    --s_.editCaret;
    if (s_.editCaretColumn > 0) --s_.editCaretColumn;
    else --s_.editScroll;
  }

  // Overwrites or inserts at the caret; a character that does not fit is
  // ignored and nothing moves.
  void Type(char16_t ch) {
    if (selected_) DropSelection();
    const bool wasLastColumn = s_.editCaretColumn == last_;
    if (s_.editCaret < length_ && s_.overwriteMode) {
      text_[s_.editCaret] = ch;
    } else if (length_ < limit_) {
      std::copy_backward(text_ + s_.editCaret, text_ + length_ + 1, text_ + length_ + 2);
      text_[s_.editCaret] = ch;
      ++length_;
    } else {
      return;
    }
    ++s_.editCaret;
    if (length_ > last_ && (s_.editCaret == length_ || wasLastColumn))
      s_.editScroll = static_cast<uint32_t>(s_.editCaret - last_);
    if (!wasLastColumn) ++s_.editCaretColumn;
  }

  void Left() {
    if (s_.editCaret == 0) return;
    --s_.editCaret;
    if (s_.editCaretColumn == 0) s_.editScroll = s_.editCaret;
    else --s_.editCaretColumn;
  }

  void Right() {
    if (s_.editCaret >= length_) return;
    ++s_.editCaret;
    if (s_.editCaretColumn == last_) s_.editScroll = static_cast<uint32_t>(s_.editCaret - last_);
    else ++s_.editCaretColumn;
  }

  void Delete() {
    if (s_.editCaret < length_) RemoveAt(s_.editCaret);
  }

  void Home() { s_.editCaret = s_.editCaretColumn = s_.editScroll = 0; }

  void End() {
    if (s_.editCaret >= length_) return;
    s_.editCaret = static_cast<uint32_t>(length_);
    s_.editCaretColumn = static_cast<uint32_t>(std::min(length_, last_));
    s_.editScroll = length_ > last_ ? static_cast<uint32_t>(length_ - last_) : 0;
  }

  EditFieldState& s_;
  const int32_t x_, y_;
  char16_t* const text_;
  const uint32_t width_;
  const size_t last_;   // the field's last column
  const size_t limit_;  // longest text the buffer holds
  size_t length_;
  const uint8_t fieldAttr_;
  bool selected_ = false;  // the text is replaced by the first editing key
};

}  // namespace

int32_t EditEndKey(EditEnd end) {
  switch (end) {
    case EditEnd::Enter: return kCharEnter;
    case EditEnd::Escape: return kScanEscape;
    case EditEnd::Tab: return kCharTab;
    case EditEnd::Insert: return kScanInsert;
    case EditEnd::F1: return kScanF1;
    case EditEnd::F5: return kScanF5;
    case EditEnd::F6: return kScanF6;
    case EditEnd::Up: return kScanUp;
    case EditEnd::Down: return kScanDown;
  }
  return 0;
}

EditEnd EditField(EditFieldState& state, Point at, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr) {
  Editor editor(state, at, text, width, capacity, fieldAttr);
  ScreenShowCursor(true);
  if (state.editResume) editor.Resume();
  else editor.StartFresh(selectedAttr);
  state.editResume = false;
  ScreenSetColor(fieldAttr);
  editor.PlaceCaret();

  EditEnd result = EditEnd::Escape;
  for (;;) {
    const KeyCode key = KeyRead();
    if (key == 0) continue;  // not a key: the selection stays
    if (const std::optional<EditEnd> end = EndingKey(key)) {
      result = *end;
      break;
    }
    if (KeyScan(key) == kScanInsert) {
      state.overwriteMode = !state.overwriteMode;
      state.editResume = true;
      result = EditEnd::Insert;
      break;
    }
    editor.Apply(key);
    editor.Show();
  }
  editor.Finish();
  ScreenShowCursor(false);
  return result;
}
