// Event descriptions of system event records (the table's column 3).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/sel_record.h"
#include "sel/text_buffer.h"

class SmbiosNames;

// What event data 1 says event data 2 (its bits 7:6) and event data 3 (bits
// 5:4) hold.
enum class EventDataUse : uint8_t {
  Unspecified = 0,  // 00b: the byte means nothing
  Trigger = 1,      // 01b: threshold events: the trigger reading (event data 2)
                    // or the trigger threshold (event data 3); discrete events:
                    // previous state and severity (event data 2; reserved for 3)
  Oem = 2,          // 10b: an OEM code
  Extension = 3,    // 11b: a sensor-specific event extension code
};
inline EventDataUse EventData2Use(uint8_t ed1) { return static_cast<EventDataUse>(ed1 >> 6); }
inline EventDataUse EventData3Use(uint8_t ed1) {
  return static_cast<EventDataUse>((ed1 >> 4) & 0x03);
}

// A threshold event's trigger reading and trigger threshold converted to the
// sensor's unit and formatted ("92 degrees C"), for a caller that knows the
// sensor's conversion. A null pointer shows that value's raw byte instead.
// The texts are used only where event data 1 marks the byte as the trigger
// reading or threshold; the caller keeps them alive for the call.
struct ThresholdValueTexts {
  const char16_t* reading = nullptr;    // event data 2
  const char16_t* threshold = nullptr;  // event data 3
};

// The whole description, with the assertion/deassertion suffix, in place of
// the text. Memory and processor events take their names from
// `names`; threshold events show `values` where given.
void EventDescriptionText(SelText& buffer, const SystemEventRecord& record, SmbiosNames& names,
                          const ThresholdValueTexts& values = {});

// Appends to the text what event data 2 and 3 of a threshold event
// hold, as event data 1 marks them: ", reading 5Ch, threshold 50h" (or the
// converted texts of `values`), an OEM or extension code as its byte, nothing
// for an unspecified byte.
void ThresholdEventDataText(SelText& buffer, uint8_t ed1, uint8_t ed2, uint8_t ed3,
                            const ThresholdValueTexts& values = {});

// POST error code text written at `out` (capacity units): the code with its
// table text, or the code alone.
void PostErrorText(char16_t* out, size_t capacity, uint16_t code);
