// The string compiler: a text source of numbered, named strings into the
// binary image of a string file, and the header that names the numbers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry's number and name.
struct StringName {
  uint32_t number;
  std::string name;
};

// String source, one entry a line: NUMBER, NAME, TEXT, separated by blanks or
// TABs. The name is an UpperCamelCase identifier (letters and digits, at least
// one small letter), unique in the source. Escapes in the text: \n, \t,
// \\ for a backslash, \" and \uXXXX (one UTF-16 unit). A text in double quotes
// keeps its leading and trailing blanks; unquoted texts lose them; an empty
// text is written "". UTF-8 characters that code page 437 has are stored as
// its bytes, others from U+0100 on as UTF-16. Lines starting with # and blank
// lines are ignored; numbers not given are empty strings. Builds the binary
// file image with one balancing word after the last string and, if `names`
// is given, the entries' names in number order; or returns false with a
// message naming the line and leaves both untouched.
bool CompileStringSource(std::string_view source, std::vector<uint8_t>* image, std::string* error,
                         std::vector<StringName>* names = nullptr);

// C++ header text declaring S::NAME = NUMBER for every entry.
std::string StringIdsHeader(const std::vector<StringName>& names);
