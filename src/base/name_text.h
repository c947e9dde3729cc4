// File names between the file system and the screen. A Linux name is bytes,
// UTF-8 by convention; the program keeps such a name one unit per byte
// ("byte units", WideFromNarrow), so that it opens that very file again.
// The screen shows code page 437, one unit per character.
#pragma once
#include <string>
#include <string_view>

// A name as the screen shows it: each UTF-8 character as its code page 437
// byte (ASCII as it is); one the code page lacks as its own unit when that
// is above 0xFF (shown as '?', printed to a console and turned back into
// bytes as itself), else as '?'; a byte that is no valid UTF-8 and a control
// character as '?'. One unit per character, so lengths and cuts count
// characters.
std::u16string NameForScreen(std::u16string_view byteUnits);
// The byte units of a name typed on the screen: code page 437 characters as
// their UTF-8 bytes (units from 0x100, which keys do not give, as UTF-8 of
// the unit).
std::u16string NameFromScreen(std::u16string_view screenUnits);
