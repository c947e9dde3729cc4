// Rewriting a file so that it holds either its old bytes or all of the new
// ones: the target's directory is opened once, the new bytes go to a new file
// made in it (O_CREAT|O_EXCL|O_NOFOLLOW), which is synced and renamed over the
// name, and the directory is synced. The name is looked up in that directory
// only, never resolved again by path, and no link is followed:
// - a symbolic link is replaced by the file (not written through), and only
//   when the link and its directory belong to this user or to root;
// - in a sticky or other-writable directory a link or a file of another user
//   is refused;
// - a FIFO, device, directory or socket is refused without being opened.
// The new file keeps the old one's owner and mode when the old one was this
// user's; otherwise (or when there was none) it is this user's with 0666 less
// the umask. New files that a killed process left in the directory (the pid
// in their name no longer runs) are removed by the next replacement there.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// What happens where no new file can be made beside the target (a directory
// this user may not create files in): the target itself may be written.
enum class ReplaceFallback {
  Fail,          // the replacement fails; nothing is touched
  WriteInPlace,  // an existing regular file that passed the rules above is truncated and written
};

// Why a target was refused before anything was written.
enum class ReplaceRefusal {
  None,
  NotRegular,      // a FIFO, device, directory or socket
  ForeignLink,     // a symbolic link of another user, or in a directory of another user or open to others
  ForeignFile,     // a file of another user in a sticky or other-writable directory
};

struct ReplaceRefusalInfo {
  ReplaceRefusal kind = ReplaceRefusal::None;
  std::string path;  // as the caller named it
  uid_t owner = 0;   // of the link or file refused
};

// One replacement, written piece by piece. Destroying it before Commit
// removes the new file, so the target stays as it was.
class FileReplacement {
 public:
  explicit FileReplacement(ReplaceFallback fallback = ReplaceFallback::Fail) : fallback_(fallback) {}
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts the new version of `path`. False for an empty name, for a refused
  // target (refusal() says why), for an existing file this process may not
  // write, and where nothing could be opened for writing.
  bool Open(const std::string& path);
  // False once any write failed; Commit then fails too.
  bool Write(std::string_view bytes);
  // Flushes and syncs the new file and renames it over the target. False on
  // any failure: the target is then unchanged (written in place: as far as it
  // was written) and no new file is left.
  bool Commit();
  // Drops what was written; the target stays as it was.
  void Abort();

  ReplaceRefusal refusal() const { return refusal_.kind; }

 private:
  bool Refuse(ReplaceRefusal kind, uid_t owner);
  bool OpenInPlace(const struct stat& target);
  void CloseDirectory();

  ReplaceFallback fallback_;
  std::string path_;
  std::string name_;  // the last component, in the directory
  std::string temp_;  // the new file's name in the directory; empty when written in place
  int dirFd_ = -1;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  ReplaceRefusalInfo refusal_;
};

// The whole new content of `path` in one call; true when it was replaced.
// On failure errno tells why.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 ReplaceFallback fallback = ReplaceFallback::Fail);

// The refusal of the last replacement that was refused (kind None after a
// replacement that was not), for the message that names the file.
const ReplaceRefusalInfo& LastReplaceRefusal();

// Tests: every replacement from now on fails at `step` as if that system
// call had failed (ReplaceStep::None ends it). Create stands for the new file
// beside the target, so the fallback decides what follows.
enum class ReplaceStep { None, Create, Write, Sync, Rename };
void ReplaceFailAt(ReplaceStep step);
// Tests: called with the target's path after the new file is written and
// synced, right before it is renamed over the name (null ends it), to change
// the target under a running replacement.
void ReplaceBeforeRename(std::function<void(const std::string&)> hook);
