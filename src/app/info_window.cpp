#include "app/info_window.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/report.h"
#include "sel/info_text.h"
#include "ui/colors.h"
#include "ui/screen.h"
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

ErrorCode ShowInfoWindow(AppState* app) {
  int32_t size[2] = {80, 25};
  ScreenGetTextSize(size);
  const bool text = app->log.form == TableForm::Text;
  const int32_t top = text ? size[1] - 9 : size[1] - 5;
  app->infoWindowVisible = 1;
  if (WindowCreate(app->infoWindow, 0, static_cast<uint32_t>(top), static_cast<uint32_t>(size[0] - 1),
                   static_cast<uint32_t>(size[1] - 2), false, nullptr, Colors::kWindowFrame, Colors::kWindowActiveFrame,
                   Colors::kWindowScrollBar, InfoKeyHandler) != kStatusOk) {
    app->infoWindowVisible = 0;
    ReportError(kErrWindow, app);
    return kErrWindow;
  }
  WindowLink(app->infoWindow);
  if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
  WindowShow(app->tableWindow);
  WindowShow(app->infoWindow);
  if (!app->log.rows.empty()) {
    FillInfoWindow(app->infoWindow, app->log, app->log.rows.front());
    WindowShow(app->infoWindow);
  }
  return kOk;
}

ErrorCode HideInfoWindow(AppState* app) {
  WindowDestroy(app->infoWindow);
  app->infoWindowVisible = 0;
  if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
  WindowShow(app->tableWindow);
  return kOk;
}

void ResetInfoWindow(AppState* app) {
  if (LinesAllocate(app->infoWindow, kBlankLines, kInfoLineWidth) == kOk) WindowShow(app->infoWindow);
}
