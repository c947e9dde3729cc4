// Matching a line against a pattern from the string file, as a scanf-style
// scan would, without ever storing through a conversion the pattern names.
#pragma once
#include <cstdint>

// Supported: literal characters, whitespace (any run, also none), %% and the
// conversions d i u x X o (integers) s (a word) c (characters), with optional
// '*', width and length modifiers. Returns the number of conversions that
// matched and counted (-1 when the input ended before the first one, as scanf
// does); the first integer conversion's value goes to *firstInteger. Any other
// conversion ends the scan, and so does a width above kPatternWidthMax (the
// longest line a scan is given), as a conversion that does not match.
inline constexpr int kPatternWidthMax = 256;
int PatternScan(const char* input, const char* pattern, int64_t* firstInteger);
