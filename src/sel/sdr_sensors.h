// The sensors of an SDR repository by the key a SEL record names them with:
// generator (slave address or software id, channel, LUN) and sensor number.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ipmi/sdr_commands.h"
#include "ipmi/sel_record.h"
#include "sel/sdr_record.h"

struct SensorInfo {
  std::u16string name;  // may be empty: a record without an ID string
  std::u16string nameSuffix;  // what column 2 appends: the name as string 1159 lays it out
  bool convertible = false;
  SensorConversion conversion;
  std::u16string unit;
  // The value texts of raw bytes, made on first use (a sensor logs few
  // distinct readings, and many events of them).
  mutable std::shared_ptr<std::array<std::u16string, 256>> values;
};

class SensorDirectory {
 public:
  // Every sensor of the records that parse (a shared record gives one per
  // sensor); records that do not parse are left out. Returns how many
  // records were taken.
  size_t Build(const std::vector<SdrBytes>& records);
  // The sensor a system event record comes from, or null.
  const SensorInfo* Find(const SystemEventRecord& record) const;
  size_t Size() const { return sensors_.size(); }
  bool Empty() const { return sensors_.empty(); }

 private:
  std::unordered_map<uint32_t, SensorInfo> sensors_;
};

// Key of a sensor: owner id byte, channel, LUN, sensor number.
uint32_t SensorKey(uint8_t ownerId, uint8_t channel, uint8_t lun, uint8_t sensorNumber);

// "92 degrees C": the raw byte converted, with the unit; empty when the
// sensor has no conversion for it.
std::u16string SensorValueText(const SensorInfo& sensor, uint8_t raw);
