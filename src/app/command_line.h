// The batch command line: /clear, /save [/hex | /json] [/y] FILE, /h, /?,
// --version, /v (prefix / or -). FILE "-" is standard output.
#pragma once
#include "app/app_state.h"

// 0, -26 (bad combination) or -27 (unknown option, kept in badOption).
// argv holds the arguments only (not the program name).
ErrorCode ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options);

// FILE "-": the saved form goes to standard output.
bool IsStandardOutputName(const char* fileName);
// Whether any argument is "-" (the messages then belong on standard error,
// whatever else the command line holds).
bool CommandLineNamesStandardOutput(int argc, const char* const* argv);
