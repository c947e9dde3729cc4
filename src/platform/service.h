// What a program that keeps running needs from the OS: the stop and reopen
// signals, a wait they cut short, files appended to that follow log
// rotation, directories, and the time of day in UTC.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// From now on SIGTERM and SIGINT ask the program to stop and SIGHUP to
// reopen its files; each only sets a flag.
void ServiceSignalsInstall();
bool ServiceStopRequested();
// True once per SIGHUP received since the last call.
bool ServiceTakeReopenRequest();
// Tests: as if the signal had arrived.
void ServiceRequestStop();
void ServiceRequestReopen();
void ServiceClearRequests();
// Waits `ms` milliseconds of the real clock, or less when a stop or reopen
// request arrives (also one that arrived before the call).
void ServiceWait(uint64_t ms);

// For the life of one, SIGTERM and SIGINT only ask the program to stop (as
// after ServiceSignalsInstall), so that a read of the BMC ends between two
// exchanges, never inside one; the actions they had come back at its end.
class StopSignalScope {
 public:
  StopSignalScope();
  ~StopSignalScope();
  StopSignalScope(const StopSignalScope&) = delete;
  StopSignalScope& operator=(const StopSignalScope&) = delete;
};

// Seconds since 1970 in UTC, by the system's clock.
int64_t UtcSecondsNow();
// Whether the process runs with the effective user id 0.
bool RunningAsRoot();
// Creates `path` and its missing parents with `mode` (less the umask);
// true when it is a directory afterwards.
bool MakeDirectories(const std::string& path, unsigned mode);
// Gives `path` the mode 0600 (only its owner reads and writes it); false on
// failure.
bool MakeFilePrivate(const std::string& path);
// Free and total bytes of the file system holding `path`; false when it
// cannot be told.
bool DiskSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes);

// A file appended to line by line, opened again when it was moved or
// removed (log rotation) and on Reopen.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Creates the file when missing (0666 less the umask); false when it
  // cannot be opened for appending.
  bool Open(const std::string& path);
  bool Reopen();
  // Writes the whole of `bytes` at the end, first opening the file again if
  // its name now names another file or none; false on any failure.
  bool Write(std::string_view bytes);

 private:
  bool FollowMove();
  std::string path_;
  int fd_ = -1;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};
