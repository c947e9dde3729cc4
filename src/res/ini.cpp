#include "res/ini.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/mem.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "res/resource_path.h"

namespace {

// One read delivers at most this many characters, line feed included.
constexpr size_t kIniLineMax = 255;

// One read's worth of a line, held without allocating.
class IniLineBuffer {
 public:
  // Reads the next line as a text-mode read would: CR LF becomes LF, and a
  // line longer than kIniLineMax comes back in pieces. False at end of file.
  bool Read(FILE* f) {
    size_ = 0;
    crlf_ = false;
    while (size_ < kIniLineMax) {
      int c = std::getc(f);
      if (c == EOF) break;
      if (c == '\r') {
        int next = std::getc(f);
        if (next == '\n') {
          c = '\n';
          crlf_ = true;
        } else if (next != EOF) {
          std::ungetc(next, f);
        }
      }
      bytes_[size_++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    return size_ > 0;
  }
  std::string_view Line() const { return {bytes_, size_}; }
  // Whether the line feed was CR LF on disk (the only place the bytes differ
  // from the line).
  bool Crlf() const { return crlf_; }

 private:
  char bytes_[kIniLineMax];
  size_t size_ = 0;
  bool crlf_ = false;
};

bool AtEnd(FILE* f) {
  const int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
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
  IniLineBuffer buffer;
  bool inSection = false;
  while (buffer.Read(f)) {
    IniLine parsed = ParseLine(buffer.Line(), inSection);
    switch (parsed.kind) {
      case LineKind::Ignored:
      case LineKind::Comment:
      case LineKind::Blank:
        break;
      case LineKind::Malformed:
        return kIniMalformed;
      case LineKind::Header:
        if (!MemTry([&] { cache->sections.push_back(IniSection{std::string(parsed.name), {}}); }))
          return kIniMalformed;
        inSection = true;
        break;
      case LineKind::Key:
        if (!MemTry([&] {
              cache->sections.back().keys.push_back(IniEntry{std::string(parsed.name), std::string(parsed.value)});
            }))
          return kIniMalformed;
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

// A value the reader gives back as it is: no line end, no ';' (a comment
// would start there) or '=' (the key would end there), no blanks the reader
// trims.
bool ValueReadsBack(std::string_view value) {
  if (value.find_first_of("\r\n;=") != std::string_view::npos) return false;
  if (!value.empty() && (value.front() == ' ' || IsWhite(value.back()))) return false;
  return true;
}

// The key line `line` (as read) with its value replaced, in its bytes on disk;
// false when the reader would no longer take it in one read from the same
// place. `continued`: the line is a full read with more of it following.
bool ReplaceValue(std::string_view line, const IniLine& parsed, std::string_view value, bool crlf,
                  bool continued, std::string* bytes) {
  const size_t start = static_cast<size_t>(parsed.value.data() - line.data());
  std::string piece(line.substr(0, start));
  piece.append(value);
  piece.append(line.substr(start + parsed.value.size()));
  // The rest of a longer line was read on its own: it still is after a line
  // feed here, unless this part still fills a whole read.
  if (continued && piece.size() != kIniLineMax) piece.push_back('\n');
  if (piece.size() > kIniLineMax) return false;
  if (crlf) piece.insert(piece.size() - 1, 1, '\r');
  *bytes = std::move(piece);
  return true;
}

// The new text of the file open in `in` with every `key` of `section` set to
// `value`, written in place of the file; the result of IniWriteString.
int RewriteValues(File& in, const char* fileName, const char* section, const char* key,
                  std::string_view value) {
  IniLineBuffer buffer;
  std::string before, out, bytes;
  bool inSection = false;
  bool sectionMatches = false;
  while (buffer.Read(in.get())) {
    const std::string_view line = buffer.Line();
    const bool crlf = buffer.Crlf();
    bytes.assign(line);
    if (crlf) bytes.insert(bytes.size() - 1, 1, '\r');
    before.append(bytes);
    IniLine parsed = ParseLine(line, inSection);
    if (parsed.kind == LineKind::Malformed) return kIniMalformed;
    if (parsed.kind == LineKind::Header) {
      inSection = true;
      sectionMatches = parsed.name == section;
    } else if (parsed.kind == LineKind::Key && sectionMatches && parsed.name == key) {
      const bool continued = line.back() != '\n' && !AtEnd(in.get());
      if (!ReplaceValue(line, parsed, value, crlf, continued, &bytes)) return kIniCannotOpen;
    }
    out.append(bytes);
  }
  if (std::ferror(in.get())) return kIniCannotOpen;
  // No section at all: the reader calls the file malformed.
  if (!inSection) return kIniMalformed;
  in.Reset();
  if (out == before) return 0;
  return ReplaceFile(fileName, out) ? 0 : kIniCannotOpen;
}

}  // namespace

IniCache& IniCacheInstance() {
  // The settings file is read once and served from here for the program's
  // life; the ini functions take no context to hold it in.
  static IniCache cache;
  return cache;
}

void IniFree() {
  IniCache& cache = IniCacheInstance();
  cache.sections.clear();
  cache.sections.shrink_to_fit();
  cache.cachedFile.clear();
}

int IniLoad(const char* fileName) { return IniLoad(fileName, File()); }

int IniLoad(const char* fileName, File opened) {
  IniCache& cache = IniCacheInstance();
  if (!cache.cachedFile.empty() && cache.cachedFile == fileName) return 0;
  IniFree();
  const File f = opened ? std::move(opened) : OpenTrustedFile(fileName, kIniMaxBytes).file;
  if (!f) return kIniCannotOpen;
  int result = ParseInto(f.get(), &cache);
  if (result == 0 && !MemTry([&] { cache.cachedFile = fileName; })) result = kIniMalformed;
  return result;
}

int IniLookup(const char* section, const char* key, std::string* out) {
  for (const IniSection& s : IniCacheInstance().sections) {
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
  // Every byte of the file is kept but the values written; the whole new text
  // is made first and replaces the file in one step, so a failure at any
  // point leaves the former file as it was.
  const std::string_view newValue = value ? value : "";
  if (!ValueReadsBack(newValue)) return kIniCannotOpen;
  File in = OpenTrustedFile(fileName, kIniMaxBytes).file;
  if (!in) return kIniCannotOpen;
  int result = kIniCannotOpen;
  MemTry([&] { result = RewriteValues(in, fileName, section, key, newValue); });
  return result;
}
