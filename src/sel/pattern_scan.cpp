#include "sel/pattern_scan.h"

#include <cctype>

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int DigitValue(char c, int base) {
  int v;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
  else return -1;
  return v < base ? v : -1;
}

// Reads an integer of `base` (0: as %i) from *in, at most `width` characters.
bool ScanInteger(const char** in, int base, int width, int64_t* value) {
  const char* p = *in;
  int left = width > 0 ? width : 1 << 30;
  bool negative = false;
  if (left > 0 && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
    --left;
  }
  if (base == 0) {
    base = 10;
    if (left > 0 && *p == '0') {
      base = 8;
      if (left > 1 && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0) {
        base = 16;
        p += 2;
        left -= 2;
      }
    }
  } else if (base == 16 && left > 1 && *p == '0' && (p[1] == 'x' || p[1] == 'X') &&
             DigitValue(p[2], 16) >= 0) {
    p += 2;
    left -= 2;
  }
  int digits = 0;
  uint64_t v = 0;
  while (left > 0 && DigitValue(*p, base) >= 0) {
    if (v < (uint64_t{1} << 56)) v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*p, base));
    ++p;
    --left;
    ++digits;
  }
  if (digits == 0) return false;
  *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  *in = p;
  return true;
}

}  // namespace

int PatternScan(const char* in, const char* pattern, int64_t* firstInteger) {
  int counted = 0;
  bool haveInteger = false;
  const char* p = pattern;
  while (*p) {
    if (IsSpace(*p)) {
      while (IsSpace(*p)) ++p;
      while (IsSpace(*in)) ++in;
      continue;
    }
    if (*p != '%') {
      if (*in == 0) return counted == 0 ? -1 : counted;
      if (*in != *p) return counted;
      ++in;
      ++p;
      continue;
    }
    ++p;
    if (*p == '%') {
      while (IsSpace(*in)) ++in;
      if (*in == 0) return counted == 0 ? -1 : counted;
      if (*in != '%') return counted;
      ++in;
      ++p;
      continue;
    }
    const bool suppress = *p == '*';
    if (suppress) ++p;
    int width = 0;
    bool tooWide = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (!tooWide) width = width * 10 + (*p - '0');
      tooWide = tooWide || width > kPatternWidthMax;
    }
    if (tooWide) return counted;
    while (*p == 'h' || *p == 'l' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'L' || *p == 'q')
      ++p;
    const char conversion = *p;
    if (conversion == 0) return counted;
    ++p;
    if (conversion != 'c' && conversion != 'C') {
      while (IsSpace(*in)) ++in;
    }
    if (*in == 0) return counted == 0 ? -1 : counted;
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        const int base = conversion == 'i' ? 0 : conversion == 'o' ? 8
                         : (conversion == 'x' || conversion == 'X') ? 16 : 10;
        int64_t value = 0;
        if (!ScanInteger(&in, base, width, &value)) return counted;
        if (!suppress) {
          if (!haveInteger && firstInteger) *firstInteger = value;
          haveInteger = true;
        }
        break;
      }
      case 's':
      case 'S': {
        int left = width > 0 ? width : 1 << 30;
        while (*in && !IsSpace(*in) && left-- > 0) ++in;
        break;
      }
      case 'c':
      case 'C': {
        const int n = width > 0 ? width : 1;
        for (int k = 0; k < n; ++k) {
          if (*in == 0) return counted;
          ++in;
        }
        break;
      }
      default:
        return counted;
    }
    if (!suppress) ++counted;
  }
  return counted;
}
