#include "res/ini.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "base/mem.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace {

// One read delivers at most this many characters, line feed included.
constexpr size_t kIniLineMax = 255;

IniCache g_cache;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads the next line as a text-mode read would: CR LF becomes LF, and a line
// longer than kIniLineMax comes back in pieces. False at end of file.
bool ReadLine(FILE* f, std::string* line) {
  line->clear();
  while (line->size() < kIniLineMax) {
    int c = std::getc(f);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(f);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, f);
    }
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line->empty();
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

size_t BlankCount(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

bool NameEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

enum class LineKind {
  Ignored,    // before the first header: not a header
  Comment,    // first character ';'
  Blank,      // nothing after the leading blanks, or only a line end
  Header,
  Key,
  Malformed,
};

struct IniLine {
  LineKind kind = LineKind::Ignored;
  std::string_view blanks;   // leading blanks (of the line cut at its last ';')
  std::string_view lineEnd;  // Blank: the single line-end character, if any
  std::string_view rawName;  // Header: everything between '[' and ']'
  std::string_view name;     // Header: rawName trimmed; Key: key trimmed
  std::string_view value;    // Key: value trimmed
};

void ParseHeader(std::string_view rest, IniLine* out) {
  size_t close = rest.find(']');
  size_t semicolon = rest.find(';');
  if (close == std::string_view::npos || semicolon < close) {
    out->kind = LineKind::Malformed;
    return;
  }
  out->kind = LineKind::Header;
  out->rawName = rest.substr(1, close - 1);
  out->name = TrimRight(out->rawName);
}

// Classifies one line the way both the reader and the writer see it.
IniLine ParseLine(std::string_view line, bool inSection) {
  IniLine out;
  if (!inSection) {
    out.blanks = line.substr(0, BlankCount(line));
    std::string_view rest = line.substr(out.blanks.size());
    if (!rest.empty() && rest[0] == '[') ParseHeader(rest, &out);
    return out;
  }
  if (!line.empty() && line[0] == ';') {
    out.kind = LineKind::Comment;
    return out;
  }
  std::string_view body = line.substr(0, line.rfind(';'));
  out.blanks = body.substr(0, BlankCount(body));
  std::string_view rest = body.substr(out.blanks.size());
  if (rest.empty() || rest == "\n" || rest == "\r") {
    out.kind = LineKind::Blank;
    out.lineEnd = rest;
    return out;
  }
  if (rest[0] == '[') {
    ParseHeader(rest, &out);
    return out;
  }
  size_t equals = body.rfind('=');
  if (equals == std::string_view::npos) {
    out.kind = LineKind::Malformed;
    return out;
  }
  out.name = TrimRight(body.substr(0, equals));
  if (out.name.empty()) {
    out.kind = LineKind::Malformed;
    return out;
  }
  std::string_view value = body.substr(equals + 1);
  out.value = TrimRight(value.substr(BlankCount(value)));
  out.kind = LineKind::Key;
  return out;
}

int ParseInto(FILE* f, IniCache* cache) {
  std::string line;
  bool inSection = false;
  while (ReadLine(f, &line)) {
    IniLine parsed = ParseLine(line, inSection);
    switch (parsed.kind) {
      case LineKind::Ignored:
      case LineKind::Comment:
      case LineKind::Blank:
        break;
      case LineKind::Malformed:
        return kIniMalformed;
      case LineKind::Header:
        if (MemInjectedFailure()) return kIniMalformed;
        cache->sections.push_back(IniSection{std::string(parsed.name), {}});
        inSection = true;
        break;
      case LineKind::Key:
        if (MemInjectedFailure()) return kIniMalformed;
        cache->sections.back().keys.push_back(IniEntry{std::string(parsed.name), std::string(parsed.value)});
        break;
    }
  }
  if (std::ferror(f)) return kIniCannotOpen;
  return cache->sections.empty() ? kIniMalformed : 0;
}

// Decimal conversion: leading white space, one sign, digits up to the first
// non-digit; saturates instead of overflowing.
int ParseDecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (IsWhite(s[i]) || s[i] == '\v' || s[i] == '\f')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long magnitude = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  long long v = negative ? -magnitude : magnitude;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(v);
}

