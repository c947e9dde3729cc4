/*
 * Expands printf-style formats into UTF-16 from a list of typed arguments. Format copies plain
 * runs and gives each '%' to ParseConversion, then EmitConversion checks the argument's kind and
 * Field pads the result. Parsing and output share one ArgCursor, because a '*' takes its argument
 * before the value does. The sinks let the same code fill a fixed buffer or a growing string. The
 * public functions differ in where the units go and in how they treat arguments that lie in the
 * output buffer.
 */
#include "base/wide_format.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace {

// Where the units go: a fixed array cut at its limit, or a growing text.
// Neither allocates per conversion.
class FixedSink {
 public:
  // The limit leaves out the terminator: callers pass capacity - 1 and write the 0 themselves.
  FixedSink(char16_t* out, size_t limit) : out_(out), limit_(limit) {}
  void put(char16_t c) {
    if (size_ < limit_) out_[size_++] = c;
  }
  void put(std::u16string_view s) {
    // size_ never passes limit_, so the difference cannot wrap; units that do not fit are dropped.
    const size_t n = s.size() < limit_ - size_ ? s.size() : limit_ - size_;
    s.copy(out_ + size_, n);
    size_ += n;
  }
  void pad(char16_t c, size_t n) {
    if (n > limit_ - size_) n = limit_ - size_;
    std::fill_n(out_ + size_, n, c);
    size_ += n;
  }
  size_t size() const { return size_; }

 private:
  char16_t* out_;
  size_t limit_;
  size_t size_ = 0;
};

class TextSink {
 public:
  explicit TextSink(std::u16string* text) : text_(text) {}
  void put(char16_t c) { text_->push_back(c); }
  void put(std::u16string_view s) { text_->append(s); }
  void pad(char16_t c, size_t n) { text_->append(n, c); }

 private:
  std::u16string* text_;
};

// One conversion as the format spells it.
struct Conversion {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  // Negative means no precision, also when it comes from a '*'. Zero is different: it prints no
  // digits for the value 0 and no units of a text.
  int precision = -1;
  int lengthBits = 32;  // width of the argument for unsigned conversions
  char16_t conv = 0;    // 0: the format ends inside the conversion
  bool starFailed = false;  // a * found no integer argument
  std::u16string_view literal;  // the conversion's own text, '%' included
};

// The arguments in turn.
struct ArgCursor {
  std::span<const FmtArg> args;
  size_t next = 0;
  bool more() const { return next < args.size(); }
};

constexpr int kMaxWidth = 4096;
// Bounded outputs up to this size are built on the stack first.
constexpr size_t kStackUnits = 1024;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int Number(const char16_t*& p) {
  int value = 0;
  while (IsDigit(*p)) {
    // The value stops growing once it reaches 4096, so it stays below 40960 and cannot overflow;
    // "99999" gives 9999. Further digits are still skipped.
    if (value < kMaxWidth) value = value * 10 + (*p - u'0');
    ++p;
  }
  return value;
}

// A * takes the next argument, held to +-4096.
void TakeStar(ArgCursor& args, Conversion& c, int& into) {
  if (args.more() && args.args[args.next].isInteger()) {
    const int64_t v = args.args[args.next].asSigned();
    into = static_cast<int>(v < -kMaxWidth ? -kMaxWidth : (v > kMaxWidth ? kMaxWidth : v));
  } else {
    c.starFailed = true;
  }
  // An argument of the wrong kind is used up too, so the conversions after it keep their own.
  if (args.more()) ++args.next;
}

