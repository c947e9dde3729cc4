// Probes of the file system on UTF-16 paths, which map to bytes unit by unit
// (a path holding a unit above 0xFF names nothing).
#pragma once

#include <string>

// What a probe found.
enum class ProbeResult {
  Ok,              // exists, can be entered, accepts a new file
  WriteProtected,  // on a file system mounted read-only
  NotAccessible,   // missing, unreachable or refused
  NotPermitted,    // the directory refuses a new file to this user (EACCES, EPERM)
};

// Ok when the path names anything, a link to nothing included.
ProbeResult FileExists(const char16_t* path);
// Ok when the process could change into the directory. The current
// directory is never changed.
ProbeResult DirectoryAccessible(const char16_t* directory);
// Creates and removes a uniquely named file in `directory`: Ok; a read-only
// file system: WriteProtected; no permission: NotPermitted; any other
// failure: NotAccessible.
ProbeResult ProbeWritable(const char16_t* directory);
// The same question without creating anything: the file system holding
// `directory` is mounted read-only (WriteProtected), cannot be asked
// (NotAccessible) or is writable (Ok), whatever the directory's permissions.
ProbeResult MediumWritable(const char16_t* directory);
// Whether the medium that is to hold `fileName` accepts it: MediumWritable
// of its directory ("." when it has none; the nearest existing one above it
// when it does not exist).
ProbeResult TargetMediumWritable(const char16_t* fileName);

// Why the last probe above that failed did so, as the system says it
// ("Permission denied", "No such file or directory"); empty when the last
// probe succeeded or failed without a system call refusing it.
std::string LastProbeReason();
