// Files that hold a secret (a password): read only when they are regular
// files of the user that runs the program and nobody else may read or write.
#pragma once
#include <string>

enum class SecretFileResult { Ok, Refused, Unreadable };

// The first line of `path`, without its line end, into *secret. Refused
// for anything but a regular file owned by the effective user with no
// group or other permission bits; Unreadable when it cannot be opened or
// read.
SecretFileResult ReadSecretFile(const char* path, std::string* secret);

// Whether standard error is a terminal (progress lines go there only then).
bool StdErrIsTerminal();
