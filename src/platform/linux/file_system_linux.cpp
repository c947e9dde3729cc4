#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace {

class LinuxFiles : public FileSystem {
 public:
  int CreateExclusive(const char* path) override {
    int fd;
    do {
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
