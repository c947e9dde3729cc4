// Event descriptions of system event records (the table's column 3).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/sel_record.h"

// The whole description, with the assertion/deassertion suffix, written into
// the 256-unit buffer.
void EventDescriptionText(char16_t* buffer, const SystemEventRecord& record);

// POST error code text written at `out` (capacity units): the code with its
// table text, or the code alone.
void PostErrorText(char16_t* out, size_t capacity, uint16_t code);
