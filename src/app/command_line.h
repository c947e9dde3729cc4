// The batch command line: /clear, /save [/hex] FILE, /h, /? (prefix / or -).
#pragma once
#include "app/app_state.h"

// 0, -26 (bad combination) or -27 (unknown option, kept in badOption).
// argv holds the arguments only (not the program name).
ErrorCode ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options);
