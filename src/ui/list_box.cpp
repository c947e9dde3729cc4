// List boxes: drawing, the selection with its scrolling, and the key loop of
// nested sub-menus.
#include "ui/list_box.h"

#include <algorithm>

#include "base/mem.h"
#include "base/wide.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/glyph.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kSubMenuMark = Glyph::kPointerRight;

// The selection as it was before a key, so that ListBoxHandleKey can put it back and see what has
// to be redrawn.
struct Selection {
  uint16_t current, currentRow;
  uint32_t topIndex;
};

// Takes the size from the screen buffer when there is one; otherwise the text size serves, with
// the cursor assumed in row 0.
void ScreenSize(int32_t* columns, int32_t* rows, int32_t* cursorY) {
  if (const ScreenBuffer* screen = Screen()) {
    *columns = screen->columns;
    *rows = screen->rows;
    *cursorY = screen->cursorY;
    return;
  }
  const TextSize size = ScreenTextSize();
  *columns = size.columns;
  *rows = size.rows;
  *cursorY = 0;
}

// Also the distance from the box's corner to its first interior cell, in both directions.
uint32_t FrameWidth(const ListBox* box) { return box->frame ? 1 : 0; }

void ShowCurrentHelp(const ListBox* box) {
  // A disabled item shows no help even if it has some: the line is blanked, so the previous item's
  // help does not linger.
  const MenuItem* item = box->current < box->itemCount ? &box->items[box->current] : nullptr;
  if (item && item->enabled && item->helpText) StatusLineShow(item->helpText->c_str());
  else StatusLineShow(nullptr);
}

// Row of item i in the view, or -1 when it is not shown.
int32_t ViewRow(const ListBox* box, uint32_t i) {
  const uint32_t first = box->hasVScroll ? box->topIndex : 0;
  // The first test must come before the subtraction, which is unsigned and would wrap for an item
  // above the view.
  if (i < first || i - first >= box->visibleRows) return -1;
  return static_cast<int32_t>(i - first);
}

uint8_t ItemAttr(const ListBox* box, uint32_t i) {
  const MenuItem& item = box->items[i];
  // Disabled wins over selected, so a disabled item looks the same wherever the selection is.
  if (!item.enabled) return box->disabledAttr;
  return i == box->current ? box->selectedAttr : box->normalAttr;
}

void DrawRow(const ListBox* box, uint32_t i, uint8_t attr) {
  const int32_t row = ViewRow(box, i);
  if (row < 0 || box->textWidth == 0) return;
  const int32_t x = static_cast<int32_t>(box->left + FrameWidth(box));
  const int32_t y = static_cast<int32_t>(box->top + FrameWidth(box)) + row;
  const MenuItem& item = box->items[i];
  // An item without text is a separator. In a framed box its line runs from edge to edge over the
  // frame, ending in the separator characters; without a frame it is a blank row. Both ignore
  // attr.
  if (!item.text) {
    if (box->frame)
      DrawHLine(static_cast<int32_t>(box->left), y,
                LinePattern(box->separatorChars[0], box->separatorChars[1], box->separatorChars[2]),
                box->right - box->left + 1, box->frameAttr);
    else
      ScreenPutText(x, y, u"", box->textWidth, box->normalAttr);
    return;
  }
  const std::u16string& text = *item.text;
  // Texts shorter than the sideways offset start at their end and so draw as blank, instead of
  // reading past the text.
  const size_t start = box->hasHScroll ? std::min<size_t>(box->hOffset, text.size()) : 0;
  ScreenPutText(x, y, text.c_str() + start, box->textWidth, attr);
  // Drawn after the text, over the last interior column, so it stays in place when the text
  // scrolls sideways.
  if (item.subMenu) ScreenPutChar(x + box->textWidth - 1, y, kSubMenuMark, attr);
}

void DrawRows(const ListBox* box) {
  const uint32_t first = box->hasVScroll ? box->topIndex : 0;
  for (uint32_t i = first; i < box->itemCount && i - first < box->visibleRows; ++i)
    DrawRow(box, i, ItemAttr(box, i));
}

void PlaceVThumb(ListBox* box) {
  // Sets the thumb's position from topIndex; the callers that draw follow it with ScrollBarMoveV.
  if (!box->hasVScroll) return;
  ScrollThumbTo(box->vScroll.get(), box->topIndex, box->itemCount);
}

