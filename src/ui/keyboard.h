// Reading keys, and word wrapping.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/key_source.h"

// True for an ordinary character key (Tab, Enter and Space included), false
// for the keys of the scan-code side (arrows, F keys, Escape, ...).
constexpr bool IsCharacterKey(KeyCode key) { return KeyChar(key) != 0; }

// The keyboard as the toolkit reads it: the key source's events, with the
// two terminal events kept until someone acts on them. A resize stays
// pending until the main loop takes it (TakeResize); meanwhile every Next
// gives the resize again without reading, so every loop is left as the
// resize leaves it and the keys typed meanwhile wait for the screen laid
// out anew. Once the keyboard is gone every read says so.
class KeyReader {
 public:
  // Waits for the next event: a key, a resize (pending, see above) or the
  // end of input. Ctrl+L also has the terminal drawn again in full.
  KeyEvent Next();
  // The key of the next event; a resize or the end of input reads as Escape,
  // which closes every dialog.
  KeyCode Read();
  // True when a key is waiting (Read then returns at once); false while a
  // resize is pending, whose Escapes are no keys a poll should act on.
  bool Ready();
  // True while a resize waits for the main loop.
  bool ResizePending() const { return resized_; }
  // For a poll that reads the key source itself (the progress box): a resize
  // it read becomes pending as if Next had given it.
  void NoteResize() { resized_ = true; }
  // Takes the pending resize: true when the screen's size may have changed
  // since the last call.
  bool TakeResize();
  // True when the last read found the keyboard gone.
  bool InputEnded() const { return inputEnded_; }
  // While a hook is set, a read that has waited `ms` without input calls it
  // and waits on (the hook may draw). An empty hook removes it.
  void SetIdleHook(uint32_t ms, std::function<void()> hook);
  // Back to a reader that has read nothing (tests).
  void Reset();

 private:
  bool inputEnded_ = false;
  bool resized_ = false;
  std::function<void()> idleHook_;
  uint32_t idleMs_ = 0;
  bool inHook_ = false;  // a read inside the hook waits plainly
};

// The program's keyboard: the one reader every loop and dialog reads from.
KeyReader& Keyboard();

// Keyboard().Read(): waits for a key and returns it; a resize or the end of
// input reads as Escape.
KeyCode KeyRead();
// Keyboard().Ready().
bool KeyReady();

// TextWrapCount and TextWrap: out of memory.
inline constexpr int32_t kWrapOutOfMemory = -103;
// Number of lines TextWrap produces for the same text and width.
int32_t TextWrapCount(const char16_t* text, uint32_t width);
// Fills lines (room for TextWrapCount + 1 entries) with newly allocated texts
// (MemAlloc; the caller frees them with MemFree); returns their number.
int32_t TextWrap(char16_t** lines, const char16_t* text, uint32_t width);
