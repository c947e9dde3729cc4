#include "ui/keyboard.h"

#include "base/mem.h"
#include "platform/console.h"
#include "platform/key_source.h"

namespace {

bool g_inputEnded = false;
bool g_resized = false;
void (*g_idleHook)() = nullptr;
uint32_t g_idleMs = 0;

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

void KeySetIdleHook(uint32_t ms, void (*hook)()) {
  g_idleHook = hook;
  g_idleMs = ms;
}

KeyCode KeyRead() {
  // Until the main screen has been laid out anew, every loop is left as
  // Escape leaves it; the keys typed meanwhile wait for the new screen.
  if (g_resized) {
    g_inputEnded = false;
    return Key::kEscape;
  }
  for (;;) {
    if (g_idleHook && !Keys().WaitForInput(g_idleMs)) {
      void (*hook)() = g_idleHook;
      g_idleHook = nullptr;  // a read inside the hook waits plainly
      hook();
      if (!g_idleHook) g_idleHook = hook;
      continue;
    }
    const KeyEvent event = Keys().Read();
    switch (event.type) {
      case KeyEvent::Type::Key:
        g_inputEnded = false;
        // Ctrl+L: the terminal is drawn again in full from the text screen
        // (whatever box is up included) on the next update; the main screen
        // also redraws its windows for it.
        if (event.key == Key::kCtrlL) TextConsole().Repaint();
        return event.key;
      case KeyEvent::Type::Resize:
        g_inputEnded = false;
        g_resized = true;
        return kKeyResize;
      case KeyEvent::Type::EndOfInput:
        g_inputEnded = true;
        return Key::kEscape;
    }
  }
}

bool KeyReady() { return !g_resized && Keys().KeyReady(); }

bool KeyInputEnded() { return g_inputEnded; }

bool KeyResizePending() { return g_resized; }

void KeyNoteResize() { g_resized = true; }

bool KeyTakeResize() {
  const bool resized = g_resized;
  g_resized = false;
  return resized;
}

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
