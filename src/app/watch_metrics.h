// The /watch metrics in the Prometheus text format, for node_exporter's
// textfile collector.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct WatchMetrics {
  bool bmcUp = false;
  bool selKnown = false;  // a Get SEL Info has answered
  uint32_t entries = 0;
  uint32_t freeBytes = 0;
  uint64_t capacityBytes = 0;
  uint32_t lastAddTime = 0;  // seconds since 1970; 0 or FFFFFFFFh: none
  std::array<uint64_t, 8> eventsByPriority{};  // events sent since the start
  double pollSeconds = 0;
};

std::string WatchMetricsText(const WatchMetrics& metrics);
