// A scripted key source for tests.
#pragma once
#include <cstddef>
#include <deque>

#include "platform/key_source.h"

// A scripted queue of events for tests and demos. When it runs dry it
// returns the dry event (Escape unless changed) and counts the read, so a
// loop under test always ends instead of blocking.
class ScriptedKeys : public KeySource {
 public:
  KeyEvent Read() override;
  bool KeyReady() override { return !queue_.empty(); }
  void Push(KeyCode key) { queue_.push_back(KeyEvent::Of(key)); }
  void PushEvent(KeyEvent event) { queue_.push_back(event); }
  // Each unit below 256 as an ordinary character key.
  void PushText(const char16_t* text);
  void Clear() { queue_.clear(); }
  size_t Pending() const { return queue_.size(); }
  size_t DryReads() const { return dryReads_; }
  void SetDryEvent(KeyEvent event) { dry_ = event; }

 private:
  std::deque<KeyEvent> queue_;
  size_t dryReads_ = 0;
  KeyEvent dry_ = KeyEvent::Of(Key::kEscape);
};
