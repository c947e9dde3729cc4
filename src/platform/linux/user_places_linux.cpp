/*
 * Finds the user's home, name and current directory, and the mounted file systems. Home and name
 * share one password lookup and copy what they need out of its static storage. The mount table is
 * read whole, then parsed as plain text, so the parser itself touches no file. Failure gives an
 * empty string, an empty list or false.
 */
#include "platform/user_places.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The password database's entry of the real user, or null.
const passwd* RealUser() {
  // The entry's strings point into the buffer, so both must outlive the call; the next call
  // overwrites them.
  static passwd entry;
  static char buffer[16384];
  passwd* found = nullptr;
  // A user without an entry is no error: the call returns 0 and leaves `found` null.
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0) return nullptr;
  return found;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME counts; unset, empty or relative, it gives way to the password entry.
  if (home && home[0] == '/') return home;
  const passwd* user = RealUser();
  return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::string UserName() {
  const passwd* user = RealUser();
  return user && user->pw_name ? user->pw_name : "";
}

bool CurrentDirectory(std::string* directory) {
  char buffer[PATH_MAX];
  // On failure `*directory` keeps its old value.
  if (!::getcwd(buffer, sizeof buffer)) return false;
  *directory = buffer;
  return true;
}

std::vector<std::string> MountPoints() {
  std::ifstream in("/proc/self/mounts", std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountTable(text.str());
}

std::vector<std::string> ParseMountTable(std::string_view text) {
  std::vector<std::string> points;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    // Past the newline; after an unterminated last line this exceeds the size and ends the loop.
    at = end + 1;
    // device, mount point, type, options, ... separated by blanks.
    const size_t deviceEnd = line.find_first_of(" \t");
    if (deviceEnd == std::string_view::npos) continue;
    const size_t pointStart = line.find_first_not_of(" \t", deviceEnd);
    if (pointStart == std::string_view::npos) continue;
    size_t pointEnd = line.find_first_of(" \t", pointStart);
    if (pointEnd == std::string_view::npos) pointEnd = line.size();
    const std::string_view field = line.substr(pointStart, pointEnd - pointStart);
    std::string point;
    for (size_t i = 0; i < field.size(); ++i) {
      // Blanks inside a mount point arrive as octal escapes: "\040" gives 4 << 3 = 32, a space. An
      // incomplete escape is copied as it stands.
      if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
          IsOctal(field[i + 3])) {
        point.push_back(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                          (field[i + 3] - '0')));
        i += 3;
      } else {
        point.push_back(field[i]);
      }
    }
    points.push_back(std::move(point));
  }
  return points;
}
