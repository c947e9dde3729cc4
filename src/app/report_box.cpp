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

// The message (up to a 0, at most 255 units) cut at its line feeds; what
// follows the tenth line feed is left out.
void SplitLines(std::u16string_view message, BoxLines* out) {
  message = message.substr(0, std::min({message.size(), message.find(u'\0'), BoxLines::kUnits - 1}));
  out->count = 0;
  for (;;) {
    const std::u16string_view line = message.substr(0, message.find(u'\n'));
    char16_t* text = out->text[out->count];
    std::copy(line.begin(), line.end(), text);
    text[line.size()] = 0;
    out->lines[out->count++] = text;
    if (line.size() == message.size() || out->count == BoxLines::kLines) return;
    message.remove_prefix(line.size() + 1);
  }
}

}  // namespace

void ReportErrorInBox(ErrorCode code, const std::u16string& message, AppState*) {
  BoxLines box;
  SplitLines(message, &box);
  if (code < 0)
    ErrorBox(Str(S::ErrorBoxTitle), box.lines, box.count);
  else
    MessageBox(Str(S::MessageBoxTitle), box.lines, box.count, kAlignLeft, FrameSingle, Colors::kMessageFrame,
               Colors::kMessageText, true, kButtonsOk);
}
