#include "platform/path_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "base/path_text.h"
#include "base/wide.h"
#include "platform/file_system.h"

static_assert(PATH_MAX == kPathMaxBytes && NAME_MAX == kNameMaxBytes, "the kernel's name limits");

namespace {

// Exclusive creation retries this often when a probe name is taken.
constexpr int kProbeNameAttempts = 100;

// The bytes of a wide path, unit by unit; false when a unit cannot be a byte.
bool NarrowPath(const char16_t* wide, std::string* out) {
  return wide && wide[0] && NarrowExact(wide, out);
}

// The directory above `directory` by its text alone; "." and "/" are their
// own parents.
std::string DirectoryAbove(const std::string& directory) {
  size_t end = directory.find_last_not_of('/');
  if (end == std::string::npos) return directory.empty() ? std::string(".") : std::string("/");
  size_t slash = directory.rfind('/', end);
  if (slash == std::string::npos) return ".";
  return directory.substr(0, slash + 1);
}

// The errno behind the last probe's answer (0: none).
int g_lastError = 0;

ProbeResult Failed(int error, ProbeResult result = ProbeResult::NotAccessible) {
  g_lastError = error;
  return result;
}

ProbeResult Succeeded() {
  g_lastError = 0;
  return ProbeResult::Ok;
}

std::string ProbeName() {
  static unsigned counter = 0;
  return ".kestrix-probe-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

ProbeResult FileExists(const char16_t* path) {
  std::string bytes;
  struct stat st {};
  if (!NarrowPath(path, &bytes) || ::lstat(bytes.c_str(), &st) != 0) return ProbeResult::NotAccessible;
  return ProbeResult::Ok;
}

ProbeResult DirectoryAccessible(const char16_t* directory) {
  std::string bytes;
  struct stat st {};
  if (!NarrowPath(directory, &bytes)) return Failed(0);
  if (::stat(bytes.c_str(), &st) != 0) return Failed(errno);
  if (!S_ISDIR(st.st_mode)) return Failed(ENOTDIR);
  if (::faccessat(AT_FDCWD, bytes.c_str(), X_OK, AT_EACCESS) != 0) return Failed(errno);
  return Succeeded();
}

ProbeResult ProbeWritable(const char16_t* directory) {
  std::string prefix;
  if (directory && directory[0] && !NarrowPath(directory, &prefix)) return Failed(0);
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  for (int attempt = 0; attempt < kProbeNameAttempts; ++attempt) {
    std::string probe = prefix + ProbeName();
    int error = Files().CreateExclusive(probe.c_str());
    if (error == 0) {
      Files().Remove(probe.c_str());
      return Succeeded();
    }
    if (error == EEXIST) continue;
    if (error == EROFS) return Failed(error, ProbeResult::WriteProtected);
    if (error == EACCES || error == EPERM) return Failed(error, ProbeResult::NotPermitted);
    return Failed(error);
  }
  return Failed(EEXIST);
}

ProbeResult MediumWritable(const char16_t* directory) {
  std::string bytes;
  if (!NarrowPath(directory, &bytes)) return Failed(0);
  bool readOnly = false;
  if (const int error = Files().MediumReadOnly(bytes.c_str(), &readOnly)) return Failed(error);
  return readOnly ? Failed(EROFS, ProbeResult::WriteProtected) : Succeeded();
}

ProbeResult TargetMediumWritable(const char16_t* fileName) {
  std::string name;
  if (!NarrowPath(fileName, &name)) return ProbeResult::NotAccessible;
  size_t slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
  // A directory that does not exist yet lies on the medium of the nearest
  // one above it that does; creating the file then fails on its own.
  for (;;) {
    bool readOnly = false;
    int error = Files().MediumReadOnly(directory.c_str(), &readOnly);
    if (error == 0) return readOnly ? ProbeResult::WriteProtected : ProbeResult::Ok;
    if (error != ENOENT && error != ENOTDIR) return ProbeResult::NotAccessible;
    std::string up = DirectoryAbove(directory);
    if (up == directory) return ProbeResult::NotAccessible;
    directory = std::move(up);
  }
}

std::string LastProbeReason() { return g_lastError ? std::strerror(g_lastError) : std::string(); }
