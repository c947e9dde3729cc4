// Loading the SEL as labelled hex lines (the hex presentation).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/error_codes.h"

struct AppState;

// One line per SEL entry, whatever its type. Results: 0; 2 empty SEL; -5; a
// SEL command's failure (the lines made so far stay).
ErrorCode LoadSelHex(AppState* app);

// Appends the label and then each byte (formatted with string 153) to the
// text in line, never past its capacity (units, terminator included).
void AppendHexBytes(char16_t* line, size_t capacity, const char16_t* label, const uint8_t* bytes,
                    size_t count);

// The hex line of one 16-byte record.
void HexLineText(char16_t* line, size_t capacity, const uint8_t* record);
