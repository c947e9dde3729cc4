// The batch flows: usage text, clear the SEL, save the SEL to a file.
#pragma once
#include "app/app_state.h"

// Runs the flow the options select and reports its own failure.
ErrorCode RunBatch(AppState* app);
