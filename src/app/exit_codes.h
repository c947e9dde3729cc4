// The process exit code for the last error code.
#pragma once
#include "base/error_codes.h"

// 0 success; 1 SEL not cleared; 2 SEL empty; 3 SEL not read; 4 output file
// not written, or an existing one kept for want of an answer; 5 bad command
// line; 6 string file; 7 memory, window or menu; 8 anything else.
int ExitCodeFromError(ErrorCode code);
