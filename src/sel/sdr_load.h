// Reading a BMC's sensors for a load: the SDR repository from the cache
// while it is current, else from the BMC (and into the cache).
#pragma once
#include <string>

#include "ipmi/sdr_commands.h"
#include "sel/sdr_sensors.h"

class Bmc;

struct SdrOptions {
  bool read = true;       // false (/nosdr): no SDR command at all
  bool useCache = true;
  std::string cacheDirectory;  // empty: the user's cache directory
};

struct SensorLoad {
  SensorDirectory sensors;
  // Why there are no sensor names, one line; empty when there are (or when
  // they were not asked for).
  std::u16string note;
  bool fromCache = false;
  bool cacheWritten = false;
  uint32_t sdrRequests = 0;  // Get SDR requests this load sent
};

// The read of the repository ends by its own deadline (kSdrReadBaseMs and
// kSdrReadPerRecordMs a record the repository announces, on the system
// clock) or when `stop` says so, asked before every record.
inline constexpr uint64_t kSdrReadBaseMs = 10000;
inline constexpr uint64_t kSdrReadPerRecordMs = 50;

// Never fails the load: on any failure the directory stays empty and the
// note says why.
void ReadBmcSensors(Bmc& bmc, const SdrOptions& options, SensorLoad* out, const SdrStop& stop = {});

// The note's text for a failure.
std::u16string SdrFailureText(const SdrFailure& failure);
