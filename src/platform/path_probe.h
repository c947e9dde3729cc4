// Probes of the file system on UTF-16 paths, which map to bytes unit by unit
// (a path holding a unit above 0xFF names nothing).
#pragma once

// What a probe found.
enum class ProbeResult {
  Ok,              // exists, can be entered, accepts a new file
  WriteProtected,  // on a file system mounted read-only
  NotAccessible,   // missing, unreachable or refused
};

// Ok when the path names anything, a link to nothing included.
ProbeResult FileExists(const char16_t* path);
// Ok when the process could change into the directory. The current
// directory is never changed.
ProbeResult DirectoryAccessible(const char16_t* directory);
// Creates and removes a uniquely named file in `directory`: Ok; a read-only
// file system: WriteProtected; any other failure: NotAccessible.
ProbeResult ProbeWritable(const char16_t* directory);
// Whether the medium that is to hold `fileName` accepts it: a name with a DOS
// drive ("c:...") probes that drive's root; any other name asks the file
// system of its directory ("." when it has none; the nearest existing one
// above it when it does not exist) whether it is mounted read-only
// (WriteProtected), unreachable (NotAccessible) or writable (Ok), whatever
// the directory's permissions.
ProbeResult TargetMediumWritable(const char16_t* fileName);
