/*
 * Answers questions about files with direct system calls, turning failures into errno values, a
 * Missing kind or an empty string. The probes go through a replaceable pointer, while the two path
 * functions at the end bypass it and ask the system directly.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/file_system.h"

namespace {

class LinuxFiles : public FileSystem {
 public:
  int CreateExclusive(const char* path) override {
    int fd;
    do {
      // O_EXCL makes an existing name fail with EEXIST, even a dangling link, so success means the
      // file is new.
      fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRWXU);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
  }
  int Remove(const char* path) override { return ::unlink(path) == 0 ? 0 : errno; }
  int MediumReadOnly(const char* path, bool* readOnly) override {
    struct statvfs info {};
    if (::statvfs(path, &info) != 0) return errno;
    *readOnly = (info.f_flag & ST_RDONLY) != 0;
    return 0;
  }
};

LinuxFiles g_linux;
FileSystem* g_files = &g_linux;

}  // namespace

FileSystem& Files() { return *g_files; }
void SetFiles(FileSystem* files) { g_files = files ? files : &g_linux; }
FileSystem& RealFiles() { return g_linux; }

PathKind PathKindOf(const char* path) {
  struct stat st {};
  if (!path || ::stat(path, &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) return PathKind::Directory;
  return PathKind::Other;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the returned length bounds the string.
  return std::string(buf, static_cast<size_t>(n));
}
