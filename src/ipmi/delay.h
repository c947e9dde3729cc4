// Millisecond busy delay counted on the PC timer's refresh toggle.
#pragma once
#include <cstdint>

inline constexpr uint16_t kRefreshPort = 0x61;
inline constexpr uint8_t kRefreshToggleBit = 0x10;
inline constexpr int kRefreshTogglesPerMs = 0x42;

// Waits `ms` milliseconds by counting 66 changes of port 0x61 bit 4 per
// millisecond; also ends when the system clock says the time has passed, so
// a port that never toggles cannot hold it.
void DelayMs(uint16_t ms);
