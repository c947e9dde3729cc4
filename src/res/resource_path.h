// Where resource files (string, help and splash files) are found.
#pragma once
#include <string>

// For a relative name: the current directory first, then the directory of the
// executable, then share/kestrix under the executable's prefix (the directory
// above its bin/), then the data directory of the configured install prefix;
// the first that holds the file wins. Absolute names, and names found nowhere, come back unchanged (so the
// caller's open fails and reports the name as given).
std::string ResolveResourcePath(const std::string& name);
