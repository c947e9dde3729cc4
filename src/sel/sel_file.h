// The saved SEL file: a short header with the SEL information, then the table
// lines, in the text form (cells separated by TABs) or the hex form.
#pragma once
#include <cstddef>
#include <string>

#include "base/error_codes.h"

struct AppState;

// Writes the table to options->fileName8 in the form of textMode. 0; -11 the
// file cannot be created; -17 a write failed. An existing file is replaced
// only once the new one is complete.
ErrorCode SaveSelFile(AppState* app);

// Reads a saved file back into the table window. 0; -11; -12 not a saved SEL
// file; -13 no entries; -14 text lines too wide; -15 a separator out of place
// (the lines before it stay); -5; the rebuild's code.
ErrorCode ReadSelFile(AppState* app);

// A text's bytes in the file: units below 0x100 as one byte, others as two,
// high byte first; at most maxBytes.
std::string SelFileBytes(const char16_t* text, size_t maxBytes);
