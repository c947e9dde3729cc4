// What a list window shows: the window asks its line source for each line it
// draws and for the longest line (the horizontal scroll range); the source
// answers from the data it stands for, so the window keeps no copy.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual uint32_t LineCount() const = 0;
  // Line `index` (< LineCount()); the view stays valid until the next call.
  // The window draws it up to its end, a 0, a carriage return or a line feed.
  virtual std::u16string_view Line(uint32_t index) const = 0;
  // Units of the longest line, as far as the text goes (up to a 0).
  virtual uint32_t LongestLine() const = 0;
};

// Units of a C string up to its 0 (none for null).
inline uint32_t TextUnits(const char16_t* text) {
  uint32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

// A view of a caller's array of C strings; the caller keeps the lines alive
// and unchanged while they are shown. The longest is measured once, here.
class PointerLines final : public LineSource {
 public:
  PointerLines() = default;
  PointerLines(const char16_t* const* lines, uint32_t count) : lines_(lines), count_(lines ? count : 0) {
    for (uint32_t i = 0; i < count_; ++i) longest_ = std::max(longest_, TextUnits(lines_[i]));
  }
  uint32_t LineCount() const override { return count_; }
  std::u16string_view Line(uint32_t index) const override {
    if (index >= count_ || !lines_[index]) return {};
    return std::u16string_view(lines_[index], TextUnits(lines_[index]));
  }
  uint32_t LongestLine() const override { return longest_; }

 private:
  const char16_t* const* lines_ = nullptr;
  uint32_t count_ = 0;
  uint32_t longest_ = 0;
};

// Lines the source owns, each cut at a 0 and at `maxUnits`.
class TextLines final : public LineSource {
 public:
  explicit TextLines(std::vector<std::u16string> lines, size_t maxUnits = std::u16string::npos)
      : lines_(std::move(lines)) {
    for (std::u16string& line : lines_) {
      line.resize(std::min({line.size(), line.find(u'\0'), maxUnits}));
      longest_ = std::max(longest_, static_cast<uint32_t>(line.size()));
    }
  }
  uint32_t LineCount() const override { return static_cast<uint32_t>(lines_.size()); }
  std::u16string_view Line(uint32_t index) const override {
    return index < lines_.size() ? std::u16string_view(lines_[index]) : std::u16string_view();
  }
  uint32_t LongestLine() const override { return longest_; }

 private:
  std::vector<std::u16string> lines_;
  uint32_t longest_ = 0;
};
