// Where a user's files are: the home directory, the current directory and
// the mounted file systems.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// $HOME when it is an absolute path, else the password database's home of
// the real user; empty when neither tells.
std::string HomeDirectory();
// The login name of the real user, empty when the password database has
// none.
std::string UserName();
// The current directory; false when it cannot be told (removed, too long).
bool CurrentDirectory(std::string* directory);
// The mount points of the process's mount table (/proc/self/mounts), in its
// order; empty when it cannot be read.
std::vector<std::string> MountPoints();
// The mount points of mount-table text: the second field of every line,
// with its octal escapes ("\040" for a blank) decoded.
std::vector<std::string> ParseMountTable(std::string_view text);
