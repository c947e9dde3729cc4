// Compiles the text source of a string file into the binary image.
#include "res/string_source.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/utf8.h"

namespace {

constexpr uint32_t kMaxNumber = 65535;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A name is an UpperCamelCase identifier: a capital, then letters and digits,
// with at least one small letter (so that it never reads as a macro).
bool CheckName(std::string_view name, std::string* why) {
  if (name.empty() || !IsUpper(name.front())) {
    *why = "a name must follow the string number (NUMBER NAME TEXT, the name in UpperCamelCase)";
    return false;
  }
  bool lower = false;
  for (char c : name) {
    if (!IsUpper(c) && !IsLower(c) && !IsDigit(c)) {
      *why = "name '" + std::string(name) + "' may hold only letters and digits";
      return false;
    }
    lower = lower || IsLower(c);
  }
  if (!lower) {
    *why = "name '" + std::string(name) + "' is all capitals (write it in UpperCamelCase)";
    return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The screen shows units below 0x100 as code page 437 glyphs, so a character
// that page has is stored as its byte; other characters from U+0100 on as
// UTF-16. Returns false for a character the screen cannot show as itself.
bool AppendCharacter(char32_t cp, std::u16string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char16_t>(cp));
    return true;
  }
  for (unsigned b = 0x80; b < 0x100; ++b) {
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == cp) {
      out->push_back(static_cast<char16_t>(b));
      return true;
    }
  }
  if (cp < 0x100 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
  return true;
}


// Text of an entry: escapes resolved, quotes removed.
bool ParseText(std::string_view raw, std::u16string* out, std::string* why) {
  // Quotes keep leading and trailing blanks; the closing quote ends the line.
  bool quoted = !raw.empty() && raw.front() == '"';
  bool closed = false;
  for (size_t i = quoted ? 1 : 0; i < raw.size();) {
    char c = raw[i];
    if (closed) {
      *why = "text after the closing quote (write a quote inside the text as \\\")";
      return false;
    }
    if (c == '"' && quoted) {
      closed = true;
      ++i;
      continue;
    }
    if (c != '\\') {
      char32_t cp;
      const size_t length = Utf8Decode(raw, i, &cp);
      if (length == 0) {
        *why = "text is not valid UTF-8";
        return false;
      }
      i += length;
      if (cp < 0x20 && cp != '\t') {
        *why = "control character in text (use an escape)";
        return false;
      }
      if (!AppendCharacter(cp, out)) {
        *why = "character cannot be shown on the text screen (use \\uXXXX)";
        return false;
      }
      continue;
    }
    if (i + 1 >= raw.size()) {
      *why = "text ends inside an escape";
      return false;
    }
    char e = raw[i + 1];
    i += 2;
    switch (e) {
      case 'n': out->push_back(u'\n'); break;
      case 't': out->push_back(u'\t'); break;
      case '\\': out->push_back(u'\\'); break;
      case '"': out->push_back(u'"'); break;
      case 'u': {
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
          int h = i + k < raw.size() ? HexValue(raw[i + k]) : -1;
          if (h < 0) {
            *why = "\\u needs four hex digits";
            return false;
          }
          value = value * 16 + static_cast<unsigned>(h);
        }
        if (value == 0) {
          *why = "\\u0000 would end the string early";
          return false;
        }
        out->push_back(static_cast<char16_t>(value));
        i += 4;
        break;
      }
      default:
        *why = std::string("unknown escape \\") + e;
        return false;
    }
  }
  if (quoted && !closed) {
    *why = "quoted text does not end with a quote";
    return false;
  }
  return true;
}

void PutLe16(std::vector<uint8_t>* image, uint16_t v) {
  image->push_back(static_cast<uint8_t>(v));
  image->push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>* image, uint32_t v) {
  PutLe16(image, static_cast<uint16_t>(v));
  PutLe16(image, static_cast<uint16_t>(v >> 16));
}

