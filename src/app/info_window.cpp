#include "app/info_window.h"

#include <algorithm>

#include "sel/info_text.h"
#include "ui/window.h"

namespace {

constexpr uint32_t kInfoLineWidth = 256;
constexpr uint32_t kBlankLines = 5;

}  // namespace

ErrorCode FillInfoWindow(Window* info, const SelLog& log, const SelRow& row) {
  const std::vector<std::u16string> lines = InfoWindowLines(log, row);
  if (lines.empty()) {
    LinesFree(info);
    return kOk;
  }
  if (ErrorCode r = LinesAllocate(info, static_cast<uint32_t>(lines.size()), kInfoLineWidth)) return r;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t units = std::min<size_t>(lines[i].size(), kInfoLineWidth + 5);
    std::copy(lines[i].begin(), lines[i].begin() + static_cast<std::ptrdiff_t>(units), info->lines[i]);
    info->lines[i][units] = 0;
  }
  return kOk;
}



void ResetInfoWindow(AppState* app) {
  if (LinesAllocate(app->infoWindow, kBlankLines, kInfoLineWidth) == kOk) WindowShow(app->infoWindow);
}
