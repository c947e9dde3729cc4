// The menu bar and its modal loop.
#include "ui/menu_bar.h"

#include <optional>

#include "base/mem.h"
#include "base/wide.h"
#include "ui/box.h"
#include "ui/screen.h"

namespace {

// An item found by id: the item and the list box holding it (null for a bar
// item).
struct Found {
  MenuItem* item = nullptr;
  ListBox* box = nullptr;
  uint16_t index = 0;
};

// Depth first through a list box and its sub-menus.
bool FindIn(ListBox* box, uint32_t id, Found* found) {
  for (uint16_t i = 0; i < box->itemCount; ++i) {
    MenuItem& item = box->items[i];
    // The item itself is tested before its sub-menu, so where an id occurs twice the outer item
    // wins.
    if (item.id == id) {
      *found = {&item, box, i};
      return true;
    }
    // The inner call has already filled `found` with the innermost box, so `index` counts within
    // that box and not within this one.
    if (item.subMenu && FindIn(item.subMenu.get(), id, found)) return true;
  }
  return false;
}

// Bar items are not compared themselves: an id carried only by a bar item is not found here.
bool FindInPullDowns(MenuBar* bar, uint32_t id, Found* found) {
  for (MenuItem& item : bar->items)
    if (item.subMenu && FindIn(item.subMenu.get(), id, found)) return true;
  return false;
}

// After an item changed, the selection moves off anything that cannot be
// chosen when something else can.
void KeepSelectable(ListBox* box) {
  // The empty check has to come first, as `items[current]` does not exist in an empty box.
  if (box->itemCount == 0 || MenuItemSelectable(box->items[box->current])) return;
  // Tries each other item once, going down and wrapping: with 5 items and `current` 3 the order is
  // 4, 0, 1, 2. If none can be chosen, the selection stays where it is.
  for (uint16_t n = 1; n < box->itemCount; ++n) {
    const uint16_t i = static_cast<uint16_t>((box->current + n) % box->itemCount);
    if (MenuItemSelectable(box->items[i])) {
      ListBoxSetCurrent(box, i);
      return;
    }
  }
}

// The pointer leads into the item's own string, so it holds only until that help text is replaced
// or the item is freed.
const char16_t* HelpOf(const MenuItem& item) {
  return item.helpText ? item.helpText->c_str() : nullptr;
}

// A bar item covers a blank, its text and a blank.
void DrawBarItem(const MenuBar* bar, uint16_t i, uint8_t attr) {
  const MenuItem& item = bar->items[i];
  // One branch is a temporary, so the result is a copy of the text either way; the reference keeps
  // it alive to the end of the function.
  const std::u16string& text = item.text ? *item.text : std::u16string();
  // The stored text already has its leading blank, so one more column covers the trailing one:
  // "File" is kept as " File", 5 units, and takes 6 columns.
  ScreenPutText(bar->positions[i].x, bar->positions[i].y, text.c_str(),
                static_cast<uint32_t>(text.size() + 1), attr);
}

// Sets `suspended` for the life of the object and clears it on the way out.
class Suspended {
 public:
  // The flag is a plain bool and not a count: if two of these objects were nested, the end of the
  // inner one would clear the flag for the outer one too.
  Suspended() {
    if (ScreenBuffer* screen = Screen()) screen->suspended = true;
  }
  ~Suspended() {
    // The buffer is looked up again, since it may have gone during the life of the object.
    if (ScreenBuffer* screen = Screen()) screen->suspended = false;
  }
  Suspended(const Suspended&) = delete;
  Suspended& operator=(const Suspended&) = delete;
};

void MoveOnBar(MenuBar* bar, int step) {
  if (bar->itemCount == 0) return;
  DrawBarItem(bar, bar->current, bar->normalAttr);
  // Adding `itemCount` first keeps the sum from going negative: with 4 items, a step of -1 from
  // item 0 gives (0 + 4 - 1) % 4 = 3, and +1 from item 3 gives 8 % 4 = 0.
  bar->current = static_cast<uint16_t>((bar->current + bar->itemCount + step) % bar->itemCount);
  DrawBarItem(bar, bar->current, bar->selectedAttr);
  StatusLineShow(HelpOf(bar->items[bar->current]));
}

}  // namespace

