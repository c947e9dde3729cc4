#include "app/exit_codes.h"

#include "app/remote_options.h"

int ExitCodeFromError(ErrorCode code) {
  switch (code) {
    case kOk: return 0;
    case kInfoSelEmpty: return 2;
    case kErrStringFile: case -2: return 6;
    case kErrOutOfMemory: case kErrMenu: case kErrWindow: return 7;
    case kErrFileOpen: case kErrFileWrite: case kErrNotOverwritten: return 4;
    case kErrSelClear: return 1;
    case kErrSelRead: return 3;
    case kErrBadCombination: case kErrUnknownOption: return 5;
    case kErrOptionValue: case kErrOptionMissingValue: case kErrPasswordOnCommandLine:
    case kErrPasswordFileRefused: case kErrPasswordFileUnreadable: case kErrFleetNeedsSave: return 5;
    default: return 8;
  }
}
