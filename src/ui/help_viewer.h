// The help viewer: the help file in a full-screen box, a list of topic names
// in its upper third and the selected topic's text in a scrollable pane
// below. Moving in the list shows the other topic at once; Tab moves the keys
// into the pane and back; Escape closes the viewer and the area it covered is
// repainted from the window list.
#pragma once
#include <cstdint>

#include "base/error_codes.h"
#include "ui/geometry.h"
#include "ui/list_box.h"
#include "ui/window.h"

// Topics beyond this are not listed (the list box counts in 16 bits).
inline constexpr uint32_t kHelpViewerMaxTopics = 65535;

// The box for a text screen (inclusive edges); the list ends at row split,
// the text pane starts below it.
struct HelpBoxGeometry {
  Rect box;
  int32_t split = 0;
};
HelpBoxGeometry HelpGeometry(TextSize screen);

// Shows the help file (a relative name is looked up in the current directory,
// beside the program, then in the data directory) until Escape:
//   kStatusOk            shown and closed;
//   kStatusFileNotFound  the file cannot be loaded, or cannot be shown (no
//                        chapter 0, a listed topic missing, more than 65535
//                        topics listed);
//   kStatusOutOfMemory   out of memory, or chapter 0 lists no topics;
//   or the status of building the screen (kStatusBadGeometry when it is too
//   small).
// The please-wait box is shown while the file loads. The file's slot is
// released on every way out. listTitle titles the topic list, itemHelp is
// the status-line text of every topic. Mirroring is off afterwards.
StatusWord HelpShow(const char* helpFileName8, const char16_t* listTitle, const char16_t* itemHelp);

// The screen itself: the box of `geometry` titled boxTitle, the list of the
// count topics down to its split row, the pane below; returns kStatusOk
// after Escape, or kStatusOutOfMemory / kStatusBadGeometry when the list, the
// pane or a wrap cannot be made (the covered area is repainted in every case).
StatusWord TopicViewer(const char16_t* const* names, const char16_t* const* texts, uint32_t count,
                       const char16_t* boxTitle, const char16_t* listTitle, const HelpBoxGeometry& geometry,
                       const char16_t* itemHelp);

// What the keys of the topic list asked for.
enum class HelpListResult {
  ShowTopic,  // the list's current topic, after Up, Down, Page Up, Page Down or F3
  Close,      // Escape, in the list or in the pane
};
// Reads keys for the topic list. Tab and F10 hand the keys to the pane's key
// handler until it gives them back.
HelpListResult ListBoxSelect(ListBox* list, Window* pane);
