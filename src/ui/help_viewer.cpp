#include "ui/help_viewer.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "res/help_file.h"
#include "res/resource_path.h"
#include "ui/box.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

constexpr uint8_t kBoxFrameAttr = 0x30;
constexpr uint8_t kBoxFillAttr = 0x3F;
constexpr uint8_t kListNormalAttr = 0x3F;
constexpr uint8_t kListSelectedAttr = 0x0F;
constexpr uint8_t kListFrameAttr = 0x30;
constexpr uint8_t kPaneAttr = 0x3F;
constexpr uint8_t kPaneActiveAttr = 0x35;
constexpr char16_t kTab = 9;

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
  bool Wrap(const char16_t* text, uint32_t width) {
    Release();
    const int32_t count = TextWrapCount(text, width);
    if (count < 0 || MemInjectedFailure()) return false;
    try {
      lines_.assign(static_cast<size_t>(count) + 1, nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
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

int32_t RunPane(Window* pane) {
  return pane->keyHandler ? pane->keyHandler(pane) : WindowRunModal(pane);
}

int32_t CurrentId(const ListBox* list) {
  if (list->current >= list->itemCount) return 0;
  return static_cast<int32_t>(list->items[list->current].id);
}

void SetPaneTitle(Window* pane, const char16_t* name) {
  pane->title[0] = 0;
  WideAppendN(pane->title, kWindowTextUnits, u" ");
  WideAppendN(pane->title, kWindowTextUnits, name);
  WideAppendN(pane->title, kWindowTextUnits, u" ");
}

}  // namespace

HelpBoxGeometry HelpGeometry(int32_t columns, int32_t rows) {
  const int32_t mx = std::max(columns * 5 / 100, 3);
  const int32_t my = std::max(rows * 10 / 100, 3);
  HelpBoxGeometry g;
  g.left = mx;
  g.top = my;
  g.right = columns - mx;
  g.bottom = rows - my;
  g.split = g.top + (g.bottom - g.top) / 3;
  return g;
}

int32_t ListBoxSelect(ListBox* list, Window* pane) {
  for (;;) {
    const KeyCode key = KeyRead();
    const uint16_t ch = KeyChar(key);
    if (ch == kTab) {
      ListBoxHighlight(list, false);
      const int32_t r = RunPane(pane);
      ListBoxHighlight(list, true);
      if (r == kHelpViewerClose) return kHelpViewerClose;
      continue;
    }
    if (ch != 0) continue;
    switch (KeyScan(key)) {
      case kScanUp:
      case kScanDown:
      case kScanPageUp:
      case kScanPageDown:
        ListBoxHandleKey(list, key);
        return CurrentId(list);
      case kScanF3:
        return CurrentId(list);
      case kScanF10:
        if (RunPane(pane) == kHelpViewerClose) return kHelpViewerClose;
        break;
      case kScanEscape:
        return kHelpViewerClose;
      default:
        break;
    }
  }
}

StatusWord TopicViewer(const char16_t* const* names, const char16_t* const* texts, uint32_t count,
                       const char16_t* boxTitle, const char16_t* listTitle, int32_t left, int32_t top,
                       int32_t right, int32_t split, int32_t bottom, const char16_t* itemHelp) {
  if (count == 0 || count > kHelpViewerMaxTopics) return kStatusOutOfMemory;
  auto repaint = [&] { ScreenRestoreRect(left, top, right + 1, bottom + 1); };
  DrawBox(left, top, right, bottom, boxTitle, FrameDouble, kBoxFrameAttr, kBoxFillAttr, true);

  std::vector<MenuItemSpec> specs;
  if (MemInjectedFailure()) {
    repaint();
    return kStatusOutOfMemory;
  }
  try {
    specs.resize(count);
  } catch (const std::bad_alloc&) {
    repaint();
    return kStatusOutOfMemory;
  }
  for (uint32_t i = 0; i < count; ++i) specs[i] = {names[i], i, itemHelp, 1};
  ListBox list;
  const uint32_t corner[2] = {static_cast<uint32_t>(right - 1), static_cast<uint32_t>(split)};
  StatusWord status = ListBoxCreate(&list, specs.data(), listTitle, static_cast<uint16_t>(count),
                                    static_cast<uint32_t>(left + 1), static_cast<uint32_t>(top + 1), corner,
                                    kListNormalAttr, kListSelectedAttr, FrameSingle, kListFrameAttr, false);
  if (status != kStatusOk) {
    repaint();
    return status;
  }
  Window pane;
  status = WindowCreate(&pane, static_cast<uint32_t>(left + 1), static_cast<uint32_t>(split + 1),
                        static_cast<uint32_t>(right - 1), static_cast<uint32_t>(bottom - 1), false, nullptr,
                        kPaneAttr, kPaneActiveAttr, kPaneAttr, WindowRunModal);
  if (status != kStatusOk) {
    ListBoxDestroy(&list);
    repaint();
    return status;
  }
  pane.style.title = kPaneAttr;
  pane.style.activeTitle = kPaneActiveAttr;

  ListBoxDraw(&list);
  const uint32_t width = static_cast<uint32_t>(right - left - 3);
  WrappedText wrapped;
  int32_t topic = 0;
  while (topic != kHelpViewerClose) {
    const uint32_t index = static_cast<uint32_t>(topic) < count ? static_cast<uint32_t>(topic) : 0;
    SetPaneTitle(&pane, names[index]);
    if (!wrapped.Wrap(texts[index], width)) {
      status = kStatusOutOfMemory;
      break;
    }
    WindowSetLines(&pane, wrapped.lines(), wrapped.count());
    WindowShow(&pane);
    topic = ListBoxSelect(&list, &pane);
    WindowClearLines(&pane);
    wrapped.Release();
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
  if (MemInjectedFailure()) return kStatusOutOfMemory;
  try {
    names.resize(listed);
    texts.resize(listed);
    namePointers.resize(listed);
    textPointers.resize(listed);
  } catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
  }
  for (uint32_t i = 0; i < listed; ++i) {
    uint32_t length = 0;
    const int32_t r =
        HelpFileGetTopic(slot, i + 1, names[i].data(), kHelpNameFieldUnits, &texts[i], &length);
    if (r == kHelpNoMemory) return kStatusOutOfMemory;
    if (r != kHelpOk) return kStatusFileNotFound;
    namePointers[i] = names[i].data();
    textPointers[i] = texts[i].c_str();
  }

  int32_t size[2] = {80, 25};
  ScreenGetTextSize(size);
  const HelpBoxGeometry g = HelpGeometry(size[0], size[1]);
  ScreenSetMirroring(false);
  return TopicViewer(namePointers.data(), textPointers.data(), listed, title, listTitle, g.left, g.top,
                     g.right, g.split, g.bottom, itemHelp);
}
