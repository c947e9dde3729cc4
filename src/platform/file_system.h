// File-system seam for the medium probes: exclusive creation, removal and
// the read-only state of a file system, each reporting an errno value.
#pragma once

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
