/*
 * Builds the description of a system event record. EventDescriptionText splits the record into an
 * Event, picks one branch by event type and adds the asserted or deasserted suffix last, so a
 * helper may return early and still get the suffix. The helpers put a base text in the buffer,
 * then append what event data 2 and 3 say. That order matters, because TextWrite and TextLookup
 * replace the text while the Append functions extend it. Memory, critical interrupt and some
 * processor events leave DiscreteEventText on paths of their own before its general part.
 */
#include "sel/event_text.h"

#include "res/string_ids.h"
#include "sel/decode_tables.h"
#include "sel/smbios.h"
#include "sel/text_buffer.h"

namespace {

// Indexed by event data 3 of an OEM-coded processor event. ProcessorSocketText lets 0 to 2
// through, so a new entry needs that bound changed too.
constexpr uint32_t kFmtProcessor[3] = {S::ProcessorIerrOn, S::ProcessorThermalTripOn,
                                       S::ProcessorFrb1BistOn};

constexpr uint8_t kSensorProcessor = 0x07;
constexpr uint8_t kSensorMemory = 0x0C;
constexpr uint8_t kSensorFirmwareProgress = 0x0F;
constexpr uint8_t kSensorSystemEvent = 0x12;
constexpr uint8_t kSensorCriticalInterrupt = 0x13;
constexpr uint8_t kSensorChipset = 0x19;
constexpr uint8_t kSensorSessionAudit = 0x2A;
constexpr uint8_t kSensorVersionChange = 0x2B;
constexpr uint8_t kSensorFruState = 0x2C;
constexpr uint8_t kSensorSpecificType = 0x6F;

// One record's fields, split once and shared by the helpers. The last three members are
// references, so an Event must not outlive the EventDescriptionText call that builds it. The
// initializer there follows this member order.
struct Event {
  uint8_t type;    // event/reading type
  uint8_t offset;  // event data 1 bits 3:0
  uint8_t ed1, ed2, ed3;
  EventDataUse ed2Use, ed3Use;  // as event data 1 marks the bytes
  const SystemEventRecord& record;
  SmbiosNames& names;
  const ThresholdValueTexts& values;
};

// Event data 3 holds a code (OEM or sensor-specific extension).
bool Ed3HoldsCode(const Event& e) {
  return e.ed3Use == EventDataUse::Oem || e.ed3Use == EventDataUse::Extension;
}

void WriteOneText(SelText& buffer, uint32_t stringNumber) {
  TextWrite(buffer, S::OneTextFormat, Str(stringNumber));
}
void AppendOneText(SelText& buffer, uint32_t stringNumber) {
  TextAppend(buffer, S::OneTextFormat, Str(stringNumber));
}

// Severity nibble of event data 2 (0Fh: none given).
void AppendSeverity(SelText& buffer, uint8_t severity) {
  if (severity == 0x0F) return;
  if (!TextAppendLookup(buffer, SeverityTable(), severity))
    TextAppend(buffer, S::SeverityCode, severity);
}

void ThresholdEventText(SelText& buffer, const Event& e) {
  if (!TextLookup(buffer, ThresholdTable(), e.offset)) {
    TextWrite(buffer, S::ThresholdReservedOffset, e.offset);
    return;
  }
  ThresholdEventDataText(buffer, e.ed1, e.ed2, e.ed3, e.values);
}

// Two-state types: event data 2 holds the severity (its previous state is the
// other state), event data 3 at most a code.
void DiscreteStateText(SelText& buffer, const Event& e) {
  // Bit 0 alone picks the state, so offsets 0 and 1 map straight to the two states.
  TextLookup(buffer, TwoStateTable(e.type), e.ed1 & 0x01);
  switch (e.ed2Use) {
    case EventDataUse::Trigger: AppendSeverity(buffer, e.ed2 >> 4); break;
    case EventDataUse::Oem:
    case EventDataUse::Extension:
      if (e.ed2 != 0xFF) TextAppend(buffer, S::EventData2, e.ed2);
      break;
    case EventDataUse::Unspecified: break;
  }
  switch (e.ed3Use) {
    case EventDataUse::Oem: TextAppend(buffer, S::TwoStateOemCode, e.ed3); break;
    case EventDataUse::Extension: TextAppend(buffer, S::EventData3, e.ed3); break;
    default: break;
  }
}

void MemoryEventText(SelText& buffer, const Event& e, RangeTable table) {
  // The whole byte is compared, so these two texts need offset 0 or 1 with both data bytes marked
  // unspecified; 81h, for example, goes on to the device name below.
  if (e.ed1 == 0x00) {
    WriteOneText(buffer, S::MemoryEventCorrectable);
    return;
  }
  if (e.ed1 == 0x01) {
    WriteOneText(buffer, S::MemoryEventUncorrectable);
    return;
  }
  if ((e.ed1 & 0xC0) == 0x80 || (e.ed1 & 0x30) == 0x20) {
    if (e.ed2 == 0xFF) {
      TextCopyString(buffer, e.offset != 0 ? S::MemoryErrorUnnamed : S::MemoryCorrectableUnnamed);
    } else {
      SelText name;
      // Event data 2 packs two numbers for the look-up: 42h gives 2 from the low six bits and 1
      // from the top two. FFh was handled above as naming no device.
      e.names.MemoryDeviceName(e.ed2 & 0x3F, e.ed2 >> 6, name);
      TextWrite(buffer, e.offset != 0 ? S::MemoryErrorOn : S::MemoryCorrectableOn, name.c_str());
    }
    if (Ed3HoldsCode(e) && e.ed3 != 0xFF) TextAppend(buffer, S::MemoryEventData3, e.ed3);
    return;
  }
  TextLookup(buffer, table, e.offset);
}

void CriticalInterruptText(SelText& buffer, const Event& e, RangeTable table) {
  // The location is split before it is known to be present; the cases below use just the parts
  // that event data 1 marks. Event data 3 = FAh gives device 31 and function 2.
  const uint8_t bus = e.ed2;
  const uint8_t device = e.ed3 >> 3;
  const uint8_t function = e.ed3 & 0x07;
  const char16_t* perr = Str(S::PciPerr);
  const char16_t* serr = Str(S::PciSerr);
  // The low digit picks the error (4 PERR, 5 SERR), the high digit the known location: 0 none, 2
  // event data 3, 8 event data 2, A both. Other values, such as C4h, fall to the table.
  switch (e.ed1) {
    case 0x04: TextWrite(buffer, S::PciErrorNoLocation, perr); return;
    case 0x05: TextWrite(buffer, S::PciErrorNoLocation, serr); return;
    case 0x24: TextWrite(buffer, S::PciErrorDeviceFunction, perr, device, function); return;
    case 0x25: TextWrite(buffer, S::PciErrorDeviceFunction, serr, device, function); return;
    case 0x84: TextWrite(buffer, S::PciErrorBus, perr, bus); return;
    case 0x85: TextWrite(buffer, S::PciErrorBus, serr, bus); return;
    case 0xA4: TextWrite(buffer, S::PciErrorBusDeviceFunction, perr, bus, device, function); return;
    case 0xA5: TextWrite(buffer, S::PciErrorBusDeviceFunction, serr, bus, device, function); return;
    default:
      if (!TextLookup(buffer, table, e.offset)) WriteOneText(buffer, S::EventNotDecoded);
      return;
  }
}

// Processor offset 3 (FRB2 / hang in POST) with the POST code it hung at.
void ProcessorPostCodeText(SelText& buffer, const Event& e, RangeTable table) {
  if (!TextLookup(buffer, table, 3)) return;
  if (e.ed2 == 0xFF && e.ed3 == 0xFF) {
    TextAppendString(buffer, S::ProcessorNoPostCode);
    return;
  }
  if (e.record.generatorId & 0x0E) return;
  // Event data 3 is the high byte unless it is FFh: 34h with 12h gives 1234h, 34h with FFh gives
  // 0034h.
  const uint16_t code = e.ed3 == 0xFF ? e.ed2 : static_cast<uint16_t>(e.ed3 * 256 + e.ed2);
  TextAppend(buffer, S::ProcessorHangPostCode, code);
}

// Processor event with OEM codes in event data 2 and 3: the socket named by
// event data 2.
void ProcessorSocketText(SelText& buffer, const Event& e, RangeTable table) {
  SelText name;
  e.names.ProcessorName(e.ed2, name);
  if (e.ed3 <= 2) {
    TextWrite(buffer, kFmtProcessor[e.ed3], name.c_str());
    return;
  }
  // Event data 3 above 2 has no text of its own, so the description is the table's text for offset
  // 0 (the offset in A0h, which leads here) followed by the note, without the socket name.
  TextLookup(buffer, table, 0);
  AppendOneText(buffer, S::ProcessorNotIdentified);
}

// Appends what event data 2 says for the sensor type. Returns false when the
// description is complete (no tail).
bool AppendEventData2(SelText& buffer, const Event& e) {
  const bool revision4 = e.record.evmRevision == 4;
  if (e.record.sensorType == kSensorFirmwareProgress && revision4) {
    // Event data 3 as the high byte of a 16-bit POST error code.
    if (e.offset == 0 && Ed3HoldsCode(e) && e.ed3 != 0xFF) {
      // PostErrorText writes straight into the buffer's free space, so Adopt must follow for the
      // buffer to take the new text in. Event data 3 = 01h and event data 2 = 80h make code 0180h.
      // Returning false keeps the caller from showing event data 3 a second time.
      PostErrorText(buffer.End(), buffer.Room(), static_cast<uint16_t>(e.ed3 * 256 + e.ed2));
      buffer.Adopt();
      return false;
    }
    RangeTable table;
    if (e.offset == 0) table = FirmwareErrorTable();
    else if (e.offset == 1 || e.offset == 2) table = FirmwareProgressTable();
    if (!TextAppendLookup(buffer, table, e.ed2)) TextAppend(buffer, S::EventData2, e.ed2);
    return true;
  }
  if (e.record.sensorType == kSensorSystemEvent && revision4) {
    switch (e.offset) {
      case 3:
        // The high four bits are tried first, the low four if those have no text, and the raw byte
        // last; exactly one of the three is appended.
        if (!TextAppendLookup(buffer, ClockChangeHighTable(), e.ed2 >> 4) &&
            !TextAppendLookup(buffer, ClockChangeLowTable(), e.ed2 & 0x0F))
          TextAppend(buffer, S::EventData2, e.ed2);
        return true;
      case 4:
        // This is not the appending look-up: the action's text replaces the offset text the caller
        // wrote.
        if (!TextLookup(buffer, PefActionTable(), e.ed2 & 0x3F)) {
          WriteOneText(buffer, S::PefAction);
          TextAppend(buffer, S::EventData2, e.ed2);
        }
        return true;
      case 5:
        if (e.ed2 == 0x00) TextAppendString(buffer, S::ClockChangeFirst);
        else if (e.ed2 == 0x80) TextAppendString(buffer, S::ClockChangeSecond);
        return true;
      default: break;
    }
  }
  TextAppend(buffer, S::EventData2, e.ed2);
  return true;
}

// Event data 3 of a discrete event; 01b is reserved for it.
void EventDataTail(SelText& buffer, const Event& e) {
  switch (e.ed3Use) {
    case EventDataUse::Oem: TextAppend(buffer, S::EventData3OemCode, e.ed3); break;
    case EventDataUse::Extension: TextAppend(buffer, S::EventData3, e.ed3); break;
    default: break;
  }
}

// Appends `format` with the name `value` has in `table`, or `codeFormat`
// with the value when it has none.
void AppendNamed(SelText& buffer, uint32_t format, RangeTable table, uint16_t value,
                 uint32_t codeFormat) {
  // The look-up gets a buffer of its own because it replaces text, and the description so far must
  // survive.
  SelText name;
  if (TextLookup(name, table, value))
    TextAppend(buffer, format, name.c_str());
  else
    TextAppend(buffer, codeFormat, value);
}

// The event data of the sensor types whose offsets define it, where event
// data 1 marks it as sensor-specific (bits 7:6 = 11b for event data 2, bits
// 5:4 = 11b for event data 3). False when the sensor type defines none or
// event data 1 marks neither byte: the text then goes on as for any type.
bool SensorSpecificDataText(SelText& buffer, const Event& e) {
  const bool ed2 = e.ed2Use == EventDataUse::Extension;
  const bool ed3 = e.ed3Use == EventDataUse::Extension;
  switch (e.record.sensorType) {
    case kSensorChipset:  // soft power control failure: requested and actual state
      // Event data 1 = C0h adds the requested state alone, 30h the state at the request alone, F0h
      // both.
      if (e.offset != 0 || (!ed2 && !ed3)) return false;
      if (ed2)
        AppendNamed(buffer, S::ChipsetRequestedState, ChipsetRequestedStateTable(), e.ed2,
                    S::ChipsetRequestedStateCode);
      if (ed3)
        AppendNamed(buffer, S::ChipsetStateAtRequest, ChipsetStateAtRequestTable(), e.ed3,
                    S::ChipsetStateAtRequestCode);
      return true;
    case kSensorSessionAudit:  // user ID; channel and deactivation cause
      if (!ed2 && !ed3) return false;
      // User ID 0 is left out, but the function still returns true, so the caller adds no raw byte
      // for it.
      if (ed2 && (e.ed2 & 0x3F) != 0) TextAppend(buffer, S::SessionUser, e.ed2 & 0x3F);
      if (ed3) {
        TextAppend(buffer, S::SessionChannel, e.ed3 & 0x0F);
        TextAppendLookup(buffer, SessionDeactivationTable(), (e.ed3 >> 4) & 0x03);
      }
      return true;
    case kSensorVersionChange:  // what changed
      if (!ed2) return false;
      AppendNamed(buffer, S::VersionChangeType, VersionChangeTypeTable(), e.ed2,
                  S::VersionChangeTypeCode);
      return true;
    case kSensorFruState:  // previous state and cause of the change
      if (!ed2) return false;
      // Event data 2 = 31h is previous state 1 with cause 3.
      AppendNamed(buffer, S::FruPreviousState, FruStateTable(), e.ed2 & 0x0F, S::PreviousState);
      AppendNamed(buffer, S::FruStateCause, FruStateCauseTable(), e.ed2 >> 4, S::FruStateCauseCode);
      return true;
    default:
      return false;
  }
}

void DiscreteEventText(SelText& buffer, const Event& e) {
  // The fallback goes in first; a later look-up overwrites it when it finds a text, so an early
  // return leaves it standing.
  WriteOneText(buffer, S::EventNotDecoded);
  const RangeTable table = e.type == kSensorSpecificType
                               ? SensorSpecificTable(e.record.sensorType, e.record.evmRevision)
                               : MultiStateTable(e.type);
  if (table.empty()) return;

  const uint8_t sensorType = e.record.sensorType;
  if (sensorType == kSensorMemory) {
    MemoryEventText(buffer, e, table);
    return;
  }
  if (sensorType == kSensorCriticalInterrupt) {
    CriticalInterruptText(buffer, e, table);
    return;
  }
  if (sensorType == kSensorProcessor && e.offset == 3) {
    ProcessorPostCodeText(buffer, e, table);
    return;
  }
  if (sensorType == kSensorProcessor && e.ed1 == 0xA0) {
    ProcessorSocketText(buffer, e, table);
    return;
  }

  if (!TextLookup(buffer, table, e.offset)) return;
  if (e.type == kSensorSpecificType && SensorSpecificDataText(buffer, e)) return;
  if (e.ed2Use == EventDataUse::Trigger) {
    // 25h splits into severity 2 and previous state 5; Fh in either half adds nothing for that
    // half.
    AppendSeverity(buffer, e.ed2 >> 4);
    if ((e.ed2 & 0x0F) != 0x0F) TextAppend(buffer, S::PreviousState, e.ed2 & 0x0F);
  } else if (e.ed2Use != EventDataUse::Unspecified && !(e.ed2 == 0xFF && e.ed1 != 0xA0)) {
    // Reached for OEM and extension codes; FFh is skipped unless event data 1 is A0h. A false
    // result means event data 3 is already in the text.
    if (!AppendEventData2(buffer, e)) return;
  }
  EventDataTail(buffer, e);
}

}  // namespace