struct Entry {
  std::u16string text;
  std::string name;
  size_t line;
};

}  // namespace

bool CompileStringSource(std::string_view source, std::vector<uint8_t>* image, std::string* error,
                         std::vector<StringName>* names) {
  std::map<uint32_t, Entry> entries;
  std::map<std::string, size_t, std::less<>> nameLines;
  size_t lineNumber = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };

  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // BOM

    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') continue;

    uint64_t number = 0;
    size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      number = number * 10 + static_cast<uint64_t>(line[i] - '0');
      if (number > kMaxNumber) return fail("string number above " + std::to_string(kMaxNumber));
      ++i;
      ++digits;
    }
    if (digits == 0) return fail("a line must start with a string number");
    if (i < line.size() && !IsBlank(line[i]))
      return fail("blank or TAB expected after the string number");
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t nameStart = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    const std::string_view name = line.substr(nameStart, i - nameStart);
    std::string why;
    if (!CheckName(name, &why)) return fail(why);
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::string_view raw = line.substr(i);
    while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
    if (raw.empty())
      return fail("a text must follow the name '" + std::string(name) +
                  "' (an entry is NUMBER NAME TEXT; write an empty text as \"\")");

    Entry entry{{}, std::string(name), lineNumber};
    if (!ParseText(raw, &entry.text, &why)) return fail(why);
    auto n = static_cast<uint32_t>(number);
    auto found = entries.find(n);
    if (found != entries.end())
      return fail("string " + std::to_string(n) + " already given on line " +
                  std::to_string(found->second.line));
    auto named = nameLines.find(name);
    if (named != nameLines.end())
      return fail("name '" + std::string(name) + "' already given on line " +
                  std::to_string(named->second));
    nameLines.emplace(entry.name, lineNumber);
    entries.emplace(n, std::move(entry));
  }
  lineNumber = 0;
  if (entries.empty()) return fail("no strings in the source");

  const uint32_t count = entries.rbegin()->first + 1;
  uint64_t total = 4 + 8 * static_cast<uint64_t>(count);
  std::vector<uint32_t> lengths(count, 1);
  for (const auto& [n, e] : entries) lengths[n] = static_cast<uint32_t>(e.text.size() + 1);
  for (uint32_t len : lengths) total += 2 * static_cast<uint64_t>(len);
  if (total + 2 > UINT32_MAX) return fail("the strings do not fit a string file");

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total) + 2);
  PutLe32(&out, count);
  uint32_t offset = 4 + 8 * count;
  for (uint32_t len : lengths) {
    PutLe32(&out, offset);
    offset += 2 * len;
  }
  for (uint32_t len : lengths) PutLe32(&out, len);
  for (uint32_t n = 0; n < count; ++n) {
    auto found = entries.find(n);
    if (found != entries.end())
      for (char16_t u : found->second.text) PutLe16(&out, u);
    PutLe16(&out, 0);
  }
  // One word after the last string brings the word sum of the file to 0.
  uint16_t sum = 0;
  for (size_t k = 0; k + 1 < out.size(); k += 2)
    sum = static_cast<uint16_t>(sum + (out[k] | (out[k + 1] << 8)));
  PutLe16(&out, static_cast<uint16_t>(0x10000 - sum));
  if (image) *image = std::move(out);
  if (names) {
    names->clear();
    for (auto& [n, e] : entries) names->push_back({n, std::move(e.name)});
  }
  return true;
}

std::string StringIdsHeader(const std::vector<StringName>& names) {
  std::string h =
      "// String numbers by name, written by strc from the string source; do not edit.\n"
      "#pragma once\n"
      "#include <cstdint>\n"
      "\n"
      "namespace S {\n";
  for (const StringName& s : names)
    h += "inline constexpr uint32_t " + s.name + " = " + std::to_string(s.number) + ";\n";
  h += "}  // namespace S\n";
  return h;
}
