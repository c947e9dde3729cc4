#include "res/resource_path.h"

#include "platform/file_system.h"

namespace {

bool IsRegularFile(const std::string& path) { return PathKindOf(path.c_str()) == PathKind::Regular; }

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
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
