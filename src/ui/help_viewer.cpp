/*
 * Loads a whole help file into memory and lets the operator browse it. HelpShow takes the title
 * and topic count from chapter 0, reads the topics into vectors and passes pointers to them to
 * TopicViewer, which owns the screen until Escape. TopicViewer loops: it wraps the current topic,
 * shows it in the pane and waits in ListBoxSelect for a new choice or a close. The list's item ids
 * are topic indexes, which is how a selection comes back as a text. The vectors in HelpShow must
 * outlive the viewer, since it works on bare pointers into them.
 */
#include "ui/help_viewer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "res/help_file.h"
#include "res/resource_path.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

// Keeps the help file's slot until every way out of HelpShow.
class SlotGuard {
 public:
  explicit SlotGuard(int32_t slot) : slot_(slot) {}
  ~SlotGuard() { HelpFileClose(slot_); }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;

 private:
  int32_t slot_;
};

// A topic text wrapped to the pane; the lines are freed with the object.
class WrappedText {
 public:
  ~WrappedText() { Release(); }
  // Wraps in two passes, a count and then the fill. False means out of memory and leaves the
  // object empty.
  bool Wrap(const char16_t* text, uint32_t width) {
    Release();
    const int32_t count = TextWrapCount(text, width);
    // One entry more than the lines, because TextWrap writes a null after each line it stores.
    // Starting with nulls also lets Release free the lines made before a wrap failed halfway.
    if (count < 0 || !MemTry([&] { lines_.assign(static_cast<size_t>(count) + 1, nullptr); })) return false;
    const int32_t made = TextWrap(lines_.data(), text, width);
    if (made < 0) {
      Release();
      return false;
    }
    count_ = static_cast<uint32_t>(made);
    return true;
  }
  char16_t** lines() { return lines_.data(); }
  uint32_t count() const { return count_; }
  void Release() {
    for (char16_t* line : lines_) MemFree(line);
    lines_.clear();
    count_ = 0;
  }

 private:
  std::vector<char16_t*> lines_;
  uint32_t count_ = 0;
};

// Gives the keys to the pane until it hands them back; true when it was
// closed with Escape.
bool PaneClosed(Window* pane) {
  // A pane without a handler of its own runs the standard modal loop.
  const FocusExit end = pane->keyHandler ? pane->keyHandler(pane) : WindowRunModal(pane);
  return end == FocusExit::Back;
}

// The id is the topic's index, as TopicViewer numbers its items; a list without a current item
// gives topic 0.
uint32_t CurrentId(const ListBox* list) {
  if (list->current >= list->itemCount) return 0;
  return list->items[list->current].id;
}

void SetPaneTitle(Window* pane, const char16_t* name) {
  pane->title[0] = 0;
  WideAppendN(pane->title, kWindowTextUnits, u" ");
  WideAppendN(pane->title, kWindowTextUnits, name);
  WideAppendN(pane->title, kWindowTextUnits, u" ");
}

}  // namespace

HelpBoxGeometry HelpGeometry(TextSize screen) {
  // On 80 x 25 the margins are 4 columns and, as 10 % of 25 is below the minimum, 3 rows. The box
  // is then 4..76 by 3..22 and split is 3 + 19 / 3 = 9.
  const int32_t mx = std::max(screen.columns * 5 / 100, 3);
  const int32_t my = std::max(screen.rows * 10 / 100, 3);
  HelpBoxGeometry g;
  g.box = {mx, my, screen.columns - mx, screen.rows - my};
  g.split = g.box.top + (g.box.bottom - g.box.top) / 3;
  return g;
}

HelpListResult ListBoxSelect(ListBox* list, Window* pane) {
  for (;;) {
    const KeyCode key = KeyRead();
    const uint16_t ch = KeyChar(key);
    if (ch == kCharTab) {
      // The bar is taken off the list while the pane has the keys, and put back before the result
      // is looked at.
      ListBoxHighlight(list, false);
      const bool closed = PaneClosed(pane);
      ListBoxHighlight(list, true);
      if (closed) return HelpListResult::Close;
      continue;
    }
    if (ch != 0) continue;
    switch (KeyScan(key)) {
      case kScanUp:
      case kScanDown:
      case kScanPageUp:
      case kScanPageDown:
        // Reported even when the selection could not move, as at the end of a scrolling list; the
        // same topic is then simply wrapped and shown again.
        ListBoxHandleKey(list, key);
        return HelpListResult::ShowTopic;
      case kScanF3:
        return HelpListResult::ShowTopic;
      case kScanF10:
        if (PaneClosed(pane)) return HelpListResult::Close;
        break;
      case kScanEscape:
        return HelpListResult::Close;
      default:
        break;
    }
  }
}