// Reads the conversion that starts at p ('%'); returns where it ends.
const char16_t* ParseConversion(const char16_t* p, ArgCursor& args, Conversion* out) {
  Conversion& c = *out;
  const char16_t* start = p++;
  // Flags may come in any order and repeat. A leading '0' is taken here, so "%08d" has the zero
  // flag and width 8.
  for (;; ++p) {
    if (*p == u'-') c.left = true;
    else if (*p == u'+') c.plus = true;
    else if (*p == u' ') c.space = true;
    else if (*p == u'#') c.alt = true;
    else if (*p == u'0') c.zero = true;
    else break;
  }
  if (*p == u'*') {
    TakeStar(args, c, c.width);
    // As in C, a negative width from a '*' means left-aligned.
    if (c.width < 0) {
      c.left = true;
      c.width = -c.width;
    }
    ++p;
  } else {
    c.width = Number(p);
  }
  if (*p == u'.') {
    ++p;
    // A '.' without digits is precision 0.
    c.precision = 0;
    if (*p == u'*') {
      TakeStar(args, c, c.precision);
      ++p;
    } else {
      c.precision = Number(p);
    }
  }
  if (*p == u'h') {
    c.lengthBits = 16;
    if (*++p == u'h') {
      c.lengthBits = 8;
      ++p;
    }
  } else if (*p == u'l') {
    // A single 'l' leaves lengthBits at 32; "ll" makes it 64.
    if (*++p == u'l') {
      c.lengthBits = 64;
      ++p;
    }
  } else if (*p == u'j' || *p == u'z' || *p == u't' || *p == u'L') {
    c.lengthBits = 64;
    ++p;
  } else if (*p == u'w') {
    ++p;
  }
  c.conv = *p;
  // The terminator is never stepped over, so a format that ends early keeps p and the literal
  // inside it.
  if (c.conv) ++p;
  c.literal = std::u16string_view(start, static_cast<size_t>(p - start));
  return p;
}

// The padded field: prefix, `zeros` zeros, then the body's `length` units
// as `body(sink)` writes them.
template <class Sink, class Body>
void Field(Sink& sink, const Conversion& c, std::u16string_view prefix, size_t zeros, size_t length,
           bool numeric, const Body& body) {
  const size_t len = prefix.size() + zeros + length;
  const size_t width = c.width > 0 ? static_cast<size_t>(c.width) : 0;
  const size_t padding = width > len ? width - len : 0;
  if (c.left) {
    sink.put(prefix);
    sink.pad(u'0', zeros);
    body(sink);
    sink.pad(u' ', padding);
  } else if (numeric && c.zero && c.precision < 0) {
    // Zeros go between sign and digits: -5 with "%05d" gives "-0005". A precision switches this
    // off.
    sink.put(prefix);
    sink.pad(u'0', padding + zeros);
    body(sink);
  } else {
    // Spaces stand before the prefix: 5 with "%6.3d" gives three spaces and "005".
    sink.pad(u' ', padding);
    sink.put(prefix);
    sink.pad(u'0', zeros);
    body(sink);
  }
}

// Digits of v in base, written from the end of `digits`; returns the first.
char16_t* Digits(uint64_t v, unsigned base, bool upper, char16_t* end) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t* p = end;
  // The body runs at least once, so 0 gives one digit.
  do {
    *--p = static_cast<char16_t>(set[v % base]);
    v /= base;
  } while (v != 0);
  return p;
}

