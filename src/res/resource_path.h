// Where resource files (string, help and splash files) and sel.ini are
// found, and the rule a file must pass to be read at all.
#pragma once
#include <cstdint>
#include <string>

#include "platform/regular_file.h"

// Bounds checked before a file is read.
inline constexpr uint64_t kResourceMaxBytes = 4u << 20;  // string, help and splash files
inline constexpr uint64_t kIniMaxBytes = 64u << 10;      // sel.ini

// The line that says why `path` is passed over ("kestrix: ... \n").
std::string TrustRefusalLine(const std::string& path, TrustProblem problem, uint32_t owner, uint64_t maxBytes);

// Whether `path` may be read (see OpenTrustedFile); a file that is there but
// fails the rule is passed over with its line on standard error. A name in
// the current directory (any relative name) counts only when its directory
// passes the rule too.
// *refused (when given) is set when the file is there but was passed over.
// *opened (when given) receives the file, open for reading, when it passes:
// the caller reads what was judged without opening the name again.
bool TrustedCandidate(const std::string& path, uint64_t maxBytes, bool* refused = nullptr, File* opened = nullptr);

// For a relative name, the places in order, the first trusted file wins:
// - root: the directory of the executable, share/kestrix under its prefix
//   (the directory above its bin/), the data directory of the configured
//   install prefix, root's own ~/.config/kestrix, and last the current
//   directory;
// - any other user: the current directory first, then the same places.
// Absolute names are only checked. A name found nowhere comes back unchanged
// (so the caller's open fails and reports the name as given); where only
// refused files were found, the result is empty (nothing may be opened).
// *opened (when given) receives the trusted file found, open for reading.
std::string ResolveResourcePath(const std::string& name, File* opened = nullptr);
