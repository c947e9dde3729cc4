// A copy of a BMC's SDR repository on disk, so that a later load need not
// read it again: one file per BMC, valid while the repository's last
// addition and erase time stamps and its record count are unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ipmi/sdr_commands.h"

// What the file's name and its key are made of.
std::string SdrCacheKey(const BmcIdentity& identity);
// The file for this BMC in `directory`.
std::string SdrCachePath(const std::string& directory, const BmcIdentity& identity);

// The file's bytes for this repository.
std::string SdrCacheEncode(const std::string& key, const SdrRepositoryInfo& info, const std::vector<SdrBytes>& records);
// The records of a file whose key and repository state match; false for
// anything else (damaged, cut short, another BMC's, an older state), which
// leaves *records untouched.
bool SdrCacheDecode(std::string_view bytes, const std::string& key, const SdrRepositoryInfo& info,
                    std::vector<SdrBytes>* records);

// The file through the private-file rules of the platform.
bool SdrCacheLoad(const std::string& path, const std::string& key, const SdrRepositoryInfo& info,
                  std::vector<SdrBytes>* records);
// Replaces the file atomically; false (and nothing else) when the directory
// cannot be made or written.
bool SdrCacheStore(const std::string& path, const std::string& key, const SdrRepositoryInfo& info,
                   const std::vector<SdrBytes>& records);
