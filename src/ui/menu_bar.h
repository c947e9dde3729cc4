// The menu bar: one row of items, each with an optional pull-down list box
// whose items may carry sub-menus at any depth. MenuBarRun is the program's
// main modal loop; it returns a MenuChoice.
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
  // The pull-down (or its sub-menu's parent) on the screen while MenuBarRun
  // shows one; null otherwise.
  ListBox* shownPullDown = nullptr;
};

// What MenuBarRun ended with.
struct MenuChoice {
  enum class Kind : uint8_t {
    Command,  // `command`: the id of the item chosen
    Key,      // `key`: one the closed bar does not use (Tab, Space, Home,
              // F1, ...), or one `handsBack` takes (wherever the bar is)
    Closed,   // nothing can be chosen: the bar has no items, the keyboard
              // is gone, or the terminal changed its size
  };
  Kind kind = Kind::Closed;
  uint32_t command = 0;
  KeyCode key = 0;

  static constexpr MenuChoice Command(uint32_t id) { return {Kind::Command, id, 0}; }
  static constexpr MenuChoice Pressed(KeyCode key) { return {Kind::Key, 0, key}; }
  static constexpr MenuChoice Closed() { return {Kind::Closed, 0, 0}; }
  friend constexpr bool operator==(const MenuChoice&, const MenuChoice&) = default;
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
// True while MenuBarRun shows a pull-down (or a sub-menu of one) of the bar.
bool MenuBarPullDownShown(const MenuBar* bar);
void MenuBarHighlight(MenuBar* bar, bool on);
// The bar's modal loop. Escape closes a pull-down and is never handed back.
MenuChoice MenuBarRun(MenuBar* bar);
// Releases the items and their menus, and the ScreenBuffer.
void MenuBarDestroy(MenuBar* bar);
