#include "res/resource_path.h"

#include "platform/file_system.h"

namespace {

bool IsRegularFile(const std::string& path) { return PathKindOf(path.c_str()) == PathKind::Regular; }

// The directory part of a path ("" for a name without one).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ResolveResourcePath(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  if (IsRegularFile(name)) return name;
  const std::string bin = DirectoryOf(ExecutablePath());
  if (!bin.empty()) {
    if (IsRegularFile(bin + "/" + name)) return bin + "/" + name;
    // Installed: <prefix>/bin/kestrix and <prefix>/share/kestrix/<name>.
    const std::string data = DirectoryOf(bin) + "/share/kestrix/" + name;
    if (IsRegularFile(data)) return data;
  }
#ifdef KESTRIX_DATADIR
  std::string data = std::string(KESTRIX_DATADIR) + "/" + name;
  if (IsRegularFile(data)) return data;
#endif
  return name;
}
