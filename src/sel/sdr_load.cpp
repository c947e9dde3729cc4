/*
 * Gathers a BMC's sensors in stages: repository info, then the cache, then a full read if the
 * cache has no current copy, and last the sensor directory built from the raw records. A failure
 * along the way ends the load with a note, except for cache trouble, which only costs the
 * shortcut.
 */
#include "sel/sdr_load.h"

#include "base/wide_format.h"
#include "platform/cache_files.h"
#include "platform/clock.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/sdr_cache.h"

std::u16string SdrFailureText(const SdrFailure& f) {
  char16_t text[256];
  switch (f.status) {
    case SdrStatus::Ok:
    case SdrStatus::Empty: return Str(S::SdrNotAvailableEmpty);
    case SdrStatus::Failed: WideFormat(text, 256, Str(S::SdrNotAvailableFailed), f.cmd); break;
    case SdrStatus::Refused:
      WideFormat(text, 256, Str(S::SdrNotAvailableRefused), f.cmd, f.completionCode);
      break;
    case SdrStatus::BadAnswer:
      WideFormat(text, 256, Str(S::SdrNotAvailableBadAnswer), f.cmd, static_cast<int32_t>(f.length));
      break;
    case SdrStatus::Changing: return Str(S::SdrNotAvailableChanging);
    case SdrStatus::Stopped: return Str(S::SdrNotAvailableStopped);
  }
  return text;
}

void ReadBmcSensors(Bmc& bmc, const SdrOptions& options, SensorLoad* out, const SdrStop& stop) {
  *out = SensorLoad{};
  if (!options.read) return;
  SdrFailure failure;
  SdrRepositoryInfo info;
  if (!SdrReadRepositoryInfo(bmc, &info, &failure)) {
    out->note = SdrFailureText(failure);
    return;
  }
  if (info.recordCount == 0) {
    out->note = Str(S::SdrNotAvailableEmpty);
    return;
  }
  std::string path, key;
  BmcIdentity identity;
  SdrFailure ignored;
  // When the identity cannot be read, path stays empty, which skips both the cache load and the
  // store below; the failure is not reported.
  if (options.useCache && BmcReadIdentity(bmc, &identity, &ignored)) {
    const std::string directory = options.cacheDirectory.empty() ? CacheDirectory() : options.cacheDirectory;
    if (!directory.empty()) {
      path = SdrCachePath(directory, identity);
      key = SdrCacheKey(identity);
    }
  }
  std::vector<SdrBytes> records;
  // A refused cache file leaves records untouched, so the full read starts with an empty list.
  if (!path.empty() && SdrCacheLoad(path, key, info, &records)) {
    out->fromCache = true;
  } else {
    SdrReadState state;
    Clock& clock = SystemClock();
    // The time allowed grows with the announced count: 100 records give 10000 + 50 * 100 = 15000
    // ms from now.
    const uint64_t deadline = clock.Milliseconds() + kSdrReadBaseMs + kSdrReadPerRecordMs * info.recordCount;
    const SdrStop stopOrLate = [&] { return clock.Milliseconds() > deadline || (stop && stop()); };
    const bool read = SdrReadAll(bmc, &records, &failure, &state, stopOrLate);
    out->sdrRequests = state.requests;
    if (!read) {
      out->note = SdrFailureText(failure);
      return;
    }
    // An unwritable cache costs the next load a read, nothing more.
    if (!path.empty()) out->cacheWritten = SdrCacheStore(path, key, info, records);
  }
  // Both sources end here, so cached and freshly read records are parsed by the same code.
  out->sensors.Build(records);
  if (out->sensors.Empty()) out->note = Str(S::SdrNotAvailableNoSensors);
}
