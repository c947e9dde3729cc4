// Texts that come from outside (the BMC, SMBIOS, the SDR, saved files, file
// names) lose their C0 control characters and DEL before they reach a
// terminal, a stream or a file: each becomes '?'.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <string_view>

inline bool IsControlUnit(char32_t c) { return c < 0x20 || c == 0x7F; }

// In place; returns how many units were replaced.
size_t CleanControls(std::u16string* text);
size_t CleanControls(std::string* text);
std::u16string CleanedControls(std::u16string_view text);
std::string CleanedControls(std::string_view text);
