// Reading a directory: the names in it and what each one is.
#pragma once
#include <string>
#include <vector>

#include "platform/file_system.h"

struct DirectoryEntry {
  std::string name;         // the bytes of the name
  PathKind kind;            // through symbolic links; Missing for a link to nothing
  bool enterable = false;   // a directory the process may enter
};

// The entries of `directory` other than "." and "..", in the order the
// system gives them. 0, or the errno of opening or reading the directory
// (*entries then holds what was read).
int ListDirectory(const char* directory, std::vector<DirectoryEntry>* entries);
