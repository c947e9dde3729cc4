#include "res/resource_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ResolveResourcePath(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  if (IsRegularFile(name)) return name;
  std::string dir = ExecutableDirectory();
  if (!dir.empty() && IsRegularFile(dir + "/" + name)) return dir + "/" + name;
#ifdef KESTRIX_DATADIR
  std::string data = std::string(KESTRIX_DATADIR) + "/" + name;
  if (IsRegularFile(data)) return data;
#endif
  return name;
}
