// The interactive run: splash screen, main window and command loop.
#pragma once
#include "app/app_state.h"

ErrorCode RunInteractive(AppState* app);
