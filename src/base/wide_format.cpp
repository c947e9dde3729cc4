#include "base/wide_format.h"

#include <limits>

namespace {

// Appends up to a limit; what passes the limit is dropped.
class Sink {
 public:
  explicit Sink(size_t limit) : limit_(limit) {}
  void put(char16_t c) {
    if (out_.size() < limit_) out_.push_back(c);
  }
  void put(std::u16string_view s) {
    for (char16_t c : s) put(c);
  }
  void pad(char16_t c, size_t n) {
    while (n-- > 0) put(c);
  }
  std::u16string& text() { return out_; }

 private:
  size_t limit_;
  std::u16string out_;
};

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  int lengthBits = 32;  // width of the argument for unsigned conversions
  char16_t conv = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void Emit(Sink& sink, const Spec& spec, std::u16string_view prefix, std::u16string_view body,
          bool numeric) {
  size_t len = prefix.size() + body.size();
  size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  size_t padding = width > len ? width - len : 0;
  if (spec.left) {
    sink.put(prefix);
    sink.put(body);
    sink.pad(u' ', padding);
  } else if (numeric && spec.zero && spec.precision < 0) {
    sink.put(prefix);
    sink.pad(u'0', padding);
    sink.put(body);
  } else {
    sink.pad(u' ', padding);
    sink.put(prefix);
    sink.put(body);
  }
}

std::u16string Digits(uint64_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string s;
  do {
    s.insert(s.begin(), static_cast<char16_t>(set[v % base]));
    v /= base;
  } while (v != 0);
  return s;
}

void FormatInteger(Sink& sink, const Spec& spec, const FmtArg& arg) {
  std::u16string prefix;
  std::u16string body;
  bool isSigned = spec.conv == u'd' || spec.conv == u'i';
  if (isSigned) {
    int64_t v = arg.asSigned();
    if (arg.kind() == FmtArg::Kind::Unsigned &&
        arg.asUnsigned() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      body = Digits(arg.asUnsigned(), 10, false);
    } else {
      uint64_t mag = v < 0 ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
      body = Digits(mag, 10, false);
      if (v < 0)
        prefix = u"-";
      else if (spec.plus)
        prefix = u"+";
      else if (spec.space)
        prefix = u" ";
    }
  } else {
    uint64_t v = arg.asUnsigned();
    if (spec.lengthBits < 64) v &= (uint64_t{1} << spec.lengthBits) - 1;
    unsigned base = spec.conv == u'o' ? 8 : (spec.conv == u'u' ? 10 : 16);
    body = Digits(v, base, spec.conv == u'X');
    if (spec.alt && v != 0) {
      if (spec.conv == u'x') prefix = u"0x";
      if (spec.conv == u'X') prefix = u"0X";
      if (spec.conv == u'o') prefix = u"0";
    }
  }
  if (spec.precision == 0 && body == u"0") body.clear();
  if (spec.precision > 0 && body.size() < static_cast<size_t>(spec.precision))
    body.insert(0, static_cast<size_t>(spec.precision) - body.size(), u'0');
  Emit(sink, spec, prefix, body, true);
}

void FormatText(Sink& sink, const Spec& spec, const FmtArg& arg) {
  std::u16string body;
  size_t max = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
  if (arg.kind() == FmtArg::Kind::Wide) {
    const char16_t* w = arg.wide();
    if (!w) w = u"(null)";
    for (size_t i = 0; w[i] && body.size() < max; ++i) body.push_back(w[i]);
  } else {
    const char* n = arg.narrow();
    if (!n) n = "(null)";
    for (size_t i = 0; n[i] && body.size() < max; ++i)
      body.push_back(static_cast<unsigned char>(n[i]));
  }
  Emit(sink, spec, u"", body, false);
}

std::u16string Format(size_t limit, const char16_t* format, std::span<const FmtArg> args) {
  Sink sink(limit);
  if (!format) return {};
  size_t next = 0;
  const char16_t* p = format;
  while (*p) {
    if (*p != u'%') {
      sink.put(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      sink.put(u'%');
      ++p;
      continue;
    }
    Spec spec;
    bool starFailed = false;
    for (;; ++p) {
      if (*p == u'-') spec.left = true;
      else if (*p == u'+') spec.plus = true;
      else if (*p == u' ') spec.space = true;
      else if (*p == u'#') spec.alt = true;
      else if (*p == u'0') spec.zero = true;
      else break;
    }
    auto takeStar = [&](int& into) {
      if (next < args.size() && args[next].isInteger()) {
        int64_t v = args[next].asSigned();
        into = static_cast<int>(v < -4096 ? -4096 : (v > 4096 ? 4096 : v));
      } else {
        starFailed = true;
      }
      if (next < args.size()) ++next;
    };
    if (*p == u'*') {
      takeStar(spec.width);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++p;
    } else {
      while (IsDigit(*p)) {
        if (spec.width < 4096) spec.width = spec.width * 10 + (*p - u'0');
        ++p;
      }
    }
    if (*p == u'.') {
      ++p;
      spec.precision = 0;
      if (*p == u'*') {
        takeStar(spec.precision);
        ++p;
      } else {
        while (IsDigit(*p)) {
          if (spec.precision < 4096) spec.precision = spec.precision * 10 + (*p - u'0');
          ++p;
        }
      }
    }
    // Length modifiers.
    if (*p == u'h') {
      spec.lengthBits = 16;
      if (*++p == u'h') {
        spec.lengthBits = 8;
        ++p;
      }
    } else if (*p == u'l') {
      if (*++p == u'l') {
        spec.lengthBits = 64;
        ++p;
      }
    } else if (*p == u'j' || *p == u'z' || *p == u't' || *p == u'L') {
      spec.lengthBits = 64;
      ++p;
    } else if (*p == u'w') {
      ++p;
    }
    spec.conv = *p;
    if (!spec.conv) {  // format ends inside a conversion
      sink.put(std::u16string_view(start, static_cast<size_t>(p - start)));
      break;
    }
    ++p;
    std::u16string_view literal(start, static_cast<size_t>(p - start));
    bool known = false;
    bool wantsInteger = false;
    switch (spec.conv) {
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': case u'c':
        known = wantsInteger = true;
        break;
      case u's': case u'S':
        known = true;
        break;
      default:
        break;
    }
    if (!known) {
      sink.put(literal);
      continue;
    }
    if (starFailed || next >= args.size()) {
      sink.put(literal);
      if (next < args.size()) ++next;
      continue;
    }
    const FmtArg& arg = args[next++];
    if (arg.isInteger() != wantsInteger) {
      sink.put(literal);
      continue;
    }
    if (spec.conv == u'c') {
      char16_t unit = static_cast<char16_t>(arg.asUnsigned() & 0xFFFF);
      Emit(sink, spec, u"", std::u16string_view(&unit, 1), false);
    } else if (wantsInteger) {
      FormatInteger(sink, spec, arg);
    } else {
      FormatText(sink, spec, arg);
    }
  }
  return std::move(sink.text());
}

}  // namespace

size_t WideFormatArgs(char16_t* out, size_t capacity, const char16_t* format,
                      std::span<const FmtArg> args) {
  if (capacity == 0 || !out) return 0;
  std::u16string s = Format(capacity - 1, format, args);
  s.copy(out, s.size());
  out[s.size()] = 0;
  return s.size();
}

std::u16string WideFormatArgs(const char16_t* format, std::span<const FmtArg> args) {
  return Format(SIZE_MAX, format, args);
}
