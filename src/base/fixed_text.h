// A text of at most N - 1 UTF-16 units in place, always terminated: the size
// is in the type, so a function that takes a FixedText<256>& cannot be handed
// a smaller buffer. Writes and appends are cut at the end, never allocate,
// and keep the length, so an append does not scan for the end.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/wide_format.h"

template <size_t N>
class FixedText {
  static_assert(N > 0);

 public:
  static constexpr size_t kUnits = N;  // with the terminator

  FixedText() { units_[0] = 0; }
  FixedText(const FixedText& other) { Assign(other.view()); }
  FixedText& operator=(const FixedText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }

  const char16_t* c_str() const { return units_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::u16string_view view() const { return {units_, size_}; }
  std::u16string str() const { return std::u16string(units_, size_); }

  void Clear() {
    size_ = 0;
    units_[0] = 0;
  }
  // Replaces the text with `text` (up to its terminator), cut at the end.
  void Assign(const char16_t* text) {
    Clear();
    Append(text);
  }
  void Assign(std::u16string_view text) {
    Clear();
    Append(text);
  }
  void Append(const char16_t* text) {
    if (!text) return;
    while (size_ + 1 < N && *text) units_[size_++] = *text++;
    units_[size_] = 0;
  }
  void Append(std::u16string_view text) {
    for (size_t i = 0; size_ + 1 < N && i < text.size() && text[i]; ++i) units_[size_++] = text[i];
    units_[size_] = 0;
  }
  // An 8-bit text, one unit per byte.
  void AppendNarrow(const char* text) {
    if (!text) return;
    while (size_ + 1 < N && *text) units_[size_++] = static_cast<unsigned char>(*text++);
    units_[size_] = 0;
  }

  // printf-style (base/wide_format.h) in place of the text, or at its end.
  template <class... A>
  void Format(const char16_t* format, const A&... args) {
    const std::array<FmtArg, sizeof...(A)> list{FmtArg(args)...};
    size_ = FormatAt(0, format, list);
  }
  template <class... A>
  void AppendFormat(const char16_t* format, const A&... args) {
    const std::array<FmtArg, sizeof...(A)> list{FmtArg(args)...};
    size_ += FormatAt(size_, format, list);
  }

  // For a writer of raw units: the free room at the end (units, with the
  // terminator's), then Adopt() once it has written a terminated text there.
  char16_t* End() { return units_ + size_; }
  size_t Room() const { return N - size_; }
  void Adopt() {
    while (size_ + 1 < N && units_[size_]) ++size_;
    units_[size_] = 0;
  }

 private:
  // In place, unless an argument is this text itself.
  size_t FormatAt(size_t at, const char16_t* format, std::span<const FmtArg> args) {
    if (FormatReadsFrom(units_, N, format, args)) return WideFormatArgs(units_ + at, N - at, format, args);
    return WideFormatArgsInPlace(units_ + at, N - at, format, args);
  }

  char16_t units_[N];
  size_t size_ = 0;
};
