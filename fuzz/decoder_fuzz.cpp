// The event decoder with any record and any string table: the first 16
// bytes are the record, the rest replaces texts of the built string file
// (each a 16-bit string number, a unit count, then that many UTF-16LE
// units), so the formats the decoder fills can be anything. The record is
// decoded into its five cells, its hex line, its table line and its info
// window lines, with processor and memory names from a simulated SMBIOS.
#include <algorithm>
#include <cstring>

#include "base/clean_text.h"
#include "fuzz_support.h"
#include "sel/decoder.h"
#include "sel/hex_view.h"
#include "sel/info_text.h"
#include "sel/sel_log.h"
#include "sel/table_line.h"
#include "sel/text_buffer.h"
#include "sim/sim_smbios.h"

namespace {
SimMemory* g_memory = nullptr;

bool NoControls(const std::u16string& text) {
  return std::none_of(text.begin(), text.end(), [](char16_t unit) { return IsControlUnit(unit); });
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Names as a hostile firmware may give them: escape sequences and controls.
  g_memory = new SimMemory(SmbiosBuildImage({"CPU\x1b]0;owned\x07", "CPU 1 Socket"},
                                            {{"DIMM_\x1b[2J\r", "BANK\x7f 0"}, {"DIMM_B1\t", "DIMM_B1\t"}}));
  SetMemory(g_memory);
  FuzzBuiltTexts();
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SelRow row;
  std::memcpy(row.record.data(), data, std::min<size_t>(size, kSelRecordSize));
  row.hasRecord = true;
  if (size > kSelRecordSize) {
    std::vector<std::u16string> texts = FuzzBuiltTexts();
    size_t pos = kSelRecordSize;
    while (pos + 3 <= size) {
      const uint32_t number = static_cast<uint32_t>(data[pos] | (data[pos + 1] << 8)) % static_cast<uint32_t>(texts.size());
      const size_t units = std::min<size_t>(data[pos + 2], (size - pos - 3) / 2);
      pos += 3;
      std::u16string text;
      // The string file is trusted (its own rule keeps others' out): only
      // the record and the firmware's names are hostile here.
      for (size_t i = 0; i < units; ++i, pos += 2) {
        const char16_t unit = static_cast<char16_t>(data[pos] | (data[pos + 1] << 8));
        text.push_back(IsControlUnit(unit) ? u'?' : unit);
      }
      texts[number] = text;
    }
    if (!FuzzUseStringImage(FuzzStringFileImage(texts))) FuzzFail("a built string file image does not load");
  } else {
    FuzzUseBuiltStrings();
  }

  Decoder decoder;
  SelLog log;
  log.layout.widths = {4, 19, 50, 146, 27};
  log.layout.lineWidth = 150;
  for (int c = 0; c < kColumnCount; ++c) {
    char16_t text[kSelTextUnits];
    std::fill(std::begin(text), std::end(text), u'\xFFFF');
    decoder.ColumnText(text, row.record.data(), c, 7);
    FUZZ_CHECK(std::find(std::begin(text), std::end(text), u'\0') != std::end(text));
    row.cells[c] = text;
    FUZZ_CHECK(NoControls(row.cells[c]));
  }
  char16_t hex[kSelTextUnits] = {};
  HexLineText(hex, kSelTextUnits, row.record.data());
  row.hex = hex;
  log.rows.push_back(row);
  TableLineText(row, log.layout);
  for (TableForm form : {TableForm::Text, TableForm::Hex}) {
    log.form = form;
    FUZZ_CHECK(NoControls(RowLineText(log, row)));
    for (const std::u16string& line : InfoWindowLines(log, row)) {
      FUZZ_CHECK(line.size() <= kInfoLineUnits);
      FUZZ_CHECK(NoControls(line));
    }
  }
  return 0;
}