StatusWord TopicViewer(const char16_t* const* names, const char16_t* const* texts, uint32_t count,
                       const char16_t* boxTitle, const char16_t* listTitle, const HelpBoxGeometry& geometry,
                       const char16_t* itemHelp) {
  // The upper limit keeps the cast of count to 16 bits below from losing topics.
  if (count == 0 || count > kHelpViewerMaxTopics) return kStatusOutOfMemory;
  const Rect& box = geometry.box;
  // One column and one row more than the box, for its shadow.
  auto repaint = [&] { ScreenRestoreRect(box.left, box.top, box.right + 1, box.bottom + 1); };
  DrawBox(box.left, box.top, box.right, box.bottom, boxTitle, FrameDouble, Colors::kHelpFrame, Colors::kHelp, true);

  std::vector<MenuItemSpec> specs;
  if (!MemTry([&] { specs.resize(count); })) {
    repaint();
    return kStatusOutOfMemory;
  }
  for (uint32_t i = 0; i < count; ++i) specs[i] = {names[i], i, itemHelp, 1};
  ListBox list;
  const uint32_t corner[2] = {static_cast<uint32_t>(box.right - 1), static_cast<uint32_t>(geometry.split)};
  StatusWord status = ListBoxCreate(&list, specs.data(), listTitle, static_cast<uint16_t>(count),
                                    static_cast<uint32_t>(box.left + 1), static_cast<uint32_t>(box.top + 1), corner,
                                    Colors::kHelp, Colors::kHelpTopicSelected, FrameSingle, Colors::kHelpFrame, false);
  if (status != kStatusOk) {
    repaint();
    return status;
  }
  Window pane;
  status = WindowCreate(&pane, static_cast<uint32_t>(box.left + 1), static_cast<uint32_t>(geometry.split + 1),
                        static_cast<uint32_t>(box.right - 1), static_cast<uint32_t>(box.bottom - 1), false, nullptr,
                        Colors::kHelp, Colors::kHelpPaneActive, Colors::kHelp, WindowRunModal);
  if (status != kStatusOk) {
    ListBoxDestroy(&list);
    repaint();
    return status;
  }
  pane.style.title = Colors::kHelp;
  pane.style.activeTitle = Colors::kHelpPaneActive;

  ListBoxDraw(&list);
  // Two less than the pane's own width: in a box of columns 4..76 the pane has 71 columns and the
  // text is wrapped at 69.
  const uint32_t width = static_cast<uint32_t>(box.right - box.left - 3);
  WrappedText wrapped;
  uint32_t topic = 0;  // the first topic, then the one the list chose
  for (;;) {
    const uint32_t index = topic < count ? topic : 0;
    SetPaneTitle(&pane, names[index]);
    if (!wrapped.Wrap(texts[index], width)) {
      status = kStatusOutOfMemory;
      break;
    }
    WindowSetLines(&pane, wrapped.lines(), wrapped.count());
    WindowShow(&pane);
    const HelpListResult next = ListBoxSelect(&list, &pane);
    // The pane lets go of the lines before they are freed; the other order would leave it holding
    // dead pointers.
    WindowClearLines(&pane);
    wrapped.Release();
    if (next == HelpListResult::Close) break;
    topic = CurrentId(&list);
  }
  WindowDestroy(&pane);
  ListBoxDestroy(&list);
  repaint();
  return status;
}

StatusWord HelpShow(const char* helpFileName8, const char16_t* listTitle, const char16_t* itemHelp) {
  PleaseWait(true);
  const std::string path = ResolveResourcePath(helpFileName8 ? helpFileName8 : "");
  const int32_t slot = HelpFileOpen(path.c_str());
  // Taken down before the slot is checked, so a failed load does not leave the box on the screen.
  PleaseWait(false);
  if (slot < 0) return kStatusFileNotFound;
  SlotGuard guard(slot);

  char16_t title[kHelpTitleUnits];
  uint32_t listed = 0;
  if (HelpFileGetTitle(slot, 0, title, &listed) != kHelpOk) return kStatusFileNotFound;
  // A line feed may end the chapter text; the box shows one line.
  for (char16_t* p = title; *p; ++p)
    if (*p == u'\n' || *p == u'\r') *p = 0;
  if (listed == 0) return kStatusOutOfMemory;
  if (listed > kHelpViewerMaxTopics) return kStatusFileNotFound;

  std::vector<std::array<char16_t, kHelpNameFieldUnits>> names;
  std::vector<std::u16string> texts;
  std::vector<const char16_t*> namePointers, textPointers;
  // Sized once, before any pointer is taken; growing names or texts later would invalidate the
  // pointers stored below.
  if (!MemTry([&] {
        names.resize(listed);
        texts.resize(listed);
        namePointers.resize(listed);
        textPointers.resize(listed);
      }))
    return kStatusOutOfMemory;
  for (uint32_t i = 0; i < listed; ++i) {
    uint32_t length = 0;
    // Chapter 0 is the title, so list entry i is chapter i + 1. One topic that cannot be read
    // gives up the whole viewer.
    const int32_t r =
        HelpFileGetTopic(slot, i + 1, names[i].data(), kHelpNameFieldUnits, &texts[i], &length);
    if (r == kHelpNoMemory) return kStatusOutOfMemory;
    if (r != kHelpOk) return kStatusFileNotFound;
    namePointers[i] = names[i].data();
    textPointers[i] = texts[i].c_str();
  }

  const HelpBoxGeometry geometry = HelpGeometry(ScreenTextSize());
  ScreenSetMirroring(false);
  return TopicViewer(namePointers.data(), textPointers.data(), listed, title, listTitle, geometry, itemHelp);
}
