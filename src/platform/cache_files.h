// The user's cache: where it lives, and reading and making its files so that
// nobody else's file or link is ever trusted or written through.
#pragma once
#include <cstddef>
#include <string>

// $XDG_CACHE_HOME/kestrix when that is absolute, else $HOME/.cache/kestrix,
// else the password database's home. Empty when no home is known. Nothing is
// created.
std::string CacheDirectory();
// True when every directory from / down to `path` is a real directory (no
// link) of this user or root that nobody else may write unless it is sticky
// (/tmp): nobody else can swap or plant a file in it. So root only ever uses
// a cache of its own.
bool TrustedDirectory(const std::string& path);
// Creates `path` (and its parent) where missing, mode 0700; true when it is
// then a trusted directory of this user.
bool MakePrivateDirectory(const std::string& path);
// The whole of `path` when it is a regular file (not a link) of this user
// that nobody else may write, in a trusted directory, and at most maxBytes
// long.
bool ReadPrivateFile(const std::string& path, size_t maxBytes, std::string* bytes);
// True when `path` does not exist or is a regular file (not a link) of this
// user: one that may be replaced.
bool MayReplacePrivateFile(const std::string& path);
