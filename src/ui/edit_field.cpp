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

// One call of the editor: the field on the screen, the caller's text and
// the caret state that outlives the call (g_edit).
class Editor {
 public:
  Editor(int32_t x, int32_t y, char16_t* text, uint32_t width, uint32_t capacity, uint8_t fieldAttr)
      : x_(x),
        y_(y),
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

  EditFieldState& s_ = g_edit;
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

EditFieldState& EditState() { return g_edit; }
void EditFieldReset() { g_edit = EditFieldState{}; }

int32_t EditField(int32_t x, int32_t y, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr) {
  Editor editor(x, y, text, width, capacity, fieldAttr);
  ScreenShowCursor(true);
  if (g_edit.editResume) editor.Resume();
  else editor.StartFresh(selectedAttr);
  g_edit.editResume = false;
  ScreenSetColor(fieldAttr);
  editor.PlaceCaret();

  int32_t result = 0;
  for (;;) {
    const KeyCode key = KeyRead();
    if (key == 0 || key == kKeyResize) continue;  // not a key: the selection stays
    result = EndingKey(key);
    if (result != 0) break;
    if (KeyScan(key) == kScanInsert) {
      g_edit.overwriteMode = !g_edit.overwriteMode;
      g_edit.editResume = true;
      result = kEditEndInsert;
      break;
    }
    editor.Apply(key);
    editor.Show();
  }
  editor.Finish();
  ScreenShowCursor(false);
  return result;
}
