// Result codes shared by every module.
#pragma once
#include <cstdint>

using ErrorCode = int32_t;

// Application and SEL display results (negative: failure, 1..5: informational).
inline constexpr ErrorCode kOk = 0;
inline constexpr ErrorCode kErrStringFile = -1;        // string file cannot be loaded
inline constexpr ErrorCode kErrWrongStringFile = -3;   // string 0 is not ours
inline constexpr ErrorCode kErrHelpFile = -4;
inline constexpr ErrorCode kErrOutOfMemory = -5;
inline constexpr ErrorCode kErrMenu = -6;
inline constexpr ErrorCode kErrWindow = -7;
inline constexpr ErrorCode kErrFileOpen = -11;
inline constexpr ErrorCode kErrNotSelFile = -12;
inline constexpr ErrorCode kErrFileEmpty = -13;
inline constexpr ErrorCode kErrLinesTooLong = -14;
inline constexpr ErrorCode kErrBadSeparators = -15;
inline constexpr ErrorCode kErrFileWrite = -17;
inline constexpr ErrorCode kErrSelInfo = -18;
inline constexpr ErrorCode kErrSelReserve = -19;
inline constexpr ErrorCode kErrSelClear = -20;
inline constexpr ErrorCode kErrSelRead = -21;
inline constexpr ErrorCode kErrBadCombination = -26;
inline constexpr ErrorCode kErrUnknownOption = -27;
inline constexpr ErrorCode kErrDriveNotWritable = -30;
// An existing output file was kept because nobody answered the overwrite
// question (exit code 4, as for a file that could not be written).
inline constexpr ErrorCode kErrNotOverwritten = -31;

inline constexpr ErrorCode kInfoSelAlmostFull = 1;
inline constexpr ErrorCode kInfoSelEmpty = 2;
inline constexpr ErrorCode kInfoSkippedRevision = 3;
inline constexpr ErrorCode kInfoSkippedType = 4;
inline constexpr ErrorCode kInfoSkippedBoth = 5;

// Status words of the screen, window and file layers.
using StatusWord = uint32_t;
inline constexpr StatusWord kStatusOk = 0;
inline constexpr StatusWord kStatusUnsupportedMode = 0xC0020002;
inline constexpr StatusWord kStatusOutOfMemory = 0xC0020003;
inline constexpr StatusWord kStatusNoSuchItem = 0xC0020004;
inline constexpr StatusWord kStatusCancelled = 0xC0020005;
inline constexpr StatusWord kStatusBadGeometry = 0xC0020006;
inline constexpr StatusWord kStatusFileNotFound = 0xC0020007;
inline constexpr StatusWord kStatusDirNotAccessible = 0xC0020009;
