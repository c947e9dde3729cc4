// The SDR record parser and the reading conversion: the input is one record
// as a BMC could send it (header included, any length). A record that parses
// is named for every sensor it shares and every raw value 00h-FFh is
// converted and shown; then the record joins a sensor directory that looks
// up SEL records of its owner and every sensor number.
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "sel/decoder.h"
#include "sel/sdr_record.h"
#include "sel/sdr_sensors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SensorRecord r;
  if (SdrParseRecord(data, size, &r)) {
    if (r.idString.size() > 2 * kSdrIdStringMax || r.shareCount == 0 || r.shareCount > 15) std::abort();
    for (char16_t c : r.idString)
      if (c < 0x20 || c == 0x7F || c > 0xFF) std::abort();
    for (unsigned i = 0; i < r.shareCount; ++i)
      if (SdrSensorName(r, static_cast<uint8_t>(i)).size() > r.idString.size() + 4) std::abort();
    for (int raw = 0; raw < 256; ++raw) {
      const std::optional<double> y = SdrConvert(r.conversion, static_cast<uint8_t>(raw));
      if (y && !std::isfinite(*y)) std::abort();
      if (y && SdrValueText(*y).empty()) std::abort();
    }
    if (SdrUnitText(r.conversion).size() > 255) std::abort();
  }
  SensorDirectory sensors;
  sensors.Build({SdrBytes(data, data + size)});
  SystemEventRecord e{};
  e.generatorId = size > 5 ? data[5] : 0x20;
  e.evmRevision = 4;
  for (int n = 0; n < 256; ++n) {
    e.sensorNumber = static_cast<uint8_t>(n);
    if (const SensorInfo* s = sensors.Find(e)) {
      for (int raw = 0; raw < 256; raw += 17)
        if (SensorValueText(*s, static_cast<uint8_t>(raw)).size() > 255) std::abort();
    }
  }
  return 0;
}
