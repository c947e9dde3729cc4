#include "platform/key_source.h"

uint16_t ScriptedKeys::ReadKey() {
  if (queue_.empty()) {
    ++dryReads_;
    return dryKey_;
  }
  uint16_t key = queue_.front();
  queue_.pop_front();
  return key;
}

void ScriptedKeys::PushText(const char16_t* text) {
  for (; text && *text; ++text) {
    if (*text < 0x100) Push(BiosKey::Char(static_cast<uint8_t>(*text)));
  }
}
