// Sensor data records as the BMC's repository holds them: the full (01h),
// compact (02h) and event-only (03h) sensor records, their ID strings, and
// the conversion of a full record's raw readings into its units.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr uint8_t kSdrFullSensor = 0x01;
inline constexpr uint8_t kSdrCompactSensor = 0x02;
inline constexpr uint8_t kSdrEventOnly = 0x03;
inline constexpr size_t kSdrIdStringMax = 16;  // bytes of an ID string

// Bits 7:6 of a full record's units 1 byte.
enum class AnalogFormat : uint8_t { Unsigned = 0, OnesComplement = 1, TwosComplement = 2, None = 3 };

// Linearisation byte 00h-0Bh; 70h-7Fh are non-linear sensors whose factors
// the record does not hold.
enum class Linearization : uint8_t {
  Linear = 0x00, Ln, Log10, Log2, Exp, Exp10, Exp2, Inverse, Square, Cube, Sqrt, CubeRoot,
};

// y = L[(M x + B 10^K1) 10^K2] in the record's units.
struct SensorConversion {
  AnalogFormat format = AnalogFormat::None;
  uint8_t linearization = 0;  // as stored (bits 6:0)
  int16_t m = 0;              // 10-bit two's complement
  int16_t b = 0;              // 10-bit two's complement
  int8_t k1 = 0;              // B exponent, 4-bit two's complement
  int8_t k2 = 0;              // result exponent, 4-bit two's complement
  uint8_t units1 = 0;         // format, rate, modifier use, percentage
  uint8_t baseUnit = 0;
  uint8_t modifierUnit = 0;
};

struct SensorRecord {
  uint16_t recordId = 0;
  uint8_t recordType = 0;
  uint8_t ownerId = 0;   // bits 7:1 slave address or software id, bit 0 set: software id
  uint8_t channel = 0;   // owner LUN byte bits 7:4
  uint8_t lun = 0;       // owner LUN byte bits 1:0
  uint8_t sensorNumber = 0;
  uint8_t entityId = 0;
  uint8_t entityInstance = 0;
  uint8_t sensorType = 0;
  uint8_t readingType = 0;
  // The ID string in code page 437 units with controls replaced; empty when
  // the record has none.
  std::u16string idString;
  // Compact and event-only records: sensors sharing the record.
  uint8_t shareCount = 1;
  bool alphaModifier = false;  // instance modifier type: false numeric, true alpha
  uint8_t modifierOffset = 0;
  bool entityIncrements = false;
  bool hasConversion = false;  // full records with units and factors
  SensorConversion conversion;
};

// Parses one whole record (header included); false for a type other than
// 01h/02h/03h, a record shorter than its header says or than its type's
// fields, or an ID string that runs past the record.
bool SdrParseRecord(const uint8_t* bytes, size_t size, SensorRecord* out);

// The name of sensor `index` (0-based) of the record: the ID string, with
// the instance modifier appended for a record shared by several sensors.
std::u16string SdrSensorName(const SensorRecord& record, uint8_t index);

// The reading of raw byte `raw`; nothing when the record has no analogue
// reading, a non-linear or reserved linearisation, or the result is not a
// finite number.
std::optional<double> SdrConvert(const SensorConversion& conversion, uint8_t raw);
// Whether SdrConvert can give readings for this record at all.
bool SdrConvertible(const SensorConversion& conversion);

// The value as shown: without decimals when whole, else with two.
std::u16string SdrValueText(double value);
// The unit text of the record's units bytes; empty for "unspecified".
std::u16string SdrUnitText(const SensorConversion& conversion);
