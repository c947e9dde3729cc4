// Event descriptions of system event records (the table's column 3).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/sel_record.h"

class SmbiosNames;

// The whole description, with the assertion/deassertion suffix, written into
// the 256-unit buffer. Memory and processor events take their names from
// `names`.
void EventDescriptionText(char16_t* buffer, const SystemEventRecord& record, SmbiosNames& names);

// POST error code text written at `out` (capacity units): the code with its
// table text, or the code alone.
void PostErrorText(char16_t* out, size_t capacity, uint16_t code);
