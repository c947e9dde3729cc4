// UTF-16 text helpers. Texts are char16_t units ending in a 0 unit.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

size_t WideLength(const char16_t* text);
void WideCopy(char16_t* dst, const char16_t* src);
void WideAppend(char16_t* dst, const char16_t* src);

// Bounded forms: dst holds `capacity` units including the terminator; the
// text is cut to fit and always terminated (capacity > 0). Return the length.
size_t WideCopyN(char16_t* dst, size_t capacity, const char16_t* src);
size_t WideAppendN(char16_t* dst, size_t capacity, const char16_t* src);

// 8-bit text widened unit by unit (byte b becomes unit b), cut to capacity - 1.
size_t WideFromNarrow(char16_t* dst, size_t capacity, const char* src);
std::u16string WideFromNarrow(std::string_view src);
// Each unit below 256 becomes its byte; larger units become '?'.
std::string NarrowFromWide(std::u16string_view src);
// The same without loss: false (and *out untouched) when a unit has no byte.
bool NarrowExact(std::u16string_view src, std::string* out);

int WideCompare(const char16_t* a, const char16_t* b);
