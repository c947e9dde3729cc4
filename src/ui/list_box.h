// List boxes: the pull-down menus and sub-menus of the menu bar, and the list
// controls of the dialogs. A box saves nothing under it; closing one repaints
// its area from the window list (ScreenRestoreRect).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error_codes.h"
#include "ui/keyboard.h"
#include "ui/scroll_bar.h"

// How a list box's key loop ended.
enum class ListBoxEnd : uint8_t {
  Chosen,      // `id`: the item chosen (in the box or a sub-menu of it)
  Cancelled,   // Escape, or Enter on an item that cannot be chosen
  HandedBack,  // `key`: one `handsBack` takes
  Closed,      // the terminal changed its size or the keyboard is gone
};
struct ListChoice {
  ListBoxEnd end = ListBoxEnd::Cancelled;
  uint32_t id = 0;
  KeyCode key = 0;

  static constexpr ListChoice Chosen(uint32_t id) { return {ListBoxEnd::Chosen, id, 0}; }
  static constexpr ListChoice Cancelled() { return {ListBoxEnd::Cancelled, 0, 0}; }
  static constexpr ListChoice HandedBack(KeyCode key) { return {ListBoxEnd::HandedBack, 0, key}; }
  static constexpr ListChoice Closed() { return {ListBoxEnd::Closed, 0, 0}; }
  friend constexpr bool operator==(const ListChoice&, const ListChoice&) = default;
};

// One item as the caller describes it; copied on creation.
struct MenuItemSpec {
  const char16_t* text = nullptr;  // none: a separator line
  uint32_t id = 0;
  const char16_t* helpText = nullptr;
  uint8_t enabled = 1;
  // What the item stands for where its text is only how it looks (a file
  // name's bytes behind the name shown); none: the text itself.
  const char16_t* value = nullptr;
};

struct ListBox;

struct MenuItem {
  std::optional<std::u16string> text;  // with one blank in front; none: separator
  uint32_t id = 0;
  std::optional<std::u16string> helpText;
  uint8_t enabled = 0;
  std::optional<std::u16string> value;  // see MenuItemSpec
  std::unique_ptr<ListBox> subMenu;
};

struct ListBox {
  std::vector<MenuItem> items;
  std::optional<std::u16string> title;  // centred on the top frame edge
  uint16_t visibleRows = 0;  // item rows shown
  uint16_t textWidth = 0;    // interior width
  uint16_t itemCount = 0;
  uint16_t current = 0;      // selected item
  uint16_t currentRow = 0;   // its row in the view while the list scrolls
  uint32_t left = 0, top = 0, right = 0, bottom = 0;  // frame included
  uint32_t restoreRight = 0, restoreBottom = 0;       // area to repaint on close
  uint16_t width = 0;        // wanted interior width
  const uint8_t* frame = nullptr;
  uint8_t separatorChars[3] = {};  // left tee, horizontal, right tee
  uint8_t frameAttr = 0, normalAttr = 0, selectedAttr = 0, disabledAttr = 0;
  uint8_t shadow = 0;
  uint8_t hasVScroll = 0;
  std::unique_ptr<ScrollBar> vScroll;
  uint8_t hasHScroll = 0;
  std::unique_ptr<ScrollBar> hScroll;
  uint32_t hOffset = 0;   // first text column shown
  uint32_t topIndex = 0;  // first item shown
  // Keys ListBoxRun hands back as their key codes (the menu bar's, in its
  // sub-menus); null: none.
  bool (*handsBack)(KeyCode key) = nullptr;
};

// Copies an item description (text with a leading blank); false when out of
// memory.
bool MenuItemCopy(MenuItem* item, const MenuItemSpec& spec);
// An item that can be chosen: it has a text and is enabled.
bool MenuItemSelectable(const MenuItem& item);

// fixedCorner: optional {right, bottom}; without it the box is fitted on the
// screen. 0 or 0xC0020003.
StatusWord ListBoxCreate(ListBox* box, const MenuItemSpec* specs, const char16_t* title,
                         uint16_t count, uint32_t x, uint32_t y, const uint32_t* fixedCorner,
                         uint8_t normalAttr, uint8_t selectedAttr, const uint8_t* frame,
                         uint8_t frameAttr, bool shadow);
void ListBoxDraw(ListBox* box);
void ListBoxHighlight(ListBox* box, bool on);
void ListBoxHandleKey(ListBox* box, KeyCode key);
// Modal loop of a nested sub-menu; the box's area is repainted whichever
// way it ends.
ListChoice ListBoxRun(ListBox* box);
void ListBoxDestroy(ListBox* box);
// Repaints the area the box covered (shadow included).
void ListBoxRestoreArea(const ListBox* box);
// Makes `index` the current item (scrolling it into view); no redraw.
void ListBoxSetCurrent(ListBox* box, uint16_t index);

// The status line at the bottom of the screen; null shows a blank line.
void StatusLineShow(const char16_t* text);
