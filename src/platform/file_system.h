// File-system seam for the medium probes: exclusive creation, removal and
// the read-only state of a file system, each reporting an errno value; and
// the plain questions about paths.
#pragma once
#include <string>

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates `path` exclusively (O_CREAT|O_EXCL, owner rwx) and closes it:
  // 0 or the errno of the failure.
  virtual int CreateExclusive(const char* path) = 0;
  // Removes a file: 0 or the errno.
  virtual int Remove(const char* path) = 0;
  // statvfs of the file system holding `path`: 0 with *readOnly set from
  // ST_RDONLY, or the errno.
  virtual int MediumReadOnly(const char* path, bool* readOnly) = 0;
};

// The file system the probes use (the real one unless a test replaced it).
FileSystem& Files();
// null restores the real file system.
void SetFiles(FileSystem* files);
// The real file system, for replacements that pass most calls through.
FileSystem& RealFiles();

enum class PathKind { Missing, Regular, Directory, Other };
// What `path` names, through symbolic links; Missing also for a path that
// cannot be reached.
PathKind PathKindOf(const char* path);
// The absolute path of the running program; empty when it cannot be told.
std::string ExecutablePath();
