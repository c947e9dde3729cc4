#include "app/info_window.h"

#include <memory>

#include "base/mem.h"
#include "sel/info_text.h"
#include "ui/line_source.h"
#include "ui/window.h"

namespace {

// A line shows at most kInfoLineUnits + 5 units; the blank window's lines are
// that long.
constexpr size_t kShownUnits = kInfoLineUnits + 5;
constexpr size_t kBlankLines = 5;

// The window lists `lines` (cut to kShownUnits); no lines when they could
// not be kept.
ErrorCode ShowLines(Window* info, std::vector<std::u16string> lines) {
  std::unique_ptr<TextLines> source = MemNew<TextLines>(std::move(lines), kShownUnits);
  if (!source) {
    WindowClearLines(info);
    return kErrOutOfMemory;
  }
  WindowSetLines(info, std::move(source));
  return kOk;
}

}  // namespace

ErrorCode FillInfoWindow(Window* info, const SelLog& log, const SelRow& row) {
  std::vector<std::u16string> lines = InfoWindowLines(log, row);
  if (lines.empty()) {
    WindowClearLines(info);
    return kOk;
  }
  return ShowLines(info, std::move(lines));
}

void ResetInfoWindow(AppState* app) {
  std::vector<std::u16string> blank;
  if (!MemTry([&] { blank.assign(kBlankLines, std::u16string(kShownUnits, u' ')); })) {
    WindowClearLines(app->infoWindow.get());
    return;
  }
  if (ShowLines(app->infoWindow.get(), std::move(blank)) == kOk) WindowShow(app->infoWindow.get());
}