template <class Sink>
void EmitInteger(Sink& sink, const Conversion& c, const FmtArg& arg) {
  char16_t digits[24];  // 64 bits in octal: 22
  char16_t* const end = digits + sizeof digits / sizeof digits[0];
  char16_t* first = end;
  std::u16string_view prefix;
  if (c.conv == u'd' || c.conv == u'i') {
    const int64_t v = arg.asSigned();
    // An unsigned value above the int64_t maximum would turn negative in asSigned, so it is
    // printed from its unsigned form.
    if (arg.kind() == FmtArg::Kind::Unsigned &&
        arg.asUnsigned() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      first = Digits(arg.asUnsigned(), 10, false, end);
    } else {
      // Negating as unsigned also works for the lowest int64_t, whose magnitude no int64_t can
      // hold.
      const uint64_t mag = v < 0 ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
      first = Digits(mag, 10, false, end);
      if (v < 0) prefix = u"-";
      else if (c.plus) prefix = u"+";
      else if (c.space) prefix = u" ";
    }
  } else {
    uint64_t v = arg.asUnsigned();
    // Signed arguments arrive widened to 64 bits, so -1 is cut to ffffffff for "%x" and to ff for
    // "%hhx". A shift by 64 would be undefined, hence the test.
    if (c.lengthBits < 64) v &= (uint64_t{1} << c.lengthBits) - 1;
    const unsigned base = c.conv == u'o' ? 8 : (c.conv == u'u' ? 10 : 16);
    first = Digits(v, base, c.conv == u'X', end);
    if (c.alt && v != 0) {
      if (c.conv == u'x') prefix = u"0x";
      if (c.conv == u'X') prefix = u"0X";
      if (c.conv == u'o') prefix = u"0";
    }
  }
  std::u16string_view body(first, static_cast<size_t>(end - first));
  // Value 0 with precision 0 has no digits, but the width still applies.
  if (c.precision == 0 && body == u"0") body = {};
  // 42 with "%.5d" gets three zeros.
  const size_t zeros =
      c.precision > 0 && body.size() < static_cast<size_t>(c.precision) ? static_cast<size_t>(c.precision) - body.size() : 0;
  Field(sink, c, prefix, zeros, body.size(), true, [body](auto& s) { s.put(body); });
}

template <class Sink>
void EmitText(Sink& sink, const Conversion& c, const FmtArg& arg) {
  // The limit is tested before each unit is read, so a text needs no terminator when the precision
  // ends it first.
  const size_t max = c.precision >= 0 ? static_cast<size_t>(c.precision) : SIZE_MAX;
  if (arg.kind() == FmtArg::Kind::Wide) {
    const char16_t* w = arg.wide() ? arg.wide() : u"(null)";
    size_t n = 0;
    while (n < max && w[n]) ++n;
    const std::u16string_view body(w, n);
    Field(sink, c, u"", 0, n, false, [body](auto& s) { s.put(body); });
    return;
  }
  const char* narrow = arg.narrow() ? arg.narrow() : "(null)";
  size_t n = 0;
  while (n < max && narrow[n]) ++n;
  Field(sink, c, u"", 0, n, false, [narrow, n](auto& s) {
    // Each byte becomes the unit of the same value; UTF-8 is not decoded here.
    for (size_t i = 0; i < n; ++i) s.put(static_cast<char16_t>(static_cast<unsigned char>(narrow[i])));
  });
}

// Writes one parsed conversion with its argument, or its own text where the
// argument is missing or of the wrong kind.
template <class Sink>
void EmitConversion(Sink& sink, const Conversion& c, ArgCursor& args) {
  bool wantsInteger = false;
  switch (c.conv) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': case u'c':
      wantsInteger = true;
      break;
    case u's': case u'S':
      break;
    default:  // not a conversion of ours: its text, no argument taken
      sink.put(c.literal);
      return;
  }
  if (c.starFailed || !args.more()) {
    sink.put(c.literal);
    // The value meant for this conversion is passed over, so the following ones stay in step.
    if (args.more()) ++args.next;
    return;
  }
  // The argument is taken before its kind is checked: "%s %d" with 5 and 7 gives "%s 7".
  const FmtArg& arg = args.args[args.next++];
  if (arg.isInteger() != wantsInteger) {
    sink.put(c.literal);
    return;
  }
  if (c.conv == u'c') {
    const char16_t unit = static_cast<char16_t>(arg.asUnsigned() & 0xFFFF);
    Field(sink, c, u"", 0, 1, false, [unit](auto& s) { s.put(unit); });
  } else if (wantsInteger) {
    EmitInteger(sink, c, arg);
  } else {
    EmitText(sink, c, arg);
  }
}

