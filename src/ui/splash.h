// The splash screen: a picture from the splash file, shown before the
// interactive run for five seconds or until a key.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr uint32_t kSplashShowMs = 5000;
// The wait sleeps this long between two looks at the keyboard.
inline constexpr uint32_t kSplashPollMs = 20;

// Draws the cells (4 bytes each, as SplashLoad gives them) row by row at
// column i mod width, row i / width, each cell's low character byte in its
// attribute, after setting the colour. The last cell of the picture is not
// drawn, so the console never scrolls; nothing is drawn for a width or
// height of 0, and no more cells than `cells` holds.
void SplashDraw(const std::vector<uint8_t>& cells, uint8_t colour, uint16_t width, uint16_t height);

// Loads the splash file (a relative name is looked up in the current
// directory, beside the program, then in the data directory) and shows it:
// the screen cleared in the file's colour, the video mode of the picture's
// size selected, the picture drawn, then a wait of kSplashShowMs on the
// program's clock that a key ends (the key is read and has no other effect),
// and the previous size restored. A missing or bad file, or a size with no
// video mode, shows nothing and does not wait. Afterwards mirroring is on and
// the cursor hidden. Under the simulated server's virtual clock the wait
// passes at once.
void ShowSplash(const char16_t* fileName);
