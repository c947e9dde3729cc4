// Turns SEL records into the table's cell texts. Make one per load: the
// SMBIOS names it looks up are read from the tables once.
#pragma once
#include <cstdint>

#include "sel/smbios.h"

class Decoder {
 public:
  // The text of `column` for a 16-byte record on table line `row` (1-based),
  // into a 256-unit buffer; empty for a record type without a layout.
  void ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row);

 private:
  SmbiosNames names_;
};
