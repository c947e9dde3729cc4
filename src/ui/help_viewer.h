// The help viewer: the help file in a full-screen box, a list of topic names
// in its upper third and the selected topic's text in a scrollable pane
// below. Moving in the list shows the other topic at once; Tab moves the keys
// into the pane and back; Escape closes the viewer and the area it covered is
// repainted from the window list.
#pragma once
#include <cstdint>

#include "base/error_codes.h"
#include "ui/list_box.h"
#include "ui/window.h"

// ListBoxSelect's result when the viewer is to close.
inline constexpr int32_t kHelpViewerClose = -102;
// Topics beyond this are not listed (the list box counts in 16 bits).
inline constexpr uint32_t kHelpViewerMaxTopics = 65535;

// The box for a text screen of columns x rows (inclusive edges; the list
// ends at row split, the text pane starts below it).
struct HelpBoxGeometry {
  int32_t left = 0, top = 0, right = 0, split = 0, bottom = 0;
};
HelpBoxGeometry HelpGeometry(int32_t columns, int32_t rows);

// Shows the help file (a relative name is looked up in the current directory,
// beside the program, then in the data directory) until Escape:
//   0           shown and closed;
//   0xC0020007  the file cannot be loaded, or cannot be shown (no chapter 0,
//               a listed topic missing, more than 65535 topics listed);
//   0xC0020003  out of memory, or chapter 0 lists no topics;
//   or the status of building the screen (0xC0020006 when it is too small).
// The please-wait box is shown while the file loads. The file's slot is
// released on every way out. listTitle titles the topic list, itemHelp is
// the status-line text of every topic. Mirroring is off afterwards.
StatusWord HelpShow(const char* helpFileName8, const char16_t* listTitle, const char16_t* itemHelp);

// The screen itself: the box (left, top)-(right, bottom) titled boxTitle,
// the list down to row split, the pane below; returns 0 after Escape, or
// 0xC0020003 / 0xC0020006 when the list, the pane or a wrap cannot be made
// (the covered area is repainted in every case).
StatusWord TopicViewer(const char16_t* const* names, const char16_t* const* texts, uint32_t count,
                       const char16_t* boxTitle, const char16_t* listTitle, int32_t left, int32_t top,
                       int32_t right, int32_t split, int32_t bottom, const char16_t* itemHelp);

// Reads keys for the topic list: the id of the topic to show next (after Up,
// Down, Page Up, Page Down or F3), or kHelpViewerClose. Tab and F10 hand the
// keys to the pane's key handler until it gives them back.
int32_t ListBoxSelect(ListBox* list, Window* pane);
