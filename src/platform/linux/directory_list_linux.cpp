/*
 * Reads a directory entry by entry and gives each name a kind, looking through links, and a flag
 * for whether it can be entered. The list is cleared first and grows as entries arrive, so a later
 * error leaves the earlier ones in it.
 */
#include "platform/directory_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/mem.h"

namespace {

PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::Regular;
  if (S_ISDIR(mode)) return PathKind::Directory;
  return PathKind::Other;
}

// Closes the directory on every way out.
class DirCloser {
 public:
  explicit DirCloser(DIR* dir) : dir_(dir) {}
  ~DirCloser() {
    if (dir_) ::closedir(dir_);
  }
  DirCloser(const DirCloser&) = delete;
  DirCloser& operator=(const DirCloser&) = delete;

 private:
  DIR* dir_;
};

}  // namespace

int ListDirectory(const char* directory, std::vector<DirectoryEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(directory);
  if (!dir) return errno;
  DirCloser closer(dir);
  const int fd = ::dirfd(dir);
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // zeroed before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) return errno;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // The entry's own type saves a stat; links and file systems that do
    // not tell are asked.
    PathKind kind;
    if (entry->d_type == DT_REG) {
      kind = PathKind::Regular;
    } else if (entry->d_type == DT_DIR) {
      kind = PathKind::Directory;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      // Flag 0 follows the link, so a dangling one becomes Missing.
      kind = ::fstatat(fd, entry->d_name, &st, 0) == 0 ? KindOf(st.st_mode) : PathKind::Missing;
    } else {
      kind = PathKind::Other;
    }
    // AT_EACCESS asks with the effective ids, not the real ones.
    const bool enterable = kind == PathKind::Directory && ::faccessat(fd, entry->d_name, X_OK, AT_EACCESS) == 0;
    if (!MemTry([&] { entries->push_back(DirectoryEntry{entry->d_name, kind, enterable}); })) return ENOMEM;
  }
}