template <class Sink>
void Format(Sink& sink, const char16_t* format, std::span<const FmtArg> list) {
  if (!format) return;
  ArgCursor args{list};
  const char16_t* p = format;
  while (*p) {
    if (*p != u'%') {
      const char16_t* run = p;
      while (*p && *p != u'%') ++p;
      sink.put(std::u16string_view(run, static_cast<size_t>(p - run)));
      continue;
    }
    // Only two adjacent '%' make one; "%5%" is parsed as a conversion and comes out as its own
    // text.
    if (p[1] == u'%') {
      sink.put(u'%');
      p += 2;
      continue;
    }
    Conversion c;
    p = ParseConversion(p, args, &c);
    if (!c.conv) {  // the format ends inside a conversion
      sink.put(c.literal);
      break;
    }
    EmitConversion(sink, c, args);
  }
}

// Whether the format or a text argument lies in the output buffer.
bool Overlaps(const char16_t* out, size_t capacity, const char16_t* format, std::span<const FmtArg> args) {
  // Addresses are compared as integers, since '<' on pointers into different arrays has no
  // specified result.
  const auto begin = reinterpret_cast<std::uintptr_t>(out);
  const auto end = begin + capacity * sizeof(char16_t);
  // [p, its terminator] against [begin, end)
  const auto touches = [&](const auto* p) {
    if (!p) return false;
    size_t n = 0;
    while (p[n]) ++n;
    const auto first = reinterpret_cast<std::uintptr_t>(p);
    const auto last = reinterpret_cast<std::uintptr_t>(p + n);
    // The terminator counts as well: overwritten during output, it would no longer stop the
    // reading.
    return first < end && last >= begin;
  };
  if (touches(format)) return true;
  for (const FmtArg& arg : args) {
    // The kind comes first, because the pointers share a union with the integers.
    if (arg.kind() == FmtArg::Kind::Wide && touches(arg.wide())) return true;
    if (arg.kind() == FmtArg::Kind::Narrow && touches(arg.narrow())) return true;
  }
  return false;
}

}  // namespace

size_t WideFormatArgs(char16_t* out, size_t capacity, const char16_t* format,
                      std::span<const FmtArg> args) {
  if (capacity == 0 || !out) return 0;
  if (capacity <= kStackUnits) {
    // Through a copy on the stack: an argument may be read from the buffer
    // it is written to (a text appended to itself).
    char16_t units[kStackUnits];
    // The capacity is at most kStackUnits here, so the limit fits the array.
    FixedSink sink(units, capacity - 1);
    Format(sink, format, args);
    std::copy(units, units + sink.size(), out);
    out[sink.size()] = 0;
    return sink.size();
  }
  if (Overlaps(out, capacity, format, args)) {
    // The text is finished in its own string before the first unit of `out` changes.
    const std::u16string text = WideFormatArgs(format, args);
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    text.copy(out, n);
    out[n] = 0;
    return n;
  }
  FixedSink sink(out, capacity - 1);
  Format(sink, format, args);
  out[sink.size()] = 0;
  return sink.size();
}

// Output starts while format and arguments are still being read, so an overlap would change the
// input midway.
size_t WideFormatArgsInPlace(char16_t* out, size_t capacity, const char16_t* format,
                             std::span<const FmtArg> args) {
  if (capacity == 0 || !out) return 0;
  FixedSink sink(out, capacity - 1);
  Format(sink, format, args);
  out[sink.size()] = 0;
  return sink.size();
}

// Only the start of each text is tested; one that begins before the range and runs into it is not
// reported.
bool FormatReadsFrom(const char16_t* begin, size_t units, const char16_t* format,
                     std::span<const FmtArg> args) {
  // std::less orders unrelated pointers consistently, which '<' does not promise.
  const std::less<const void*> before;
  const auto inside = [&](const void* p) { return p && !before(p, begin) && before(p, begin + units); };
  if (inside(format)) return true;
  for (const FmtArg& arg : args) {
    if (arg.kind() == FmtArg::Kind::Wide && inside(arg.wide())) return true;
    if (arg.kind() == FmtArg::Kind::Narrow && inside(arg.narrow())) return true;
  }
  return false;
}

std::u16string WideFormatArgs(const char16_t* format, std::span<const FmtArg> args) {
  std::u16string text;
  TextSink sink(&text);
  Format(sink, format, args);
  return text;
}
