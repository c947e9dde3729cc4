// Turns SEL records into the table's cell texts. Make one per load: the
// SMBIOS names it looks up are read from the tables once, and the sensors of
// the SDR repository are given once.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "sel/sdr_sensors.h"
#include "sel/smbios.h"
#include "sel/text_buffer.h"

// What the SDR tells of one record's sensor: empty texts where it tells
// nothing.
struct SensorFacts {
  std::u16string name;
  std::u16string reading;    // trigger reading in the sensor's units
  std::u16string threshold;  // trigger threshold in the sensor's units
  std::u16string unit;
};

class Decoder {
 public:
  // readSensors false (/nosdr): the load reads no SDR.
  explicit Decoder(bool readSensors = false) : readSensors_(readSensors) {}

  // The text of `column` for a 16-byte record on table line `row` (1-based);
  // empty for a record type without a layout.
  void ColumnText(SelText& text, const uint8_t* record, int column, int32_t row);
  // The same into a plain 256-unit buffer.
  void ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row);

  bool ReadsSensors() const { return readSensors_; }
  void SetSensors(SensorDirectory sensors) {
    sensors_ = std::move(sensors);
    cached_ = false;
  }
  const SensorDirectory& Sensors() const { return sensors_; }
  // The sensor facts of a system event record (empty for other records and
  // records of no known sensor).
  SensorFacts Facts(const uint8_t* record) const;

 private:
  // The sensor of the record last asked for and its converted reading and
  // threshold, kept for the columns and the row of the same record.
  struct Cached {
    const SensorInfo* sensor = nullptr;
    std::u16string reading, threshold;
  };
  const Cached& CachedFacts(const uint8_t* record) const;

  SmbiosNames names_;
  bool readSensors_ = false;
  SensorDirectory sensors_;
  mutable std::array<uint8_t, 16> cachedRecord_{};
  mutable bool cached_ = false;
  mutable Cached cachedFacts_;
};
