// The hex presentation of a SEL record: labelled groups of bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// Appends the label and then each byte (formatted with string 153) to the
// text in line, never past its capacity (units, terminator included).
void AppendHexBytes(char16_t* line, size_t capacity, const char16_t* label, const uint8_t* bytes,
                    size_t count);

// The hex line of one 16-byte record.
void HexLineText(char16_t* line, size_t capacity, const uint8_t* record);