void ThresholdEventDataText(SelText& buffer, uint8_t ed1, uint8_t ed2, uint8_t ed3,
                            const ThresholdValueTexts& values) {
  // The uses are worked out from event data 1 here, so a caller needs no Event. 57h marks a
  // reading and a threshold; 64h marks a reading and an OEM code in event data 3.
  switch (EventData2Use(ed1)) {
    case EventDataUse::Trigger:
      if (values.reading) TextAppend(buffer, S::ThresholdReadingText, values.reading);
      else TextAppend(buffer, S::ThresholdReadingRaw, ed2);
      break;
    case EventDataUse::Oem:
    case EventDataUse::Extension: TextAppend(buffer, S::EventData2, ed2); break;
    case EventDataUse::Unspecified: break;
  }
  switch (EventData3Use(ed1)) {
    case EventDataUse::Trigger:
      if (values.threshold) TextAppend(buffer, S::ThresholdValueText, values.threshold);
      else TextAppend(buffer, S::ThresholdValueRaw, ed3);
      break;
    case EventDataUse::Oem: TextAppend(buffer, S::EventData3OemCode, ed3); break;
    case EventDataUse::Extension: TextAppend(buffer, S::EventData3, ed3); break;
    case EventDataUse::Unspecified: break;
  }
}

