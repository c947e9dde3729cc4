/*
 * Turns the name of a resource file into a path that passes the trust rule, printing a line for a
 * file that is there but fails it. ResolveResourcePath lists the places in order and hands them
 * one by one to TrustedCandidate, which opens the file and judges it and, for a relative path, its
 * directory too. The file opened for judging can go up to the caller, so what was checked is what
 * gets read. When no place succeeds, the refused flag shared by the tries decides between an empty
 * result and the unchanged name.
 */
#include "res/resource_path.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/clean_text.h"
#include "platform/file_system.h"
#include "platform/std_output.h"

namespace {

// The directory part of a path ("" for a name without one).
std::string DirectoryOf(const std::string& path) {
  // The root slash is a case of its own: "/kestrix" gives "/", where cutting at the slash would
  // give the empty string that means no directory.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The user's configuration directory (absolute), or empty.
std::string ConfigDirectory() {
  // A relative or empty XDG_CONFIG_HOME is ignored and HOME is tried instead, so the result does
  // not depend on the current directory.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kestrix";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/kestrix";
  return {};
}

const char* DirectoryProblemText(TrustProblem problem) {
  switch (problem) {
    case TrustProblem::ForeignOwner: return "belongs to another user";
    case TrustProblem::OthersMayWrite: return "may be written by its group or others";
    default: return "cannot be checked";
  }
}

}  // namespace

std::string TrustRefusalLine(const std::string& path, TrustProblem problem, uint32_t owner, uint64_t maxBytes) {
  const std::string name = CleanedControls(path);
  std::string line = "kestrix: " + name;
  switch (problem) {
    case TrustProblem::ForeignOwner:
      line += " is owned by uid " + std::to_string(owner) +
              "; Kestrix reads only files of root or its user; move it or pass another directory";
      break;
    case TrustProblem::OthersMayWrite:
      line += " may be written by its group or others; Kestrix reads only files nobody else may change; "
              "remove that permission (chmod go-w) or move it";
      break;
    case TrustProblem::Link:
      line += " is a symbolic link; Kestrix does not follow links to the files it reads; put the file itself there";
      break;
    case TrustProblem::NotRegular:
      line += " is not a regular file; Kestrix reads only regular files; pass another file";
      break;
    case TrustProblem::TooLarge:
      line += " is larger than " + std::to_string(maxBytes) + " bytes; Kestrix does not read it; pass another file";
      break;
    default: line += " cannot be read"; break;
  }
  return line + "\n";
}

bool TrustedCandidate(const std::string& path, uint64_t maxBytes, bool* refused, File* opened) {
  TrustedFile found = OpenTrustedFile(path.c_str(), maxBytes);
  // A missing file is silent and leaves *refused alone, so a name found nowhere can still come
  // back unchanged.
  if (found.problem == TrustProblem::Missing) return false;
  std::string line;
  if (found.problem != TrustProblem::None) {
    line = TrustRefusalLine(path, found.problem, found.owner, maxBytes);
  } else if (path[0] != '/') {
    // A name in the current directory: that directory must be safe too.
    std::string directory = DirectoryOf(path);
    // "help.txt" has no directory part and is judged by "."; "data/help.txt" is judged by "data".
    if (directory.empty()) directory = ".";
    uint32_t owner = 0;
    const TrustProblem problem = DirectoryTrust(directory.c_str(), &owner);
    if (problem != TrustProblem::None)
      line = "kestrix: " + CleanedControls(path) + " is passed over: its directory " + DirectoryProblemText(problem) +
             (problem == TrustProblem::ForeignOwner ? " (uid " + std::to_string(owner) + ")" : std::string()) +
             "; Kestrix reads only files of directories nobody else may change; run it from another directory\n";
  }
  if (line.empty()) {
    if (opened) *opened = std::move(found.file);
    return true;
  }
  // *refused is set but never cleared here, so one flag can gather the outcome of several
  // candidates.
  WriteDiagnostic(line);
  if (refused) *refused = true;
  return false;
}

std::string ResolveResourcePath(const std::string& name, File* opened) {
  if (name.empty()) return name;
  bool refused = false;
  // Only a refused file gives the empty string; a missing absolute name comes back as given.
  if (name[0] == '/')
    return TrustedCandidate(name, kResourceMaxBytes, &refused, opened) || !refused ? name : std::string();
  std::vector<std::string> places;
  const std::string bin = DirectoryOf(ExecutablePath());
  if (!bin.empty()) {
    // With the program in /usr/local/bin, the two places are /usr/local/bin/<name> and
    // /usr/local/share/kestrix/<name>.
    places.push_back(bin + "/" + name);
    // Installed: <prefix>/bin/kestrix and <prefix>/share/kestrix/<name>.
    places.push_back(DirectoryOf(bin) + "/share/kestrix/" + name);
  }
#ifdef KESTRIX_DATADIR
  places.push_back(std::string(KESTRIX_DATADIR) + "/" + name);
#endif
  if (::geteuid() == 0) {
    const std::string config = ConfigDirectory();
    if (!config.empty()) places.push_back(config + "/" + name);
    places.push_back(name);
  } else {
    places.insert(places.begin(), name);
  }
  // A path equal to an earlier one is skipped, otherwise a refused file listed twice would have
  // its line printed twice.
  for (size_t i = 0; i < places.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || places[j] == places[i];
    if (!seen && TrustedCandidate(places[i], kResourceMaxBytes, &refused, opened)) return places[i];
  }
  return refused ? std::string() : name;
}
