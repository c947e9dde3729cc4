/*
 * Splits, joins, shortens, checks and matches Linux paths purely as text. The functions share no
 * state and can be called in any order; the path builders return fresh strings. A directory keeps
 * its closing '/', so a name can be appended straight to it. PatternMatches walks pattern and name
 * side by side and hands each "[...]" to MatchSet, which reports both membership and where the set
 * ends.
 */
#include "base/path_text.h"

#include <vector>

namespace {

constexpr char16_t kSeparator = u'/';

// Whether `c` is in the set "[...]" whose text starts at `at` (just after
// the '['); returns where the set ends (after its ']'), or npos when the
// set has no ']' (the '[' is then an ordinary unit). A ']' right after the
// '[' or the negation is a member; "a-z" is a range.
size_t MatchSet(std::u16string_view pattern, size_t at, char16_t c, bool* in) {
  bool negate = false;
  if (at < pattern.size() && (pattern[at] == u'!' || pattern[at] == u'^')) {
    negate = true;
    ++at;
  }
  bool found = false;
  for (bool first = true; at < pattern.size(); first = false) {
    const char16_t low = pattern[at];
    if (low == u']' && !first) {
      *in = found != negate;
      return at + 1;
    }
    char16_t high = low;
    // A '-' makes a range only when a unit other than ']' follows it, so in "[a-]" it is a plain
    // member.
    if (at + 2 < pattern.size() && pattern[at + 1] == u'-' && pattern[at + 2] != u']') {
      high = pattern[at + 2];
      at += 3;
    } else {
      ++at;
    }
    // The scan goes on after a hit, because the caller needs the end of the set.
    if (c >= low && c <= high) found = true;
  }
  return std::u16string_view::npos;
}

}  // namespace

PathParts WideSplitPath(std::u16string_view path) {
  // "/usr/lib" gives "/usr/" and "lib"; "/usr/" gives "/usr/" and an empty name.
  const size_t slash = path.rfind(kSeparator);
  if (slash == std::u16string_view::npos) return {std::u16string(), std::u16string(path)};
  return {std::u16string(path.substr(0, slash + 1)), std::u16string(path.substr(slash + 1))};
}

bool NameHasFullStop(std::u16string_view name) { return name.find(u'.') != std::u16string_view::npos; }

std::u16string ExpandHome(std::u16string_view text, std::u16string_view home) {
  // The tilde counts only alone or before a '/', so "~user" stays as it is, as does any text when
  // the home is empty.
  if (home.empty() || text.empty() || text[0] != u'~' || (text.size() > 1 && text[1] != kSeparator))
    return std::u16string(text);
  std::u16string out(home);
  while (!out.empty() && out.back() == kSeparator) out.pop_back();
  out += text.substr(1);
  // A home of "/" has been stripped to nothing, so a bare "~" needs its root put back.
  if (out.empty()) out.push_back(kSeparator);
  return out;
}

// With base "/a/b" and path "../c/./d" the parts go a, b, then a, then a, c, d, and the result is
// "/a/c/d/".
std::u16string NormalizePath(std::u16string_view base, std::u16string_view path) {
  std::u16string work;
  if (path.empty() || path[0] != kSeparator) {
    work.assign(base);
    work.push_back(kSeparator);
  }
  work += path;
  // The parts are views into `work`, which must stay unchanged until `out` is built.
  std::vector<std::u16string_view> parts;
  const std::u16string_view all(work);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(kSeparator, at);
    if (end == std::u16string_view::npos) end = all.size();
    const std::u16string_view part = all.substr(at, end - at);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::u16string out(1, kSeparator);
  for (std::u16string_view part : parts) {
    out += part;
    out.push_back(kSeparator);
  }
  return out;
}

std::u16string ParentDirectory(std::u16string_view directory) {
  size_t end = directory.size();
  while (end > 0 && directory[end - 1] == kSeparator) --end;
  // Nothing but separators: "//" gives "/", while an empty text stays empty.
  if (end == 0) return std::u16string(directory.empty() ? u"" : u"/");
  // The search starts at the last unit of the last component: "/a/b/" gives "/a/", and "a/" finds
  // no separator and gives an empty text.
  const size_t slash = directory.rfind(kSeparator, end - 1);
  if (slash == std::u16string_view::npos) return std::u16string();
  return std::u16string(directory.substr(0, slash + 1));
}

std::u16string ShortenPath(std::u16string_view path, size_t max) {
  if (path.size() <= max) return std::u16string(path);
  const size_t head = path.find(kSeparator);
  // The head with its '/' and the two dots take head + 3 units, and the tail gets the rest.
  // "/home/user/file" in 8 units becomes "/../file". The test also keeps the subtraction from
  // wrapping.
  if (head != std::u16string_view::npos && max >= head + 3)
    return std::u16string(path.substr(0, head + 1)) + u".." +
           std::u16string(path.substr(path.size() - (max - head - 3)));
  if (max >= 2) return u".." + std::u16string(path.substr(path.size() - (max - 2)));
  return std::u16string(path.substr(path.size() - max));
}

bool IsRootPath(std::u16string_view path) {
  size_t i = path.find(kSeparator);
  if (i == std::u16string_view::npos) return true;
  while (i < path.size() && path[i] == kSeparator) ++i;
  return i == path.size();
}

PathNameProblem CheckPathName(std::u16string_view path) {
  for (char16_t c : path)
    if (c == 0 || c > 0xFF) return PathNameProblem::BadCharacter;
  // The count restarts at each '/', so 255 units in a row pass and the next one fails.
  size_t component = 0;
  for (char16_t c : path) {
    component = c == kSeparator ? 0 : component + 1;
    if (component > kNameMaxBytes) return PathNameProblem::NameTooLong;
  }
  if (path.size() >= kPathMaxBytes) return PathNameProblem::PathTooLong;
  return PathNameProblem::None;
}

bool PatternMatches(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*") return true;
  // Iterative match with one star to fall back on: the last star seen
  // takes one unit more of the name each time the rest fails.
  size_t p = 0, n = 0;
  // starP is the place after the latest star and starN where its run ends in the name. "*ab"
  // against "aab" fails at the second 'a', lets the star take one unit and then matches.
  size_t starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char16_t c = pattern[p];
      if (c == u'*') {
        starP = ++p;
        starN = n;
        continue;
      }
      if (c == u'?') {
        ++p;
        ++n;
        continue;
      }
      if (c == u'[') {
        bool in = false;
        const size_t end = MatchSet(pattern, p + 1, name[n], &in);
        if (end != std::u16string_view::npos) {
          if (in) {
            p = end;
            ++n;
            continue;
          }
        } else if (name[n] == u'[') {
          ++p;
          ++n;
          continue;
        }
      } else {
        char16_t literal = c;
        size_t next = p + 1;
        // A backslash that ends the pattern stands for itself.
        if (c == u'\\' && p + 1 < pattern.size()) {
          literal = pattern[p + 1];
          next = p + 2;
        }
        if (literal == name[n]) {
          p = next;
          ++n;
          continue;
        }
      }
    }
    if (starP == std::u16string_view::npos) return false;
    p = starP;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Only stars can match the empty rest, so "a?" does not match "a".
  return p == pattern.size();
}
