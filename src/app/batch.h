// The batch flows: usage text, clear the SEL, save the SEL to a file.
#pragma once
#include "app/app_state.h"

// Runs the flow the options select and reports its own failure.
ErrorCode RunBatch(AppState* app);

// The overwrite question's answer: one key without echo from the terminal, or
// one byte of standard input when that is not a terminal; 0 at end of input.
int ReadAnswerKey();