StatusWord MenuBarCreate(MenuBar* bar, const MenuItemSpec* specs, uint16_t count, uint32_t left,
                         uint32_t top, uint8_t normalAttr, uint8_t selectedAttr, uint32_t framed,
                         uint8_t frameAttr) {
  *bar = MenuBar{};
  // A failed bar leaves no half-made screen buffer behind.
  if (const StatusWord status = ScreenBufferCreate(); status != kStatusOk) {
    ScreenBufferDestroy();
    return status;
  }
  ScreenBuffer* screen = Screen();
  bool ok = MemTry([&] {
    // Both vectors get their full size before the loop, which relies on an item and its position
    // sharing one index.
    bar->items.resize(count);
    bar->positions.resize(count);
  });
  // A frame takes the first row and the left edge, so the items start one row down and two columns
  // in.
  int32_t x = static_cast<int32_t>(left + (framed ? 2 : 0));
  const int32_t y = static_cast<int32_t>(top + (framed ? 1 : 0));
  for (uint16_t i = 0; ok && i < count; ++i) {
    ok = MenuItemCopy(&bar->items[i], specs[i]);
    bar->positions[i] = {x, y};
    // The 2 stands for the blank on either side of the text. In a framed bar at column 0, "File"
    // starts at 2 and the next item at 2 + 4 + 2 = 8.
    x += static_cast<int32_t>(WideLength(specs[i].text)) + 2;
  }
  if (!ok) {
    *bar = MenuBar{};
    ScreenBufferDestroy();
    return kStatusOutOfMemory;
  }
  bar->itemCount = count;
  bar->current = 0;
  bar->left = left;
  bar->top = top;
  bar->right = static_cast<uint32_t>(screen->columns - 1);
  // `bottom` is inclusive: a framed bar at row 0 covers rows 0 to 2, an unframed one row 0 alone.
  bar->bottom = top + (framed ? 2 : 0);
  bar->framed = framed;
  bar->frameAttr = frameAttr;
  bar->normalAttr = normalAttr;
  bar->selectedAttr = selectedAttr;
  // The region runs from the row below the bar to the row above the status line, and the cursor
  // starts at its top.
  screen->regionTop = static_cast<int32_t>(bar->bottom + 1);
  screen->regionBottom = screen->statusY - 1;
  screen->cursorY = screen->regionTop;
  return kStatusOk;
}

StatusWord MenuBarAttachMenu(MenuBar* bar, uint32_t id, const MenuItemSpec* specs,
                             const char16_t* title, uint16_t count, uint8_t normalAttr,
                             uint8_t selectedAttr, const uint8_t* frame, uint8_t frameAttr,
                             bool shadow) {
  MenuItem* owner = nullptr;
  uint32_t x = 0, y = 0;
  // Bar items are searched before the pull-downs, so an id used in both places gets its menu on
  // the bar. A sub-menu's parent must be attached first, or its id is not found.
  for (uint16_t i = 0; i < bar->itemCount && !owner; ++i) {
    if (bar->items[i].id != id) continue;
    owner = &bar->items[i];
    const MenuBarPosition& p = bar->positions[i];
    x = static_cast<uint32_t>(p.x - (bar->framed ? 2 : 0));
    // Both cases give the row just below the bar: framed, the text is at top + 1 and the menu at
    // top + 3; unframed, they are at top and top + 1.
    y = static_cast<uint32_t>(p.y + (bar->framed ? 2 : 1));
  }
  if (!owner) {
    Found found;
    if (!FindInPullDowns(bar, id, &found)) return kStatusNoSuchItem;
    owner = found.item;
    // A sub-menu starts halfway across its parent and one row below its item. With the parent's
    // top at 3, item 2 is on row 6 when the list is not scrolled, and y becomes 7.
    x = found.box->left + found.box->textWidth / 2;
    y = found.box->top + found.index + 2;
  }
  std::unique_ptr<ListBox> menu = MemNew<ListBox>();
  if (!menu) return kStatusOutOfMemory;
  const StatusWord status = ListBoxCreate(menu.get(), specs, title, count, x, y, nullptr,
                                          normalAttr, selectedAttr, frame, frameAttr, shadow);
  // The owner is untouched so far, so after a failure it keeps the menu it had, and the new box is
  // freed with `menu`.
  if (status != kStatusOk) return status;
  // A menu attached to this item before is freed by this assignment.
  owner->subMenu = std::move(menu);
  return kStatusOk;
}

