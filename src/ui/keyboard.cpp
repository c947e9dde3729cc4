#include "ui/keyboard.h"

#include "base/mem.h"
#include "platform/console.h"
#include "platform/key_source.h"

namespace {

// The next display line of the remaining text r (length n): its length and
// how far the rest moves on (the line plus a dropped line feed or blank).
void NextLine(const char16_t* r, size_t n, size_t width, size_t& length, size_t& advance) {
  const size_t look = n < width ? n : width;
  for (size_t i = 0; i < look; ++i) {
    if (r[i] == u'\n') {
      length = i;
      advance = i + 1;
      return;
    }
  }
  if (n <= width) {
    length = advance = n;
    return;
  }
  for (size_t i = width - 1; i >= 1; --i) {
    if (r[i] == u' ') {
      length = i;
      advance = i + 1;
      return;
    }
  }
  // One word longer than the line: cut it at the width. A blank or line
  // feed right after the cut ends this line; it starts no line of its own.
  length = advance = width;
  if (r[width] == u' ' || r[width] == u'\n') advance = width + 1;
}

size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text && text[n] != 0) ++n;
  return n;
}

// Walks the lines of text; emit(start, length) returns false to stop with
// an out-of-memory result.
template <class Emit>
int32_t Wrap(const char16_t* text, uint32_t width, Emit emit) {
  const char16_t* r = text ? text : u"";
  size_t n = Length(r);
  const size_t w = width > 0 ? width : 1;
  int32_t count = 0;
  if (n == 0) return emit(r, 0) ? 1 : kWrapOutOfMemory;
  while (n > 0) {
    size_t length = 0, advance = 0;
    NextLine(r, n, w, length, advance);
    if (!emit(r, length)) return kWrapOutOfMemory;
    ++count;
    r += advance;
    n -= advance;
  }
  return count;
}

}  // namespace

void KeyReader::SetIdleHook(uint32_t ms, std::function<void()> hook) {
  idleHook_ = std::move(hook);
  idleMs_ = ms;
}

KeyEvent KeyReader::Next() {
  if (resized_) {
    inputEnded_ = false;
    return KeyEvent::Resized();
  }
  for (;;) {
    if (idleHook_ && !inHook_ && !Keys().WaitForInput(idleMs_)) {
      const std::function<void()> hook = idleHook_;  // the hook may set another
      inHook_ = true;
      hook();
      inHook_ = false;
      continue;
    }
    const KeyEvent event = Keys().Read();
    switch (event.type) {
      case KeyEvent::Type::Key:
        inputEnded_ = false;
        // Ctrl+L: the terminal is drawn again in full from the text screen
        // (whatever box is up included) on the next update; the main screen
        // also redraws its windows for it.
        if (event.key == Key::kCtrlL) TextConsole().Repaint();
        return event;
      case KeyEvent::Type::Resize:
        inputEnded_ = false;
        resized_ = true;
        return event;
      case KeyEvent::Type::EndOfInput:
        inputEnded_ = true;
        return event;
    }
  }
}

KeyCode KeyReader::Read() {
  const KeyEvent event = Next();
  return event.type == KeyEvent::Type::Key ? event.key : Key::kEscape;
}

bool KeyReader::Ready() { return !resized_ && Keys().KeyReady(); }

bool KeyReader::TakeResize() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

void KeyReader::Reset() { *this = KeyReader{}; }

KeyReader& Keyboard() {
  static KeyReader reader;
  return reader;
}

KeyCode KeyRead() { return Keyboard().Read(); }

bool KeyReady() { return Keyboard().Ready(); }

int32_t TextWrapCount(const char16_t* text, uint32_t width) {
  return Wrap(text, width, [](const char16_t*, size_t) { return true; });
}

int32_t TextWrap(char16_t** lines, const char16_t* text, uint32_t width) {
  int32_t produced = 0;
  const int32_t result = Wrap(text, width, [&](const char16_t* start, size_t length) {
    auto* line = static_cast<char16_t*>(MemAlloc((length + 1) * sizeof(char16_t)));
    if (!line) return false;
    for (size_t i = 0; i < length; ++i) line[i] = start[i];
    line[length] = 0;
    lines[produced++] = line;
    lines[produced] = nullptr;
    return true;
  });
  return result;
}
