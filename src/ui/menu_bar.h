// The menu bar: one row of items, each with an optional pull-down list box
// whose items may carry sub-menus at any depth. MenuBarRun is the program's
// main modal loop; it returns a command id or a key the menu does not use.
#pragma once
#include <cstdint>
#include <vector>

#include "base/error_codes.h"
#include "ui/list_box.h"

struct MenuBarPosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct MenuBar {
  std::vector<MenuItem> items;  // subMenu: the item's pull-down
  uint16_t itemCount = 0;
  uint16_t current = 0;
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<MenuBarPosition> positions;
  uint32_t framed = 0;  // 0: no frame
  uint8_t frameAttr = 0, normalAttr = 0, selectedAttr = 0;
  // Keys the caller acts on wherever the bar has the keys (an open
  // pull-down closes): MenuBarRun hands them back as their key codes.
  bool (*handsBack)(KeyCode key) = nullptr;
};

// Creates the ScreenBuffer too. 0, 0xC0020003 or the buffer's failure.
StatusWord MenuBarCreate(MenuBar* bar, const MenuItemSpec* specs, uint16_t count, uint32_t left,
                         uint32_t top, uint8_t normalAttr, uint8_t selectedAttr, uint32_t framed,
                         uint8_t frameAttr);
// The pull-down of the bar item with that id, or the sub-menu of the item
// with that id inside the pull-downs. 0, 0xC0020003 or 0xC0020004.
StatusWord MenuBarAttachMenu(MenuBar* bar, uint32_t id, const MenuItemSpec* specs,
                             const char16_t* title, uint16_t count, uint8_t normalAttr,
                             uint8_t selectedAttr, const uint8_t* frame, uint8_t frameAttr,
                             bool shadow);
// Items inside the pull-downs, depth first, first match.
StatusWord MenuBarSetItemText(MenuBar* bar, uint32_t id, const char16_t* text,
                              const char16_t* helpText);
StatusWord MenuBarEnableItem(MenuBar* bar, uint32_t id, bool enabled);
void MenuBarDraw(MenuBar* bar);
// True while MenuBarRun shows a pull-down (or a sub-menu of one).
bool MenuBarPullDownShown();
void MenuBarHighlight(MenuBar* bar, bool on);
// Results of MenuBarRun besides a command id: Tab and Space as their
// characters, any other key the closed menu does not use as its scan code
// (kScanHome, kScanF1, ...), the keys `handsBack` takes as their key codes,
// and kMenuBarClosed when nothing can be chosen
// (the bar has no items, the keyboard is gone: KeyInputEnded(), or the
// terminal changed its size: KeyResizePending()).
inline constexpr uint32_t kMenuBarTab = kCharTab;
inline constexpr uint32_t kMenuBarSpace = kCharSpace;
inline constexpr uint32_t kMenuBarClosed = kScanEscape;  // Escape itself is never handed back
uint32_t MenuBarRun(MenuBar* bar);
// Releases the items and their menus, and the ScreenBuffer.
void MenuBarDestroy(MenuBar* bar);
