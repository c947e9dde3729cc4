/*
 * Read takes events from the front of the queue that the pushing methods fill at the back.
 */
#include "platform/test/scripted_keys.h"

KeyEvent ScriptedKeys::Read() {
  if (queue_.empty()) {
    ++dryReads_;
    return dry_;
  }
  const KeyEvent event = queue_.front();
  queue_.pop_front();
  return event;
}

void ScriptedKeys::PushText(const char16_t* text) {
  for (; text && *text; ++text) {
    // Units from 0x100 up are skipped.
    if (*text < 0x100) Push(Key::Char(*text));
  }
}