StatusWord MenuBarSetItemText(MenuBar* bar, uint32_t id, const char16_t* text,
                              const char16_t* helpText) {
  Found found;
  if (!FindInPullDowns(bar, id, &found)) return kStatusNoSuchItem;
  MenuItem replacement;
  // The copy goes into a separate item, so running out of memory leaves the old text and help
  // whole.
  if (!MenuItemCopy(&replacement, MenuItemSpec{text, id, helpText, found.item->enabled}))
    return kStatusOutOfMemory;
  // Only text and help move over; the value, the enabled flag and the sub-menu stay. A null text
  // makes the item a separator, which is why the selection is checked afterwards.
  found.item->text = std::move(replacement.text);
  found.item->helpText = std::move(replacement.helpText);
  KeepSelectable(found.box);
  return kStatusOk;
}

StatusWord MenuBarEnableItem(MenuBar* bar, uint32_t id, bool enabled) {
  Found found;
  if (!FindInPullDowns(bar, id, &found)) return kStatusNoSuchItem;
  found.item->enabled = enabled ? 1 : 0;
  // Needed for enabling as well: if nothing could be chosen and item 2 becomes enabled, the
  // selection moves to it.
  KeepSelectable(found.box);
  return kStatusOk;
}

void MenuBarDraw(MenuBar* bar) {
  Suspended suspended;
  DrawBox(bar->left, bar->top, bar->right, bar->bottom, nullptr,
          bar->framed ? FrameSingle : nullptr, bar->frameAttr, bar->normalAttr, false);
  // An empty bar still gets its box, but there is no current item to read below this point.
  if (bar->itemCount == 0) return;
  StatusLineShow(HelpOf(bar->items[bar->current]));
  for (uint16_t i = 0; i < bar->itemCount; ++i)
    DrawBarItem(bar, i, i == bar->current ? bar->selectedAttr : bar->normalAttr);
}

void MenuBarHighlight(MenuBar* bar, bool on) {
  if (bar->itemCount == 0) return;
  Suspended suspended;
  DrawBarItem(bar, bar->current, on ? bar->selectedAttr : bar->normalAttr);
  StatusLineShow(on ? HelpOf(bar->items[bar->current]) : nullptr);
}

bool MenuBarPullDownShown(const MenuBar* bar) { return bar && bar->shownPullDown; }

