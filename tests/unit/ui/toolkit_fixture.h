// A screen on the in-memory console with scripted keys, for the window and
// menu tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem.h"
#include "platform/console.h"
#include "platform/test/scripted_keys.h"
#include "platform/test/memory_console.h"
#include "ui/screen.h"

// Code units below 256 as the bytes the console shows.
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(static_cast<char>(c));
  return out;
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTextConsole(&console);
    SetKeys(&keys);
    ASSERT_EQ(ScreenBufferCreate(), kStatusOk);
  }
  void TearDown() override {
    MemFailAfter(-1);
    ScreenBufferDestroy();
    ScreenSetRepaintHandler(nullptr);
    SetKeys(nullptr);
    SetTextConsole(nullptr);
  }

  using Grid = std::vector<MemoryConsole::Cell>;
  Grid Snapshot() const {
    Grid grid;
    for (int32_t y = 0; y < console.Rows(); ++y)
      for (int32_t x = 0; x < console.Columns(); ++x) grid.push_back(console.At(x, y));
    return grid;
  }
  MemoryConsole::Cell CellOf(const Grid& grid, int32_t x, int32_t y) const {
    return grid[static_cast<size_t>(y * console.Columns() + x)];
  }
  // Cells that differ from the snapshot, as "x,y" texts (empty when none).
  std::vector<std::string> Differences(const Grid& before) const {
    std::vector<std::string> out;
    for (int32_t y = 0; y < console.Rows(); ++y)
      for (int32_t x = 0; x < console.Columns(); ++x) {
        const MemoryConsole::Cell a = CellOf(before, x, y), b = console.At(x, y);
        if (a.ch != b.ch || a.attr != b.attr) out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    return out;
  }
  void Press(std::initializer_list<KeyCode> pressed) {
    for (KeyCode k : pressed) keys.Push(k);
  }

  MemoryConsole console{80, 25};
  ScriptedKeys keys;
};
