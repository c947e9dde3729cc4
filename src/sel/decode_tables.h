// The IPMI tables the column texts and event descriptions decode with.
#pragma once
#include <cstdint>

#include "sel/range_text.h"

RangeTable SoftwareIdTable();
RangeTable SlaveAddressTable();
// IPMI 1.5 and 2.0 names for event message revision 4, IPMI 1.0 names
// otherwise.
RangeTable SensorTypeTable(uint8_t evmRevision);

RangeTable ThresholdTable();
// Generic event/reading types; empty for a type without a table.
RangeTable TwoStateTable(uint8_t eventType);    // 03h-06h, 08h, 09h
RangeTable MultiStateTable(uint8_t eventType);  // 02h, 07h, 0Ah-0Ch
RangeTable SeverityTable();
// Sensor-specific offsets (event/reading type 6Fh); empty when the sensor type
// has none. The offsets IPMI 1.5 and 2.0 added (all of 0Dh, 0Fh, 19h, 1Bh,
// 28h-2Ch, and the later offsets of older types) count under event message
// revision 4 only.
RangeTable SensorSpecificTable(uint8_t sensorType, uint8_t evmRevision);

// Event data 2 tables.
RangeTable FirmwareErrorTable();
RangeTable FirmwareProgressTable();
RangeTable ClockChangeHighTable();
RangeTable ClockChangeLowTable();
RangeTable PefActionTable();
// Sensor-specific event data of the IPMI 2.0 sensor types.
RangeTable ChipsetRequestedStateTable();  // chipset 19h, event data 2
RangeTable ChipsetStateAtRequestTable();  // chipset 19h, event data 3
RangeTable SessionDeactivationTable();   // session audit 2Ah, event data 3 bits 5:4
RangeTable VersionChangeTypeTable();     // version change 2Bh, event data 2
RangeTable FruStateTable();              // FRU state 2Ch, previous state (event data 2 bits 3:0)
RangeTable FruStateCauseTable();         // FRU state 2Ch, event data 2 bits 7:4

RangeTable PostErrorCodeTable();
