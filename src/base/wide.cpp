/*
 * Measures, copies, compares and converts texts held as char16_t units. The forms with a capacity
 * reserve one unit for the terminator and cut the rest. WideCopy and WideAppend have no limit, so
 * their callers must provide the room.
 */
#include "base/wide.h"

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  if (!text) return 0;
  while (text[n]) ++n;
  return n;
}

void WideCopy(char16_t* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

void WideAppend(char16_t* dst, const char16_t* src) { WideCopy(dst + WideLength(dst), src); }

size_t WideCopyN(char16_t* dst, size_t capacity, const char16_t* src) {
  if (capacity == 0) return 0;
  size_t n = 0;
  if (src)
    while (n + 1 < capacity && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  dst[n] = 0;
  return n;
}

size_t WideAppendN(char16_t* dst, size_t capacity, const char16_t* src) {
  size_t len = 0;
  while (len < capacity && dst[len]) ++len;
  // No terminator within the capacity: dst is left as it is and the capacity is returned.
  if (len >= capacity) return len;
  return len + WideCopyN(dst + len, capacity - len, src);
}

size_t WideFromNarrow(char16_t* dst, size_t capacity, const char* src) {
  if (capacity == 0) return 0;
  size_t n = 0;
  if (src)
    while (n + 1 < capacity && src[n]) {
      // A plain char may be signed; without the cast byte 0xE9 could widen to 0xFFE9.
      dst[n] = static_cast<unsigned char>(src[n]);
      ++n;
    }
  dst[n] = 0;
  return n;
}

std::u16string WideFromNarrow(std::string_view src) {
  std::u16string out;
  out.reserve(src.size());
  for (char c : src) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::string NarrowFromWide(std::u16string_view src) {
  std::string out;
  out.reserve(src.size());
  for (char16_t u : src) out.push_back(u < 256 ? static_cast<char>(u) : '?');
  return out;
}

bool NarrowExact(std::u16string_view src, std::string* out) {
  // Testing the whole text first means the '?' of NarrowFromWide is never used here.
  for (char16_t u : src)
    if (u > 0xFF) return false;
  *out = NarrowFromWide(src);
  return true;
}

int WideCompare(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  // Order is by unit value, and a text that is the start of the other is the smaller, since its 0
  // is compared.
  return static_cast<int>(*a) - static_cast<int>(*b);
}
