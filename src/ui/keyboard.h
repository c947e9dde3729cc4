// Reading keys, and word wrapping.
#pragma once
#include <cstdint>

#include "platform/key_source.h"

// A change of the terminal's size, given once by KeyRead like a key. From
// then on until the main loop takes it (KeyTakeResize), KeyRead gives Escape
// without reading, so every dialog closes as its Escape would and the keys
// typed meanwhile wait for the screen laid out anew.
inline constexpr uint16_t kScanResize = 0x7F00;
inline constexpr KeyCode kKeyResize = KeyFromScan(kScanResize);

// Waits for a key and returns it. Terminal events: a resize gives
// kKeyResize (then Escape, above), and once the keyboard is gone every read
// gives Escape (which ends every dialog) and KeyInputEnded() says why.
KeyCode KeyRead();
// True while a resize waits for the main loop: loops that Escape does not
// end (the menu bar, a window's default handler) return on it.
bool KeyResizePending();
// For a poll that reads the key source itself (the progress box): a resize
// it read becomes pending as if KeyRead had given it.
void KeyNoteResize();
// Takes the pending resize: true when the screen's size may have changed
// since the last call.
bool KeyTakeResize();
// True when a key is waiting (KeyRead then returns at once); false while a
// resize is pending, whose Escapes are no keys a poll should act on.
bool KeyReady();
// While a hook is set, a KeyRead that has waited `ms` without input calls it
// and waits on (the hook may draw). Null removes it.
void KeySetIdleHook(uint32_t ms, void (*hook)());
// True when the last KeyRead found the keyboard gone. Loops that Escape does
// not end (the menu bar, a window's default handler) return on it.
bool KeyInputEnded();

// TextWrapCount and TextWrap: out of memory.
inline constexpr int32_t kWrapOutOfMemory = -103;
// Number of lines TextWrap produces for the same text and width.
int32_t TextWrapCount(const char16_t* text, uint32_t width);
// Fills lines (room for TextWrapCount + 1 entries) with newly allocated texts
// (MemAlloc; the caller frees them with MemFree); returns their number.
int32_t TextWrap(char16_t** lines, const char16_t* text, uint32_t width);
