// Operations on the text of Linux paths held as UTF-16 units, one unit per
// byte of the name: '/' separates the components, directories end with '/'.
// Nothing here asks the file system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The kernel's limits: a component of at most NAME_MAX bytes, a whole path
// of fewer than PATH_MAX bytes (PATH_MAX counts the terminating NUL).
inline constexpr size_t kNameMaxBytes = 255;
inline constexpr size_t kPathMaxBytes = 4096;

// A path cut after its last '/': the directory (with that '/', empty when
// there is none) and the name after it.
struct PathParts {
  std::u16string directory;
  std::u16string name;
};
PathParts WideSplitPath(std::u16string_view path);
// Whether a name (no directory part) holds a full stop.
bool NameHasFullStop(std::u16string_view name);

// "~" and "~/..." with the home directory (no '/' needed at its end) in
// place of the tilde; any other text as it is.
std::u16string ExpandHome(std::u16string_view text, std::u16string_view home);
// The clean absolute directory that `path` names, ending with '/': `path`
// itself when it starts with '/', else `base` (absolute) followed by it;
// doubled separators and "." go, ".." removes the component before it (at
// the root it is dropped).
std::u16string NormalizePath(std::u16string_view base, std::u16string_view path);
// The directory above a directory ending with '/' (cut after the '/' that
// precedes its last component); the root is its own parent.
std::u16string ParentDirectory(std::u16string_view directory);
// For display in `max` units: the path when it fits, else the part up to
// its first '/', "..", and the tail, max units in all.
std::u16string ShortenPath(std::u16string_view path, size_t max);
// True when the path holds no '/' or its first run of '/' ends it ("/").
bool IsRootPath(std::u16string_view path);

// What keeps a text from naming a file on Linux.
enum class PathNameProblem {
  None,
  BadCharacter,  // a NUL, or a unit that is no byte
  NameTooLong,   // a component over kNameMaxBytes
  PathTooLong,   // kPathMaxBytes or more in all
};
PathNameProblem CheckPathName(std::u16string_view path);

// Shell-style match of a whole name, case-sensitive: '*' any run, '?' one
// unit, "[...]" a set (ranges, '!' or '^' negates), '\' takes the next unit
// as it is. "*.*" matches every name, with or without a full stop.
bool PatternMatches(std::u16string_view pattern, std::u16string_view name);
