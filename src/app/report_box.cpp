// The interactive form of the error report.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/report.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "ui/box.h"
#include "ui/colors.h"

namespace {

// A message as a box shows it: at most ten lines, from at most 255 units of
// it. Held on the stack: a report of running out of memory must still show.
struct BoxLines {
  static constexpr size_t kLines = 10;
  static constexpr size_t kUnits = 256;  // with the terminator
  char16_t text[kLines][kUnits];
  const char16_t* lines[kLines];
  uint16_t count = 0;
};

// The message (up to a 0, at most 255 units) cut at its line feeds by the
// toolkit's SplitLines; what follows the tenth line feed is left out.
void CutForBox(std::u16string_view message, BoxLines* out) {
  char16_t text[BoxLines::kUnits];
  size_t n = 0;
  for (size_t feeds = 0; n < message.size() && n < BoxLines::kUnits - 1 && message[n] != 0; ++n) {
    if (message[n] == u'\n' && ++feeds == BoxLines::kLines) break;
    text[n] = message[n];
  }
  text[n] = 0;
  char16_t* buffers[BoxLines::kLines];
  for (size_t i = 0; i < BoxLines::kLines; ++i) buffers[i] = out->text[i];
  out->count = static_cast<uint16_t>(SplitLines(buffers, text));
  for (uint16_t i = 0; i < out->count; ++i) out->lines[i] = out->text[i];
}

}  // namespace

void ReportErrorInBox(ErrorCode code, const std::u16string& message, AppState*) {
  BoxLines box;
  CutForBox(message, &box);
  if (code < 0)
    ErrorBox(Str(S::ErrorBoxTitle), box.lines, box.count);
  else
    MessageBox(Str(S::MessageBoxTitle), box.lines, box.count, kAlignLeft, FrameSingle, Colors::kMessageFrame,
               Colors::kMessageText, true, kButtonsOk);
}