namespace {

const char16_t* CurrentHelp(const MenuBar* bar) { return HelpOf(bar->items[bar->current]); }

bool HandsBack(const MenuBar* bar, KeyCode key) {
  return key != Key::kUnknown && bar->handsBack && bar->handsBack(key);
}

// Shows the current item's pull-down; an item without one shows a blank
// status line while the bar stays open.
void OpenPullDown(MenuBar* bar) {
  // Only borrowed: the bar item's `subMenu` owns the box.
  bar->shownPullDown = bar->items[bar->current].subMenu.get();
  if (bar->shownPullDown) ListBoxDraw(bar->shownPullDown);
  else StatusLineShow(nullptr);
}

// May be called with nothing shown. The box itself lives on, so items in it can still be read
// after the call.
void ClosePullDown(MenuBar* bar) {
  if (bar->shownPullDown) ListBoxRestoreArea(bar->shownPullDown);
  bar->shownPullDown = nullptr;
}

// The keys of the closed bar: a choice, or none when a pull-down opens.
std::optional<MenuChoice> RunClosedBar(MenuBar* bar) {
  for (;;) {
    const KeyEvent event = Keyboard().Next();
    if (event.type != KeyEvent::Type::Key) return MenuChoice::Closed();
    const KeyCode key = event.key;
    // `handsBack` is asked before the bar's own keys, so it can claim even an arrow or Enter.
    if (HandsBack(bar, key)) return MenuChoice::Pressed(key);
    const MenuItem& item = bar->items[bar->current];
    switch (key) {
      case Key::kLeft:
      case Key::kRight:
        MoveOnBar(bar, key == Key::kRight ? 1 : -1);
        break;
      case Key::kEnter:
        if (!item.subMenu) return MenuChoice::Command(item.id);
        OpenPullDown(bar);
        return std::nullopt;
      case Key::kDown:
        // Down does nothing on an item without a pull-down, whereas Enter returns that item's id
        // as a command.
        if (!item.subMenu) break;
        OpenPullDown(bar);
        return std::nullopt;
      case Key::kTab:
      case Key::kSpace:
        return MenuChoice::Pressed(key);
      case Key::kUnknown:
      case Key::kUp:
      case Key::kPageUp:
      case Key::kPageDown:
      case Key::kEscape:
        break;
      default:
        // Other characters do nothing; other keys go to the caller.
        if (!IsCharacterKey(key)) return MenuChoice::Pressed(key);
        break;
    }
  }
}

// Enter in the open pull-down: the item chosen, a sub-menu's result, or
// none when nothing was chosen and the pull-down stays.
std::optional<MenuChoice> ChooseInPullDown(MenuBar* bar, ListBox* pullDown) {
  if (pullDown->itemCount == 0) return std::nullopt;
  MenuItem& item = pullDown->items[pullDown->current];
  // Enter on a separator or a disabled item leaves the pull-down open, unlike in a sub-menu, where
  // it ends the loop as cancelled.
  if (!MenuItemSelectable(item)) return std::nullopt;
  if (!item.subMenu) {
    ClosePullDown(bar);
    StatusLineShow(CurrentHelp(bar));
    return MenuChoice::Command(item.id);
  }
  item.subMenu->handsBack = bar->handsBack;  // F1 and the like work in sub-menus too
  const ListChoice inner = ListBoxRun(item.subMenu.get());
  switch (inner.end) {
    case ListBoxEnd::Cancelled:
      // The sub-menu's area was repainted from the window list as it closed, so the pull-down has
      // to be drawn again over it.
      ListBoxDraw(pullDown);
      return std::nullopt;
    case ListBoxEnd::Chosen:
      ClosePullDown(bar);
      return MenuChoice::Command(inner.id);
    case ListBoxEnd::HandedBack:
      ClosePullDown(bar);
      return MenuChoice::Pressed(inner.key);
    case ListBoxEnd::Closed:
      break;
  }
  ClosePullDown(bar);
  return MenuChoice::Closed();
}

// The keys of the open bar (with the current item's pull-down, when it has
// one): a choice, or none when Escape closes the bar again.
std::optional<MenuChoice> RunOpenBar(MenuBar* bar) {
  for (;;) {
    const KeyEvent event = Keyboard().Next();
    if (event.type != KeyEvent::Type::Key) {
      ClosePullDown(bar);
      return MenuChoice::Closed();
    }
    const KeyCode key = event.key;
    if (HandsBack(bar, key)) {
      ClosePullDown(bar);
      return MenuChoice::Pressed(key);
    }
    // Read afresh for each key, because Left and Right put another pull-down, or none, in its
    // place.
    ListBox* pullDown = bar->shownPullDown;
    switch (key) {
      case Key::kLeft:
      case Key::kRight:
        // The order matters: the old pull-down is closed while it is still the one recorded, then
        // `current` moves, and the new item's pull-down opens from it.
        ClosePullDown(bar);
        MoveOnBar(bar, key == Key::kRight ? 1 : -1);
        OpenPullDown(bar);
        break;
      case Key::kEnter:
        // Left or Right can land on an item without a pull-down while the bar stays open; Enter
        // then chooses the bar item itself.
        if (!pullDown) {
          const MenuItem& item = bar->items[bar->current];
          if (!item.subMenu) return MenuChoice::Command(item.id);
          OpenPullDown(bar);
        } else if (const std::optional<MenuChoice> choice = ChooseInPullDown(bar, pullDown)) {
          return choice;
        }
        break;
      case Key::kUp:
      case Key::kDown:
      case Key::kPageUp:
      case Key::kPageDown:
        if (pullDown) ListBoxHandleKey(pullDown, key);
        break;
      case Key::kEscape:
        ClosePullDown(bar);
        StatusLineShow(CurrentHelp(bar));
        return std::nullopt;
      // Tab, Space, Home and the like are dropped while the bar is open, though the closed bar
      // returns them to the caller.
      default:
        break;
    }
  }
}

}  // namespace

MenuChoice MenuBarRun(MenuBar* bar) {
  // The helpers below index `items[current]` without a check, so an empty bar must not get past
  // here.
  if (bar->itemCount == 0) return MenuChoice::Closed();
  Suspended suspended;
  bar->shownPullDown = nullptr;
  for (;;) {
    // An empty result means a change of state, not an end: the closed loop gives way to the open
    // one, and Escape there leads back here. `current` is kept throughout.
    if (const std::optional<MenuChoice> choice = RunClosedBar(bar)) return *choice;
    if (const std::optional<MenuChoice> choice = RunOpenBar(bar)) return *choice;
  }
}

void MenuBarDestroy(MenuBar* bar) {
  *bar = MenuBar{};
  ScreenBufferDestroy();
}
