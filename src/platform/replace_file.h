// Rewriting a file so that it holds either its old bytes or all of the new
// ones: the new bytes go to a file beside it, which is synced and then
// renamed over it. Such a file left by a process that was killed is removed
// by the next replacement of the same target. The new file keeps the old one's mode and, where the
// process may give it, its owner; a file that did not exist gets 0666 less
// the umask.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// What happens where no new file can be made beside the target: a target
// that is a device, a FIFO or a link to nothing, or a directory the process
// may not create files in.
enum class ReplaceFallback {
  Fail,          // the replacement fails; nothing is touched
  WriteInPlace,  // the target itself is opened for writing and truncated
};

// One replacement, written piece by piece. Destroying it before Commit
// removes the new file, so the target stays as it was.
class FileReplacement {
 public:
  explicit FileReplacement(ReplaceFallback fallback = ReplaceFallback::Fail) : fallback_(fallback) {}
  ~FileReplacement() { Abort(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts the new version of `path`. Through a symbolic link the file it
  // names is replaced and the link stays. False for an empty name, for an
  // existing file this process may not write, and where nothing could be
  // opened for writing.
  bool Open(const std::string& path);
  // False once any write failed; Commit then fails too.
  bool Write(std::string_view bytes);
  // Flushes and syncs the new file and renames it over the target. False on
  // any failure: the target is then unchanged (written in place: as far as it
  // was written) and no new file is left.
  bool Commit();
  // Drops what was written; the target stays as it was.
  void Abort();

 private:
  bool OpenInPlace();

  ReplaceFallback fallback_;
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// The whole new content of `path` in one call; true when it was replaced.
// On failure errno tells why.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 ReplaceFallback fallback = ReplaceFallback::Fail);

// Tests: every replacement from now on fails at `step` as if that system
// call had failed (ReplaceStep::None ends it). Create stands for the new file
// beside the target, so the fallback decides what follows.
enum class ReplaceStep { None, Create, Write, Sync, Rename };
void ReplaceFailAt(ReplaceStep step);
