/*
 * Folds the internal error codes into the few statuses a script sees; several codes can share one
 * status.
 */
#include "app/exit_codes.h"

#include "app/remote_options.h"

ExitCode ExitCodeFromError(ErrorCode code) {
  switch (code) {
    case kOk: return ExitCode::Ok;
    // Status 2 is not zero, so a shell's && stops after an empty SEL.
    case kInfoSelEmpty: return ExitCode::SelEmpty;
    case kErrStringFile: case -2: return ExitCode::StringFile;
    case kErrOutOfMemory: case kErrMenu: case kErrWindow: return ExitCode::NoMemory;
    case kErrFileOpen: case kErrFileWrite: case kErrNotOverwritten: return ExitCode::FileNotWritten;
    case kErrSelClear: return ExitCode::SelNotCleared;
    case kErrSelRead: return ExitCode::SelNotRead;
    case kErrBadCombination: case kErrUnknownOption:
    case kErrOptionValue: case kErrOptionMissingValue: case kErrPasswordOnCommandLine:
    case kErrPasswordFileRefused: case kErrPasswordFileUnreadable: case kErrFleetNeedsSave:
      return ExitCode::BadCommandLine;
    // A new error code without a case above exits with 8.
    default: return ExitCode::Other;
  }
}