void PostErrorText(char16_t* out, size_t capacity, uint16_t code) {
  SelText text;
  if (TextLookup(text, PostErrorCodeTable(), code))
    WideFormat(out, capacity, Str(S::PostErrorCodeText), code, text.c_str());
  else
    WideFormat(out, capacity, Str(S::PostErrorCode), code);
}

void EventDescriptionText(SelText& buffer, const SystemEventRecord& record, SmbiosNames& names,
                          const ThresholdValueTexts& values) {
  const uint8_t ed1 = record.eventData[0];
  const Event e{static_cast<uint8_t>(record.eventDirType & 0x7F),
                static_cast<uint8_t>(ed1 & 0x0F),
                ed1,
                record.eventData[1],
                record.eventData[2],
                EventData2Use(ed1),
                EventData3Use(ed1),
                record,
                names,
                values};
  buffer.Clear();
  if (e.type >= 0x70 && e.type <= 0x7F) {
    TextWrite(buffer, S::OemEventType, e.ed1, e.ed2, e.ed3);
  } else if (e.type == 0x00) {
    WriteOneText(buffer, S::EventTypeUnspecified);
  } else if (e.type == 0x01) {
    ThresholdEventText(buffer, e);
  } else if (!TwoStateTable(e.type).empty()) {
    DiscreteStateText(buffer, e);
  } else if (e.type == kSensorSpecificType || !MultiStateTable(e.type).empty()) {
    // Type 6Fh is let in without a multi-state table, since its table depends on the sensor type
    // and is chosen in DiscreteEventText.
    DiscreteEventText(buffer, e);
  } else {
    WriteOneText(buffer, S::EventNotDecoded);
  }
  // Bit 7 is the direction, masked off the type above: 81h is a deasserted threshold event, 01h an
  // asserted one.
  TextAppendString(buffer, (record.eventDirType & 0x80) ? S::Deasserted : S::Asserted);
}
