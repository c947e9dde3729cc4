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

// One conversion of a pattern, as parsed from after its '%'.
struct Conversion {
  bool suppress = false;  // '*': matched, not counted
  int width = 0;          // 0: none given
  char kind = 0;          // d i u x X o s S c C, or any other character (no match)

  bool TakesCharacters() const { return kind == 'c' || kind == 'C'; }
  bool IsInteger() const {
    return kind == 'd' || kind == 'i' || kind == 'u' || kind == 'x' || kind == 'X' || kind == 'o';
  }
  int Base() const {  // of an integer conversion; 0: as %i
    if (kind == 'i') return 0;
    if (kind == 'o') return 8;
    if (kind == 'x' || kind == 'X') return 16;
    return 10;
  }
};

// Parses the conversion at *p (just after its '%', not "%%") and moves *p
// past it. False when the pattern ends inside it or its width is above
// kPatternWidthMax.
bool ParseConversion(const char** p, Conversion* c) {
  const char* q = *p;
  c->suppress = *q == '*';
  if (c->suppress) ++q;
  int width = 0;
  bool tooWide = false;
  for (; *q >= '0' && *q <= '9'; ++q) {
    if (!tooWide) width = width * 10 + (*q - '0');
    tooWide = tooWide || width > kPatternWidthMax;
  }
  if (tooWide) return false;
  c->width = width;
  while (*q == 'h' || *q == 'l' || *q == 'j' || *q == 'z' || *q == 't' || *q == 'L' || *q == 'q') ++q;
  c->kind = *q;
  if (c->kind == 0) return false;
  *p = q + 1;
  return true;
}

// Matches conversion c at *in (not at its end) and moves *in past what it
// took; an integer's value goes to *value. False when it does not match.
bool MatchConversion(const Conversion& c, const char** in, int64_t* value) {
  if (c.IsInteger()) return ScanInteger(in, c.Base(), c.width, value);
  const char* p = *in;
  switch (c.kind) {
    case 's':
    case 'S': {
      int left = c.width > 0 ? c.width : 1 << 30;
      while (*p && !IsSpace(*p) && left-- > 0) ++p;
      break;
    }
    case 'c':
    case 'C': {
      const int n = c.width > 0 ? c.width : 1;
      for (int k = 0; k < n; ++k) {
        if (*p == 0) return false;
        ++p;
      }
      break;
    }
    default:
      return false;
  }
  *in = p;
  return true;
}

void SkipSpaces(const char** in) {
  while (IsSpace(**in)) ++*in;
}

}  // namespace

int PatternScan(const char* in, const char* pattern, int64_t* firstInteger) {
  int counted = 0;
  bool haveInteger = false;
  // The input ran out: -1 before the first conversion, as scanf says.
  const auto ended = [&counted] { return counted == 0 ? -1 : counted; };
  const char* p = pattern;
  while (*p) {
    if (IsSpace(*p)) {
      while (IsSpace(*p)) ++p;
      SkipSpaces(&in);
      continue;
    }
    if (*p != '%') {
      if (*in == 0) return ended();
      if (*in != *p) return counted;
      ++in;
      ++p;
      continue;
    }
    ++p;
    if (*p == '%') {
      SkipSpaces(&in);
      if (*in == 0) return ended();
      if (*in != '%') return counted;
      ++in;
      ++p;
      continue;
    }
    Conversion c;
    if (!ParseConversion(&p, &c)) return counted;
    if (!c.TakesCharacters()) SkipSpaces(&in);
    if (*in == 0) return ended();
    int64_t value = 0;
    if (!MatchConversion(c, &in, &value)) return counted;
    if (c.suppress) continue;
    if (c.IsInteger() && !haveInteger) {
      if (firstInteger) *firstInteger = value;
      haveInteger = true;
    }
    ++counted;
  }
  return counted;
}
