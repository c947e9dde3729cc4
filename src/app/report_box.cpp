// The interactive form of the error report.
#include <vector>

#include "app/report.h"
#include "base/wide.h"
#include "res/string_table.h"
#include "ui/box.h"

void ReportErrorInBox(ErrorCode code, const std::u16string& message, AppState* app) {
  constexpr int kMaxLines = 10;
  char16_t text[kTextUnits];
  WideCopyN(text, kTextUnits, message.c_str());
  // SplitLines cuts at every line feed; keep the first ten pieces.
  std::vector<char16_t*> pieces(kTextUnits);
  for (int i = 0; i < kWorkBufferCount && app->workBuffers; ++i) pieces[static_cast<size_t>(i)] = app->workBuffers[i];
  int32_t count = SplitLines(pieces.data(), text);
  if (count > kMaxLines) count = kMaxLines;
  const char16_t* lines[kMaxLines];
  for (int32_t i = 0; i < count; ++i) lines[i] = pieces[static_cast<size_t>(i)];
  if (code < 0)
    ErrorBox(Str(104), lines, static_cast<uint16_t>(count));
  else
    MessageBox(Str(105), lines, static_cast<uint16_t>(count), kAlignLeft, FrameSingle, 0x1E, 0x1F,
               true, kButtonsOk);
}
