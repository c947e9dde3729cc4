// Reading keys, and word wrapping.
#pragma once
#include <cstdint>

#include "platform/key_source.h"

// A change of the terminal's size, given by KeyRead like a key so that a
// loop can lay its screen out anew; loops that do not use it pass over it.
inline constexpr uint16_t kScanResize = 0x7F00;
inline constexpr KeyCode kKeyResize = KeyFromScan(kScanResize);

// Waits for a key and returns it. Terminal events: a resize gives
// kKeyResize, and once the keyboard is gone every read gives Escape (which
// ends every dialog) and KeyInputEnded() says why.
KeyCode KeyRead();
// True once after KeyRead gave kKeyResize (to any loop): the screen's size
// changed since the last call.
bool KeyTakeResize();
// True when a key is waiting (KeyRead then returns at once).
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
