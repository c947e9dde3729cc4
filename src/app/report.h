// Error and result messages: from the string file, or built in at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "app/app_state.h"

// Shows the message of `code`: on standard output in batch mode, in a box
// otherwise.
void ReportError(ErrorCode code, AppState* app);
// Prints the title and the built-in message of a start-up failure.
void ReportStartupError(ErrorCode code, AppState* app);

// The message ReportError shows for `code` (at most 255 units).
std::u16string ErrorMessageText(ErrorCode code, const AppState* app);

// The interactive form: an error box for failures, a message box otherwise.
void ReportErrorInBox(ErrorCode code, const std::u16string& message, AppState* app);

// The console line for a response that answers another command than the
// request (the Bmc's command-mismatch sink).
void ReportCommandMismatch(uint8_t requestCmd, uint8_t responseCmd);
