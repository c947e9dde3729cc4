/*
 * Indexes sensors by a packed key so that an event record can be matched to its name and units.
 * Build fills the map from raw repository records, Find rebuilds the same key from an event's
 * generator id and sensor number, and SensorValueText converts a reading on demand, keeping the
 * text with the sensor. Pointers from Find last only until the next Build, which clears the map.
 */
#include "sel/sdr_sensors.h"

#include "res/string_ids.h"
#include "res/string_table.h"
#include "base/wide_format.h"

namespace {
std::u16string MakeValueText(const SensorInfo& sensor, uint8_t raw);
}  // namespace

// Packs the parts without overlap: owner 0x20, channel 1, LUN 2 and sensor 0x30 make 0x201230.
uint32_t SensorKey(uint8_t ownerId, uint8_t channel, uint8_t lun, uint8_t sensorNumber) {
  return static_cast<uint32_t>(ownerId) << 16 | static_cast<uint32_t>(channel & 0x0F) << 12 |
         static_cast<uint32_t>(lun & 0x03) << 8 | sensorNumber;
}

size_t SensorDirectory::Build(const std::vector<SdrBytes>& records) {
  sensors_.clear();
  size_t taken = 0;
  for (const SdrBytes& bytes : records) {
    SensorRecord r;
    if (!SdrParseRecord(bytes.data(), bytes.size(), &r)) continue;
    ++taken;
    SensorInfo info;
    info.convertible = r.hasConversion && SdrConvertible(r.conversion);
    info.conversion = r.conversion;
    if (info.convertible) info.unit = SdrUnitText(r.conversion);
    // Sharing sensors have consecutive numbers, and the run stops at 0xFF instead of wrapping:
    // number 0xFE shared by four gives two entries.
    for (unsigned i = 0; i < r.shareCount && r.sensorNumber + i <= 0xFF; ++i) {
      info.name = SdrSensorName(r, static_cast<uint8_t>(i));
      info.nameSuffix.clear();
      if (!info.name.empty()) {
        char16_t suffix[256];
        WideFormat(suffix, 256, Str(S::SensorNameSuffix), info.name.c_str());
        info.nameSuffix = suffix;
      }
      // The first record that names a sensor keeps it.
      sensors_.emplace(SensorKey(r.ownerId, r.channel, r.lun, static_cast<uint8_t>(r.sensorNumber + i)), info);
    }
  }
  return taken;
}

const SensorInfo* SensorDirectory::Find(const SystemEventRecord& record) const {
  if (sensors_.empty()) return nullptr;
  // Low byte owner, high byte channel and LUN: with evmRevision 4, 0x1220 gives owner 0x20,
  // channel 1, LUN 2.
  const uint8_t owner = static_cast<uint8_t>(record.generatorId & 0xFF);
  const uint8_t byte2 = static_cast<uint8_t>(record.generatorId >> 8);
  // Event messages of IPMI 1.0 carry no channel.
  const uint8_t channel = record.evmRevision == 4 ? byte2 >> 4 : 0;
  auto it = sensors_.find(SensorKey(owner, channel, byte2 & 0x03, record.sensorNumber));
  return it == sensors_.end() ? nullptr : &it->second;
}

std::u16string SensorValueText(const SensorInfo& sensor, uint8_t raw) {
  if (!sensor.convertible) return {};
  if (!sensor.values) sensor.values = std::make_shared<std::array<std::u16string, 256>>();
  std::u16string& kept = (*sensor.values)[raw];
  // Empty means not made yet, so a byte without a value is tried again on each call.
  if (kept.empty()) kept = MakeValueText(sensor, raw);
  return kept;
}

namespace {
std::u16string MakeValueText(const SensorInfo& sensor, uint8_t raw) {
  const std::optional<double> value = SdrConvert(sensor.conversion, raw);
  if (!value) return {};
  const std::u16string number = SdrValueText(*value);
  if (sensor.unit.empty()) return number;
  char16_t buffer[256];
  WideFormat(buffer, 256, Str(S::SdrValueWithUnit), number.c_str(), sensor.unit.c_str());
  return buffer;
}
}  // namespace
