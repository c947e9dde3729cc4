// A screen on the in-memory console with scripted keys and a virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/test/scripted_keys.h"
#include "platform/test/memory_console.h"

// Keys from a script that keep what the console showed at every read, so a
// test can look at a modal box while it waits.
class RecordingKeys : public KeySource {
 public:
  RecordingKeys(const MemoryConsole& console, ScriptedKeys& keys) : console_(console), keys_(keys) {}
  KeyEvent Read() override {
    shots.push_back(console_);
    return keys_.Read();
  }
  bool KeyReady() override { return keys_.KeyReady(); }
  std::vector<MemoryConsole> shots;

 private:
  const MemoryConsole& console_;
  ScriptedKeys& keys_;
};

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the screen buffer for the console's size.
  void CreateBuffer();
  // Every cell to ch in attr, with the shadow copy left as it is.
  void PaintConsole(uint8_t ch, uint8_t attr) { console.Fill(ch, attr); }
  // count bytes from (x, y) compared as code page 437 text.
  std::string Text(int32_t x, int32_t y, int32_t count) const { return console.Text(x, y, count); }
  // The shadow copy's characters from (x, y) as 8-bit text.
  std::string Shadow(int32_t x, int32_t y, int32_t count) const;

  MemoryConsole console{80, 25};
  ScriptedKeys keys;
  VirtualClock clock;
};
