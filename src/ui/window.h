// Framed list windows (the toolkit fills in the rest of this record).
#pragma once
#include <cstdint>

struct Window {
  // The list; owned by the view that fills it, never by the window.
  char16_t** lines = nullptr;
  uint32_t lineCount = 0;
};
