// Typed printf-style formatting into UTF-16.
//
// Formats come from the string file, so they are data: every conversion is
// checked against the argument it gets. A conversion whose argument is missing
// or of the wrong kind is rendered literally (as "%d", say) and never reads
// anything that was not passed.
//
// Conversions: d i u x X o c s S %%, flags - + space # 0, width and precision
// as digits or *, length modifiers hh h l ll j z t w L accepted. %s and %S take
// a wide or an 8-bit text; %c takes an integer (one UTF-16 unit).
#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class FmtArg {
 public:
  enum class Kind : uint8_t { Signed, Unsigned, Wide, Narrow };

  template <std::integral T>
  FmtArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_same_v<T, bool>) {
      kind_ = Kind::Unsigned;
      u_ = v ? 1 : 0;
    } else if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      i_ = v;
    } else {
      kind_ = Kind::Unsigned;
      u_ = v;
    }
  }
  FmtArg(const char16_t* w) : kind_(Kind::Wide), w_(w) {}  // NOLINT
  FmtArg(char16_t* w) : kind_(Kind::Wide), w_(w) {}        // NOLINT
  FmtArg(const char* n) : kind_(Kind::Narrow), n_(n) {}    // NOLINT
  FmtArg(char* n) : kind_(Kind::Narrow), n_(n) {}          // NOLINT
  FmtArg(const std::u16string& s) : kind_(Kind::Wide), w_(s.c_str()) {}  // NOLINT
  FmtArg(const std::string& s) : kind_(Kind::Narrow), n_(s.c_str()) {}   // NOLINT

  Kind kind() const { return kind_; }
  bool isInteger() const { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
  int64_t asSigned() const { return kind_ == Kind::Signed ? i_ : static_cast<int64_t>(u_); }
  uint64_t asUnsigned() const { return kind_ == Kind::Unsigned ? u_ : static_cast<uint64_t>(i_); }
  const char16_t* wide() const { return w_; }
  const char* narrow() const { return n_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    const char16_t* w_;
    const char* n_;
  };
};

// Writes at most capacity - 1 units and a terminator (nothing when capacity is
// 0); returns the number of units written.
size_t WideFormatArgs(char16_t* out, size_t capacity, const char16_t* format,
                      std::span<const FmtArg> args);
// The same for a caller that knows no argument and not the format lie in
// [out, out + capacity): written in place, without a copy.
size_t WideFormatArgsInPlace(char16_t* out, size_t capacity, const char16_t* format,
                             std::span<const FmtArg> args);
// Whether the format or a text argument starts in [begin, begin + units).
bool FormatReadsFrom(const char16_t* begin, size_t units, const char16_t* format,
                     std::span<const FmtArg> args);
// Unbounded form.
std::u16string WideFormatArgs(const char16_t* format, std::span<const FmtArg> args);

template <class... A>
size_t WideFormat(char16_t* out, size_t capacity, const char16_t* format, const A&... args) {
  const std::array<FmtArg, sizeof...(A)> list{FmtArg(args)...};
  return WideFormatArgs(out, capacity, format, std::span<const FmtArg>(list));
}

template <class... A>
std::u16string WideFormatString(const char16_t* format, const A&... args) {
  const std::array<FmtArg, sizeof...(A)> list{FmtArg(args)...};
  return WideFormatArgs(format, std::span<const FmtArg>(list));
}
