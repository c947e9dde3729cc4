// The interactive form of the error report.
#include "app/report.h"
#include "base/wide.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "ui/box.h"
#include "ui/colors.h"

void ReportErrorInBox(ErrorCode code, const std::u16string& message, AppState* app) {
  if (!app->workBuffers) return;
  char16_t text[kTextUnits];
  WideCopyN(text, kTextUnits, message.c_str());
  // At most ten lines, one per work buffer: cut at the tenth line feed.
  int feeds = 0;
  for (char16_t* p = text; *p; ++p)
    if (*p == u'\n' && ++feeds == kWorkBufferCount) {
      *p = 0;
      break;
    }
  int32_t count = SplitLines(app->workBuffers, text);
  const char16_t* lines[kWorkBufferCount];
  for (int32_t i = 0; i < count; ++i) lines[i] = app->workBuffers[i];
  if (code < 0)
    ErrorBox(Str(S::ErrorBoxTitle), lines, static_cast<uint16_t>(count));
  else
    MessageBox(Str(S::MessageBoxTitle), lines, static_cast<uint16_t>(count), kAlignLeft,
               FrameSingle, Colors::kMessageFrame, Colors::kMessageText, true, kButtonsOk);
}
