// The line loop of the resource compilers, and the line-numbered error they
// report.
#pragma once
#include <string>
#include <string_view>

// Calls `line` with each line of `source` (a CR before its LF cut off) until
// it returns false; false then.
template <class F>
bool ForEachSourceLine(std::string_view source, F&& line) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (!line(text)) return false;
    start = end + 1;
  }
  return true;
}

// A compiler reads its source line by line; the first fault names its line.
class SourceCompiler {
 protected:
  // Passes each line to `line`, counting them; false at the first fault.
  template <class F>
  bool ReadLines(std::string_view source, F&& line) {
    return ForEachSourceLine(source, [&](std::string_view text) {
      ++lineNumber_;
      return line(text);
    });
  }
  // Records why the current line is wrong; false.
  bool Error(const char* why) {
    why_ = why;
    return false;
  }
  // "line N: why" into *error; false.
  bool Fail(std::string* error) const {
    *error = "line " + std::to_string(lineNumber_) + ": " + why_;
    return false;
  }

  size_t lineNumber_ = 0;
  std::string why_;
};