// One application of a movement key to the selection.
void Step(ListBox* box, KeyCode key) {
  // The box must not be empty, or count - 1 would wrap. The item reached may be a separator or
  // disabled; ListBoxHandleKey repeats the step until it finds one that can be chosen.
  const uint32_t count = box->itemCount;
  // A list that fits is circular: with 5 items, Up on item 0 gives 4 and Down on item 4 gives 0.
  // Page Up and Page Down go to the ends.
  if (!box->hasVScroll) {
    uint32_t c = box->current;
    if (key == Key::kUp) c = c == 0 ? count - 1 : c - 1;
    else if (key == Key::kDown) c = c + 1 >= count ? 0 : c + 1;
    else if (key == Key::kPageUp) c = 0;
    else if (key == Key::kPageDown) c = count - 1;
    box->current = box->currentRow = static_cast<uint16_t>(c);
    return;
  }
  const uint32_t rows = box->visibleRows;
  // The highest first item that still fills the view: 20 items in 5 rows give 15. While top stays
  // at or below it, top + row is a valid item.
  const uint32_t lastTop = count > rows ? count - rows : 0;
  uint32_t top = box->topIndex;
  uint32_t row = box->currentRow;
  switch (key) {
    // The selection moves inside the view first, and the view scrolls once the edge row is
    // reached. Unlike the list that fits, this one stops at its ends.
    case Key::kUp:
      if (row > 0) --row;
      else if (top > 0) --top;
      break;
    case Key::kDown:
      if (row + 1 < rows) ++row;
      else if (top < lastTop) ++top;
      break;
    case Key::kPageUp:
      // A page keeps the row and moves the view; only a view already at the top sends the
      // selection to the first row. With 5 rows, top 3 and row 2, the first Page Up selects item 2
      // and the second item 0.
      if (top == 0) row = 0;
      else top = top > rows ? top - rows : 0;
      break;
    case Key::kPageDown:
      // The same at the bottom: with 20 items in 5 rows, top 12 and row 2, the first Page Down
      // gives top 15 and item 17, the second item 19.
      if (top >= lastTop) row = rows - 1;
      else top = std::min(top + rows, lastTop);
      break;
    default:
      break;
  }
  box->topIndex = top;
  box->currentRow = static_cast<uint16_t>(row);
  // In a scrolling list current is topIndex + currentRow; whoever changes one of the three must
  // keep this.
  box->current = static_cast<uint16_t>(top + row);
}

void ScrollSideways(ListBox* box, KeyCode key) {
  // How far the text can move: a wanted width of 30 in an interior of 20 allows offsets 0 to 10.
  const uint32_t most = box->width > box->textWidth ? box->width - box->textWidth : 0;
  uint32_t offset = box->hOffset;
  if (key == Key::kRight && offset < most) ++offset;
  if (key == Key::kLeft && offset > 0) --offset;
  if (offset == box->hOffset) return;
  box->hOffset = offset;
  DrawRows(box);
  ScrollThumbTo(box->hScroll.get(), offset, box->width);
  ScrollBarMoveH(box->hScroll.get());
  ShowCurrentHelp(box);
}

// Up, Down, Page Up and Page Down: the keys that move the selection.
bool IsSelectionKey(KeyCode key) {
  return key == Key::kUp || key == Key::kDown || key == Key::kPageUp || key == Key::kPageDown;
}

// The selection keys and Left and Right, which scroll sideways.
bool IsListMoveKey(KeyCode key) { return IsSelectionKey(key) || key == Key::kLeft || key == Key::kRight; }