// Looks the key up after loading the file; false when the default applies.
bool FindValue(const char* section, const char* key, const char* fileName, std::string* value) {
  return IniLoad(fileName) == 0 && IniLookup(section, key, value) == 0;
}

void WriteHeader(std::string* out, const IniLine& line) {
  out->append("\n[");
  out->append(line.rawName);
  out->append("]");
}

void WriteKey(std::string* out, std::string_view key, std::string_view value) {
  out->append("\n");
  out->append(key);
  out->append(" = ");
  out->append(value);
}

}  // namespace

IniCache& IniCacheInstance() { return g_cache; }

void IniFree() {
  g_cache.sections.clear();
  g_cache.sections.shrink_to_fit();
  g_cache.cachedFile.clear();
}

int IniLoad(const char* fileName) {
  if (!g_cache.cachedFile.empty() && g_cache.cachedFile == fileName) return 0;
  IniFree();
  File f(OpenRegularFile(fileName));
  if (!f) return kIniCannotOpen;
  int result;
  try {
    result = ParseInto(f.get(), &g_cache);
    if (result == 0) g_cache.cachedFile = fileName;
  } catch (const std::bad_alloc&) {
    result = kIniMalformed;
  }
  return result;
}

int IniLookup(const char* section, const char* key, std::string* out) {
  for (const IniSection& s : g_cache.sections) {
    if (!NameEqualsIgnoreCase(s.name, section)) continue;
    for (const IniEntry& e : s.keys) {
      if (!NameEqualsIgnoreCase(e.name, key)) continue;
      *out = e.value;
      return 0;
    }
  }
  return kIniNotFound;
}

size_t IniGetString(const char* section, const char* key, const char* defaultValue, char* out,
                    uint16_t outSize, const char* fileName) {
  std::string value;
  std::string_view source = defaultValue ? defaultValue : "";
  if (FindValue(section, key, fileName, &value)) source = value;
  size_t copied = source.size() < outSize ? source.size() : outSize;
  if (out && outSize > 0) {
    std::memcpy(out, source.data(), copied);
    std::memset(out + copied, 0, outSize - copied);
  }
  return source.size();
}

int IniGetInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  std::string value;
  if (!FindValue(section, key, fileName, &value)) return defaultValue;
  return ParseDecimal(value);
}

int IniWriteString(const char* fileName, const char* section, const char* key, const char* value) {
  // The whole new text is made first and replaces the file in one step, so a
  // failure at any point leaves the former file as it was.
  File in(OpenRegularFile(fileName));
  if (!in) return kIniCannotOpen;
  try {
    std::string out;
    std::string line;
    bool inSection = false;
    bool sectionMatches = false;
    while (ReadLine(in.get(), &line)) {
      IniLine parsed = ParseLine(line, inSection);
      if (parsed.kind == LineKind::Malformed) return kIniMalformed;
      if (parsed.kind == LineKind::Comment) {
        std::string_view text = line;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        out.append("\n");
        out.append(text);
        continue;
      }
      out.append(parsed.blanks);
      switch (parsed.kind) {
        case LineKind::Blank:
          out.append(parsed.lineEnd);
          break;
        case LineKind::Header:
          WriteHeader(&out, parsed);
          inSection = true;
          sectionMatches = parsed.name == section;
          break;
        case LineKind::Key:
          if (sectionMatches && parsed.name == key)
            WriteKey(&out, parsed.name, value ? value : "");
          else if (!parsed.value.empty())
            WriteKey(&out, parsed.name, parsed.value);
          break;
        default:
          break;
      }
    }
    if (std::ferror(in.get())) return kIniCannotOpen;
    in.reset();
    return ReplaceFile(fileName, out) ? 0 : kIniCannotOpen;
  } catch (const std::bad_alloc&) {
    return kIniCannotOpen;
  }
}
