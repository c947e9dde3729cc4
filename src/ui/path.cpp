/*
 * Splits, normalizes, shortens and checks wide-character paths, and asks the file system whether
 * places exist, can be entered or can be written to. The text functions work on the caller's
 * buffers and accept both slash and backslash as separators. Those that reach the disk mostly turn
 * the path into bytes first through one helper, and a path that cannot be turned counts as not
 * found or not accessible. Writability is tested in two ways: by creating and removing a probe
 * file, or, for a file yet to be made, by asking about the medium its directory lies on.
 */
#include "ui/path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/wide.h"
#include "platform/file_system.h"

namespace {

// Exclusive creation retries this often when a probe name is taken.
constexpr int kProbeNameAttempts = 100;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Overlong parts are cut without notice. The return value counts the terminating zero, so the
// caller can place the next part right behind this one.
size_t CopyPart(char16_t* dst, std::u16string_view part) {
  if (part.size() > kSplitPartMax) part = part.substr(0, kSplitPartMax);
  part.copy(dst, part.size());
  dst[part.size()] = 0;
  return part.size() + 1;
}

bool IsAbsolute(std::u16string_view path) {
  // A colon followed by a separator counts anywhere in the path, not only after one letter. "C:x"
  // and "\x" are relative by this test.
  return (!path.empty() && path[0] == u'/') || path.find(u":\\") != std::u16string_view::npos ||
         path.find(u":/") != std::u16string_view::npos;
}

// Whether `text` continues at `at` with `component` and a separator.
bool ComponentAt(std::u16string_view text, size_t at, std::u16string_view component) {
  // The separator behind the component is required, so a "." or ".." at the very end of the path
  // does not match.
  return text.substr(at, component.size()) == component && at + component.size() < text.size() &&
         IsSeparator(text[at + component.size()]);
}

// The bytes of a wide path, unit by unit; false when a unit cannot be a byte.
bool NarrowPath(const char16_t* wide, std::string* out) {
  return wide && wide[0] && NarrowExact(wide, out);
}

// The directory above `directory` by its text alone; "." and "/" are their
// own parents.
std::string ParentDirectory(const std::string& directory) {
  // Trailing slashes are skipped first: "a/b/" gives "a/", "a/" gives "." and "/a/" gives "/".
  size_t end = directory.find_last_not_of('/');
  if (end == std::string::npos) return directory.empty() ? std::string(".") : std::string("/");
  size_t slash = directory.rfind('/', end);
  if (slash == std::string::npos) return ".";
  return directory.substr(0, slash + 1);
}

std::string ProbeName() {
  static unsigned counter = 0;
  // The process id keeps concurrent processes apart, the counter successive calls in one process.
  return ".kestrix-probe-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

void WideSplitPath(const char16_t* path, char16_t* buffer, char16_t** drive, char16_t** directory,
                   char16_t** name, char16_t** extension) {
  std::u16string_view p(path ? path : u"");
  size_t driveEnd = 0;
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // For a network path the drive part is the server: "\\srv\share\f" gives "\\srv", and the
    // directory starts at the next separator.
    driveEnd = 2;
    while (driveEnd < p.size() && p[driveEnd] != u'.' && !IsSeparator(p[driveEnd])) ++driveEnd;
  } else if (p.size() >= 2 && p[1] == u':') {
    driveEnd = 2;
  }
  size_t directoryEnd = driveEnd;
  for (size_t i = driveEnd; i < p.size(); ++i)
    if (IsSeparator(p[i])) directoryEnd = i + 1;
  size_t extensionStart = p.find_last_of(u'.');
  // A dot before the last separator belongs to a directory: "a.b\c" has no extension. A name that
  // starts with its only dot, as ".profile", is all extension.
  if (extensionStart == std::u16string_view::npos || extensionStart < directoryEnd) extensionStart = p.size();

  // The bounds never decrease, so each part is the text between two neighbours: "C:\dir\a.txt"
  // gives "C:", "\dir\", "a" and ".txt".
  const size_t bounds[5] = {0, driveEnd, directoryEnd, extensionStart, p.size()};
  char16_t** outs[4] = {drive, directory, name, extension};
  char16_t* at = buffer;
  for (int i = 0; i < 4; ++i) {
    // A null out pointer only skips the report; the part is still written, so `buffer` needs room
    // for all four parts and their zeros.
    if (outs[i]) *outs[i] = at;
    at += CopyPart(at, p.substr(bounds[i], bounds[i + 1] - bounds[i]));
  }
}

void NormalizePath(const char16_t* base, char16_t* path) {
  // No separator is put between the two, so `base` has to end in one.
  std::u16string work = IsAbsolute(path) ? std::u16string(path) : std::u16string(base ? base : u"") + path;
  // The steps below only shorten the text, so `path` needs room for at most this many units and
  // the zero.
  if (work.size() > kNormalizePathMax) work.resize(kNormalizePathMax);

  std::u16string single;
  for (char16_t c : work)
    if (!(IsSeparator(c) && !single.empty() && IsSeparator(single.back()))) single.push_back(c);

  std::u16string out;
  for (size_t i = 0; i < single.size();) {
    // Components are tested only right after a separator, so a leading "./" or "../" stays.
    // "/a/./b/../c" drops "./", takes back "b/" at "../" and ends as "/a/c".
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
    // The lengths add up to `max`: head + 1, two dots and max - head - 3 from the end.
    // "C:\docs\letters\may.txt" with 12 becomes "C:\..may.txt", 3 + 2 + 7.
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
  // True when nothing follows the first run of separators: "C:\" and "/" pass, but so do a bare
  // "C:" and an empty text.
  return path[i] == 0;
}

bool NameCharsValid(const char16_t* name) {
  if (!name || !name[0]) return false;
  for (size_t i = 0; name[i]; ++i) {
    if (std::u16string_view(u" /\\!*;").find(name[i]) != std::u16string_view::npos) return false;
    // Reading one unit ahead stays within the string, as the last unit is followed by the zero.
    if (name[i] == u'.' && name[i + 1] == u'.') return false;
  }
  return true;
}

bool NameIs8Dot3(const char16_t* name) {
  std::u16string_view n(name);
  size_t dot = n.find(u'.');
  long i = static_cast<long>(dot == std::u16string_view::npos ? n.size() : dot);
  // Signed on purpose: without a dot this is -1 and passes. All that follows the first dot counts,
  // so "a.b.cd" has 4 and fails.
  long e = static_cast<long>(n.size()) - i - 1;
  return i >= 1 && i <= 8 && e <= 3;
}

StatusWord FileExists(const char16_t* path) {
  std::string bytes;
  struct stat st {};
  // `lstat` does not follow links, so a link whose target is gone still exists here, and a
  // directory counts too.
  if (!NarrowPath(path, &bytes) || ::lstat(bytes.c_str(), &st) != 0) return kStatusFileNotFound;
  return kStatusOk;
}

StatusWord DirectoryAccessible(const char16_t* directory) {
  std::string bytes;
  struct stat st {};
  // Here links are followed, and X_OK asks for the right to enter the directory under the
  // effective user, not to list or write it.
  if (!NarrowPath(directory, &bytes) || ::stat(bytes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      ::faccessat(AT_FDCWD, bytes.c_str(), X_OK, AT_EACCESS) != 0)
    return kStatusDirNotAccessible;
  return kStatusOk;
}

int32_t ProbeWritable(const char16_t* directory) {
  std::string prefix;
  // A null or empty directory leaves the prefix empty, which probes the current directory.
  if (directory && directory[0] && !NarrowPath(directory, &prefix)) return kProbeNotAccessible;
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  for (int attempt = 0; attempt < kProbeNameAttempts; ++attempt) {
    std::string probe = prefix + ProbeName();
    int error = Files().CreateExclusive(probe.c_str());
    if (error == 0) {
      Files().Remove(probe.c_str());
      return kProbeWritable;
    }
    // Only a taken name is worth another try; any other error would come back with the next name.
    if (error != EEXIST) return error == EROFS ? kProbeWriteProtected : kProbeNotAccessible;
  }
  return kProbeNotAccessible;
}

int TargetMediumWritable(const char16_t* fileName) {
  if (!fileName) return kProbeNotAccessible;
  if (fileName[0] && fileName[1] == u':') {
    // With a drive letter only the root of the drive is probed, whatever directory the name gives.
    const char16_t root[4] = {fileName[0], u':', u'\\', 0};
    return ProbeWritable(root);
  }
  std::string name;
  if (!NarrowPath(fileName, &name)) return kProbeNotAccessible;
  size_t slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
  // A directory that does not exist yet lies on the medium of the nearest
  // one above it that does; creating the file then fails on its own.
  for (;;) {
    bool readOnly = false;
    int error = Files().MediumReadOnly(directory.c_str(), &readOnly);
    if (error == 0) return readOnly ? kProbeWriteProtected : kProbeWritable;
    if (error != ENOENT && error != ENOTDIR) return kProbeNotAccessible;
    std::string up = ParentDirectory(directory);
    // "." and "/" are their own parents, so the climb ends here: "x/y/" goes to "x/", then ".",
    // then stops.
    if (up == directory) return kProbeNotAccessible;
    directory = std::move(up);
  }
}
