/*
 * Renders a WatchMetrics as text: for each metric a HELP and a TYPE line, then its samples. Values
 * that depend on the SEL information are left out until it was read once; the counters, the BMC's
 * condition and the poll time are always there.
 */
#include "app/watch_metrics.h"

#include <cstdio>

#include "app/watch_output.h"

namespace {

void Metric(std::string* out, const char* name, const char* type, const char* help) {
  *out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void Value(std::string* out, const char* name, const std::string& labels, double value) {
  char number[64];
  // Fifteen digits keep whole numbers exact well past 32 bits: 1234567 stays 1234567, where plain
  // %g would give 1.23457e+06.
  std::snprintf(number, sizeof number, "%.15g", value);
  *out += std::string(name) + labels + " " + number + "\n";
}

}  // namespace

std::string WatchMetricsText(const WatchMetrics& m) {
  std::string out;
  // Leaving the lines out keeps "not known yet" apart from a real zero, such as an empty SEL.
  // After an outage the last known values remain.
  if (m.selKnown) {
    Metric(&out, "kestrix_sel_entries", "gauge", "Entries in the SEL at the last poll.");
    Value(&out, "kestrix_sel_entries", "", m.entries);
    Metric(&out, "kestrix_sel_free_bytes", "gauge", "Free bytes in the SEL at the last poll.");
    Value(&out, "kestrix_sel_free_bytes", "", m.freeBytes);
    Metric(&out, "kestrix_sel_capacity_bytes", "gauge", "Bytes the SEL holds: its entries and its free space.");
    Value(&out, "kestrix_sel_capacity_bytes", "", static_cast<double>(m.capacityBytes));
    if (m.lastAddTime != 0 && m.lastAddTime != 0xFFFFFFFF) {
      Metric(&out, "kestrix_sel_last_add_timestamp_seconds", "gauge",
             "Time of the most recent addition to the SEL, by the BMC's clock.");
      Value(&out, "kestrix_sel_last_add_timestamp_seconds", "", m.lastAddTime);
    }
  }
  Metric(&out, "kestrix_sel_events_total", "counter", "SEL events sent since the watch started, by severity.");
  // A severity without events still gets its line, with 0, so that its series exists from the
  // start.
  for (int p : {kPriorityCrit, kPriorityErr, kPriorityWarning, kPriorityNotice, kPriorityInfo, kPriorityDebug})
    Value(&out, "kestrix_sel_events_total", std::string("{severity=\"") + PriorityName(p) + "\"}",
          static_cast<double>(m.eventsByPriority[static_cast<size_t>(p)]));
  Metric(&out, "kestrix_bmc_up", "gauge", "Whether the BMC answered the last poll.");
  Value(&out, "kestrix_bmc_up", "", m.bmcUp ? 1 : 0);
  Metric(&out, "kestrix_poll_duration_seconds", "gauge", "How long the last poll took.");
  Value(&out, "kestrix_poll_duration_seconds", "", m.pollSeconds);
  return out;
}
