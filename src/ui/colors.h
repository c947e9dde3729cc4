// Colour attributes of the text screen and the colour of every part of the
// interface.
//
// Attribute byte: bits 0-3 foreground 0..15, bits 4-6 background 0..7, bit 7
// set leaves the background unchanged.
#pragma once
#include <cstdint>

constexpr uint8_t AttrForeground(uint8_t attr) { return attr & 0x0F; }
constexpr uint8_t AttrBackground(uint8_t attr) { return (attr >> 4) & 0x07; }
// Bit 7: only the foreground is set.
constexpr bool AttrKeepsBackground(uint8_t attr) { return (attr & 0x80) != 0; }
// How a disabled item shows: the same background with a black foreground,
// or dark grey where the items themselves are black (the menus, black on
// light grey), so that it can be told apart from them.
constexpr uint8_t AttrDisabled(uint8_t attr) {
  return (attr & 0x0F) == 0 ? static_cast<uint8_t>((attr & 0xF0) | 0x08) : static_cast<uint8_t>(attr & 0xF0);
}

namespace Colors {

// The screen.
inline constexpr uint8_t kScreen = 0x07;                // light grey on black; before anything is drawn
inline constexpr uint8_t kShadow = 0x00;                // black on black; beside and below a box
inline constexpr uint8_t kWorkArea = 0x17;              // light grey on blue; the main screen's background
inline constexpr uint8_t kTitleBar = 0x1E;              // yellow on blue; the top row
inline constexpr uint8_t kStatusLine = 0x70;            // black on light grey; the bottom row

// The menu bar and its pull-downs.
inline constexpr uint8_t kMenuBar = 0x70;               // black on light grey
inline constexpr uint8_t kMenuBarSelected = 0x5F;       // white on magenta
inline constexpr uint8_t kMenu = 0x70;                  // black on light grey; pull-down items
inline constexpr uint8_t kMenuSelected = 0x1F;          // white on blue
inline constexpr uint8_t kMenuFrame = 0x71;             // blue on light grey

// List windows (the table, the info window).
inline constexpr uint8_t kWindowFrame = 0x17;           // light grey on blue; frame and lines
inline constexpr uint8_t kWindowActiveFrame = 0x15;     // magenta on blue
inline constexpr uint8_t kWindowScrollBar = 0x1F;       // white on blue
inline constexpr uint8_t kWindowTitle = 0x71;           // blue on light grey
inline constexpr uint8_t kWindowActiveTitle = 0x15;     // magenta on blue
inline constexpr uint8_t kWindowHighlight = 0x70;       // black on light grey; the selected line
inline constexpr uint8_t kWindowActiveJunction = 0x15;  // magenta on blue; header tees
inline constexpr uint8_t kScrollThumb = 0x15;           // magenta on blue; on every scroll bar

// Boxes and buttons.
inline constexpr uint8_t kButton = 0x6F;                // white on brown
inline constexpr uint8_t kButtonSelected = 0x5F;        // white on magenta
inline constexpr uint8_t kMessageFrame = 0x1E;          // yellow on blue; information
inline constexpr uint8_t kMessageText = 0x1F;           // white on blue
inline constexpr uint8_t kErrorFrame = 0x4F;            // white on red
inline constexpr uint8_t kErrorText = 0x4E;             // yellow on red
inline constexpr uint8_t kQuestionFrame = 0x30;         // black on cyan; a confirmation
inline constexpr uint8_t kQuestionText = 0x3F;          // white on cyan
inline constexpr uint8_t kPleaseWaitFrame = 0x3F;       // white on cyan
inline constexpr uint8_t kPleaseWaitText = 0x30;        // black on cyan

// The progress box.
inline constexpr uint8_t kProgressFrame = 0x30;         // black on cyan
inline constexpr uint8_t kProgressText = 0x3F;          // white on cyan
inline constexpr uint8_t kProgressTrack = 0x37;         // light grey on cyan
inline constexpr uint8_t kProgressFilled = 0x3F;        // white on cyan

// The file dialog and its edit field.
inline constexpr uint8_t kDialogFrame = 0x70;           // black on light grey; frame, lists' frames, mode
inline constexpr uint8_t kDialog = 0x71;                // blue on light grey; inside, lists, directory
inline constexpr uint8_t kDialogListSelected = 0x1F;    // white on blue; while the list has the keys
inline constexpr uint8_t kEditField = 0x1F;             // white on blue
inline constexpr uint8_t kEditFieldSelected = 0x5F;     // white on magenta; the text before the first key

// The help viewer.
inline constexpr uint8_t kHelpFrame = 0x30;             // black on cyan; the box and the topic list
inline constexpr uint8_t kHelp = 0x3F;                  // white on cyan; inside, topics, text pane
inline constexpr uint8_t kHelpTopicSelected = 0x0F;     // white on black
inline constexpr uint8_t kHelpPaneActive = 0x35;        // magenta on cyan; pane frame and title

}  // namespace Colors
