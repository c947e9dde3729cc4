// The line loop of the resource compilers.
#pragma once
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