// Looks at each item once, from start to the end and then round from the first; -1 when none can
// be chosen. An empty box skips the loop, so there is no division by zero.
int32_t FirstSelectableFrom(const ListBox* box, uint32_t start) {
  for (uint32_t n = 0; n < box->itemCount; ++n) {
    const uint32_t i = (start + n) % box->itemCount;
    if (MenuItemSelectable(box->items[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// Interior rows of the box as placed.
int64_t InteriorRows(const ListBox* box) {
  // The corners are inclusive: rows 5 to 10 hold 6 items without a frame and 4 inside one.
  const int64_t inner = box->frame ? -1 : 1;
  return std::max<int64_t>(static_cast<int64_t>(box->bottom) - box->top + inner, 0);
}

// The title and the items, copied; width is the wanted interior width.
bool CopyItems(ListBox* box, const MenuItemSpec* specs, const char16_t* title, uint16_t count) {
  if (!MemTry([&] {
        box->items.resize(count);
        if (title) box->title = std::u16string(title);
      }))
    return false;
  // Title and texts alike are given 4 units more than their length; an interior narrower than the
  // result gets a sideways scroll bar.
  size_t wanted = box->title ? box->title->size() + 4 : 4;
  for (uint16_t i = 0; i < count; ++i) {
    if (!MenuItemCopy(&box->items[i], specs[i])) return false;
    wanted = std::max(wanted, WideLength(specs[i].text) + 4);
  }
  // Set once every item is copied. After a failure the box is half filled, and ListBoxCreate
  // resets it.
  box->itemCount = count;
  box->width = static_cast<uint16_t>(std::min<size_t>(wanted, UINT16_MAX));
  return true;
}

void SetLook(ListBox* box, uint8_t normalAttr, uint8_t selectedAttr, const uint8_t* frame,
             uint8_t frameAttr, bool shadow) {
  // The pointer is kept, not the bytes, so the frame array must outlive the box.
  box->frame = frame;
  if (frame) {
    box->separatorChars[0] = frame[6];
    box->separatorChars[1] = frame[4];
    box->separatorChars[2] = frame[7];
  }
  box->frameAttr = frameAttr;
  box->normalAttr = normalAttr;
  box->selectedAttr = selectedAttr;
  box->disabledAttr = AttrDisabled(normalAttr);
  box->shadow = shadow;
}

// Signed and wide, so that a difference or a move to the left can go below zero before it is
// clamped.
struct Corners {
  int64_t left, top, right, bottom;
};

// A box that would leave the screen moves left, and is cut at row rows - 3;
// one that starts low moves up by the cut, or, when that is more than its
// top, starts below the menu bar.
void FitOnScreen(Corners& c, bool framed) {
  int32_t columns, rows, cursorY;
  ScreenSize(&columns, &rows, &cursorY);
  const int64_t lastColumn = columns - 1;
  if (c.right > lastColumn) {
    // On 80 columns, a framed box from 70 to 90 becomes 56 to 77. A box too wide for the screen
    // starts at column 0 and loses its right part.
    c.left = std::max<int64_t>(lastColumn - (c.right - c.left + (framed ? 3 : 2)), 0);
    c.right = lastColumn - 2;
  }
  const int64_t lowest = rows - 3;
  if (c.bottom > lowest) {
    const int64_t cut = c.bottom - lowest;
    c.bottom = lowest;
    // On 25 rows the lowest bottom is 22. A box of rows 15 to 26 is cut by 4 and moves up to
    // 11..22, while one starting at row 12 or above keeps its top and just gets shorter.
    if (c.top > rows - 13) c.top = cut > c.top ? cursorY + 3 : c.top - cut;
  }
}

// The corners, the interior and the area to repaint on closing.
void Place(ListBox* box, uint32_t x, uint32_t y, const uint32_t* fixedCorner) {
  // What turns an interior size into a distance between inclusive corners, and back again for
  // textWidth. Left 10 and width 20 give right 31 with a frame and 29 without; both lead back to
  // 20.
  const int64_t edge = box->frame ? 1 : -1;
  Corners c{x, y, 0, 0};
  // A fixed corner is taken as given, without fitting it to the screen; a box too small for its
  // items then relies on the scroll bars.
  if (fixedCorner) {
    c.right = fixedCorner[0];
    c.bottom = fixedCorner[1];
  } else {
    c.right = c.left + box->width + edge;
    c.bottom = c.top + box->itemCount + edge;
    FitOnScreen(c, box->frame != nullptr);
  }
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  box->left = static_cast<uint32_t>(c.left);
  box->top = static_cast<uint32_t>(c.top);
  box->right = static_cast<uint32_t>(c.right);
  box->bottom = static_cast<uint32_t>(c.bottom);
  box->textWidth = static_cast<uint16_t>(std::clamp<int64_t>(c.right - c.left - edge, 0, UINT16_MAX));
  // InteriorRows reads the box's own corners, so they have to be stored before this.
  box->visibleRows = static_cast<uint16_t>(std::min<int64_t>(box->itemCount, InteriorRows(box)));
  box->restoreRight = box->right + (box->shadow ? 1 : 0);
  box->restoreBottom = box->bottom + (box->shadow ? 1 : 0);
}

// A framed box scrolls on its frame: vertically when the items outnumber
// its rows, sideways when a text is wider than its interior. A box without
// a frame keeps only the items it shows.
bool SetUpScrolling(ListBox* box) {
  if (!box->frame) {
    // The items beyond the view are dropped for good, which is why later code need not scroll an
    // unframed box.
    box->items.resize(box->visibleRows);
    box->itemCount = box->visibleRows;
    return true;
  }
  const int64_t interiorRows = InteriorRows(box);
  if (box->itemCount > interiorRows && interiorRows > 0) {
    box->vScroll = MemNew<ScrollBar>();
    if (!box->vScroll) return false;
    // Set after the allocation succeeded: the other functions take the flag as proof that the bar
    // exists.
    box->hasVScroll = 1;
    ScrollBarInitV(box->right, box->top + 1, box->right, box->bottom - 1, box->itemCount,
                   box->vScroll.get(), box->normalAttr);
  }
  // width includes the margin of 4 and the title, so the bar can appear although the longest item
  // fits: 17 units want 21 columns and do not get them in 20.
  if (box->textWidth < box->width && box->textWidth > 0) {
    box->hScroll = MemNew<ScrollBar>();
    if (!box->hScroll) return false;
    box->hasHScroll = 1;
    ScrollBarInitH(box->left + 1, box->bottom, box->right - 1, box->bottom, box->width,
                   box->hScroll.get(), box->normalAttr);
  }
  return true;
}

}  // namespace

bool MenuItemCopy(MenuItem* item, const MenuItemSpec& spec) {
  if (!MemTry([&] {
        item->text.reset();
        item->helpText.reset();
        item->value.reset();
        // The leading blank keeps the text off the frame. It is part of the stored text, so code
        // reading an item's name back has to skip it.
        if (spec.text) item->text = u" " + std::u16string(spec.text);
        if (spec.helpText) item->helpText = std::u16string(spec.helpText);
        if (spec.value) item->value = std::u16string(spec.value);
      }))
    return false;
  item->id = spec.id;
  item->enabled = spec.enabled;
  // A copied item starts without a sub-menu; one has to be attached afterwards.
  item->subMenu.reset();
  return true;
}

// Leaves out separators, which have no text, and disabled items.
bool MenuItemSelectable(const MenuItem& item) { return item.text && item.enabled; }

StatusWord ListBoxCreate(ListBox* box, const MenuItemSpec* specs, const char16_t* title,
                         uint16_t count, uint32_t x, uint32_t y, const uint32_t* fixedCorner,
                         uint8_t normalAttr, uint8_t selectedAttr, const uint8_t* frame,
                         uint8_t frameAttr, bool shadow) {
  *box = ListBox{};
  if (!CopyItems(box, specs, title, count)) {
    *box = ListBox{};
    return kStatusOutOfMemory;
  }
  // The order matters: Place needs the frame and shadow set here, SetUpScrolling needs the placed
  // size, and ListBoxSetCurrent needs to know whether the list scrolls.
  SetLook(box, normalAttr, selectedAttr, frame, frameAttr, shadow);
  Place(box, x, y, fixedCorner);
  if (!SetUpScrolling(box)) {
    *box = ListBox{};
    return kStatusOutOfMemory;
  }
  if (box->itemCount > 0) {
    const int32_t first = FirstSelectableFrom(box, 0);
    // With nothing to choose, the selection rests on item 0, and Enter in ListBoxRun then cancels.
    ListBoxSetCurrent(box, static_cast<uint16_t>(first < 0 ? 0 : first));
  }
  return kStatusOk;
}

// Selects without drawing, and without asking whether the item can be chosen. An index past the
// end is ignored.
void ListBoxSetCurrent(ListBox* box, uint16_t index) {
  if (index >= box->itemCount) return;
  box->current = index;
  if (!box->hasVScroll) {
    box->currentRow = index;
    return;
  }
  // Scrolls no further than needed to show the item: with 5 rows and top 0, index 7 gives top 3
  // and row 4.
  if (index < box->topIndex) box->topIndex = index;
  else if (index >= box->topIndex + box->visibleRows) box->topIndex = index - box->visibleRows + 1;
  box->currentRow = static_cast<uint16_t>(index - box->topIndex);
  PlaceVThumb(box);
}

void ListBoxDraw(ListBox* box) {
  ScreenSetMirroring(false);
  ShowCurrentHelp(box);
  // Without a frame there is no line to carry the title.
  const char16_t* title = box->frame && box->title ? box->title->c_str() : nullptr;
  DrawBox(box->left, box->top, box->right, box->bottom, title, box->frame, box->frameAttr,
          box->frameAttr, box->shadow);
  DrawRows(box);
  if (box->hasVScroll) {
    ScrollBarMoveV(box->vScroll.get());
    ScrollBarDrawV(box->vScroll.get());
  }
  if (box->hasHScroll) {
    ScrollBarMoveH(box->hScroll.get());
    ScrollBarDrawH(box->hScroll.get());
  }
}

void ListBoxHighlight(ListBox* box, bool on) {
  if (box->current >= box->itemCount) return;
  // Changes the screen but not the selection, so a list can look inactive while another part has
  // the keys and still keep its place.
  DrawRow(box, box->current, on ? box->selectedAttr : box->normalAttr);
  ShowCurrentHelp(box);
}

void ListBoxHandleKey(ListBox* box, KeyCode key) {
  if (box->itemCount == 0) return;
  if (key == Key::kRight || key == Key::kLeft) {
    if (box->hasHScroll) ScrollSideways(box, key);
    return;
  }
  if (!IsSelectionKey(key)) return;
  const Selection before{box->current, box->currentRow, box->topIndex};
  bool found = false;
  // Repeats the key to pass over items that cannot be chosen: Down from item 0 over a separator
  // lands on item 2. The limit ends the search when a circular list has no such item, or when a
  // scrolling one is stuck at its end.
  for (uint32_t tries = 0; tries <= box->itemCount && !found; ++tries) {
    Step(box, key);
    found = MenuItemSelectable(box->items[box->current]);
  }
  if (!found) {
    // Nothing to move to: keep the selection that is shown, or, when no
    // item can be chosen at all, park it on the first item.
    box->current = before.current;
    box->currentRow = before.currentRow;
    box->topIndex = before.topIndex;
    if (!MenuItemSelectable(box->items[before.current])) {
      if (box->topIndex == 0) box->current = box->currentRow = 0;
      StatusLineShow(nullptr);
    }
    return;
  }
  // A scrolled view needs all its rows drawn again, otherwise the old and the new row are enough.
  // topIndex changes just in lists with a vertical bar, so vScroll exists here.
  if (box->topIndex != before.topIndex) {
    DrawRows(box);
    PlaceVThumb(box);
    ScrollBarMoveV(box->vScroll.get());
  } else if (box->current != before.current) {
    // current has already moved on, so ItemAttr gives the old item its unselected colour.
    DrawRow(box, before.current, ItemAttr(box, before.current));
    DrawRow(box, box->current, ItemAttr(box, box->current));
  }
  ShowCurrentHelp(box);
}

void ListBoxRestoreArea(const ListBox* box) {
  ScreenRestoreRect(box->left, box->top, box->restoreRight, box->restoreBottom);
}

// Draws the box and runs it until it closes, calling itself for sub-menus. Each way out repaints
// the area under the box first, so the caller gets a screen without it.
ListChoice ListBoxRun(ListBox* box) {
  ListBoxDraw(box);
  for (;;) {
    const KeyEvent event = Keyboard().Next();
    // A resize or the end of input closes the box. Outer levels pass the result on, so a whole
    // chain of sub-menus unwinds.
    if (event.type != KeyEvent::Type::Key) {
      ListBoxRestoreArea(box);
      return ListChoice::Closed();
    }
    const KeyCode key = event.key;
    // Asked before the box's own keys, so a caller can claim even Enter, Escape or the arrows.
    if (key != Key::kUnknown && box->handsBack && box->handsBack(key)) {
      ListBoxRestoreArea(box);
      return ListChoice::HandedBack(key);
    }
    if (key == Key::kEnter) {
      if (box->itemCount == 0 || !MenuItemSelectable(box->items[box->current])) {
        ListBoxRestoreArea(box);
        return ListChoice::Cancelled();
      }
      MenuItem& item = box->items[box->current];
      if (!item.subMenu) {
        ListBoxRestoreArea(box);
        return ListChoice::Chosen(item.id);
      }
      // Copied at each opening, so the keys the caller claims work at every depth.
      item.subMenu->handsBack = box->handsBack;
      const ListChoice inner = ListBoxRun(item.subMenu.get());
      // Cancelling a sub-menu goes back one level. This box is drawn again because the sub-menu's
      // repaint may have covered parts of it; every other result closes this level too.
      if (inner.end == ListBoxEnd::Cancelled) {
        ListBoxDraw(box);
        continue;
      }
      ListBoxRestoreArea(box);
      return inner;
    }
    if (IsListMoveKey(key)) {
      ListBoxHandleKey(box, key);
    } else if (key == Key::kEscape) {
      ListBoxRestoreArea(box);
      return ListChoice::Cancelled();
    }
  }
}

void ListBoxDestroy(ListBox* box) { *box = ListBox{}; }

void StatusLineShow(const char16_t* text) {
  const ScreenBuffer* screen = Screen();
  // Below 3 columns, columns - 2 would leave no room, or turn into a huge number when made
  // unsigned.
  if (!screen || screen->columns < 3) return;
  // The full width is written even for a short or null text, which clears what stood there before.
  ScreenPutText(screen->statusX, screen->statusY, text ? text : u" ",
                static_cast<uint32_t>(screen->columns - 2), Colors::kStatusLine);
}
