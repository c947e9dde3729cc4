// The saved SEL file: a short header with the SEL information, then the table
// lines, in the text form (cells separated by TABs) or the hex form.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/error_codes.h"
#include "sel/sel_log.h"

// Writes the log to `path` in its form, the lines laid out as the table shows
// them. 0; -11 the file cannot be created; -17 a write failed. An existing
// file is replaced only once the new one is complete.
ErrorCode SaveSelFile(const SelLog& log, const char* path, const LoadProgress& progress);

// Takes the next bytes of a saved form; false when they could not be written.
using SelOutput = std::function<bool(std::string_view bytes)>;
// The bytes SaveSelFile writes, handed to `output` piece by piece: 0, or -17
// once a piece was refused.
ErrorCode WriteSelFile(const SelLog& log, const SelOutput& output, const LoadProgress& progress);

// Reads a saved file into *log: its form, and for the text form the column
// widths the file was written with (the rest of the layout as configured).
// 0; -11; -12 not a saved SEL file; -13 no entries; -14 text lines too wide;
// -15 a separator out of place (the rows before it are kept); -5. On the
// other failures *log is left as it was.
ErrorCode ReadSelFile(const char* path, const TableLayout& configured, SelLog* log,
                      const LoadProgress& progress);

// A text's bytes in the file: units below 0x100 as one byte, others as two,
// high byte first; at most maxBytes.
std::string SelFileBytes(const char16_t* text, size_t maxBytes);
