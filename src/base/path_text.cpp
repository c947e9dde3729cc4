#include "base/path_text.h"

#include <string>
#include <string_view>

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

size_t CopyPart(char16_t* dst, std::u16string_view part) {
  if (part.size() > kSplitPartMax) part = part.substr(0, kSplitPartMax);
  part.copy(dst, part.size());
  dst[part.size()] = 0;
  return part.size() + 1;
}

bool IsAbsolute(std::u16string_view path) {
  return (!path.empty() && path[0] == u'/') || path.find(u":\\") != std::u16string_view::npos ||
         path.find(u":/") != std::u16string_view::npos;
}

// Whether `text` continues at `at` with `component` and a separator.
bool ComponentAt(std::u16string_view text, size_t at, std::u16string_view component) {
  return text.substr(at, component.size()) == component && at + component.size() < text.size() &&
         IsSeparator(text[at + component.size()]);
}

}  // namespace

void WideSplitPath(const char16_t* path, char16_t* buffer, char16_t** drive, char16_t** directory,
                   char16_t** name, char16_t** extension) {
  std::u16string_view p(path ? path : u"");
  size_t driveEnd = 0;
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    driveEnd = 2;
    while (driveEnd < p.size() && p[driveEnd] != u'.' && !IsSeparator(p[driveEnd])) ++driveEnd;
  } else if (p.size() >= 2 && p[1] == u':') {
    driveEnd = 2;
  }
  size_t directoryEnd = driveEnd;
  for (size_t i = driveEnd; i < p.size(); ++i)
    if (IsSeparator(p[i])) directoryEnd = i + 1;
  size_t extensionStart = p.find_last_of(u'.');
  if (extensionStart == std::u16string_view::npos || extensionStart < directoryEnd) extensionStart = p.size();

  const size_t bounds[5] = {0, driveEnd, directoryEnd, extensionStart, p.size()};
  char16_t** outs[4] = {drive, directory, name, extension};
  char16_t* at = buffer;
  for (int i = 0; i < 4; ++i) {
    if (outs[i]) *outs[i] = at;
    at += CopyPart(at, p.substr(bounds[i], bounds[i + 1] - bounds[i]));
  }
}

void NormalizePath(const char16_t* base, char16_t* path) {
  std::u16string work = IsAbsolute(path) ? std::u16string(path) : std::u16string(base ? base : u"") + path;
  if (work.size() > kNormalizePathMax) work.resize(kNormalizePathMax);

  std::u16string single;
  for (char16_t c : work)
    if (!(IsSeparator(c) && !single.empty() && IsSeparator(single.back()))) single.push_back(c);

  std::u16string out;
  for (size_t i = 0; i < single.size();) {
    if (!out.empty() && IsSeparator(out.back())) {
      if (ComponentAt(single, i, u".")) {
        i += 2;
        continue;
      }
      if (ComponentAt(single, i, u"..")) {
        i += 3;
        // Back to just after the separator before the last component; at a
        // root there is none and the step up is dropped.
        size_t cut = out.size() - 1;
        while (cut > 0 && !IsSeparator(out[cut - 1])) --cut;
        if (cut > 0) out.resize(cut);
        continue;
      }
    }
    out.push_back(single[i++]);
  }
  out.copy(path, out.size());
  path[out.size()] = 0;
}

char16_t* ShortenPath(char16_t* path, uint32_t max) {
  std::u16string text(path);
  if (text.size() <= max) return path;
  size_t head = 0;
  while (head < text.size() && !IsSeparator(text[head])) ++head;
  std::u16string out;
  if (head < text.size() && max >= head + 3) {
    out = text.substr(0, head + 1) + u".." + text.substr(text.size() - (max - head - 3));
  } else if (max >= 2) {
    out = u".." + text.substr(text.size() - (max - 2));
  } else {
    out = text.substr(text.size() - max);
  }
  out.copy(path, out.size());
  path[out.size()] = 0;
  return path;
}

bool IsRootPath(const char16_t* path) {
  size_t i = 0;
  while (path[i] && !IsSeparator(path[i])) ++i;
  while (path[i] && IsSeparator(path[i])) ++i;
  return path[i] == 0;
}

bool NameCharsValid(const char16_t* name) {
  if (!name || !name[0]) return false;
  for (size_t i = 0; name[i]; ++i) {
    if (std::u16string_view(u" /\\!*;").find(name[i]) != std::u16string_view::npos) return false;
    if (name[i] == u'.' && name[i + 1] == u'.') return false;
  }
  return true;
}

bool NameIs8Dot3(const char16_t* name) {
  std::u16string_view n(name);
  size_t dot = n.find(u'.');
  long i = static_cast<long>(dot == std::u16string_view::npos ? n.size() : dot);
  long e = static_cast<long>(n.size()) - i - 1;
  return i >= 1 && i <= 8 && e <= 3;
}
